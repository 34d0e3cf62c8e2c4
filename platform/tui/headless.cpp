/*
 * Hands scripted events to the application in the order they were pushed, and records each
 * presented screen, counting presents and waits that find nothing.
 */
#include "platform/tui/headless.h"

namespace kant::tui {

void HeadlessBackend::PushKey(KeyCode key) { script_.push_back(Event::Key(key)); }

void HeadlessBackend::PushKeys(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) PushKey(k);
}

// Each byte is widened through unsigned char so codes from 80h up stay positive.
void HeadlessBackend::PushText(std::string_view cp437) {
  for (char c : cp437) PushKey(keys::CharKey(static_cast<unsigned char>(c)));
}

void HeadlessBackend::PushClick(int column, int row) {
  script_.push_back(Event::Click(column, row));
}

void HeadlessBackend::PushEvent(const Event& event) { script_.push_back(event); }

int HeadlessBackend::Find(int row, std::string_view cp437) const {
  const std::size_t at = shown_.RowText(row).find(cp437);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

void HeadlessBackend::Present(const Screen& screen) {
  shown_ = screen;
  ++presents_;
}

bool HeadlessBackend::PollEvent(Event& event) {
  if (script_.empty()) return false;
  event = script_.front();
  script_.pop_front();
  return true;
}

bool HeadlessBackend::WaitEvent(Event& event) {
  // The idle hook runs only on an empty script and may refill it; if the script is still empty,
  // the wait counts as a starvation and fails.
  if (script_.empty() && idle_) idle_(*this);
  if (PollEvent(event)) return true;
  ++starvations_;
  return false;
}

}  // namespace kant::tui
