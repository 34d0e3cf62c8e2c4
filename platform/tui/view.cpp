/*
 * Keeps a tree of views in which each group owns its children through unique_ptr and each view
 * points back to its owner. Positions, the application, focus and colours are all found by walking
 * the owner chain upwards. Focus is a chain of current_ pointers from the top group down to a
 * leaf. A view never repaints itself; DrawView only asks the application found through App() to
 * repaint, and Group::Draw later paints the whole tree into sub-canvases. Data records are
 * flattened in insertion order, with nested groups sharing one running position.
 */
#include "platform/tui/view.h"

#include "platform/tui/application.h"

namespace kant::tui {

// ---- View ----

View::View(Rect bounds) : bounds_(bounds) {}

View::~View() = default;

void View::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  DrawView();
}

Application* View::App() const {
  // The first group up the chain that has its own application wins. A view not yet inserted
  // anywhere gets null, so its DrawView calls do nothing.
  for (const View* v = this; v != nullptr; v = v->owner_) {
    if (const auto* g = dynamic_cast<const Group*>(v); g != nullptr && g->OwnApp() != nullptr) {
      return g->OwnApp();
    }
  }
  return nullptr;
}

Point View::ToScreen(Point p) const {
  // This view's own offset is included, because its bounds are relative to its owner. Worked
  // example: local (1,0) in a view at left 2, inside a group at left 10, maps to column 13.
  for (const View* v = this; v != nullptr; v = v->owner_) {
    p.x += v->bounds_.left;
    p.y += v->bounds_.top;
  }
  return p;
}

Rect View::ScreenBounds() const {
  const Point o = ToScreen(Point{0, 0});
  return Rect{o.x, o.y, o.x + Width(), o.y + Height()};
}

bool View::ContainsScreenPoint(int column, int row) const {
  return ScreenBounds().Contains(Point{column, row});
}

void View::SetDisabled(bool on) {
  if (disabled_ == on) return;
  disabled_ = on;
  DrawView();
}

void View::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  DrawView();
}

bool View::Focused() const {
  const View* v = this;
  // The top group, which has no owner, always counts as focused.
  while (v->owner_ != nullptr) {
    if (v->owner_->Current() != v) return false;
    v = v->owner_;
  }
  return true;
}

void View::Focus() {
  if (owner_ == nullptr) return;
  // Groups pass this check even when they cannot take the focus themselves, so a view deep inside
  // a window can pull focus up through the window.
  if (!CanFocus() && dynamic_cast<Group*>(this) == nullptr) return;
  // The owner is focused first, so the chain above is in place before this view becomes current
  // and SetCurrent sees a focused group.
  owner_->Focus();
  owner_->SetCurrent(this);
}

void View::Draw(Canvas&) {}

void View::DrawView() {
  if (Application* app = App()) app->Invalidate();
}

void View::HandleEvent(Event&) {}

bool View::Valid(std::uint16_t) { return true; }

void View::SetValue(const FieldValue&) {}

void View::GetValue(FieldValue&) const {}

bool View::CursorAt(Point&, bool&) const { return false; }

void View::FocusChanged(bool) { DrawView(); }

std::uint8_t View::DialogColor(int index) const {
  if (owner_ == nullptr) return 0x70;
  return owner_->MapColor(index);
}

// ---- Group ----

Group::Group(Rect bounds) : View(bounds) {}

Group::~Group() {
  // current_ is cleared so that no pointer to a child remains while the children are being
  // destroyed.
  current_ = nullptr;
  // Destroy the views last inserted first, as they may refer to earlier ones.
  while (!children_.empty()) children_.pop_back();
}

View* Group::InsertView(std::unique_ptr<View> view) {
  View* raw = view.get();
  // The owner is set before Inserted runs, so Inserted can already reach App() and the owner's
  // colours.
  raw->owner_ = this;
  children_.push_back(std::move(view));
  raw->Inserted();
  if (raw->CanFocus()) SetCurrent(raw);
  DrawView();
  return raw;
}

std::unique_ptr<View> Group::Remove(View* view) {
  const int k = IndexOf(view);
  if (k < 0) return nullptr;
  // The leaving view gets FocusChanged(false) while it still has its owner. No other view is made
  // current in its place.
  if (current_ == view) SetCurrent(nullptr);
  std::unique_ptr<View> out = std::move(children_[static_cast<std::size_t>(k)]);
  children_.erase(children_.begin() + k);
  // With owner_ cleared, the removed view's own DrawView calls reach no application.
  out->owner_ = nullptr;
  DrawView();
  return out;
}

int Group::IndexOf(const View* view) const {
  for (std::size_t k = 0; k < children_.size(); ++k) {
    if (children_[k].get() == view) return static_cast<int>(k);
  }
  return -1;
}

void Group::SetCurrent(View* view) {
  if (view == current_) return;
  View* old = current_;
  current_ = view;
  const bool groupFocused = Focused();
  // The view that stops being the current one loses whatever it had of the
  // focus, also while the group has not the focus (an input line drops the
  // selection made when its text was loaded).
  if (old != nullptr) old->FocusChanged(false);
  // The new view is told it gained the focus only when the whole chain up to the top is focused;
  // otherwise it learns it later through Group::FocusChanged.
  if (view != nullptr && groupFocused) view->FocusChanged(true);
  DrawView();
}

