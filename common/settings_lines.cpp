/*
 * Settings files are rewritten line by line over a template: each Write helper reads one template
 * line through LineReader, puts its value in front and hands the result to LineWriter. The
 * template and the output therefore advance together, and the helpers must be called in the
 * template's line order. Both file classes keep a sticky ok_ flag that any I/O failure clears and
 * Close returns. After Close the handle is null, and further calls read nothing and write nothing.
 */
#include "common/settings_lines.h"

#include <unistd.h>

#include "common/numbers.h"

namespace kant {

LineReader::LineReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
  ok_ = file_ != nullptr;
}

LineReader::~LineReader() {
  if (file_ != nullptr) std::fclose(file_);
}

// Peeks one byte and pushes it back, so the next ReadLine still gets it; a file that never opened
// counts as ended.
bool LineReader::at_end() {
  if (file_ == nullptr) return true;
  const int c = std::fgetc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

std::string LineReader::ReadLine() {
  std::string line;
  if (file_ == nullptr) return line;
  for (;;) {
    const int c = std::fgetc(file_);
    if (c == EOF) {
      if (std::ferror(file_)) ok_ = false;
      break;
    }
    if (c == '\n') break;
    // A CR ends the line and swallows a following LF; any other byte is pushed back to begin the
    // next line.
    if (c == '\r') {
      const int next = std::fgetc(file_);
      if (next != '\n' && next != EOF) std::ungetc(next, file_);
      break;
    }
    // Bytes past kMaxText are still consumed, so the rest of a long line never spills into the
    // next one.
    if (line.size() < kMaxText) line += static_cast<char>(c);
  }
  return line;
}

bool LineReader::Close() {
  if (file_ != nullptr) {
    if (std::ferror(file_)) ok_ = false;
    std::fclose(file_);
    file_ = nullptr;
  }
  return ok_;
}

LineWriter::LineWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
  ok_ = file_ != nullptr;
}

LineWriter::~LineWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void LineWriter::WriteLine(std::string_view line) {
  if (file_ == nullptr) return;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) ok_ = false;
  if (std::fwrite("\r\n", 1, 2, file_) != 2) ok_ = false;
}

bool LineWriter::Close() {
  if (file_ != nullptr) {
    if (std::fflush(file_) != 0) ok_ = false;
    // fsync runs only after writes that all succeeded, so true means the data reached the disk.
    if (ok_ && ::fsync(::fileno(file_)) != 0) ok_ = false;
    if (std::fclose(file_) != 0) ok_ = false;
    file_ = nullptr;
  }
  return ok_;
}

std::string ComposeSettingsLine(std::string_view value, std::string_view templ,
                                std::string_view marker) {
  std::string line(value);
  const std::size_t found = templ.find(marker);
  if (found == std::string_view::npos) {
    line += templ;
  } else {
    // p is the 1-based column of the marker; the value fills p - 1 columns.
    const long p = static_cast<long>(found) + 1;
    // Marker at index 20 gives p = 21; value "12" gives 21 - 2 - 1 = 18 blanks, capped to 14.
    long blanks = p - static_cast<long>(value.size()) - 1;
    if (blanks > 14) blanks = 14;
    // A value that reaches the comment's column keeps one blank before it:
    // the value is read up to its first blank, and a comment joined to it
    // would become part of it.
    if (blanks < 1 && !value.empty()) blanks = 1;
    line.append(static_cast<std::size_t>(blanks), ' ');
    line += templ.substr(found);
  }
  if (line.size() > kMaxText) line.resize(kMaxText);
  return line;
}

std::string RealLineValue(double x, int w, int d) { return FixedText(x, w, d); }

std::string IntLineValue(std::int32_t n, int w) {
  // Blank padding turns into zeros: -5 with w = 4 becomes "  -5", then "00-5".
  std::string s = IntToText(n);
  if (s.size() < static_cast<std::size_t>(w))
    s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
  for (char& c : s) {
    if (c == ' ') c = '0';
  }
  return s;
}

void CopyLine(LineReader& templ, LineWriter& out) { out.WriteLine(templ.ReadLine()); }

void WriteRealLine(LineReader& templ, LineWriter& out, double x, int w, int d) {
  const std::string t = templ.ReadLine();
  out.WriteLine(ComposeSettingsLine(RealLineValue(x, w, d), t, "*"));
}

void WriteIntLine(LineReader& templ, LineWriter& out, std::int32_t n, int w) {
  const std::string t = templ.ReadLine();
  out.WriteLine(ComposeSettingsLine(IntLineValue(n, w), t, "*"));
}

void WriteTextLine(LineReader& templ, LineWriter& out, std::string_view s, int w) {
  const std::string t = templ.ReadLine();
  out.WriteLine(ComposeSettingsLine(s.substr(0, static_cast<std::size_t>(w)), t, "* "));
}

}  // namespace kant
