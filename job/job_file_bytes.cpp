/*
 * Serves job bytes through one cursor, over either caller-owned text in memory or a 16 KB buffer
 * that Fill reloads with fread from an open file. Fill reloads only once the cursor has passed the
 * loaded bytes. Get and Peek treat Ctrl-Z as the end of the file, while GetData reads past it. A
 * read error sets failed_ and stays set, so from then on every read returns kReadError.
 */
#include "job/job_file_bytes.h"

#include <sys/stat.h>

namespace kant {

namespace {
constexpr unsigned char kCtrlZ = 0x1A;
constexpr std::size_t kBufferSize = 16384;
}  // namespace

JobFileBytes::JobFileBytes(std::string_view text)
    : data_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()) {}

JobFileBytes::~JobFileBytes() {
  if (file_ != nullptr) std::fclose(file_);
}

bool JobFileBytes::Open(const std::string& path) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return false;
  struct stat info {};
  // Directories and devices are refused; file_ is reset so the destructor does not close it a
  // second time.
  if (fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  buffer_.resize(kBufferSize);
  data_ = buffer_.data();
  // data_ now points at the empty buffer, and size_ 0 makes the first Fill read from the file.
  size_ = pos_ = 0;
  failed_ = false;
  return true;
}

bool JobFileBytes::Fill() {
  if (pos_ < size_) return true;
  // In-memory text has no file, so once it is used up this reports the end.
  if (file_ == nullptr || failed_) return false;
  size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  pos_ = 0;
  if (size_ == 0 && std::ferror(file_)) failed_ = true;
  return size_ > 0;
}

bool JobFileBytes::AtEnd() { return !Fill() || data_[pos_] == kCtrlZ; }

int JobFileBytes::Peek() {
  if (AtEnd()) return failed_ ? kReadError : kEnd;
  return data_[pos_];
}

int JobFileBytes::Get() {
  if (AtEnd()) return failed_ ? kReadError : kEnd;
  return data_[pos_++];
}

int JobFileBytes::GetData() {
  if (!Fill()) return failed_ ? kReadError : kEnd;
  return data_[pos_++];
}

}  // namespace kant
