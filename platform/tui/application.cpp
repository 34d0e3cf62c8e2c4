/*
 * Runs the windows of a text-mode application on top of a back end. The application owns one
 * Desktop group that holds the windows, paints it into a Screen buffer, and hands that buffer to
 * the back end only when it has been marked dirty. Modal runs push ModalFrame records that live on
 * the caller's stack. They take events from a local queue first and from the back end after that,
 * checking for a stop signal before each blocking wait. Commands are enabled or disabled in a bit
 * set, and every change is broadcast so that buttons can follow it.
 */
#include "platform/tui/application.h"

#include <algorithm>

#include "platform/os/stop_signals.h"
#include "platform/tui/controls.h"

namespace kant::tui {

namespace {
constexpr std::uint8_t kDesktopChar = 0xB0;
constexpr int kDesktopEntry = 1;
constexpr int kLineEntry = 2;  // the empty menu bar and status line
}  // namespace

// ---- Desktop ----

Desktop::Desktop(Application& app) : Group(app.DesktopBounds()) { SetApp(&app); }

std::uint8_t Desktop::MapColor(int index) const { return OwnApp()->DialogColor(index); }

void Desktop::DrawBackground(Canvas& canvas) {
  canvas.Fill(Rect{0, 0, Width(), Height()}, kDesktopChar, OwnApp()->PaletteEntry(kDesktopEntry));
}

// ---- Application ----

Application::Application(Backend& backend, const Palette& palette)
    : backend_(&backend), palette_(palette), disabled_(65536 / 8, 0) {
  desktop_ = std::make_unique<Desktop>(*this);
  backend_->SetMouseVisible(true);
}

Application::~Application() {
  // The windows are destroyed in the body, while every member still exists. Left to member
  // destruction, desktop_ would outlive pending_, modal_, disabled_ and histories_, which are
  // declared after it and so destroyed before it.
  modal_.clear();
  desktop_.reset();
}

std::uint8_t Application::PaletteEntry(int entry) const {
  // Entries count from 1: entry 1 is palette_[0] and entry 63 is palette_[62], while 0 or 64 gives
  // 70h.
  if (entry < 1 || entry > static_cast<int>(palette_.size())) return 0x70;
  return palette_[static_cast<std::size_t>(entry - 1)];
}

void Application::KeepOnDesktop(View& window) const {
  const Rect d = DesktopBounds();
  const Rect b = window.Bounds();
  // Pushed back by what lies beyond the right or bottom edge, then by what
  // lies before the left or top edge: a window larger than the desktop keeps
  // its top left corner (its frame and title) on the screen.
  int left = b.left - std::max(0, b.right - d.Width());
  int top = b.top - std::max(0, b.bottom - d.Height());
  // Example on the 80-column desktop: a window spanning 70 to 90 is moved to 60 to 80. One 100
  // wide at column 5 reaches -20 and is held at 0 here, so its right part stays off the screen.
  left = std::max(0, left);
  top = std::max(0, top);
  if (left != b.left || top != b.top) window.SetBounds(b.Moved(left - b.left, top - b.top));
}

Rect Application::DesktopBounds() const { return Rect{0, 1, Screen::kColumns, Screen::kRows - 1}; }

View* Application::OpenView(std::unique_ptr<View> window) {
  if (auto* dlg = dynamic_cast<Dialog*>(window.get()); dlg != nullptr && dlg->Centred()) {
    const Rect d = DesktopBounds();
    const int w = dlg->Width();
    const int h = dlg->Height();
    const int left = (d.Width() - w) / 2;
    const int top = (d.Height() - h) / 2;
    dlg->SetBounds(Rect{left, top, left + w, top + h});
  }
  KeepOnDesktop(*window);
  View* raw = desktop_->InsertView(std::move(window));
  desktop_->SetCurrent(raw);
  Event bc = Event::Broadcast(kBcCommandSetChanged);
  raw->HandleEvent(bc);
  Invalidate();
  Update();
  return raw;
}

void Application::Close(View* window) {
  // A window that is not on the desktop is ignored, so closing the same window twice does nothing
  // the second time.
  if (desktop_->IndexOf(window) < 0) return;
  std::unique_ptr<View> gone = desktop_->Remove(window);
  gone.reset();
  if (desktop_->Current() == nullptr) {
    const auto& children = desktop_->Children();
    // With no current window left, the focus goes to the last child in the list that can take it.
    for (std::size_t k = children.size(); k-- > 0;) {
      if (children[k]->CanFocus()) {
        desktop_->SetCurrent(children[k].get());
        break;
      }
    }
  }
  Invalidate();
  Update();
}

bool Application::IsOpen(const View* window) const { return desktop_->IndexOf(window) >= 0; }

View* Application::ModalView() const { return modal_.empty() ? nullptr : modal_.back()->view; }

void Application::EndModal(std::uint16_t command) {
  if (modal_.empty()) return;
  modal_.back()->ended = true;
  modal_.back()->command = command;
}

void Application::PutEvent(const Event& event) { pending_.push_back(event); }

void Application::NextEvent(Event& event) {
  // Queued events are handed out without a repaint or a stop check, so commands posted by buttons
  // are handled before the back end is asked again.
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
    return;
  }
  ThrowIfStopped(backend_->StopSignal());
  // The screen is brought up to date only here, just before a blocking wait, so the user sees
  // every change while the program waits.
  Update();
  if (!backend_->WaitEvent(event)) {
    // A stop signal ends the wait early; it ends the program, not the dialog.
    ThrowIfStopped(backend_->StopSignal());
    // Nothing will come: give up the innermost dialog as if cancelled.
    event.Clear();
    EndModal(kCmCancel);
  }
}

