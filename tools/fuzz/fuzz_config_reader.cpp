// Fuzzing the configuration file reader. The first byte chooses the product
// and whether the file is read as at start; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "settings/config_file.h"
#include "tools/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kant;
  if (size == 0) return 0;
  const Product& product = (data[0] & 1) ? kRoutingProduct : kDrillingProduct;
  const bool initial = (data[0] & 2) != 0;
  const FileSpec file = FuzzInputFile(data + 1, size - 1);
  ConfigValues config;
  ReadConfiguration(file, initial, product, config);
  std::remove(file.Path().c_str());
  return 0;
}
