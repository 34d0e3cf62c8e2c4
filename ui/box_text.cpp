#include "ui/box_text.h"

#include "common/numbers.h"

namespace kant {
namespace {

void WrapParagraph(std::string_view line, std::size_t width, std::vector<std::string>& rows) {
  if (line.empty()) {
    rows.emplace_back();
    return;
  }
  std::size_t p = 0;
  bool first = true;
  while (p < line.size()) {
    if (!first) {
      while (p < line.size() && line[p] == ' ') ++p;
      if (p == line.size()) break;
    }
    first = false;
    std::size_t rest = line.size() - p;
    if (rest <= width) {
      rows.emplace_back(line.substr(p));
      break;
    }
    // Break at the last blank within width + 1 characters; the blank itself
    // may stand just after the last column.
    std::size_t cut = std::string_view::npos;
    for (std::size_t k = width + 1; k-- > 1;) {
      if (line[p + k] == ' ') {
        cut = k;
        break;
      }
    }
    if (cut == std::string_view::npos) cut = width;
    std::string row(line.substr(p, cut));
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
    p += cut;
  }
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> rows;
  if (width <= 0) return rows;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      WrapParagraph(text.substr(start, i - start), static_cast<std::size_t>(width), rows);
      start = i + 1;
    }
  }
  return rows;
}

std::vector<std::string> MessageRows(std::string_view text) {
  std::string copy(text.substr(0, std::min(text.size(), kMaxText)));
  for (char& c : copy) {
    if (c == '|') c = '\n';
  }
  std::vector<std::string> rows = WrapText(copy, kMessageColumns);
  if (rows.size() > static_cast<std::size_t>(kMessageRows)) rows.resize(kMessageRows);
  return rows;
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

}  // namespace kant
