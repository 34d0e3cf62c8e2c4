/*
 * Formats, filters and checks the texts of the numeric fields and displays, as free functions with
 * no shared state. A value enters a field as text through IntFieldText or RealFieldText. Each key
 * is judged by ClassifyFieldKey, which asks IntFieldTakes or RealFieldTakes. On leaving,
 * CheckIntField or CheckRealField parse the text and test its range, and a failed check is shown
 * with the range error lines.
 */
#include "ui/field_format.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/numbers.h"

namespace kant {
namespace {

// Zero-pads a number text to n characters and puts the sign over the first one.
std::string PadWithSign(std::string digits, int length, char pad, bool negativeMinimum) {
  // The sign is taken off the digits and put back over the first character after the cut, so it
  // never adds to the length: -42 at length 5 gives 00000042, then 00042, then -0042.
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.erase(0, 1);
  // pad is a count of zeros (6 for IntFields, 7 for RealFields), not a character; the cut below
  // keeps only the last n characters.
  std::string s = std::string(pad, '0') + digits;
  const std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (s.size() > n) s = s.substr(s.size() - n);
  if (!s.empty()) {
    if (negative)
      s.front() = '-';
    else if (negativeMinimum)
      s.front() = '+';
  }
  return s;
}

std::string RightAligned(std::string_view text, std::size_t width) {
  // A text wider than the column keeps its right end, so the lowest digits stay visible.
  if (text.size() >= width) return std::string(text.substr(text.size() - width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string IntFieldText(std::int32_t value, int length, std::int32_t minimum) {
  return PadWithSign(IntToText(value), length, 6, minimum < 0);
}

std::string RealFieldText(double value, int length, int decimals, double minimum) {
  // Halves away from zero and a zero without sign, as every decimal the
  // programs write.
  return PadWithSign(FixedText(value, 0, decimals), length, 7, minimum < 0);
}

std::string TextDisplayText(std::string_view text, int width) {
  std::string s = std::string(text) + std::string(13, ' ');
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (s.size() > w) s.resize(w);
  return s;
}

std::string NumberDisplayText(std::int32_t value, int width) {
  // The minus of a negative value stays where IntToText put it: -7 at width 5 gives 0000000000-7,
  // cut to 000-7.
  std::string s = std::string(10, '0') + IntToText(value);
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  return s.size() > w ? s.substr(s.size() - w) : s;
}

bool ParseIntFieldText(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A text that is empty, only blanks or a lone sign has no digit and is refused.
  if (i == text.size()) return false;
  std::int64_t n = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    n = n * 10 + (text[i] - '0');
    // Checked after each digit, so the 64-bit sum cannot overflow; 2147483648 is let through for
    // INT32_MIN and refused below when positive.
    if (n > 2147483648LL) return false;
  }
  if (negative) n = -n;
  if (n > INT32_MAX || n < INT32_MIN) return false;
  value = static_cast<std::int32_t>(n);
  return true;
}

bool ParseRealFieldText(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // There must be at least one digit on either side of the point: '5.' and '.5' pass, while '.' or
  // '-' alone do not. Nothing may follow, so exponents, inf and nan never reach strtod.
  if (digits == 0 || i != text.size()) return false;
  const std::string number(text.substr(start));
  errno = 0;
  const double parsed = std::strtod(number.c_str(), nullptr);
  // strtod sets ERANGE on overflow and may on underflow; either refuses the text, as does a result
  // that is not finite.
  if (errno == ERANGE || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool IntFieldTakes(unsigned char c, std::int32_t minimum) {
  // A blank counts with the signs: it is allowed only when the minimum is negative.
  if (c == ' ' || c == '+' || c == '-') return minimum < 0;
  return IsDigit(static_cast<char>(c));
}

bool RealFieldTakes(unsigned char c, double minimum) {
  if (c == '+' || c == '-') return minimum < 0;
  return c == '.' || IsDigit(static_cast<char>(c));
}

unsigned char RealFieldChar(unsigned char c) { return c == ',' ? '.' : c; }

bool CheckIntField(std::string_view text, std::int32_t minimum, std::int32_t maximum,
                   std::int32_t& value) {
  std::int32_t parsed = 0;
  // An empty text counts as 0 here, unlike CheckRealField, where it is invalid.
  if (!ParseIntFieldText(text.empty() ? std::string_view("0") : text, parsed)) return false;
  // value is written whenever the text parses, even when the range check then fails.
  value = parsed;
  return parsed >= minimum && parsed <= maximum;
}

bool CheckRealField(std::string_view text, double minimum, double maximum, double& value) {
  double parsed = 0.0;
  if (!ParseRealFieldText(text, parsed)) return false;
  value = parsed;
  return parsed >= minimum && parsed <= maximum;
}

RangeErrorLines IntRangeErrorLines(std::int32_t minimum, std::int32_t maximum,
                                   std::string_view text) {
  // Ist shows the typed text as it stands, cut from the left to six columns like the limits.
  return {"Max: " + RightAligned(IntToText(maximum), 6), "Ist: " + RightAligned(text, 6),
          "Min: " + RightAligned(IntToText(minimum), 6)};
}

RangeErrorLines RealRangeErrorLines(double minimum, double maximum, int decimals,
                                    std::string_view text) {
  return {"Max: " + RightAligned(FixedText(maximum, 7, decimals), 7),
          "Ist: " + RightAligned(text, 7),
          "Min: " + RightAligned(FixedText(minimum, 7, decimals), 7)};
}

FieldKeyAction ClassifyFieldKey(KeyCode key, bool realField, std::int32_t intMinimum,
                                double realMinimum) {
  if (key == keys::kEnter || key == keys::kDown) return FieldKeyAction::NextField;
  if (key == keys::kUp) return FieldKeyAction::PreviousField;
  switch (key) {
    case keys::kHome:
    case keys::kEnd:
    case keys::kIns:
    case keys::kDel:
    case keys::kBackspace:
    case keys::kLeft:
    case keys::kRight:
    case keys::kTab:
    case keys::kShiftTab:
      return FieldKeyAction::Edit;
    default:
      break;
  }
  const unsigned char c = keys::CharCode(key);
  // A key without a character code is refused and travels on through the dialog.
  if (c == 0) return FieldKeyAction::Refuse;
  if (realField)
    return RealFieldTakes(RealFieldChar(c), realMinimum) ? FieldKeyAction::TypeIn
                                                         : FieldKeyAction::Refuse;
  return IntFieldTakes(c, intMinimum) ? FieldKeyAction::TypeIn : FieldKeyAction::Refuse;
}

unsigned char FieldKeyChar(KeyCode key, bool realField) {
  const unsigned char c = keys::CharCode(key);
  return realField ? RealFieldChar(c) : c;
}

KeyCode TranslateDialogKey(KeyCode key) {
  if (key == keys::kDown) return keys::kTab;
  if (key == keys::kUp) return keys::kShiftTab;
  return key;
}

}  // namespace kant
