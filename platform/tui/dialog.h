// A dialog window: a group with a frame (double line while it is the active
// window, single otherwise), an optional title centred in the top line, a
// shadow, the grey dialog colours, and the standard dialog keys:
//   Tab / Shift+Tab move the focus in insertion order (skipping views that
//   cannot take it); Esc becomes command 11 (cancel); Enter makes the default
//   button press itself (the focused button is the default button while it is
//   focused); commands 10 to 13 end the dialog when it runs modally.
// A subtype puts its own key translation in front by overriding HandleEvent
// and calling Dialog::HandleEvent; whatever is still a command afterwards was
// not consumed and the subtype may end the dialog with it (EndModal).
#pragma once

#include <cstdint>
#include <string>

#include "platform/tui/view.h"

namespace kant::tui {

class Dialog : public Group {
 public:
  // bounds: position and size in the desktop (ignored position when centred).
  Dialog(Application& app, Rect bounds, std::string title);
  // A dialog that finds its application when it is opened.
  Dialog(Rect bounds, std::string title);

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);

  // Centred in the desktop when opened (default on).
  bool Centred() const { return centred_; }
  void SetCentred(bool on) { centred_ = on; }
  bool HasShadow() const { return shadow_; }
  void SetShadow(bool on) { shadow_ = on; }

  // The active window is the desktop's current one; it gets the double frame.
  bool Active() const;
  // True while an ExecView of the application runs this dialog (innermost or not).
  bool Running() const { return running_; }

  // Ends the modal run of this dialog with a command (when it runs modally).
  void EndModal(std::uint16_t command);

  void HandleEvent(Event& event) override;
  bool CastsShadow() const override { return shadow_; }
  std::uint8_t MapColor(int index) const override;

 protected:
  void DrawBackground(Canvas& canvas) override;

 private:
  friend class Application;
  std::string title_;
  bool centred_ = true;
  bool shadow_ = true;
  bool running_ = false;
};

}  // namespace kant::tui
