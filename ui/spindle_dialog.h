// The manual spindle dialog: open and close the collet, switch the spindle on
// and off, with the spindle speed to type in. It only reports the button that
// was pressed; its callers carry out the collet and spindle commands and run
// it again until the operator closes it with "~O~k" or Esc.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/commands.h"

namespace kant {

class CommandDialog;
class OperatorApplication;

// The highest speed the speed field accepts, 1/min (the spindle's maximum).
inline constexpr std::int32_t kManualSpindleMax = 60000;

// The dialog while it is open: built once, run again and again, closed once.
// Closes the window itself when it is destroyed while still open.
class SpindleDialog {
 public:
  SpindleDialog() = default;
  ~SpindleDialog();
  SpindleDialog(const SpindleDialog&) = delete;
  SpindleDialog& operator=(const SpindleDialog&) = delete;

  bool IsOpen() const { return window_ != nullptr; }
  // The window on the desktop, or null when it is not open.
  CommandDialog* Window() const { return window_; }

 private:
  friend bool BuildSpindleDialog(SpindleDialog& dialog, OperatorApplication& ui,
                                 std::string_view heading, std::string_view text);
  friend std::int16_t RunSpindleDialog(SpindleDialog& dialog, std::int32_t& speed, bool colletOpen);
  friend void CloseSpindleDialog(SpindleDialog& dialog);
  OperatorApplication* ui_ = nullptr;
  CommandDialog* window_ = nullptr;
};

// Shows the mouse pointer (the hidden flag stays as it is), builds the window
// with the caller's heading and text (CP437, up to 255 characters each; a line
// that begins with 03h is centred, '\r' breaks a line) and puts it on the
// desktop. False after the out-of-memory box when the window cannot be made;
// the dialog is then not open and every run of it answers 11. An open dialog
// is closed first.
bool BuildSpindleDialog(SpindleDialog& dialog, OperatorApplication& ui, std::string_view heading,
                        std::string_view text);

// Greys "~E~IN" (225) while colletOpen says the collet is open, loads speed
// into the speed field, runs the dialog until a button or Esc ends it and
// returns the command: 222 (collet open), 223 (collet closed), 225 (spindle
// on), 224 (spindle off) or 11 ("~O~k", Esc). speed takes the field's value
// back when it is valid; the four machine buttons refuse an invalid speed with
// the range error box, "~O~k" and Esc drop it.
std::int16_t RunSpindleDialog(SpindleDialog& dialog, std::int32_t& speed, bool colletOpen);

// Takes the window off the desktop and destroys it; nothing when not open.
void CloseSpindleDialog(SpindleDialog& dialog);

}  // namespace kant
