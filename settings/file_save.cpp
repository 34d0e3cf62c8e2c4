#include "settings/file_save.h"

#include <cstdio>

namespace kant {

bool SameFile(const FileSpec& a, const FileSpec& b) {
  return a.directory == b.directory && a.name == b.name && a.extension == b.extension;
}

ReplacementFile::ReplacementFile(std::string target)
    : target_(std::move(target)), temp_(target_ + ".$$$"), out_(temp_) {}

ReplacementFile::~ReplacementFile() {
  if (!done_) Commit(false);
}

bool ReplacementFile::Commit(bool ok) {
  if (done_) return false;
  done_ = true;
  if (!out_.is_open()) return false;
  const bool closed = out_.Close();
  if (ok && closed && std::rename(temp_.c_str(), target_.c_str()) == 0) return true;
  std::remove(temp_.c_str());
  return false;
}

bool PrepareSave(FileSpec& templ, const FileSpec& target) {
  if (SameFile(templ, target)) {
    if (templ.extension == kBackupExtension) return false;
    const std::string backup = templ.directory + templ.name + kBackupExtension;
    std::remove(backup.c_str());
    if (std::rename(templ.Path().c_str(), backup.c_str()) != 0) return false;
    templ.extension = kBackupExtension;
  }
  LineReader in(templ.Path());
  ReplacementFile copy(target.Path());
  if (!in.is_open() || !copy.is_open()) return false;
  while (!in.at_end()) CopyLine(in, copy.out());
  const bool read = in.Close();
  return copy.Commit(read && copy.out().ok());
}

bool SaveWithBackup(const FileSpec& templ, const FileSpec& target,
                    const std::function<bool(const FileSpec&, const FileSpec&)>& write) {
  FileSpec source = templ;
  const bool overItself = SameFile(templ, target);
  bool ok = PrepareSave(source, target);
  if (ok) ok = write(source, target);
  if (!ok && overItself && source.extension == kBackupExtension) {
    // The backup is the previous file: it goes back under its own name.
    std::rename(source.Path().c_str(), target.Path().c_str());
  }
  return ok;
}

}  // namespace kant
