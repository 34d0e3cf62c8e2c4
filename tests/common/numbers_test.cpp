/*
 * Checks the number helpers: fixed-width formatting that rounds halves away from zero, clamping,
 * text parsing that refuses partial input, and saturating rounding to int32.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kant {
namespace {

TEST(ZeroPaddedFixed, FormatsToExactWidth) {
  struct Case {
    double x;
    // w is the count of places before the point, d the count after it.
    int w, d;
    std::string text;
  };
  // A wider integer part loses its leading digits, as 123.4 at w 2 gives "23.4"; a minus takes one
  // of the w places and the zeros go in front of it, as -0.5 gives "0-0.50".
  const Case cases[] = {
      {1.5, 2, 1, "01.5"},
      {12.7, 3, 2, "012.70"},
      {7, 2, 0, "07"},
      {123.4, 2, 1, "23.4"},
      {-0.5, 3, 2, "0-0.50"},
      {0, 3, 2, "000.00"},
      {1.0, 1, 4, "1.0000"},
      {30000, 5, 0, "30000"},
      // Exact halves round away from zero; a zero has no sign.
      {0.125, 1, 2, "0.13"},
      {-0.125, 3, 2, "0-0.13"},
      {1.25, 2, 1, "01.3"},
      {2.5, 2, 0, "03"},
      {-2.5, 3, 0, "0-3"},
      {0.25, 1, 2, "0.25"},
      {2.675, 1, 2, "2.67"},
      {-0.0, 3, 2, "000.00"},
      {1.5, 20, 16, std::string(19, '0') + "1.5" + std::string(15, '0')},
  };
  // 2.675 gives 2.67 because its nearest double lies just below the half, while 0.125 and 1.25 are
  // exact halves and round up.
  for (const Case& c : cases) {
    EXPECT_EQ(ZeroPaddedFixed(c.x, c.w, c.d), c.text) << c.x << " " << c.w << " " << c.d;
  }
}

TEST(SignedZeroPaddedFixed, KeepsTheMinusInTheSameWidth) {
  struct Case {
    double x;
    int w, d;
    std::string text;
  };
  // The minus always comes first and the text keeps w + d + 1 characters: a wider value drops
  // decimals first, as -99.996 gives "-100.0", then cuts leading digits, as -123456.0 gives
  // "-23456". A value that rounds to zero loses its sign.
  const Case cases[] = {
      {12.7, 3, 2, "012.70"},      {0, 3, 2, "000.00"},
      {-5.3, 3, 2, "-05.30"},      {-0.5, 3, 2, "-00.50"},
      {-12.345, 3, 2, "-12.35"},   {-99.994, 3, 2, "-99.99"},
      {-99.996, 3, 2, "-100.0"},   {-129.75, 3, 2, "-129.8"},
      {-129.754, 3, 2, "-129.8"},  {-1234.5, 3, 2, "-01235"},
      {-123456.0, 3, 2, "-23456"}, {-0.004, 3, 2, "000.00"},
      {-0.0, 3, 2, "000.00"},      {-7, 2, 0, "-7"},
      {-1.25, 2, 1, "-1.3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SignedZeroPaddedFixed(c.x, c.w, c.d), c.text) << c.x << " " << c.w << " " << c.d;
  }
}

TEST(Clamp, UpperBoundFirstThenLower) {
  std::int32_t v = 7;
  // The upper bound is applied before the lower, so when they cross the lower one wins and 7 ends
  // at 10.
  ClampInt(v, 10, 5);
  EXPECT_EQ(v, 10);
  v = 9000;
  ClampInt(v, 50, 5600);
  EXPECT_EQ(v, 5600);
  double r = 0.2;
  ClampReal(r, 0.5, 9.9);
  EXPECT_DOUBLE_EQ(r, 0.5);
}

TEST(TextToInt, AcceptsOnlyWholeDecimalOrHexText) {
  EXPECT_EQ(TextToInt("12a"), 0);
  EXPECT_EQ(TextToInt(" 42"), 42);
  EXPECT_EQ(TextToInt(""), 0);
  EXPECT_EQ(TextToInt("-17"), -17);
  EXPECT_EQ(TextToInt("+3"), 3);
  EXPECT_EQ(TextToInt("$1F"), 31);
  EXPECT_EQ(TextToInt("--"), 0);
  // One past the int32 maximum is refused as 0, while the int32 minimum itself is accepted.
  EXPECT_EQ(TextToInt("2147483648"), 0);
  EXPECT_EQ(TextToInt("-2147483648"), INT32_MIN);
}

TEST(TextToIntChecked, KeepsValueAndNamesFirstBadPosition) {
  std::int32_t v = 99;
  // The result is the one-based place of the first bad character, or 0 on success; on failure the
  // value is left as it was.
  EXPECT_EQ(TextToIntChecked("12a", v), 3);
  EXPECT_EQ(v, 99);
  EXPECT_EQ(TextToIntChecked("1250", v), 0);
  EXPECT_EQ(v, 1250);
  EXPECT_NE(TextToIntChecked("", v), 0);
  EXPECT_EQ(v, 1250);
}

TEST(TextToReal, AssignsOnlyValidText) {
  double v = 2.5;
  TextToReal("1.25", v);
  EXPECT_DOUBLE_EQ(v, 1.25);
  TextToReal("1,5", v);
  EXPECT_DOUBLE_EQ(v, 1.25);
  TextToReal("", v);
  EXPECT_DOUBLE_EQ(v, 1.25);
  TextToReal(" -0.5", v);
  EXPECT_DOUBLE_EQ(v, -0.5);
  TextToReal("1.", v);
  EXPECT_DOUBLE_EQ(v, 1.0);
  TextToReal("abc", v);
  EXPECT_DOUBLE_EQ(v, 1.0);
}

TEST(Units, ConvertMmAndMil) {
  EXPECT_EQ(MilToMmText6(500), "012.70");
  EXPECT_EQ(MilToMmText5(50), "01.27");
  EXPECT_DOUBLE_EQ(MilToMm(1000), 25.4);
  EXPECT_NEAR(MmToMil(25.4), 1000.0, 1e-9);
  EXPECT_EQ(UpperNoBlanks(" c:\\cnc\\ jobs "), "C:\\CNC\\JOBS");
}

TEST(Nearest, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(Nearest(2.5), 3);
  EXPECT_EQ(Nearest(-2.5), -3);
  EXPECT_EQ(Nearest(2.49), 2);
  EXPECT_EQ(Nearest(1e12), INT32_MAX);
  // Where a sum of a half would round up before the comparison, and at the
  // top of the range.
  EXPECT_EQ(Nearest(0.49999999999999994), 0);
  EXPECT_EQ(Nearest(0.5), 1);
  // Values beyond the int32 range saturate to INT32_MAX.
  EXPECT_EQ(Nearest(2147483646.5), INT32_MAX);
  EXPECT_EQ(Nearest(4503599627370495.5), INT32_MAX);
  EXPECT_EQ(Nearest(std::nan("")), 0);
}

TEST(UnsignedDecimal, DigitsWithAtMostOnePoint) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"0.5", true, 0.5}, {".25", true, 0.25}, {"3.", true, 3.0},   {"12", true, 12.0},
               {"", false, 0},     {".", false, 0},     {"1.2.3", false, 0}, {"1e5", false, 0},
               {"-1", false, 0},   {"1 ", false, 0}};
  for (const auto& c : cases) {
    double value = -7.0;
    EXPECT_EQ(UnsignedDecimal(c.text, value), c.ok) << c.text;
    // A refused text leaves the value at -7; signs, exponents and trailing blanks are all refused.
    EXPECT_EQ(value, c.ok ? c.value : -7.0) << c.text;
  }
  double value = 0.0;
  // Valid digits that overflow a double are refused too.
  EXPECT_FALSE(UnsignedDecimal(std::string(400, '9'), value)) << "beyond a double";
}

}  // namespace
}  // namespace kant
