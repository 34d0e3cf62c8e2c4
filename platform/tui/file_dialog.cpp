#include "platform/tui/file_dialog.h"

namespace kant::tui {

bool MatchMask(std::string_view, std::string_view) { return false; }

bool ListDirectory(const std::string&, std::string_view, std::vector<std::string>&) { return false; }

FileDialog::FileDialog(Application& app, FileDialogTexts texts, std::string mask, int historyId)
    : Dialog(app, Rect{0, 0, 52, 20}, texts.title),
      texts_(std::move(texts)),
      mask_(std::move(mask)),
      historyId_(historyId) {}

bool FileDialog::Valid(std::uint16_t command) { return Dialog::Valid(command); }

void FileDialog::HandleEvent(Event& event) { Dialog::HandleEvent(event); }

bool FileDialog::ChangeDirectory(const std::string&) { return false; }
void FileDialog::Refresh() {}
void FileDialog::ShowHistory() {}
void FileDialog::ReportBadDirectory() {}

}  // namespace kant::tui
