/*
 * Holds a whole settings file in memory and reads it with one cursor, pos_. Every read first
 * checks failed_, so after one malformed number all later reads give 0 or empty text. lineStart_
 * records whether anything of the current line has been taken. That lets NoteMissingLine tell a
 * line missing at the end of the file from the rest of the last line, and set ranOut_ only for the
 * former.
 */
#include "settings/value_reader.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/numbers.h"

namespace kant {
namespace {

constexpr char kEndOfFile = 0x1A;  // Ctrl-Z ends a DOS text file

}  // namespace

bool ValueReader::Load(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  bool ok = true;
  // Whole buffers are appended, so bytes can pass kMaxFileBytes by up to 4095; the resize below
  // trims them back to the limit.
  while (bytes.size() < kMaxFileBytes) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    bytes.append(buffer, n);
    if (n < sizeof buffer) {
      if (std::ferror(file)) ok = false;
      break;
    }
  }
  if (bytes.size() > kMaxFileBytes) bytes.resize(kMaxFileBytes);
  std::fclose(file);
  return ok;
}

// A Ctrl-Z byte counts as the end, so nothing after it is ever read.
bool ValueReader::AtEnd() const { return pos_ >= bytes_.size() || bytes_[pos_] == kEndOfFile; }

bool ValueReader::AtLineEnd() const {
  return AtEnd() || bytes_[pos_] == '\r' || bytes_[pos_] == '\n';
}

void ValueReader::NoteMissingLine() {
  if (AtEnd() && lineStart_) ranOut_ = true;
}

void ValueReader::SkipLine() {
  if (failed_) return;
  NoteMissingLine();
  lineStart_ = true;  // the end of the file ends the last line too
  while (!AtLineEnd()) ++pos_;
  if (AtEnd()) return;
  // A CR, a CR LF pair or a lone LF each end exactly one line.
  if (bytes_[pos_] == '\r') {
    ++pos_;
    if (!AtEnd() && bytes_[pos_] == '\n') ++pos_;
  } else {
    ++pos_;
  }
}

std::string ValueReader::ReadLine() {
  std::string text = ReadChars(kMaxText);
  SkipLine();
  return text;
}

std::string ValueReader::ReadChars(std::size_t n) {
  std::string text;
  if (failed_) return text;
  if (n > 0) NoteMissingLine();
  while (text.size() < n && !AtLineEnd()) text += bytes_[pos_++];
  if (!text.empty()) lineStart_ = false;
  return text;
}

std::string ValueReader::TakeNumber() {
  std::string take;
  if (failed_) return take;
  while (!AtEnd()) {
    const char c = bytes_[pos_];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    ++pos_;
  }
  if (AtEnd()) ranOut_ = true;  // the number is missing
  while (!AtEnd() && static_cast<unsigned char>(bytes_[pos_]) > ' ') take += bytes_[pos_++];
  if (!take.empty()) lineStart_ = false;
  return take;
}

std::int32_t ValueReader::ReadInt() {
  const std::string take = TakeNumber();
  if (failed_ || take.empty()) return 0;
  std::int32_t value = 0;
  // A nonzero result from TextToIntChecked fails the reader, as a NaN does in ReadReal.
  if (TextToIntChecked(take, value) != 0) {
    failed_ = true;
    return 0;
  }
  return value;
}

double ValueReader::ReadReal() {
  const std::string take = TakeNumber();
  if (failed_ || take.empty()) return 0.0;
  // Starts as NaN, so a value still NaN after TextToReal fails the reader.
  double value = std::numeric_limits<double>::quiet_NaN();
  TextToReal(take, value);
  if (std::isnan(value)) {
    failed_ = true;
    return 0.0;
  }
  return value;
}

}  // namespace kant