std::uint16_t Application::ExecView(View& window) {
  ModalFrame frame{&window};
  auto* dlg = dynamic_cast<Dialog*>(&window);
  const bool wasRunning = dlg != nullptr && dlg->running_;
  if (dlg != nullptr) dlg->running_ = true;
  View* previous = desktop_->Current();
  if (window.Owner() == desktop_.get()) desktop_->SetCurrent(&window);
  modal_.push_back(&frame);
  // A stop request unwinds through here: the frame lives on this stack, so it
  // must not stay behind in the list of modal loops.
  struct FrameGuard {
    std::vector<ModalFrame*>& modal;
    ~FrameGuard() { modal.pop_back(); }
  } guard{modal_};
  Invalidate();  // the cursor follows the modal window
  for (;;) {
    while (!frame.ended) {
      Event event;
      NextEvent(event);
      if (event.kind == EventKind::None) continue;
      // Mouse events outside the modal window are dropped, so windows beneath it cannot be
      // clicked.
      if (event.kind == EventKind::Mouse && !window.ContainsScreenPoint(event.column, event.row)) {
        continue;
      }
      window.HandleEvent(event);
    }
    // Cancel ends the run without asking. Any other command ends it only if the window's Valid
    // accepts it; otherwise the loop waits for the next command.
    if (frame.command == kCmCancel || window.Valid(frame.command)) break;
    frame.ended = false;
  }
  if (dlg != nullptr) dlg->running_ = wasRunning;
  // The window that was current before is restored only if it is still on the desktop, since a
  // handler may have closed it meanwhile.
  if (previous != nullptr && previous != &window && desktop_->IndexOf(previous) >= 0) {
    desktop_->SetCurrent(previous);
  }
  Invalidate();
  return frame.command;
}

std::uint16_t Application::ExecDialog(std::unique_ptr<View> window) {
  View* raw = OpenView(std::move(window));
  const std::uint16_t command = ExecView(*raw);
  Close(raw);
  return command;
}

