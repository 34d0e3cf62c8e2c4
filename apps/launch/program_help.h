// The programs' command line: they take no arguments, only --help and
// --version; anything else gets the call form and ends the program before it
// starts.
#pragma once

#include <string>

#include "common/command_line.h"
#include "common/product.h"

namespace kant {

// The exit code of a command line the programs cannot use (64, as sysexits'
// EX_USAGE: apart from the codes of the program's own endings).
inline constexpr int kProgramUsageExit = 64;

// The program's name on the command line: "bohrkant", "fraskant".
std::string ProgramCommandName(const Product& product);

// True when the program is to end at once with exitCode: it answered --help
// (call form, what it does, files, environment, exit codes) or --version (0), or it was given an
// argument it does not take (the call form on standard error, kProgramUsageExit).
bool ProgramCommandLineEnds(const Product& product, int argc, const char* const* argv,
                            int& exitCode);

}  // namespace kant
