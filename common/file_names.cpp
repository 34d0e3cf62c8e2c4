#include "common/file_names.h"

#include <cstdint>

#include "common/cp437.h"

namespace kant {

std::string ShownFileName(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t code = 0;
    std::uint8_t cell = 0;
    // Control characters would be drawn as the PC's symbols and could not
    // be typed: they show as the stand-in too.
    const bool shows = NextUtf8Character(bytes, i, code) && code >= 0x20 && code != 0x7F &&
                       UnicodeToCp437(code, cell);
    shown += shows ? static_cast<char>(cell) : kNoCell;
  }
  return shown;
}

std::string FileNameFromShown(std::string_view cells) {
  std::string bytes;
  bytes.reserve(cells.size() * 2);
  for (const char c : cells) {
    const auto cell = static_cast<std::uint8_t>(c);
    if (cell < 0x80) {
      bytes += c;
    } else {
      AppendUtf8(bytes, Cp437ToUnicode(cell));
    }
  }
  return bytes;
}

bool ShownExactly(std::string_view bytes) {
  return FileNameFromShown(ShownFileName(bytes)) == bytes;
}

}  // namespace kant
