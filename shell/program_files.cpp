#include "shell/program_files.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "shell/program_state.h"
#include "ui/select_file.h"

namespace kant {
namespace {

// The name of an entry of directory that equals wanted regardless of case;
// wanted itself when there is none.
std::string SpellingInDirectory(const std::string& directory, const std::string& wanted) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return wanted;
  std::string found = wanted;
  bool exact = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == wanted) {
      exact = true;
      break;
    }
    if (::strcasecmp(name.c_str(), wanted.c_str()) == 0) found = name;
  }
  ::closedir(dir);
  return exact ? wanted : found;
}

// Name and extension of spec as a file of its directory spells them.
void TakeSpelling(FileSpec& spec) {
  const std::string file = SpellingInDirectory(spec.directory, spec.name + spec.extension);
  spec.name = file.substr(0, file.size() - spec.extension.size());
  spec.extension = file.substr(spec.name.size());
}

}  // namespace

FileSpec ConfigFileFor(const Product& product, const std::string& programPath) {
  FileSpec spec;
  spec.mask = std::string(product.configMask);
  spec.directory = "./";
  spec.name = std::string(product.baseName);
  spec.extension = std::string(product.configExt);
  if (programPath.empty()) return spec;

  // A program file name's own extension (as X.EXE had) is not part of the base name.
  FileSpec program;
  SplitChosenPath(programPath, program);
  if (program.name.empty()) return spec;

  spec.directory = program.directory;
  spec.name = program.name;
  TakeSpelling(spec);
  return spec;
}

FileSpec ToolFileFor(const Product& product) {
  FileSpec spec;
  spec.mask = std::string(product.toolMask);
  spec.directory = "./";
  spec.name = std::string(product.baseName);
  spec.extension = std::string(product.toolExt);
  TakeSpelling(spec);
  return spec;
}

FileSpec JobFileFor(const Product& product) {
  FileSpec spec;
  spec.mask = std::string(product.jobMask);
  spec.directory = "./";
  spec.name = kNoJobName;
  spec.extension = kNoJobExtension;
  return spec;
}

std::string OwnProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
  std::string dir(buffer);
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace kant
