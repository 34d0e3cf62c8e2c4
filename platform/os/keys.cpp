/*
 * Converts between characters and BIOS-style key codes, with the scan code in the high byte and
 * the character in the low byte, using two scan-code tables indexed by letter and by digit.
 * AltLetter and AltLetterOf undo each other for A to Z and the ten digits, while CharKey and
 * KeypadKey build the codes of plain typed keys.
 */
#include "platform/os/keys.h"

#include <array>

namespace kant::keys {
namespace {

// Scan codes of the letter keys A to Z on the PC keyboard.
constexpr std::array<std::uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Scan codes of the digit row 1 to 9 and 0; Alt+digit gives 78h to 81h.
constexpr std::array<std::uint8_t, 10> kDigitScan = {0x0B, 0x02, 0x03, 0x04, 0x05,
                                                     0x06, 0x07, 0x08, 0x09, 0x0A};

}  // namespace

KeyCode AltLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  // Lower case was folded above, so 'b' and 'B' both give kLetterScan[1] << 8, which is 3000h.
  if (letter >= 'A' && letter <= 'Z') return static_cast<KeyCode>(kLetterScan[letter - 'A'] << 8);
  // Alt+digit scan codes run from 78h for '1' up to 80h for '9', then 81h for '0': '3' gives 7Ah
  // << 8, which is 7A00h.
  if (letter >= '1' && letter <= '9') return static_cast<KeyCode>((0x78 + (letter - '1')) << 8);
  if (letter == '0') return static_cast<KeyCode>(0x81 << 8);
  return kNone;
}

char AltLetterOf(KeyCode code) {
  // Only codes with character 0 can be Alt keys, so the plain 'A' key (1E41h) gives 0.
  if (CharCode(code) != 0) return 0;
  const std::uint8_t scan = ScanCode(code);
  for (std::size_t k = 0; k < kLetterScan.size(); ++k) {
    if (kLetterScan[k] == scan) return static_cast<char>('A' + k);
  }
  if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81) return '0';
  return 0;
}

KeyCode KeypadKey(char c) {
  // Keypad 0 to 9 and the decimal point.
  constexpr std::array<std::uint8_t, 10> kKeypadScan = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                        0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (c >= '0' && c <= '9') {
    return static_cast<KeyCode>((kKeypadScan[static_cast<std::size_t>(c - '0')] << 8) |
                                static_cast<std::uint8_t>(c));
  }
  if (c == '.') return 0x532E;
  return kNone;
}

KeyCode CharKey(unsigned char c) {
  std::uint8_t scan = 0;
  if (c >= 'a' && c <= 'z')
    scan = kLetterScan[c - 'a'];
  else if (c >= 'A' && c <= 'Z')
    scan = kLetterScan[c - 'A'];
  else if (c >= '0' && c <= '9')
    scan = kDigitScan[c - '0'];
  else if (c == ' ')
    scan = 0x39;
  else if (c == '\r')
    scan = 0x1C;
  else if (c == '\t')
    scan = 0x0F;
  else if (c == 0x08)
    scan = 0x0E;
  else if (c == 0x1B)
    scan = 0x01;
  // A character with no key in the cases above keeps scan code 0: '!' gives 0021h.
  return static_cast<KeyCode>((scan << 8) | c);
}

}  // namespace kant::keys
