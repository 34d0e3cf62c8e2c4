// The bytes of a job file, read one at a time as the readers need them. A
// Ctrl-Z counts as the end of the file, as it did for text files under DOS.
// The source is either an open file or text already in memory (for tests and
// fuzzing), read the same way.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kant {

class JobFileBytes {
 public:
  static constexpr int kEnd = -1;        // end of the file (or Ctrl-Z)
  static constexpr int kReadError = -2;  // the file could not be read on

  // Reads from text in memory; the text must outlive the source.
  explicit JobFileBytes(std::string_view text);
  // Reads from a file; Open tells whether it opened.
  JobFileBytes() = default;
  ~JobFileBytes();
  JobFileBytes(const JobFileBytes&) = delete;
  JobFileBytes& operator=(const JobFileBytes&) = delete;

  // Opens the file at path (the case of the path kept as it is). False when
  // it cannot be opened or is not a regular file.
  bool Open(const std::string& path);

  // True at the end of the file, or when the next byte is Ctrl-Z, or after a
  // read error.
  bool AtEnd();
  // The next byte (0..255), kEnd or kReadError.
  int Get();
  // The next byte without taking it, or kEnd / kReadError.
  int Peek();
  // The next byte of data that a file carries inside its text (a printer's
  // raster rows, say): a Ctrl-Z there is a byte like any other. kEnd at the
  // end of the file, kReadError after a read error.
  int GetData();
  // True once a read of the file failed.
  bool failed() const { return failed_; }

 private:
  bool Fill();

  std::FILE* file_ = nullptr;
  std::vector<unsigned char> buffer_;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace kant
