// Whole numbers, decimal text, bounding and the mm/mil conversion that both
// programs use for every value they show, read or write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kant {

// Counters and paths are shown in five digits: they count modulo 99999.
inline constexpr std::int32_t kFiveDigitWrap = 99999;

// One mil, the machine's nominal step, in mm.
inline constexpr double kMmPerMil = 0.0254;

// Texts are at most this long; longer results are cut.
inline constexpr std::size_t kMaxText = 255;

std::int32_t MinInt(std::int32_t a, std::int32_t b);
std::int32_t MaxInt(std::int32_t a, std::int32_t b);

// Decimal digits, '-' for negative numbers, no padding.
std::string IntToText(std::int64_t n);

// Leading blanks skipped, optional sign, decimal digits or '$' and hex digits,
// nothing after them. 0 for anything that is not such a number.
std::int32_t TextToInt(std::string_view text);

// As TextToInt, but assigns value only for a valid text. Returns 0 when valid,
// else the 1-based position of the first bad character.
int TextToIntChecked(std::string_view text, std::int32_t& value);

// Decimal conversion of the whole text (blanks before it allowed, an exponent
// accepted); the value is assigned only when the text is valid.
void TextToReal(std::string_view text, double& value);

// w integer digits, d decimals, zero-padded: (12.7, 3, 2) gives 012.70. The
// result is always w + 1 + d characters (w when d is 0); digits that do not fit
// are lost at the front, and zeros go in front of a sign.
std::string ZeroPaddedFixed(double x, int w, int d);

// The same with the sign kept for what lies below zero: a minus in front of
// the zero-padded digits, in the same number of characters, with as many
// decimals given up as the whole part needs: (-5.3, 3, 2) gives -05.30,
// (-129.75, 3, 2) gives -129.8 and (-1234.5, 3, 2) gives -01235. What rounds
// to zero, and any x of zero or more, is written as ZeroPaddedFixed writes it.
std::string SignedZeroPaddedFixed(double x, int w, int d);

// Upper bound first, then lower bound: when lo > hi the result is lo.
void ClampInt(std::int32_t& v, std::int32_t lo, std::int32_t hi);
void ClampReal(double& v, double lo, double hi);

// Letters a-z upper-cased; every character 0 to 32 (controls, blank) removed.
std::string UpperNoBlanks(std::string_view text);

double MmToMil(double mm);
double MilToMm(double mil);
// ZeroPaddedFixed(mil in mm, 3, 2) and (…, 2, 2): 500 mil gives 012.70 and 12.70.
std::string MilToMmText6(double mil);
std::string MilToMmText5(double mil);

// The value of unsigned decimal text: digits with at most one point and at
// least one digit ("0.5", ".25", "3.", "12"). False for anything else, and
// for a value beyond a double's range.
bool UnsignedDecimal(std::string_view text, double& value);

// The integer nearest to x, halves away from zero; bounded to 32 bits.
std::int32_t Nearest(double x);

// x in fixed-point notation with d decimals (halves rounded away from zero, a
// zero without sign), right-aligned in at least w characters, blank-padded
// (as the settings lines write decimals).
std::string FixedText(double x, int w, int d);

}  // namespace kant
