#include "platform/tui/terminal.h"

namespace kant::tui {

bool TerminalSize(int&, int&) { return false; }
TerminalBackend::TerminalBackend() = default;
TerminalBackend::~TerminalBackend() = default;
bool TerminalBackend::Start() { return false; }
void TerminalBackend::Stop() {}
void TerminalBackend::Present(const Screen&) {}
bool TerminalBackend::PollEvent(Event&) { return false; }
bool TerminalBackend::WaitEvent(Event&) { return false; }
void TerminalBackend::Suspend() {}
void TerminalBackend::Resume() {}
void TerminalBackend::SetMouseVisible(bool) {}
void TerminalBackend::Bell() {}
bool TerminalBackend::ReadEvent(Event&, bool) { return false; }
void TerminalBackend::SetupColors() {}
int TerminalBackend::PairFor(std::uint8_t, bool&) const { return 0; }

}  // namespace kant::tui
