/*
 * Converts between the PC's single-byte cp437 and Unicode, and between its bytes and UTF-8 text.
 * Two tables give the code points of bytes below 20h and from 80h up; 20h to 7Eh are the same in
 * both, and 7Fh is a case of its own. Cp437FromUtf8 decodes with NextUtf8Character and maps back
 * with UnicodeToCp437, writing '?' for anything it cannot take. Cp437ToUtf8 goes the other way
 * through Cp437ToUnicode and AppendUtf8.
 */
#include "common/cp437.h"

#include <array>

namespace kant {
namespace {

// Glyphs of bytes 00h to 1Fh as the PC shows them.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Bytes 80h to FFh.
constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  // Bytes below 20h become glyphs; going back, both those glyphs and the control codes themselves
  // give the same bytes.
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

bool UnicodeToCp437(char32_t code, std::uint8_t& byte) {
  // Control characters of the source (line breaks, the 03h centring mark)
  // stay what they are: they are meant as controls, not as glyphs.
  if (code < 0x80) {
    byte = static_cast<std::uint8_t>(code);
    return true;
  }
  for (std::size_t k = 0; k < kHigh.size(); ++k) {
    if (kHigh[k] == code) {
      byte = static_cast<std::uint8_t>(0x80 + k);
      return true;
    }
  }
  // Starts at 1 because kLow[0] is below 80h, which the first branch already maps.
  for (std::size_t k = 1; k < kLow.size(); ++k) {
    if (kLow[k] == code) {
      byte = static_cast<std::uint8_t>(k);
      return true;
    }
  }
  if (code == 0x2302) {
    byte = 0x7F;
    return true;
  }
  return false;
}

bool NextUtf8Character(std::string_view text, std::size_t& i, char32_t& code) {
  // Needs i < text.size(). On any failure i moves on by one byte, so each byte of a broken
  // sequence is tried again as a lead byte.
  const auto lead = static_cast<unsigned char>(text[i]);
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
  // Too few bytes left: with size 3 and i at 1, a three-byte lead needs bytes 2 and 3, and 1 + 2
  // >= 3 rejects it.
  if (i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    // Adds six payload bits per byte: C3 A9 gives (3 << 6) | 29h = E9h.
    code = (code << 6) | (next & 0x3F);
  }
  // least rejects overlong forms: C0 80 decodes to 0, below 80h. Surrogates and codes past 10FFFFh
  // fail too.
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
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Not reached from Cp437ToUtf8, because every table value is below 10000h.
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Cp437FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // Stays '?' when decoding or mapping fails, since UnicodeToCp437 writes byte only on success.
    // Each character gives exactly one byte, so the reserve is enough.
    std::uint8_t byte = '?';
    char32_t code = 0;
    if (NextUtf8Character(utf8, i, code)) UnicodeToCp437(code, byte);
    out += static_cast<char>(byte);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // A byte takes at most three UTF-8 bytes, so twice the size is only a first reserve.
  out.reserve(cp437.size() * 2);
  for (const char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace kant
