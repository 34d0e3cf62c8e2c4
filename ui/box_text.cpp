#include "ui/box_text.h"

#include <filesystem>
#include <system_error>

#include "common/file_names.h"
#include "common/numbers.h"
#include "platform/tui/controls.h"
#include "ui/system_error_text.h"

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
// steps, in the screen's cells (common/file_names.h), with line breaks and
// control characters made harmless.
std::string ShownPath(std::string_view path) {
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), error);
  if (error) p = std::filesystem::path(path);
  std::string shown = ShownFileName(p.lexically_normal().string());
  for (char& c : shown) {
    if (c == '|') c = '!';
    if (static_cast<unsigned char>(c) < ' ') c = '?';
  }
  return shown;
}

// A path in rows of the box's width, broken after a '/' where it can be; a
// folder or file name longer than a row is cut hard.
std::vector<std::string> PathRows(const std::string& path) {
  const auto width = static_cast<std::size_t>(kMessageColumns);
  std::vector<std::string> rows;
  std::string row;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash + 1;
    std::string part = path.substr(start, end - start);
    start = end;
    if (row.size() + part.size() <= width) {
      row += part;
      continue;
    }
    if (part.size() <= width) {
      rows.push_back(row);
      row = part;
      continue;
    }
    // Too long for any row: it fills the rows from where the path stands.
    while (row.size() + part.size() > width) {
      const std::size_t take = width - row.size();
      rows.push_back(row + part.substr(0, take));
      part.erase(0, take);
      row.clear();
    }
    row = part;
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

}  // namespace

std::string WithPathLine(std::string_view text, std::string_view path) {
  const int room = kMessageRows - static_cast<int>(MessageRows(text).size());
  if (room <= 0 || path.empty()) return std::string(text);
  const auto fits = [room](const std::vector<std::string>& rows) {
    return static_cast<int>(rows.size()) <= room;
  };
  const std::string full = ShownPath(path);
  std::vector<std::string> rows = PathRows(full);
  // Drop whole folders from the front while the path does not fit.
  for (std::size_t slash = full.find('/', 1); !fits(rows) && slash != std::string::npos;
       slash = full.find('/', slash + 1)) {
    rows = PathRows("..." + full.substr(slash));
  }
  if (!fits(rows)) {
    // The file name alone is too long: its end, cut into full rows.
    const std::size_t keep = static_cast<std::size_t>(room * kMessageColumns) - 3;
    const std::string tail = full.size() > keep ? "..." + full.substr(full.size() - keep) : full;
    rows.clear();
    for (std::size_t k = 0; k < tail.size(); k += kMessageColumns) {
      rows.push_back(tail.substr(k, kMessageColumns));
    }
  }
  std::string boxed(text);
  for (const std::string& row : rows) boxed += "|" + row;
  return boxed;
}

std::string WithReasonAndPath(std::string_view text, int error, std::string_view path) {
  std::string boxed(text);
  const std::string reason = SystemErrorText(error);
  if (!reason.empty()) boxed += "|" + reason;
  return WithPathLine(boxed, path);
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
