// Texts of the message box and the wait notice: the line breaks of a box text
// and the place of an alarm-coloured notice line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kant {

// The rows of a static text of several lines, joined by line breaks.
std::string JoinRows(std::initializer_list<std::string> rows);

// Columns and rows of a message box's text.
inline constexpr int kMessageColumns = 19;
inline constexpr int kMessageRows = 5;

// A message box's text: at most 255 characters, every '|' a line break,
// wrapped to 19 columns as a static text wraps it (tui::WrapText), the first
// five rows.
std::vector<std::string> MessageRows(std::string_view text);

// A message box's text with a further line naming the file it is about: the
// file's absolute path, as CP437, in the rows that text leaves free. A path
// too long for them keeps its end (the file name and the folders nearest to
// it) behind "...". No free row: the text alone.
std::string WithPathLine(std::string_view text, std::string_view path);

// A box's text about a file operation that failed: the text, the system's
// reason for the error number on a line of its own (none for 0), and the
// file's path in the rows left (WithPathLine).
std::string WithReasonAndPath(std::string_view text, int error, std::string_view path);

// One line of the 60-column wait notice.
struct NoticeLine {
  bool alarm = false;  // drawn in the alarm colour
  int left = 1;        // first column of the view
  int width = 57;      // columns of the view
  std::string text;    // the text, placed from the view's first column
};
// A line beginning with '&' becomes an alarm line: the '&' turns into a blank
// and the view is one column wider than the text, so the colour shows one
// blank before and one after it. Any other line is centred over columns 1-57.
NoticeLine LayoutNoticeLine(std::string_view line);

}  // namespace kant
