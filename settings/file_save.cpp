#include "settings/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kant {
namespace {

constexpr const char* kTemporarySuffix = ".$$$";

// The folder a path's file stands in.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Puts the folder's entries (new names, renames) on disk. A file system that
// cannot sync a folder (EINVAL) keeps them as well as it can; only a real
// write error counts as a failure.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool ok = ::fsync(fd) == 0 || errno != EIO;
  ::close(fd);
  return ok;
}

// A byte copy of from under the name to, flushed to disk.
bool CopySynced(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (in == nullptr) return false;
  std::FILE* out = std::fopen(to.c_str(), "wb");
  bool ok = out != nullptr;
  char buffer[4096];
  while (ok) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n > 0 && std::fwrite(buffer, 1, n, out) != n) ok = false;
    if (n < sizeof buffer) break;
  }
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (out != nullptr) {
    if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0) ok = false;
    if (std::fclose(out) != 0) ok = false;
  }
  if (!ok) std::remove(to.c_str());
  return ok;
}

// The error number of the step that failed: errno as the failing call left
// it, or EIO where it left none.
int FailedCallError() { return errno != 0 ? errno : EIO; }

bool Save(const FileSpec& templ, const FileSpec& target, const SettingsContent& content,
          bool backup, const SaveStepProbe& probe, int& error) {
  error = 0;
  const bool overItself = backup && SameFile(templ, target);
  if (overItself && target.extension == kBackupExtension) return false;
  // false: the probe stopped the save here.
  const auto go_on = [&](SaveStep step) { return !probe || probe(step); };
  // false, keeping the reason of the call that just failed.
  const auto failed = [&error] {
    error = FailedCallError();
    return false;
  };

  errno = 0;
  LineReader in(templ.Path());
  if (!in.is_open()) return failed();
  ReplacementFile file(target.Path());
  if (!file.is_open()) return failed();
  errno = 0;  // from here the first failing read, write or flush leaves its reason
  const bool made = content(in, file.out());
  const bool read = in.Close();
  if (!file.Finish(made && read && file.out().ok())) {
    // A content that could not be made is no fault of the system.
    return made ? failed() : false;
  }
  if (!go_on(SaveStep::NewWritten)) {
    file.Release();
    return false;
  }

  if (overItself) {
    // The backup is a second name of the file in place (or a copy where the
    // file system has no links), made under a temporary name and renamed over
    // the old backup: the file keeps its name, and a backup is always there.
    const std::string current = target.Path();
    const std::string bak = target.directory + target.name + kBackupExtension;
    const std::string bakTemp = bak + kTemporarySuffix;
    std::remove(bakTemp.c_str());
    errno = 0;
    if (::link(current.c_str(), bakTemp.c_str()) != 0 && !CopySynced(current, bakTemp)) {
      return failed();
    }
    if (!go_on(SaveStep::BackupReady)) {
      file.Release();
      return false;
    }
    errno = 0;
    const bool placed = std::rename(bakTemp.c_str(), bak.c_str()) == 0;
    const int why = FailedCallError();
    // A rename between two names of one file (a backup already linked to the
    // file in place) keeps both names: the temporary one goes.
    std::remove(bakTemp.c_str());
    if (!placed) {
      error = why;
      return false;
    }
    if (!go_on(SaveStep::BackupPlaced)) {
      file.Release();
      return false;
    }
  }

  errno = 0;
  if (!file.Place()) return failed();
  if (!go_on(SaveStep::Replaced)) return false;
  errno = 0;
  if (!SyncFolder(FolderOf(target.Path()))) return failed();
  return go_on(SaveStep::FolderSynced);
}

}  // namespace

bool SameFile(const FileSpec& a, const FileSpec& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.Path().c_str(), &sa) == 0 && ::stat(b.Path().c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return a.Path() == b.Path();
}

bool WriteSettingsFile(const FileSpec& templ, const FileSpec& target,
                       const SettingsContent& content, const SaveStepProbe& probe) {
  int error = 0;
  return Save(templ, target, content, false, probe, error);
}

bool SaveWithBackup(const FileSpec& templ, const FileSpec& target, const SettingsContent& content,
                    const SaveStepProbe& probe) {
  int error = 0;
  return Save(templ, target, content, true, probe, error);
}

bool SaveWithBackup(const FileSpec& templ, const FileSpec& target, const SettingsContent& content,
                    int& error) {
  return Save(templ, target, content, true, {}, error);
}

ReplacementFile::ReplacementFile(std::string target)
    : target_(std::move(target)), temp_(target_ + kTemporarySuffix), out_(temp_) {}

ReplacementFile::~ReplacementFile() {
  if (done_) return;
  if (!finished_) out_.Close();
  std::remove(temp_.c_str());
}

bool ReplacementFile::Finish(bool ok) {
  if (done_ || finished_ || !out_.is_open()) return false;
  const bool closed = out_.Close();
  if (ok && closed) {
    finished_ = true;
    return true;
  }
  done_ = true;
  const int why = errno;  // the reason, not the clean-up's
  std::remove(temp_.c_str());
  errno = why;
  return false;
}

bool ReplacementFile::Place() {
  if (done_ || !finished_) return false;
  done_ = true;
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) ::chmod(temp_.c_str(), old.st_mode & 07777);
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int why = errno;  // the reason, not the clean-up's
    std::remove(temp_.c_str());
    errno = why;
    return false;
  }
  return true;
}

bool ReplacementFile::Commit(bool ok) {
  return Finish(ok) && Place() && SyncFolder(FolderOf(target_));
}

}  // namespace kant
