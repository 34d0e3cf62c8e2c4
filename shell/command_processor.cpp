#include "shell/command_processor.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace kant {

std::string CommandProcessorPath(const EnvironmentLookup& lookup) {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const char* value = lookup(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

void RunCommandProcessor(const std::string& program) {
  if (program.empty()) return;
  // Ctrl-C in the command processor is meant for it, not for the program
  // waiting behind it (SIGTERM and SIGHUP still end the program once the
  // command processor has returned).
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
  int status = 0;
  while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::sigaction(SIGINT, &savedInt, nullptr);
  ::sigaction(SIGQUIT, &savedQuit, nullptr);
}

}  // namespace kant
