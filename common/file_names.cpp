#include "common/file_names.h"

#include <cstdint>

#include "common/cp437.h"

namespace kant {
namespace {

// The next character of UTF-8 text at bytes[i], advancing i past it; false
// (with i one byte on) for a byte that begins no well-formed sequence: a
// stray continuation byte, a cut or overlong sequence, a surrogate or a code
// beyond U+10FFFF.
bool NextCharacter(std::string_view bytes, std::size_t& i, char32_t& code) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  int extra = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    code = lead;
    ++i;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    least = 0x80;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    least = 0x800;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    least = 0x10000;
    code = lead & 0x07;
  } else {
    ++i;
    return false;
  }
  if (i + static_cast<std::size_t>(extra) >= bytes.size()) {
    ++i;
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += 1 + static_cast<std::size_t>(extra);
  return true;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // CP437 shows nothing beyond the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string ShownFileName(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t code = 0;
    std::uint8_t cell = 0;
    // Control characters would be drawn as the PC's symbols and could not
    // be typed: they show as the stand-in too.
    const bool shows =
        NextCharacter(bytes, i, code) && code >= 0x20 && code != 0x7F && UnicodeToCp437(code, cell);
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
