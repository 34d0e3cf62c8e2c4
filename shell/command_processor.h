// Runs the operator's command processor (the "DOS shell" of the main screen)
// with the terminal handed over to it.
#pragma once

#include <functional>
#include <string>

namespace kant {

using EnvironmentLookup = std::function<const char*(const char* name)>;

// The program to start: $COMSPEC when set and not empty, else $SHELL; empty
// when neither is set.
std::string CommandProcessorPath(const EnvironmentLookup& lookup);

// Starts program with no arguments and waits for it to end. Its exit code
// and any failure to start it are of no concern to the caller.
void RunCommandProcessor(const std::string& program);

}  // namespace kant
