/*
 * Decides whether the program runs installed and, if so, moves it into the user's own work folder.
 * EnterInstalledWorkFolder first asks ShippedSettingsFolder. That counts as installed only when no
 * configuration lies next to the program and the shipped folder beside it holds one.
 * UserWorkFolder then picks the folder from the environment, and PrepareWorkFolder makes it and
 * copies in the missing files. Only after all that succeeds are the current directory and
 * programPath switched. Any failure returns before the directory changes, with a reason in
 * problem.
 */
#include "apps/launch/work_folder.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/cp437.h"
#include "shell/program_files.h"
#include "ui/system_error_text.h"

namespace fs = std::filesystem;

namespace kant {
namespace {

constexpr const char* kShippedFromProgram = "../share/bohrkant";
constexpr const char* kExamples = "examples";

std::string WithSlash(std::string directory) {
  // "/home/u" and "/home/u/" both give "/home/u/"; an empty string becomes "/".
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

// The system's reason as the programs name it, in UTF-8 for the terminal.
std::string Reason(const std::error_code& error) {
  return Cp437ToUtf8(SystemErrorText(error.value()));
}

// Copies the regular files of from that are missing in to.
bool CopyMissingFiles(const fs::path& from, const fs::path& to, std::string& problem) {
  std::error_code error;
  fs::directory_iterator entries(from, error);
  if (error) {
    problem = from.string() + ": " + Reason(error);
    return false;
  }
  for (const fs::directory_entry& entry : entries) {
    // Subfolders, examples among them, are skipped here; the examples are copied separately.
    if (!entry.is_regular_file(error)) continue;
    const fs::path target = to / entry.path().filename();
    // skip_existing leaves a file already in the work folder untouched without an error, so the
    // operator's changed settings survive every start.
    fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, error);
    if (error) {
      problem = target.string() + ": " + Reason(error);
      return false;
    }
  }
  return true;
}

}  // namespace

std::string ShippedSettingsFolder(const Product& product, const std::string& programPath) {
  if (programPath.empty()) return {};
  const std::string configName = std::string(product.baseName) + std::string(product.configExt);
  // A configuration next to the program (found as the program finds it,
  // regardless of case) keeps the program in its own folder.
  const FileSpec nextToProgram = ConfigFileFor(product, programPath);
  std::error_code error;
  if (fs::exists(nextToProgram.directory + nextToProgram.name + nextToProgram.extension, error)) {
    return {};
  }
  const fs::path shipped =
      (fs::path(programPath).parent_path() / kShippedFromProgram).lexically_normal();
  // For /usr/bin/p, this looks for the configuration in /usr/share/bohrkant; the folder counts
  // only if it really holds that file.
  if (!fs::is_regular_file(shipped / configName, error)) return {};
  return WithSlash(shipped.string());
}

std::string UserWorkFolder(const EnvLookup& lookup) {
  const char* data = lookup ? lookup("XDG_DATA_HOME") : nullptr;
  // XDG_DATA_HOME counts only as an absolute path; a relative or empty value falls back to HOME.
  if (data != nullptr && data[0] == '/') return WithSlash(data) + "bohrkant/";
  const char* home = lookup ? lookup("HOME") : nullptr;
  if (home != nullptr && home[0] != '\0') return WithSlash(home) + ".local/share/bohrkant/";
  return {};
}

bool PrepareWorkFolder(const std::string& shipped, const std::string& folder,
                       std::string& problem) {
  std::error_code error;
  // Whether the folder existed is noted before create_directories, so the examples are copied only
  // on the start that makes it.
  const bool isNew = !fs::exists(folder, error);
  fs::create_directories(folder, error);
  if (error) {
    problem = folder + ": " + Reason(error);
    return false;
  }
  if (!CopyMissingFiles(shipped, folder, problem)) return false;
  const fs::path examples = fs::path(shipped) / kExamples;
  // A shipped folder without examples is no failure, because is_directory is simply false.
  if (isNew && fs::is_directory(examples, error))
    return CopyMissingFiles(examples, folder, problem);
  return true;
}

bool EnterInstalledWorkFolder(const Product& product, const EnvLookup& lookup,
                              std::string& programPath, std::string& problem) {
  const std::string shipped = ShippedSettingsFolder(product, programPath);
  if (shipped.empty()) return true;
  const std::string folder = UserWorkFolder(lookup);
  if (folder.empty()) {
    problem = "HOME ist nicht gesetzt";
    return false;
  }
  if (!PrepareWorkFolder(shipped, folder, problem)) return false;
  if (::chdir(folder.c_str()) != 0) {
    problem = folder + ": " + Reason(std::error_code(errno, std::generic_category()));
    return false;
  }
  // For example, /usr/bin/p becomes <folder>p, so the configuration is looked for in the work
  // folder from now on.
  programPath = folder + fs::path(programPath).filename().string();
  return true;
}

}  // namespace kant
