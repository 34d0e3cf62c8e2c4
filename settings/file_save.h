// Saving a settings file over its template: the ".BAK" backup, the copy, and
// writing the new file under a temporary name so that the file in place is
// only ever replaced by a complete one.
#pragma once

#include <functional>
#include <string>

#include "common/settings_lines.h"
#include "ui/file_spec.h"

namespace kant {

inline constexpr const char* kBackupExtension = ".BAK";

// True when both records name the same file (directory, name and extension
// equal as texts).
bool SameFile(const FileSpec& a, const FileSpec& b);

// Saving over itself: deletes an old backup, renames the template file to its
// ".BAK" name (false when that fails) and makes the template name the backup.
// Then copies the template into the target line by line. False on any error.
// A file that is itself named ".BAK" cannot be saved over itself: false, and
// nothing is touched.
bool PrepareSave(FileSpec& templ, const FileSpec& target);

// PrepareSave, then write(template, target). When a step fails after the file
// was renamed to its backup, the backup is put back under the file's own name,
// so a failed save leaves the previous file where the next start looks for it.
bool SaveWithBackup(const FileSpec& templ, const FileSpec& target,
                    const std::function<bool(const FileSpec&, const FileSpec&)>& write);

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
  // Closes the new file; when ok and every write succeeded, renames it over
  // the target. Otherwise deletes it. True when the target was replaced.
  bool Commit(bool ok);

 private:
  std::string target_;
  std::string temp_;
  LineWriter out_;
  bool done_ = false;
};

}  // namespace kant
