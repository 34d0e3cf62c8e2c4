// Where the programs find their files: the configuration next to the program
// under the program's own base name, the tool table and jobs in the current
// directory.
#pragma once

#include <string>

#include "common/product.h"
#include "ui/file_spec.h"

namespace kant {

// The configuration record for a program at programPath (empty: unknown).
// Directory and name come from the program's path; when the program's
// directory holds a configuration file whose name differs only in case
// (bohrkant next to BOHRKANT.DCF), that file's spelling is taken, since the
// programs always found their file regardless of case.
FileSpec ConfigFileFor(const Product& product, const std::string& programPath);

// The tool table record: the product's name in the current directory.
FileSpec ToolFileFor(const Product& product);

// The job record before any job is loaded.
FileSpec JobFileFor(const Product& product);

// The path of the running program, or empty when it cannot be found.
std::string OwnProgramPath();

// The current directory with a trailing '/', or empty.
std::string CurrentDirectory();

}  // namespace kant
