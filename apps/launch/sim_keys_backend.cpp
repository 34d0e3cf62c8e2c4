#include "apps/launch/sim_keys_backend.h"

namespace kant {

bool SimKeysBackend::TakeSimKey(tui::Event& event) {
  if (keys_ == nullptr) return false;
  const KeyCode key = keys_->ReadKey();
  if (key == keys::kNone) return false;
  event = tui::Event::Key(key);
  return true;
}

bool SimKeysBackend::PollEvent(tui::Event& event) {
  return TakeSimKey(event) || inner_.PollEvent(event);
}

bool SimKeysBackend::WaitEvent(tui::Event& event) {
  // No byte is sent while the program waits for an event, so no simulated
  // key can become due during the wait: one look before it is enough.
  return TakeSimKey(event) || inner_.WaitEvent(event);
}

}  // namespace kant
