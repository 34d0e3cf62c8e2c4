/*
 * Implements the file dialog and the two free helpers it relies on: MatchMask filters file names
 * and ListDirectory reads a directory into shown and on-disk names. FileDialog keeps the listed
 * directory, the mask and the entries in step with its list box. Every listing goes through
 * Refresh, which builds entries_ and the list items in the same order, so a list index is also an
 * index into entries_. Confirming with OK runs Valid, which either changes the mask or directory
 * and keeps the dialog open, or stores the chosen path in fileName_ and lets the dialog end. The
 * history popup and the built-in bad-directory message run as separate modal dialogs through the
 * application.
 */
#include "platform/tui/file_dialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/file_names.h"
#include "platform/tui/application.h"

namespace kant::tui {

namespace fs = std::filesystem;

namespace {

// Folds only ASCII A to Z; every other byte, including CP437 letters from 80h up, compares as it
// is.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

// A directory text: absolute, normalised, ending with '/'.
std::string DirectoryText(const fs::path& path) {
  // Lexical only, with no disk access: "/a/b/../c" becomes "/a/c/", and an empty text becomes "/".
  std::string text = path.lexically_normal().string();
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

// The small "history" icon right of the name line; a click opens the list.
class HistoryIcon : public View {
 public:
  HistoryIcon(Rect bounds, std::function<void()> onClick)
      : View(bounds), onClick_(std::move(onClick)) {}
  void Draw(Canvas& canvas) override {
    const std::uint8_t sides = DialogColor(colors::kHistorySides);
    canvas.Put(0, 0, 0xDE, sides);
    canvas.Put(1, 0, 0x19, DialogColor(colors::kHistoryArrow));
    canvas.Put(2, 0, 0xDD, sides);
  }
  // Any mouse event that reaches the icon is consumed before the callback runs, so the dialog does
  // not act on the same click as well.
  void HandleEvent(Event& event) override {
    if (event.kind == EventKind::Mouse) {
      event.Clear();
      onClick_();
    }
  }

 private:
  std::function<void()> onClick_;
};

constexpr int kWidth = 52;
constexpr int kHeight = 20;

}  // namespace

// Alternatives split at the first ';' and recurse, so "*.PLT;*.G*" tries "*.PLT" and then "*.G*".
// Otherwise this is a greedy scan with one backtrack point: on a mismatch after a '*', the star
// takes one more name character and matching resumes after it. For "a.plt" against "*.plt", the
// star first takes nothing, '.' fails against 'a', the star then takes "a", and ".plt" matches to
// the end of the mask.
bool MatchMask(std::string_view name, std::string_view mask) {
  const std::size_t semicolon = mask.find(';');
  if (semicolon != std::string_view::npos) {
    return MatchMask(name, mask.substr(0, semicolon)) ||
           MatchMask(name, mask.substr(semicolon + 1));
  }
  // Either mask accepts every name, including names without a dot.
  if (mask == "*.*" || mask == "*") return true;
  std::size_t n = 0, m = 0;
  std::size_t starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // Trailing stars may match nothing; any other unused mask character means no match.
  return m == mask.size();
}

bool ListDirectory(const std::string& directory, std::string_view mask,
                   std::vector<DirectoryEntry>& entries) {
  std::error_code ec;
  // Uses the error-code overloads, so an unreadable directory returns false instead of throwing.
  fs::directory_iterator it(directory, ec);
  if (ec) return false;
  std::vector<DirectoryEntry> files;
  std::vector<DirectoryEntry> dirs;
  // An error while stepping ends the walk but keeps the entries read so far, and the call still
  // returns true.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    // Names beginning with a dot, and empty names, are skipped.
    if (name.empty() || name.front() == '.') continue;
    const std::string shown = ShownFileName(name);
    std::error_code typeError;
    // A failed type check reads as not a directory, so such an entry goes through the mask as a
    // file; directories are never filtered by the mask.
    if (it->is_directory(typeError)) {
      dirs.push_back({shown + "/", name + "/"});
    } else if (MatchMask(shown, mask)) {
      files.push_back({shown, name});
    }
  }
  // Orders by shown name without regard to case; names shown alike fall back to the byte order of
  // their names on disk, so the order is total and repeatable.
  const auto byShownName = [](const DirectoryEntry& a, const DirectoryEntry& b) {
    if (LessNoCase(a.shown, b.shown)) return true;
    if (LessNoCase(b.shown, a.shown)) return false;
    return a.real < b.real;  // names shown alike keep one order
  };
  std::sort(files.begin(), files.end(), byShownName);
  std::sort(dirs.begin(), dirs.end(), byShownName);
  entries = std::move(files);
  entries.insert(entries.end(), dirs.begin(), dirs.end());
  // The parent entry goes last and is left out at the root.
  if (fs::path(directory).lexically_normal() != fs::path("/")) entries.push_back({"../", "../"});
  return true;
}

FileDialog::FileDialog(Application& app, FileDialogTexts texts, std::string mask, int historyId)
    : Dialog(app, Rect{0, 0, kWidth, kHeight}, texts.title),
      texts_(std::move(texts)),
      mask_(std::move(mask)),
      historyId_(historyId) {
  name_ = Insert(std::make_unique<InputLine>(Rect{3, 3, 37, 4}, 255));
  name_->SetSelectOnFocus(true);
  Insert(std::make_unique<Label>(Rect{2, 2, 24, 3}, texts_.nameLabel, name_));
  Insert(std::make_unique<HistoryIcon>(Rect{37, 3, 40, 4}, [this] { ShowHistory(); }));
  list_ = Insert(std::make_unique<ListBox>(Rect{3, 6, 37, 16}));
  Insert(std::make_unique<Label>(Rect{2, 5, 24, 6}, texts_.filesLabel, list_));
  info_ = Insert(std::make_unique<StaticText>(Rect{3, 17, kWidth - 3, 18}, ""));
  Insert(std::make_unique<Button>(Rect{39, 6, 50, 8}, texts_.okButton, kCmOk, true));
  Insert(std::make_unique<Button>(Rect{39, 9, 50, 11}, texts_.cancelButton, kCmCancel, false));
  // Moving the list cursor copies the item into the name line and remembers its index for
  // RealName. The index fits entries_ because Refresh builds the items from it in the same order.
  list_->onFocused = [this](int item) {
    taken_ = item;
    name_->SetText(list_->Items()[static_cast<std::size_t>(item)]);
  };
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  // If the working directory is unknown, "/" is kept without a listing; if it cannot be listed,
  // its text is kept and the list stays empty.
  if (ec || !ChangeDirectory(DirectoryText(cwd))) directory_ = ec ? "/" : DirectoryText(cwd);
  name_->SetText(mask_);
  name_->Focus();
}

bool FileDialog::ChangeDirectory(const std::string& directory) {
  // Lists into a scratch vector only to test that the directory can be read. On failure
  // directory_, entries_ and the list stay as they were; on success Refresh lists it again.
  const std::string dir = DirectoryText(fs::path(directory));
  std::vector<DirectoryEntry> entries;
  if (!ListDirectory(dir, mask_, entries)) return false;
  directory_ = dir;
  Refresh();
  return true;
}

void FileDialog::Refresh() {
  // When the listing fails, the old items stay. taken_ is reset only together with new items,
  // since old indexes no longer apply to them.
  if (ListDirectory(directory_, mask_, entries_)) {
    std::vector<std::string> shown;
    shown.reserve(entries_.size());
    for (const DirectoryEntry& entry : entries_) shown.push_back(entry.shown);
    list_->SetItems(std::move(shown));
    taken_ = -1;
  }
  // The info line shows the directory and the mask; when too long, the start is dropped so the end
  // stays visible, e.g. 60 characters in the 46-cell line keep the last 46.
  std::string info = ShownFileName(directory_) + mask_;
  const auto room = static_cast<std::size_t>(info_->Width());
  if (info.size() > room) info = info.substr(info.size() - room);
  info_->SetText(info);
}

void FileDialog::ReportBadDirectory() {
  // A caller's hook replaces the built-in box entirely.
  if (showError) {
    showError(texts_.badDirectory);
    return;
  }
  Application* app = App();
  if (app == nullptr) return;
  auto box = std::make_unique<Dialog>(*app, Rect{0, 0, 40, 8}, "");
  box->Insert(std::make_unique<StaticText>(Rect{2, 2, 38, 4}, "\x03" + texts_.badDirectory));
  box->Insert(std::make_unique<Button>(Rect{14, 5, 26, 7}, texts_.okButton, kCmOk, true));
  app->ExecDialog(std::move(box));
}

void FileDialog::ShowHistory() {
  Application* app = App();
  if (app == nullptr) return;
  // A reference into the application's history; with no entries nothing opens.
  const std::vector<std::string>& entries = app->History(historyId_);
  if (entries.empty()) return;
  const Rect line = name_->ScreenBounds();
  const Rect desk = app->DesktopBounds();
  const int rows = std::min<int>(static_cast<int>(entries.size()), 8);
  // The popup opens just below the name line in desktop coordinates but moves up so its rows plus
  // two frame rows fit. With 3 entries, the line's bottom at screen row 8 and the desktop's top at
  // row 1, top is 7 unless the desktop is shorter than 12 rows.
  const int top = std::min(line.bottom - desk.top, desk.Height() - (rows + 2));
  auto box = std::make_unique<Dialog>(
      *app, Rect{line.left, top, line.left + line.Width() + 2, top + rows + 2}, "");
  box->SetCentred(false);
  box->SetShadow(true);
  Dialog* raw = box.get();
  auto* list = box->Insert(std::make_unique<ListBox>(Rect{1, 1, line.Width() + 1, rows + 1}));
  list->SetItems(entries);
  int chosen = -1;
  // Activating an item records it and ends the popup with OK; chosen is a local this lambda refers
  // to, and it is used only while ExecDialog runs.
  list->onActivated = [raw, &chosen](int item) {
    chosen = item;
    raw->EndModal(kCmOk);
  };
  const std::uint16_t result = app->ExecDialog(std::move(box));
  // Ending the popup any other way leaves the name line unchanged.
  if (result == kCmOk && chosen >= 0) name_->SetText(entries[static_cast<std::size_t>(chosen)]);
  name_->Focus();
}

void FileDialog::HandleEvent(Event& event) {
  // Down in the name line opens the history instead of moving the focus; all other events go to
  // the dialog as usual.
  if (event.kind == EventKind::Key && event.key == keys::kDown && Current() == name_) {
    event.Clear();
    ShowHistory();
    return;
  }
  Dialog::HandleEvent(event);
}

std::string FileDialog::RealName(const std::string& text) const {
  // Checked first so that, of two entries shown alike, the one taken from the list wins over the
  // first match.
  if (taken_ >= 0 && static_cast<std::size_t>(taken_) < entries_.size() &&
      entries_[static_cast<std::size_t>(taken_)].shown == text) {
    return entries_[static_cast<std::size_t>(taken_)].real;
  }
  for (const DirectoryEntry& entry : entries_) {
    if (entry.shown == text) return entry.real;
  }
  // Text matching no entry is converted from screen cells to a name on disk.
  return FileNameFromShown(text);
}

bool FileDialog::Valid(std::uint16_t command) {
  if (command != kCmOk) return Dialog::Valid(command);
  // Leading and trailing spaces are trimmed; an empty line keeps the dialog open.
  std::string text = name_->Text();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return false;
  // The text is in the screen's cells; the paths below are the names on disk.
  const std::string real = RealName(text);
  const fs::path typed(real);
  // Relative names are joined to the listed directory, not to the process's working directory.
  const fs::path full = typed.is_absolute() ? typed : fs::path(directory_) / typed;
  std::error_code ec;
  const std::size_t slash = text.rfind('/');
  const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
  if (HasWildcard(last)) {
    // A new mask, perhaps in another directory: refresh the list.
    const std::string dirPart =
        slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    if (!dirPart.empty()) {
      // The directory part is converted from screen cells on its own; a relative one is joined to
      // the listed directory.
      const fs::path onDisk(FileNameFromShown(dirPart));
      const fs::path dir = onDisk.is_absolute() ? onDisk : fs::path(directory_) / onDisk;
      if (!fs::is_directory(dir, ec)) {
        ReportBadDirectory();
        name_->Focus();
        return false;
      }
      mask_ = last;
      ChangeDirectory(dir.string());
    } else {
      mask_ = last;
      Refresh();
    }
    name_->SetText(mask_);
    name_->Focus();
    // Every wildcard case ends here with false, so the dialog stays open with the new mask in the
    // line.
    return false;
  }
  // A trailing '/' forces directory handling even when the path is no directory, which then
  // reports a bad directory. The "../" entry joins to directory_, and ChangeDirectory normalises
  // "/home/u/../" to "/home/".
  if (text.back() == '/' || fs::is_directory(full, ec)) {
    if (!fs::is_directory(full, ec) || !ChangeDirectory(full.string())) {
      ReportBadDirectory();
    } else {
      name_->SetText(mask_);
    }
    name_->Focus();
    return false;
  }
  const fs::path normal = full.lexically_normal();
  // A file is accepted only when its parent directory exists; the file itself need not exist.
  if (!fs::is_directory(normal.parent_path(), ec)) {
    ReportBadDirectory();
    name_->Focus();
    return false;
  }
  // fileName_ holds the normalised path on disk, while the history gets its shown form so a later
  // pick can go back into the name line.
  fileName_ = normal.string();
  // The history holds texts of the name line.
  if (Application* app = App()) app->AddHistory(historyId_, ShownFileName(fileName_));
  // The base class still has the last word on ending the dialog.
  return Dialog::Valid(command);
}

}  // namespace kant::tui
