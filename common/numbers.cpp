#include "common/numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kant {

std::int32_t MinInt(std::int32_t a, std::int32_t b) { return a <= b ? a : b; }
std::int32_t MaxInt(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

std::string IntToText(std::int64_t n) { return std::to_string(n); }

int TextToIntChecked(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  const std::size_t firstDigit = i;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return static_cast<int>(i) + 1;
    magnitude = magnitude * base + digit;
    if (magnitude > 0xFFFFFFFFLL) return static_cast<int>(i) + 1;
  }
  if (i == firstDigit) return static_cast<int>(i) + 1;
  std::int64_t result = negative ? -magnitude : magnitude;
  if (base == 16) {
    // A hexadecimal text gives the bit pattern of a 32-bit number.
    if (magnitude > 0xFFFFFFFFLL) return static_cast<int>(text.size());
    result = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    if (negative) result = -result;
  } else if (result > std::numeric_limits<std::int32_t>::max() ||
             result < std::numeric_limits<std::int32_t>::min()) {
    return static_cast<int>(text.size());
  }
  value = static_cast<std::int32_t>(result);
  return 0;
}

std::int32_t TextToInt(std::string_view text) {
  std::int32_t value = 0;
  if (TextToIntChecked(text, value) != 0) return 0;
  return value;
}

void TextToReal(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return;
  }
  if (i != text.size()) return;
  const std::string number(text.substr(start));
  errno = 0;
  const double parsed = std::strtod(number.c_str(), nullptr);
  if (errno == ERANGE || !std::isfinite(parsed)) return;
  value = parsed;
}

std::string FixedText(double x, int w, int d) {
  // A zero is written without a sign, whatever sign it carries.
  if (x == 0.0) x = 0.0;
  // Halves are rounded away from zero, as everywhere in these programs, where
  // printf would round an exact half to even. x lies exactly halfway at d
  // decimals when x * 2^(d+1) is an odd whole number; one step away from zero
  // then makes printf round it up.
  if (d >= 0 && std::isfinite(x)) {
    const double a = std::ldexp(x, d + 1);
    if (std::isfinite(a) && a == std::trunc(a) && std::fmod(a, 2.0) != 0.0) {
      x = std::nextafter(x, x > 0 ? HUGE_VAL : -HUGE_VAL);
    }
  }
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%*.*f", w, d, x);
  std::string s(buffer);
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}

std::string ZeroPaddedFixed(double x, int w, int d) {
  std::string s = FixedText(x, w, d);
  for (char& c : s) {
    if (c == ' ') c = '0';
  }
  const std::size_t n = d > 0 ? static_cast<std::size_t>(w + 1 + d) : static_cast<std::size_t>(w);
  s = std::string(15, '0') + s;
  if (s.size() < n) s.insert(0, n - s.size(), '0');  // more decimals than 15 zeros cover
  return s.substr(s.size() - n);
}

std::string SignedZeroPaddedFixed(double x, int w, int d) {
  const auto n = static_cast<std::size_t>(d > 0 ? w + 1 + d : w);
  if (!(x < 0.0) || n < 2) return ZeroPaddedFixed(x, w, d);
  for (int decimals = std::max(d, 0); decimals >= 0; --decimals) {
    const std::string digits = FixedText(-x, 0, decimals);
    if (digits.find_first_not_of("0.") == std::string::npos) return ZeroPaddedFixed(0.0, w, d);
    if (digits.size() <= n - 1) return "-" + std::string(n - 1 - digits.size(), '0') + digits;
  }
  // Whole digits that do not fit are lost at the front, as ZeroPaddedFixed
  // loses them.
  const std::string digits = FixedText(-x, 0, 0);
  return "-" + digits.substr(digits.size() - (n - 1));
}

void ClampInt(std::int32_t& v, std::int32_t lo, std::int32_t hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
}

void ClampReal(double& v, double lo, double hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
}

std::string UpperNoBlanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 32) continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

double MmToMil(double mm) { return mm / kMmPerMil; }
double MilToMm(double mil) { return mil * kMmPerMil; }
std::string MilToMmText6(double mil) { return ZeroPaddedFixed(MilToMm(mil), 3, 2); }
std::string MilToMmText5(double mil) { return ZeroPaddedFixed(MilToMm(mil), 2, 2); }

bool UnsignedDecimal(std::string_view text, double& value) {
  if (text.find_first_not_of("0123456789.") != std::string_view::npos) return false;
  if (text.find('.') != text.rfind('.')) return false;
  if (text.find_first_of("0123456789") == std::string_view::npos) return false;
  // Written out with a digit on both sides of the point for the conversion.
  std::string number(text);
  if (number.front() == '.') number.insert(number.begin(), '0');
  if (number.back() == '.') number.push_back('0');
  double v = 0.0;
  const auto result =
      std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::fixed);
  if (result.ec != std::errc{} || result.ptr != number.data() + number.size() || !std::isfinite(v))
    return false;
  value = v;
  return true;
}

std::int32_t Nearest(double x) {
  // The common case without the library's rounding: a non-negative x in
  // range, whose fraction below the whole part is exact.
  if (x >= 0.0 && x < 2147483647.0) {
    const auto whole = static_cast<std::int64_t>(x);
    return static_cast<std::int32_t>(whole + (x - static_cast<double>(whole) >= 0.5 ? 1 : 0));
  }
  if (std::isnan(x)) return 0;
  const double r = std::round(x);  // halves away from zero
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

}  // namespace kant
