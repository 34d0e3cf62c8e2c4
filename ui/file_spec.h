// One kind of file the operator chooses: the mask shown in the file dialog and
// the directory, name and extension of the current file of that kind.
#pragma once

#include <string>

namespace kant {

struct FileSpec {
  std::string mask;       // at most 79 characters, e.g. "*.NCD"
  std::string directory;  // ends with '/' ("./" at start)
  std::string name;       // the file name without its extension
  std::string extension;  // with its dot, e.g. ".NCD"

  std::string Path() const { return directory + name + extension; }
};

inline constexpr std::size_t kMaskLength = 79;
// The directory a setting keeps (the job directory of the configuration).
inline constexpr std::size_t kDirectoryLength = 67;

}  // namespace kant
