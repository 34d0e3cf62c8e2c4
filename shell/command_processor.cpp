#include "shell/command_processor.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace kant {
namespace {

// How often the wait looks for the child's end and for a stop signal, and how
// long a command processor asked to end may take before it is killed.
constexpr long kPollNs = 20'000'000;  // 20 ms
constexpr int kGracePolls = 150;      // 3 s

void Nap() {
  const timespec pause{0, kPollNs};
  ::nanosleep(&pause, nullptr);  // a signal may end it early: the loop looks again
}

// True once child has ended (reaped).
bool Ended(pid_t child) {
  int status = 0;
  const pid_t r = ::waitpid(child, &status, WNOHANG);
  return r == child || (r < 0 && errno != EINTR);  // r < 0: no such child any more
}

}  // namespace

std::string CommandProcessorPath(const EnvironmentLookup& lookup) {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const char* value = lookup(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

void RunCommandProcessor(const std::string& program, const StopSignalProbe& stopSignal) {
  if (program.empty()) return;
  // Ctrl-C in the command processor is meant for it, not for the program
  // waiting behind it. SIGTERM and SIGHUP are noted by the program's handler
  // and end the command processor first, then the program.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction savedInt {};
  struct sigaction savedQuit {};
  ::sigaction(SIGINT, &ignore, &savedInt);
  ::sigaction(SIGQUIT, &ignore, &savedQuit);
  const pid_t child = ::fork();
  if (child == 0) {
    // The child gets the default handling of the keyboard signals back.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::signal(SIGTSTP, SIG_DFL);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execvp(program.c_str(), argv);
    ::_exit(127);
  }
  if (child > 0) {
    // Polled rather than blocking in waitpid: the program's stop signal
    // handler notes a signal without ending the wait on every system, and
    // the tests' stand-in for a signal is no signal at all.
    bool asked = false;
    bool killed = false;
    int polls = 0;
    while (!Ended(child)) {
      if (!asked && stopSignal && stopSignal() != 0) {
        // An interactive shell ignores SIGTERM but ends on SIGHUP, and hands
        // SIGHUP on to the jobs it started.
        ::kill(child, SIGHUP);
        ::kill(child, SIGTERM);
        asked = true;
      } else if (asked && !killed && ++polls > kGracePolls) {
        ::kill(child, SIGKILL);
        killed = true;
      }
      Nap();
    }
  }
  ::sigaction(SIGINT, &savedInt, nullptr);
  ::sigaction(SIGQUIT, &savedQuit, nullptr);
}

}  // namespace kant
