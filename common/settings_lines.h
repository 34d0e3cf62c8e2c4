// Line-by-line text files of the settings and the rewriting of a settings line
// over its template line, so that a value lands in front and its comment stays
// in its column.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kant {

// Reads a text file line by line. CR LF and LF end a line; at most kMaxText
// bytes of a line are kept. Past the end, lines read as empty. Errors stick:
// ok() tells whether everything so far was read without an I/O error.
class LineReader {
 public:
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool is_open() const { return file_ != nullptr; }
  bool ok() const { return ok_; }
  bool at_end();
  std::string ReadLine();
  // Closes the file; false when any read failed.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  bool ok_ = true;
};

// Writes a text file with CR LF line ends. Errors stick as in LineReader.
class LineWriter {
 public:
  explicit LineWriter(const std::string& path);
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  bool is_open() const { return file_ != nullptr; }
  bool ok() const { return ok_; }
  void WriteLine(std::string_view line);
  // Flushes, syncs and closes; false when any write failed.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  bool ok_ = true;
};

// The output line for value V over template line T: V, then the blanks that
// keep the comment starting at the first occurrence of marker in T in its
// column (at most 14), then T from the marker on. No marker: V then all of T.
std::string ComposeSettingsLine(std::string_view value, std::string_view templ,
                                std::string_view marker);

// Each consumes exactly one template line and writes one output line.
void CopyLine(LineReader& templ, LineWriter& out);
// x with d decimals, blank-padded to w; comment from the first '*'.
void WriteRealLine(LineReader& templ, LineWriter& out, double x, int w, int d);
// n zero-padded to w; comment from the first '*'.
void WriteIntLine(LineReader& templ, LineWriter& out, std::int32_t n, int w);
// The first w characters of s; comment from the first "* ".
void WriteTextLine(LineReader& templ, LineWriter& out, std::string_view s, int w);

// The values of the three writers, as they stand in front of the line.
std::string RealLineValue(double x, int w, int d);
std::string IntLineValue(std::int32_t n, int w);

}  // namespace kant
