#include "platform/os/stop_signals.h"

#include <signal.h>

#include <atomic>

namespace kant {
namespace {

// The first stop signal that arrived, 0 for none.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "used from a signal handler");

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void NoteStopSignal(int signal) {
  int none = 0;
  gStopSignal.compare_exchange_strong(none, signal);
}

}  // namespace

bool InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns at once
  bool installed = true;
  for (const int signal : kStopSignals) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) != 0) {
      installed = false;
      continue;
    }
    // Whoever started the program ignoring the signal (nohup) meant it so.
    if (before.sa_handler == SIG_IGN) continue;
    if (::sigaction(signal, &action, nullptr) != 0) installed = false;
  }
  return installed;
}

int PendingStopSignal() { return gStopSignal.load(); }

void ClearStopSignal() { gStopSignal.store(0); }

void ThrowIfStopped(int stopSignal) {
  if (stopSignal != 0) throw StopRequest{stopSignal};
}

}  // namespace kant
