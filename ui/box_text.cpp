#include "ui/box_text.h"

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
