// What the rest of the system asks of the operator: message boxes, the wait
// notice and the choice of a file. The operator interface implements it on the
// screen; tests implement it with a scripted operator.
#pragma once

#include <string_view>

#include "ui/file_spec.h"

namespace kant {

enum class BoxKind { Hint = 1, Caution = 2, Stop = 3 };

class Operator {
 public:
  virtual ~Operator() = default;

  // Texts are CP437; '|' breaks a line, '~' marks a hot letter. An empty
  // button2 gives the one-button box. True only for the first button.
  virtual bool MessageBox(BoxKind kind, std::string_view text, std::string_view button1,
                          std::string_view button2 = {}) = 0;
  // Opens the wait notice (replacing an open one) and returns at once. A line
  // that begins with '&' is shown in the alarm colour.
  virtual void ShowNotice(std::string_view line1, std::string_view line2) = 0;
  // Removes the wait notice; nothing happens when none is open.
  virtual void CloseNotice() = 0;
  // The file dialog on spec; true and spec updated when a file was chosen.
  virtual bool SelectFile(FileSpec& spec) = 0;
  // The mouse pointer is hidden while the machine moves and shown again
  // afterwards; an operator without a pointer has nothing to do here.
  virtual void HideMouse() {}
  virtual void ShowMouse() {}
};

}  // namespace kant
