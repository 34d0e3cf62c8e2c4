// Splitting a chosen file's path into the parts of a FileSpec, and the
// directory text the file selection changes to.
#pragma once

#include <string>
#include <string_view>

#include "ui/file_spec.h"

namespace kant {

// The directory to change to for a spec's directory: the trailing '/' is
// dropped except for the root "/".
std::string DirectoryToEnter(std::string_view directory);

// Splits a full path into directory (with its trailing '/'), name and
// extension (from the last '.' of the file name, with its dot; empty when the
// name has none). The mask is left alone.
void SplitChosenPath(std::string_view path, FileSpec& spec);

}  // namespace kant
