// The routing program's load of a Gerber file: the copper read, the
// "Isolieren" dialog asked (its values kept beside the configuration), the
// outline read when one is named, and the isolation and outline paths made
// the job's records.
#pragma once

#include "job/job.h"
#include "settings/runtime.h"
#include "settings/tools.h"
#include "ui/application.h"
#include "ui/file_spec.h"

namespace kant {

// True when the file's content is a Gerber file (its name plays no part).
bool JobFileIsGerber(const FileSpec& file);

// Loads the Gerber file as the job. False when a file cannot be read, the
// operator cancels the dialog or gives up in a box, or the paths do not fit
// the vector store; the job is then left as it was.
bool LoadGerberJob(Job& job, const FileSpec& file, const FileSpec& configFile,
                   const ToolTable& rows, RuntimeValues& runtime, OperatorApplication& ui);

}  // namespace kant
