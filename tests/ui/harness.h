// An operator application on the headless back end, with steps that run each
// time a dialog waits for the next key: a step looks at the screen or the
// focused view and pushes the keys that go on.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "common/cp437.h"
#include "common/product.h"
#include "platform/tui/controls.h"
#include "platform/tui/headless.h"
#include "ui/application.h"

namespace kant::testing {

class UiHarness {
 public:
  explicit UiHarness(const Product& product = kRoutingProduct) : ui(backend, product) {
    backend.SetIdleHook([this](tui::HeadlessBackend&) {
      if (steps_.empty()) return;
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
    });
  }

  // Runs when the script has run dry while a dialog waits.
  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }

  // The focused view of the innermost modal window.
  tui::View* Focused() {
    auto* group = dynamic_cast<tui::Group*>(ui.Tui().ModalView());
    return group == nullptr ? nullptr : group->FocusedLeaf();
  }
  // The title of the focused button, or "" when a button has not the focus.
  std::string FocusedButton() {
    auto* button = dynamic_cast<tui::Button*>(Focused());
    return button == nullptr ? "" : button->Title();
  }
  std::string Row(int row) { return backend.RowText(row); }
  std::string Text(int column, int row, int width) { return backend.Text(column, row, width); }

  tui::HeadlessBackend backend;
  OperatorApplication ui;

 private:
  std::deque<std::function<void()>> steps_;
};

}  // namespace kant::testing
