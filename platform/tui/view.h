// Views and groups. A view has bounds relative to its owner, state flags
// (selectable, disabled, visible, late event processing) and optionally one
// data value. A group owns its views, draws them in insertion order (later
// ones on top), keeps the focused one, moves the focus with Tab and Shift+Tab
// in insertion order and routes events: keys and commands to the focused view
// first and then to the views that process events late; clicks to the view
// under the pointer; broadcasts to all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/tui/event.h"
#include "platform/tui/geometry.h"
#include "platform/tui/screen.h"

namespace kant::tui {

class Application;
class Group;

// The value one view contributes to a data record: whole numbers, decimal
// numbers, 16-bit cluster values, CP437 texts.
using FieldValue = std::variant<std::int32_t, double, std::uint16_t, std::string>;
using DataRecord = std::vector<FieldValue>;

// Copies value into out when it holds a T; out keeps its value otherwise.
template <class T>
void TakeValue(const FieldValue& value, T& out) {
  if (const auto* v = std::get_if<T>(&value)) out = *v;
}

class View {
 public:
  explicit View(Rect bounds);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Bounds relative to the owner.
  const Rect& Bounds() const { return bounds_; }
  void SetBounds(const Rect& bounds);
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }

  Group* Owner() const { return owner_; }
  // The application this view is (indirectly) inserted into, or null.
  Application* App() const;

  // Screen position of local point p, and the view's rectangle on the screen.
  Point ToScreen(Point p) const;
  Rect ScreenBounds() const;
  bool ContainsScreenPoint(int column, int row) const;

  // State.
  bool Selectable() const { return selectable_; }
  void SetSelectable(bool on) { selectable_ = on; }
  bool Disabled() const { return disabled_; }
  void SetDisabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  // Late processing: sees key events and commands after the focused view left them.
  bool PostProcess() const { return postProcess_; }
  void SetPostProcess(bool on) { postProcess_ = on; }
  // Can take the focus now: selectable, enabled, visible and covering at
  // least one cell. A view with no place on the screen (a hidden button that
  // only lends its hot key) never takes the focus, so Tab, Enter in a field or
  // the opening of a dialog cannot leave the focus where the operator cannot
  // see it and a Space or Enter would press it unseen.
  bool CanFocus() const { return selectable_ && !disabled_ && visible_ && !bounds_.Empty(); }
  // This view is its owner's current view and the owner is focused in turn
  // (up to a group without owner).
  bool Focused() const;
  // Makes this view the current one of its owner, and the owner of its owner,
  // up to the desktop. Does nothing for a view that cannot take the focus.
  void Focus();

  // Drawing: Draw paints the whole view into a canvas of its own size.
  virtual void Draw(Canvas& canvas);
  // Asks for a redraw (the application repaints before it next shows the screen).
  void DrawView();

  // Events. A view consumes an event with event.Clear().
  virtual void HandleEvent(Event& event);

  // May the dialog end with this command? kCmValid (0) asks whether the view
  // was created properly. A view may run another modal dialog from here and
  // move the focus to itself.
  virtual bool Valid(std::uint16_t command);

  // Data: a view that carries data takes one value from a record and gives one back.
  virtual bool HasData() const { return false; }
  virtual void SetValue(const FieldValue& value);
  // May leave value unchanged (a field whose text is not valid).
  virtual void GetValue(FieldValue& value) const;

  // The cursor to show while this view is focused (local position); false: none.
  virtual bool CursorAt(Point& local, bool& block) const;

  // Called after insertion into a group (owner set).
  virtual void Inserted() {}
  // Does the view darken the cells beside and below it (window shadow)?
  virtual bool CastsShadow() const { return false; }
  // Called when the view gains the focus, and when it loses the focus or its
  // place as its owner's current view.
  virtual void FocusChanged(bool focused);

  // A colour of the dialog palette (1 to 32) as an attribute, through the
  // owners' palette mapping; 70h when the view is not inside an application.
  std::uint8_t DialogColor(int index) const;

 private:
  friend class Group;
  Rect bounds_;
  Group* owner_ = nullptr;
  bool selectable_ = false;
  bool disabled_ = false;
  bool visible_ = true;
  bool postProcess_ = false;
};

// In which phase a group delivers a key event or command.
enum class Phase { Focused, PostProcess };

class Group : public View {
 public:
  explicit Group(Rect bounds);
  ~Group() override;

  // Inserts a view (it goes on top of the others) and returns it. A view that
  // can take the focus becomes the current one, so after building a dialog
  // the focus is on the last inserted selectable view.
  template <class T>
  T* Insert(std::unique_ptr<T> view) {
    T* raw = view.get();
    InsertView(std::unique_ptr<View>(std::move(view)));
    return raw;
  }
  View* InsertView(std::unique_ptr<View> view);
  // Builds a view of type T from args and inserts it.
  template <class T, class... Args>
  T* Add(Args&&... args) {
    return Insert(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // Takes a view out and hands it back (null when it is not a child).
  std::unique_ptr<View> Remove(View* view);

  const std::vector<std::unique_ptr<View>>& Children() const { return children_; }
  int IndexOf(const View* view) const;

  View* Current() const { return current_; }
  // Makes a child the current (focused) view; null clears the focus.
  void SetCurrent(View* view);
  // Moves the focus to the next (forwards) or previous view in insertion order
  // that can take it, wrapping around. Returns false when there is none.
  bool SelectNext(bool backwards);

  Phase CurrentPhase() const { return phase_; }

  // Data record: each data view in insertion order (nested groups included).
  void SetData(const DataRecord& record);
  void GetData(DataRecord& record) const;

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;
  // Asks the views in reverse insertion order until one refuses.
  bool Valid(std::uint16_t command) override;
  void FocusChanged(bool focused) override;

  // Maps a dialog palette index to an attribute; a group without own palette
  // passes the question to its owner, and the top group asks its application.
  virtual std::uint8_t MapColor(int index) const;

  // The application, for the top group (desktop) and for windows built with
  // one; views find it through their owners.
  Application* OwnApp() const { return app_; }
  void SetApp(Application* app) { app_ = app; }

  // The focused leaf view below this group (null when none).
  View* FocusedLeaf() const;

 protected:
  // Draws the group's own background before its views (nothing by default).
  virtual void DrawBackground(Canvas& canvas);

 private:
  void LoadData(const DataRecord& record, std::size_t& pos);
  void StoreData(DataRecord& record, std::size_t& pos) const;

  std::vector<std::unique_ptr<View>> children_;
  View* current_ = nullptr;
  Phase phase_ = Phase::Focused;
  Application* app_ = nullptr;
};

}  // namespace kant::tui