void Application::EnableCommand(std::uint16_t command) {
  // When the command is already enabled, nothing changes and no broadcast is sent.
  if (CommandEnabled(command)) return;
  // Command c lives in byte c / 8 at bit c % 8, and a set bit means disabled: command 300 is bit 4
  // of byte 37. The 65536 bits cover every 16-bit command.
  disabled_[command / 8] =
      static_cast<std::uint8_t>(disabled_[command / 8] & ~(1u << (command % 8)));
  SyncButtons();
}

void Application::DisableCommand(std::uint16_t command) {
  if (!CommandEnabled(command)) return;
  disabled_[command / 8] =
      static_cast<std::uint8_t>(disabled_[command / 8] | (1u << (command % 8)));
  SyncButtons();
}

bool Application::CommandEnabled(std::uint16_t command) const {
  return (disabled_[command / 8] & (1u << (command % 8))) == 0;
}

void Application::SyncButtons() {
  Event bc = Event::Broadcast(kBcCommandSetChanged);
  desktop_->HandleEvent(bc);
  Invalidate();
}

void Application::Repaint() {
  // The whole screen is first filled with the line colour, which leaves the top and bottom rows
  // empty. The desktop is then drawn through a canvas clipped to its bounds.
  screen_.Fill(Cell{' ', PaletteEntry(kLineEntry)});
  const Rect d = DesktopBounds();
  Canvas canvas(screen_, Point{d.left, d.top}, d);
  desktop_->Draw(canvas);
  screen_.cursor = CursorState{};
  const View* top = ModalView();
  if (top == nullptr) top = desktop_->Current();
  if (top != nullptr) {
    const View* leaf = top;
    // The cursor belongs to the focused leaf of the modal window, or else of the current window.
    // It is shown only where it falls inside the desktop.
    if (const auto* g = dynamic_cast<const Group*>(top);
        g != nullptr && g->FocusedLeaf() != nullptr) {
      leaf = g->FocusedLeaf();
    }
    Point local;
    bool block = false;
    if (leaf->Visible() && leaf->CursorAt(local, block)) {
      const Point p = leaf->ToScreen(local);
      if (d.Contains(p)) screen_.cursor = CursorState{true, p.x, p.y, block};
    }
  }
}

void Application::Update() {
  // While suspended, nothing is written to the terminal, and dirty_ stays set for a later Update.
  if (suspended_ || !dirty_) return;
  Repaint();
  backend_->Present(screen_);
  dirty_ = false;
}

void Application::Redraw() {
  dirty_ = true;
  Update();
}

void Application::Suspend() {
  if (suspended_) return;
  backend_->Suspend();
  suspended_ = true;
}

void Application::Resume() {
  if (!suspended_) return;
  backend_->Resume();
  suspended_ = false;
  Redraw();
}

void Application::ShowMouse() {
  mouseVisible_ = true;
  backend_->SetMouseVisible(true);
}

void Application::HideMouse() {
  mouseVisible_ = false;
  backend_->SetMouseVisible(false);
}

const std::vector<std::string>& Application::History(int id) const {
  static const std::vector<std::string> kEmpty;
  const auto it = histories_.find(id);
  return it == histories_.end() ? kEmpty : it->second;
}

void Application::AddHistory(int id, const std::string& text) {
  if (text.empty()) return;
  auto& list = histories_[id];
  // Example: adding b to [a, b, c] gives [b, a, c]. A 21st entry drops the oldest one.
  std::erase(list, text);
  list.insert(list.begin(), text);
  if (list.size() > kHistoryLimit) list.resize(kHistoryLimit);
}

KeyCode Application::ReadKey() {
  ThrowIfStopped(backend_->StopSignal());
  Event event;
  // Every non-key event polled here is consumed and lost, and nothing is drawn.
  while (backend_->PollEvent(event)) {
    if (event.kind == EventKind::Key) return event.key;
  }
  return keys::kNone;
}

}  // namespace kant::tui
