// The program-wide state of the command loop: the flags that tie the
// commands together and the three kinds of file the operator chooses.
#pragma once

#include <string>

#include "ui/file_spec.h"

namespace kant {

struct ProgramState {
  bool quitRequested = false;
  // True until a job file has been read successfully; set again by a failed read.
  bool noJobLoaded = true;
  bool panelsApplied = false;
  // The next run begins with a tool change.
  bool toolsChanged = true;
  // Made current again when the program ends normally.
  std::string startDirectory;
  FileSpec configFile;
  FileSpec toolFile;
  FileSpec jobFile;
  // The manual spindle control's collet mark (true: open).
  bool colletOpen = false;
};

// The name and extension of the job record when no job is loaded.
inline constexpr const char* kNoJobName = "--------";
inline constexpr const char* kNoJobExtension = ".---";

}  // namespace kant
