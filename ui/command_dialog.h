// The one dialog type from which every window of the operator interface is
// built, and the two small views the message box and the notices add to the
// toolkit's set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/tui/controls.h"
#include "platform/tui/dialog.h"
#include "ui/commands.h"

namespace kant {

class OperatorApplication;

// A dialog window, movable only, centred in the desktop unless told otherwise.
// Down and Up become Tab and Shift+Tab; every command the standard dialog
// handling leaves over ends the dialog, and once the dialog's views accept it
// (other than 10 to 13) it becomes the command loop's next command code.
class CommandDialog : public tui::Dialog {
 public:
  CommandDialog(OperatorApplication& ui, tui::Rect bounds, std::string title);

  OperatorApplication& Ui() const { return *ui_; }

  void HandleEvent(tui::Event& event) override;
  bool Valid(std::uint16_t command) override;

 private:
  OperatorApplication* ui_;
};

// The operator application a view is shown in (through its CommandDialog), or null.
OperatorApplication* UiOf(const tui::View& view);

// A frame with a shadow around the kind word of a message box: double line in
// the frame-icon colour while its box is active, single line otherwise.
class KindBox : public tui::FrameBox {
 public:
  explicit KindBox(tui::Rect bounds) : tui::FrameBox(bounds, true) {}
};

// A static text in the alarm colour (dialog palette index 32).
class AlarmText : public tui::StaticText {
 public:
  AlarmText(tui::Rect bounds, std::string text);
};

}  // namespace kant
