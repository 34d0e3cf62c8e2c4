// The run status window of both programs: a window kept on screen while a run
// works, showing the status text, the percentage, the current tool with its
// data, the position of the current item in mm, the counters and the tool's
// accumulated path. The operator does not work in it; the run watches the
// keyboard itself (Esc interrupts), which the window's alarm line recalls.
#pragma once

#include <cstdint>
#include <string>

#include "run/run_display.h"
#include "settings/tools.h"
#include "ui/file_spec.h"
#include "ui/record_binding.h"

namespace kant {

class CommandDialog;
class OperatorApplication;

// The values of the window's display fields, one per field. The routing
// window shows all of them; the drilling window has no pass, passes and X/Y
// feed fields.
struct StatusFields {
  std::string text;    // status text, 15 characters
  std::string x, y;    // position in mm, 6 characters ("012.70")
  std::string tool;    // "Nr.": the job tool's name, 2 characters
  std::string stroke;  // "Hub(mm)", 5 characters: routing depth "1.50", drilling stroke "01.50"
  std::int32_t pass = 0, passes = 0;  // routing: "Iter." pass / passes
  std::int32_t feedXY = 0;            // routing: X/Y feed, mm/min
  std::int32_t feedZ = 0;             // Z feed (drilling: the drilling feed), mm/min
  std::int32_t spindle = 0;           // 1/min
  std::int32_t percentage = 0;        // "%"
  std::int32_t counter = 0;           // "Vektor" (routing) / "Fertig" (drilling)
  std::int32_t path = 0;              // "Weg (mm)": whole mm modulo 99999
};

// The RunDisplay on the operator application's screen. Reads the job's tools,
// the tool table rows and the job file name when it opens and updates; all of
// them must outlive it. The product (drilling or routing layout) is that of
// the operator application.
class StatusWindow : public RunDisplay {
 public:
  StatusWindow(OperatorApplication& ui, const JobToolList& jobTools, const ToolTable& toolRows,
               const FileSpec& jobFile);
  ~StatusWindow() override;  // closes the window if it is still open
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;

  // Builds the window with blank fields and the job file name as it is now,
  // and shows it. When it cannot be created the out-of-memory box is shown and
  // the window stays closed: Update and Close then do nothing.
  void Open() override;
  void Update(const RunStatus& status) override;
  void Close() override;

  bool IsOpen() const { return window_ != nullptr; }

  // The field values for a status, as Update shows them.
  StatusFields Fields(const RunStatus& status) const;

 private:
  OperatorApplication* ui_;
  const JobToolList* jobTools_;
  const ToolTable* toolRows_;
  const FileSpec* jobFile_;
  CommandDialog* window_ = nullptr;
  RecordBinding<StatusFields> binding_;
};

}  // namespace kant
