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

// The stop signal that has arrived (platform/os/stop_signals.h), or 0.
using StopSignalProbe = std::function<int()>;

// Starts program with no arguments and waits for it to end. Its exit code
// and any failure to start it are of no concern to the caller. While it
// waits it asks stopSignal: once a stop signal has arrived, the command
// processor is asked to end (SIGHUP, as when its terminal goes, and
// SIGTERM), and killed when it has not ended after a grace of a few seconds,
// so that the program behind it can end in order.
void RunCommandProcessor(const std::string& program, const StopSignalProbe& stopSignal);

}  // namespace kant