bool Group::SelectNext(bool backwards) {
  const int n = static_cast<int>(children_.size());
  if (n == 0) return false;
  // With no current view, the first step lands on index 0 going forwards and on index n-1 going
  // backwards. The current view itself is tried last, so when it is the only one that can take the
  // focus it stays current and the result is true. Worked example, backwards from index 1 of 3:
  // indices 0, 2, then 1.
  int start = current_ != nullptr ? IndexOf(current_) : (backwards ? 0 : n - 1);
  int k = start;
  for (int step = 0; step < n; ++step) {
    k = backwards ? (k - 1 + n) % n : (k + 1) % n;
    View* v = children_[static_cast<std::size_t>(k)].get();
    if (v->CanFocus()) {
      SetCurrent(v);
      return true;
    }
  }
  return false;
}

void Group::SetData(const DataRecord& record) {
  std::size_t pos = 0;
  LoadData(record, pos);
  DrawView();
}

void Group::GetData(DataRecord& record) const {
  std::size_t pos = 0;
  StoreData(record, pos);
}

void Group::LoadData(const DataRecord& record, std::size_t& pos) {
  for (const auto& child : children_) {
    if (auto* g = dynamic_cast<Group*>(child.get())) {
      g->LoadData(record, pos);
    } else if (child->HasData()) {
      // A short record stops loading here, and the remaining data views keep their values.
      if (pos >= record.size()) return;
      child->SetValue(record[pos++]);
    }
  }
}

void Group::StoreData(DataRecord& record, std::size_t& pos) const {
  for (const auto& child : children_) {
    if (const auto* g = dynamic_cast<const Group*>(child.get())) {
      g->StoreData(record, pos);
    } else if (child->HasData()) {
      // Missing entries are added as a default FieldValue (int32 0). When GetValue leaves an entry
      // unchanged, that default stays in the record.
      if (pos >= record.size()) record.resize(pos + 1);
      child->GetValue(record[pos++]);
    }
  }
}

void Group::DrawBackground(Canvas&) {}

void Group::Draw(Canvas& canvas) {
  DrawBackground(canvas);
  for (const auto& child : children_) {
    if (!child->Visible() || child->Bounds().Empty()) continue;
    // The shadow is drawn before the child, so it only shows where the child does not paint over
    // it.
    if (child->CastsShadow()) DrawShadow(canvas, child->Bounds());
    Canvas sub = canvas.Sub(child->Bounds());
    child->Draw(sub);
  }
}

void Group::HandleEvent(Event& event) {
  switch (event.kind) {
    case EventKind::None:
      return;
    case EventKind::Key:
    case EventKind::Command: {
      phase_ = Phase::Focused;
      // A disabled current view is skipped and the event goes straight to post-processing. Each
      // phase is stored in phase_ so a view can tell which pass it is seeing.
      if (current_ != nullptr && !current_->Disabled()) current_->HandleEvent(event);
      if (event.kind == EventKind::None) return;
      phase_ = Phase::PostProcess;
      // Views may be inserted or removed while events are handled: walk by index.
      for (std::size_t k = 0; k < children_.size() && event.kind != EventKind::None; ++k) {
        View* v = children_[k].get();
        if (v == current_ || !v->PostProcess() || v->Disabled() || !v->Visible()) continue;
        v->HandleEvent(event);
      }
      phase_ = Phase::Focused;
      return;
    }
    case EventKind::Mouse: {
      // Children are searched topmost (last inserted) first. A disabled view under the pointer
      // swallows the click, and a click on no child leaves the event uncleared.
      for (std::size_t k = children_.size(); k-- > 0;) {
        View* v = children_[k].get();
        if (!v->Visible() || !v->ContainsScreenPoint(event.column, event.row)) continue;
        if (v->Disabled()) {
          event.Clear();
          return;
        }
        if (v->CanFocus()) v->Focus();
        v->HandleEvent(event);
        return;
      }
      return;
    }
    case EventKind::Broadcast:
      for (std::size_t k = 0; k < children_.size() && event.kind != EventKind::None; ++k) {
        // Broadcasts reach every child, disabled or hidden ones included, until one clears the
        // event.
        children_[k]->HandleEvent(event);
      }
      return;
  }
}

bool Group::Valid(std::uint16_t command) {
  for (std::size_t k = children_.size(); k-- > 0;) {
    if (!children_[k]->Valid(command)) return false;
  }
  return true;
}

void Group::FocusChanged(bool focused) {
  // The change is passed down the current chain, so the focused leaf learns that its window gained
  // or lost the focus.
  if (current_ != nullptr) current_->FocusChanged(focused);
  DrawView();
}

std::uint8_t Group::MapColor(int index) const {
  if (Owner() != nullptr) return Owner()->MapColor(index);
  if (app_ != nullptr) return app_->DialogColor(index);
  return 0x70;
}

View* Group::FocusedLeaf() const {
  View* v = current_;
  while (v != nullptr) {
    auto* g = dynamic_cast<Group*>(v);
    // A group without a current view is itself returned as the leaf.
    if (g == nullptr || g->Current() == nullptr) return v;
    v = g->Current();
  }
  return nullptr;
}

}  // namespace kant::tui
