// Code page 437: the programs keep every text as CP437 bytes, one byte per
// screen cell, so that lengths, columns and cuts count what the operator sees.
// Source files are UTF-8; literals are converted here and nowhere else, and the
// terminal converts back only when it draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kant {

// UTF-8 text to CP437 bytes. A character that CP437 lacks becomes '?'.
std::string Cp437FromUtf8(std::string_view utf8);

// One CP437 byte as the Unicode code point it shows on screen. Bytes 01h to
// 1Fh and 7Fh are the PC's graphic symbols (03h is the heart); 00h is a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// CP437 bytes to UTF-8, each byte as the symbol it shows.
std::string Cp437ToUtf8(std::string_view cp437);

// The next character of UTF-8 text at text[i], advancing i past it; false
// (with i one byte on) for a byte that begins no well-formed sequence: a stray
// continuation byte, a cut or overlong sequence, a surrogate or a code beyond
// U+10FFFF.
bool NextUtf8Character(std::string_view text, std::size_t& i, char32_t& code);

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// The CP437 byte for a Unicode code point; false when CP437 has none.
bool UnicodeToCp437(char32_t code, std::uint8_t& byte);

// "Öffnen"_cp: a UTF-8 literal as CP437 bytes.
inline std::string operator""_cp(const char* text, std::size_t length) {
  return Cp437FromUtf8(std::string_view(text, length));
}

}  // namespace kant
