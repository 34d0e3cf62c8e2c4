// The settings readers take a file: the fuzz input is written to a file of
// this process's own in the temporary folder, which is read back from there.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "ui/file_spec.h"

namespace kant {

inline FileSpec FuzzInputFile(const std::uint8_t* data, std::size_t size) {
  FileSpec spec;
  spec.directory = "/tmp/";
  spec.name = "kant-fuzz-" + std::to_string(getpid());
  spec.extension = ".TXT";
  std::FILE* f = std::fopen(spec.Path().c_str(), "wb");
  if (f != nullptr) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return spec;
}

}  // namespace kant
