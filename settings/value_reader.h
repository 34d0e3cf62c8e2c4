// Reading values from a settings file the way the files have always been read:
// numbers are taken between blanks and may stand on a later line, text is
// taken up to the line end, and the first malformed number makes that read and
// every later read of the file fail (numbers then read as 0, texts as empty).
// A file that ends before the last line its reader looks for is short: the
// reads past its end give 0 or empty text, and ranOut() tells the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kant {

class ValueReader {
 public:
  explicit ValueReader(std::string bytes) : bytes_(std::move(bytes)) {}

  // Loads the whole file (at most kMaxFileBytes; anything beyond is not
  // seen). False when the file cannot be opened or read.
  static bool Load(const std::string& path, std::string& bytes);
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  // True once a read has failed; every later read gives 0 or empty text.
  bool failed() const { return failed_; }
  // True once a line or a number was looked for after the end of the file.
  bool ranOut() const { return ranOut_; }
  // Neither failed nor short: every value read stood in the file.
  bool complete() const { return !failed_ && !ranOut_; }
  // True at the end of the file: no further line stands in it.
  bool atEnd() const { return AtEnd(); }

  // Moves behind the next line end (or to the end of the file).
  void SkipLine();
  // The rest of the current line, of which at most 255 characters are kept,
  // then moves behind the line end.
  std::string ReadLine();
  // At most n characters of the current line; stops before the line end.
  std::string ReadChars(std::size_t n);
  // Blanks, tabs and line ends are skipped, then the characters up to the next
  // blank or control character are taken. An empty take gives 0.
  std::int32_t ReadInt();
  double ReadReal();

 private:
  bool AtEnd() const;
  bool AtLineEnd() const;
  // At the end of the file where a new line would begin: the line is missing.
  void NoteMissingLine();
  std::string TakeNumber();

  std::string bytes_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  bool ranOut_ = false;
  bool lineStart_ = true;  // nothing of the current line read yet
};

}  // namespace kant
