// Saving a settings file so that a kill at any moment leaves a complete file
// under its name: the new version is written under a temporary name beside
// it and flushed to disk, the ".BAK" backup is made from the file in place
// without taking its name away, and only then is the new version renamed over
// the name.
#pragma once

#include <functional>
#include <string>

#include "common/settings_lines.h"
#include "ui/file_spec.h"

namespace kant {

inline constexpr const char* kBackupExtension = ".BAK";

// True when both records name the same file as the file system sees it (the
// same device and inode), so that "./BOHRKANT.DTD" and its absolute path are
// one file. When either does not exist, their paths are compared as texts.
bool SameFile(const FileSpec& a, const FileSpec& b);

// Writes the lines of a settings file from the lines of its template; false
// when the content cannot be made (I/O errors are seen by the caller).
using SettingsContent = std::function<bool(LineReader& templ, LineWriter& out)>;

// The steps of a save, in their order.
enum class SaveStep {
  NewWritten,    // the new version is complete and on disk under a temporary name
  BackupReady,   // the file in place is linked (or copied) to a temporary backup name
  BackupPlaced,  // that is renamed over the ".BAK" name
  Replaced,      // the new version is renamed over the file's name
  FolderSynced,  // the folder's entries are on disk
};
inline constexpr SaveStep kSaveSteps[] = {SaveStep::NewWritten, SaveStep::BackupReady,
                                          SaveStep::BackupPlaced, SaveStep::Replaced,
                                          SaveStep::FolderSynced};

// Asked after each step of a save; false stops the save right there and leaves
// the disk as a kill at that moment would (for tests).
using SaveStepProbe = std::function<bool(SaveStep)>;

// Writes target from the lines of templ (which may be target itself). The
// file under target's name is replaced only by a complete new version; a
// failed save leaves it as it was and no temporary behind. False on any error
// or when the probe stopped the save.
bool WriteSettingsFile(const FileSpec& templ, const FileSpec& target,
                       const SettingsContent& content, const SaveStepProbe& probe = {});

// As WriteSettingsFile; when templ and target are the same file, the file in
// place becomes target's ".BAK" (same directory and name) before the new
// version replaces it, and an older backup is replaced only by the new one.
// A file that is itself named ".BAK" cannot be saved over itself: false, and
// nothing is touched.
bool SaveWithBackup(const FileSpec& templ, const FileSpec& target, const SettingsContent& content,
                    const SaveStepProbe& probe = {});
// As above; a failure leaves the system's error number of the step that
// failed in error (0 when no system call failed: a content that could not be
// made, or a ".BAK" file over itself), so that the operator reads the reason.
bool SaveWithBackup(const FileSpec& templ, const FileSpec& target, const SettingsContent& content,
                    int& error);

// A new version of a file, written under a temporary name beside it and put in
// place by Commit. Until then the file in place stays as it was; a failed or
// abandoned write leaves no temporary behind.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  LineWriter& out() { return out_; }
  bool is_open() const { return out_.is_open(); }
  // Closes the new version and flushes it to disk; when that fails or ok is
  // false, deletes it. True when the new version is complete on disk.
  bool Finish(bool ok);
  // Renames the finished new version over the target, with the target's
  // permissions. False when the rename fails (the new version is then
  // deleted).
  bool Place();
  // Finish, Place, then flushes the folder's entries to disk: true when the
  // target was replaced.
  bool Commit(bool ok);
  // Forgets the new version without deleting it, as a kill would.
  void Release() { done_ = true; }

 private:
  std::string target_;
  std::string temp_;
  LineWriter out_;
  bool finished_ = false;
  bool done_ = false;
};

}  // namespace kant
