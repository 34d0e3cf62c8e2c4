// The operator application: the toolkit application with the programs'
// palette, the command loop's next command code, the modal and modeless
// running of dialogs, message boxes, the wait notice, the start-up box, the
// mouse-hidden flag and the screen hand-over around a child program. Every
// other part of the system reaches the operator through its Operator side.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/product.h"
#include "platform/tui/application.h"
#include "ui/command_dialog.h"
#include "ui/operator.h"

namespace kant {

// The 63 attribute bytes of the programs' palette; entry 63 is the alarm
// colour 4Eh (yellow on red).
extern const tui::Palette kOperatorPalette;

// History list of the name line of every file selection.
inline constexpr int kFileHistoryId = 100;

class OperatorApplication : public Operator {
 public:
  OperatorApplication(tui::Backend& backend, const Product& product);
  ~OperatorApplication() override;
  OperatorApplication(const OperatorApplication&) = delete;
  OperatorApplication& operator=(const OperatorApplication&) = delete;

  tui::Application& Tui() { return tui_; }
  const Product& GetProduct() const { return *product_; }

  // The command loop's next command code: set by every command that ends a
  // dialog other than 10 to 13; the loop reads and writes it.
  std::int16_t nextCommand = cmHauptmenu;

  // Runs a freshly built dialog modally: loads data into its views first,
  // reads them back unless the result is 11, destroys the dialog. A dialog
  // that is missing or fails its creation check gives the out-of-memory box
  // and 11.
  std::int16_t ExecuteDialog(std::unique_ptr<CommandDialog> dialog,
                             tui::DataRecord* data = nullptr);

  // Runs a dialog that is already open (built once, run again and again, as
  // the positioning and spindle dialogs are): loads data, runs it modally,
  // reads data back unless the result is 11. The dialog stays open, and the
  // screen shows it as it was left before the caller acts on the answer.
  std::int16_t ExecuteOpenDialog(CommandDialog& dialog, tui::DataRecord* data = nullptr);

  // A window kept on screen without running it (run status window). Open
  // returns it, or null after the out-of-memory box; Update loads data and
  // redraws; Close destroys it and clears the pointer. Both do nothing for null.
  CommandDialog* OpenWindow(std::unique_ptr<CommandDialog> window);
  void UpdateWindow(CommandDialog* window, const tui::DataRecord& data);
  void CloseWindow(CommandDialog*& window);

  // Operator
  bool MessageBox(BoxKind kind, std::string_view text, std::string_view button1,
                  std::string_view button2 = {}) override;
  void ShowNotice(std::string_view line1, std::string_view line2) override;
  void CloseNotice() override;
  bool SelectFile(FileSpec& spec) override;

  bool NoticeOpen() const { return notice_ != nullptr; }

  // "Speicherüberlauf! ||Kann Dialogfenster nicht öffnen" with "~A~bbruch".
  void OutOfMemoryBox();
  // The product name and version and the capacity of the vector store.
  void ShowStartBox(std::int32_t capacity);

  // The mouse pointer while the machine moves: hidden or shown, with the flag
  // that dialogs and boxes consult when they finish.
  void HideMouse() override;
  void ShowMouse() override;
  bool MouseHidden() const { return mouseHidden_; }

  // Around the DOS shell: give the terminal back, take it again and redraw
  // (the caller then rebuilds the main screen).
  void SuspendScreen();
  void ResumeScreen();

 private:
  tui::Application tui_;
  const Product* product_;
  CommandDialog* notice_ = nullptr;
  bool mouseHidden_ = false;
};

// The text the programs print when the terminal is smaller than the screen
// they need (80 x 25); empty when it is large enough.
std::string TerminalTooSmallText(int columns, int rows);

}  // namespace kant
