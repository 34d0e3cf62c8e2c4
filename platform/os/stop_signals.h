// The signals that ask the program to end (SIGINT, SIGTERM, SIGHUP), caught
// so that it ends orderly instead of at once: the handler only notes the
// signal's number, and the program looks at it at its check points (the
// keyboard read between two step bytes and the wait for the next event,
// tui::Application). There it throws StopRequest, which unwinds to the
// program's end path: machine made safe, port closed with its closing bytes,
// terminal restored, exit code 128 + the signal's number.
//
// The noted number is the one piece of process-wide mutable state: a signal
// handler has nowhere else to put it. It is a lock-free atomic, written only
// by the handler (and cleared by tests).
#pragma once

namespace kant {

// Thrown at a check point once a stop signal has arrived; caught only by the
// program's end path.
struct StopRequest {
  int signal = 0;
};

// Catches SIGINT, SIGTERM and SIGHUP from now on, except one that the
// program was started ignoring (nohup), which stays ignored. The handler does
// not ask for restarted system calls, so a blocking wait returns with EINTR.
// Call it before the terminal is taken: the terminal library then leaves the
// three signals to us. False when a handler could not be installed.
bool InstallStopSignals();

// The first stop signal that has arrived since the start (or the last clear), or 0.
int PendingStopSignal();

// Forgets an arrived signal (tests).
void ClearStopSignal();

// Throws StopRequest when stopSignal is not 0.
void ThrowIfStopped(int stopSignal);

}  // namespace kant
