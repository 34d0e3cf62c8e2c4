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
  const pid_t child = ::fork();
  if (child < 0) return;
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
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace kant
