// How every command of the project answers --help and --version, and how it
// reports a command line it cannot use: alike for the two programs and the
// tools beside them.
#pragma once

#include <string>
#include <string_view>

namespace kant {

// The version of every command: the build's project version.
std::string_view KantVersion();

// What a command says about itself.
struct CommandHelp {
  std::string_view name;  // "kant-info"
  // The call forms after the name, one per line ("JOBDATEI KONFIGDATEI\n"); a line
  // that begins with a blank goes on with the form before it.
  std::string_view usage;
  std::string_view text;  // the rest of the help: what it does, options, environment, exit codes
  int usageExit = 2;      // the exit code of a command line that cannot be used
};

// The help: the call forms, then the text.
std::string HelpText(const CommandHelp& help);

// The reply to a command line that cannot be used: the problem (when given),
// the call forms and where the help is.
std::string UsageText(const CommandHelp& help, std::string_view problem = {});

// True when an argument asks for the help (--help, -h) or the version
// (--version); the answer is then printed on standard output and the command
// ends with exit code 0.
bool AnswerHelpOrVersion(const CommandHelp& help, int argc, const char* const* argv);

// Prints UsageText on standard error; returns help.usageExit.
int UsageError(const CommandHelp& help, std::string_view problem = {});

}  // namespace kant
