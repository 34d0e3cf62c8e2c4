// The file dialog: a name line with a history list, a list of the files of
// the current directory that match the mask (without regard to case) followed
// by its subdirectories and "../", an OK button (default) and a cancel button.
// Typing a wildcard or a directory into the name line and confirming refreshes
// the list instead of ending the dialog; a directory that does not exist shows
// the caller's message. All texts are the caller's (CP437). Paths use '/'.
// Names on disk are shown in CP437 cells and what is typed is opened as UTF-8
// (common/file_names.h); a listed entry opens its own name on disk even where
// its shown name cannot be told apart from another's.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tui/controls.h"
#include "platform/tui/dialog.h"

namespace kant::tui {

struct FileDialogTexts {
  std::string title;         // window title
  std::string nameLabel;     // label of the name line, e.g. "~N~ame"
  std::string filesLabel;    // label of the file list
  std::string okButton;      // e.g. "~O~K"
  std::string cancelButton;  // e.g. "~A~bbruch"
  std::string badDirectory;  // message for a directory that cannot be read
};

// Does a file name match a mask with '*' and '?' (ASCII letters without regard
// to case)? "*.*" matches every name. Masks joined by ';' match what any of
// them matches ("*.PLT;*.G*": plot files and Gerber files).
bool MatchMask(std::string_view name, std::string_view mask);

// One entry of the file list: the name as the screen shows it and the name on
// disk (as a rule UTF-8, common/file_names.h); a folder's both end with '/'.
struct DirectoryEntry {
  std::string shown;
  std::string real;
  bool operator==(const DirectoryEntry& other) const {
    return shown == other.shown && real == other.real;
  }
};

// The entries the dialog lists for a directory: files whose shown name
// matches the mask (sorted by shown name without regard to case), then
// subdirectories, then "../" unless the directory is the root. Names
// beginning with '.' are left out. False when the directory cannot be read.
bool ListDirectory(const std::string& directory, std::string_view mask,
                   std::vector<DirectoryEntry>& entries);

class FileDialog : public Dialog {
 public:
  // Commands: kCmOk from the OK button, kCmCancel from the cancel button.
  // The dialog lists the process's current directory at start.
  FileDialog(Application& app, FileDialogTexts texts, std::string mask, int historyId);

  // After the dialog ended with kCmOk: the full path of the chosen file on
  // disk.
  const std::string& FileName() const { return fileName_; }
  // The directory listed now on disk (absolute, ending with '/').
  const std::string& Directory() const { return directory_; }
  const std::string& Mask() const { return mask_; }
  InputLine& NameLine() { return *name_; }
  ListBox& FileList() { return *list_; }
  // Lists another directory; false (nothing changed) when it cannot be read.
  bool ChangeDirectory(const std::string& directory);

  // Shows the bad-directory message; by default a small box of the toolkit
  // with the message and the OK button text. A caller may show its own.
  std::function<void(const std::string& message)> showError;

  // Ends on OK only with a file name; a wildcard or a directory refreshes the list.
  bool Valid(std::uint16_t command) override;
  void HandleEvent(Event& event) override;

 private:
  void Refresh();
  void ShowHistory();
  void ReportBadDirectory();
  // The name on disk for a text of the name line: the listed entry last
  // taken into the line when the text is still its shown name, else the
  // first entry shown so, else the text encoded.
  std::string RealName(const std::string& text) const;

  FileDialogTexts texts_;
  std::string mask_;
  int historyId_;
  std::string directory_;
  std::string fileName_;
  std::vector<DirectoryEntry> entries_;
  int taken_ = -1;  // the entry last taken into the name line, or -1
  InputLine* name_ = nullptr;
  ListBox* list_ = nullptr;
  StaticText* info_ = nullptr;
};

}  // namespace kant::tui
