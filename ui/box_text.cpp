#include "ui/box_text.h"

#include <filesystem>
#include <system_error>

#include "common/cp437.h"
#include "common/numbers.h"
#include "platform/tui/controls.h"

namespace kant {

std::vector<std::string> MessageRows(std::string_view text) {
  std::string copy(text.substr(0, std::min(text.size(), kMaxText)));
  for (char& c : copy) {
    if (c == '|') c = '\n';
  }
  return tui::WrapText(copy, kMessageColumns, kMessageRows);
}

namespace {

// The path as the operator reads it: absolute and without "." or ".."
// steps, as CP437, with line breaks and control characters made harmless.
std::string ShownPath(std::string_view path) {
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), error);
  if (error) p = std::filesystem::path(path);
  std::string shown = Cp437FromUtf8(p.lexically_normal().string());
  for (char& c : shown) {
    if (c == '|') c = '!';
    if (static_cast<unsigned char>(c) < ' ') c = '?';
  }
  return shown;
}

int RowsOf(const std::string& text) {
  return static_cast<int>(tui::WrapText(text, kMessageColumns, kMaxText).size());
}

}  // namespace

std::string WithPathLine(std::string_view text, std::string_view path) {
  const int room = kMessageRows - static_cast<int>(MessageRows(text).size());
  if (room <= 0 || path.empty()) return std::string(text);
  const std::string full = ShownPath(path);
  std::string shown = full;
  // Drop whole folders from the front while the path does not fit.
  for (std::size_t slash = full.find('/', 1); RowsOf(shown) > room && slash != std::string::npos;
       slash = full.find('/', slash + 1)) {
    shown = "..." + full.substr(slash);
  }
  if (RowsOf(shown) > room) {
    const std::size_t keep = static_cast<std::size_t>(room * kMessageColumns) - 3;
    shown = "..." + full.substr(full.size() > keep ? full.size() - keep : 0);
  }
  return std::string(text) + "|" + shown;
}

NoticeLine LayoutNoticeLine(std::string_view line) {
  NoticeLine out;
  if (!line.empty() && line.front() == '&') {
    out.alarm = true;
    out.text = " " + std::string(line.substr(1, 57));
    const int n = static_cast<int>(out.text.size());
    out.left = (60 - n) / 2;
    out.width = n + 1;
    return out;
  }
  std::string_view shown = line.substr(0, std::min<std::size_t>(line.size(), 57));
  out.text = std::string((57 - shown.size()) / 2, ' ') + std::string(shown);
  return out;
}

std::string JoinRows(std::initializer_list<std::string> rows) {
  std::string text;
  for (const std::string& row : rows) {
    if (!text.empty()) text += '\n';
    text += row;
  }
  return text;
}
}  // namespace kant
