/*
 * Numeric dialog fields are formatted for display, checked when typed, filtered key by key, and
 * their range errors laid out. A negative minimum gives the field a sign column and lets it take
 * signs and blanks; a value too long for its field keeps its trailing digits.
 */
#include "ui/field_format.h"

#include <gtest/gtest.h>

namespace kant {
namespace {

TEST(FieldText, IntFieldIsZeroPaddedWithSignColumn) {
  struct Case {
    std::int32_t value;
    int length;
    std::int32_t minimum;
    const char* text;
  };
  // With a negative minimum the first column holds the sign, leaving four digits in a field of
  // five: 42 becomes "+0042". A value too long keeps its last digits: 1234567 in five columns
  // becomes "34567".
  const Case cases[] = {
      {42, 5, 0, "00042"},      {42, 5, -100, "+0042"}, {-42, 5, -100, "-0042"}, {0, 5, 0, "00000"},
      {0, 5, -1, "+0000"},      {16000, 5, 0, "16000"}, {-60, 3, -60, "-60"},    {5, 3, -60, "+05"},
      {1234567, 5, 0, "34567"}, {5600, 4, 50, "5600"},  {50, 4, 50, "0050"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntFieldText(c.value, c.length, c.minimum), c.text) << c.value;
  }
}

TEST(FieldText, RealFieldIsZeroPaddedWithSignColumn) {
  struct Case {
    double value;
    int length, decimals;
    double minimum;
    const char* text;
  };
  // The length counts the sign and the point: 12.5 with length 7, 2 decimals and a negative
  // minimum is "+" then "012.50".
  const Case cases[] = {
      {1.0, 6, 4, 0.0, "1.0000"},
      {12.5, 7, 2, -495.0, "+012.50"},
      {1.5, 5, 2, 0.0, "01.50"},
      {-12.5, 7, 2, -495.0, "-012.50"},
      {120.0, 6, 2, 0.0, "120.00"},
      {-495.0, 7, 2, -495.0, "-495.00"},
      {0.5, 3, 1, 0.5, "0.5"},
      {9.9999, 6, 4, 0.0, "9.9999"},
      // An exact half rounds away from zero; a zero typed as "-0" has no sign.
      {0.125, 5, 2, 0.0, "00.13"},
      {-1.125, 7, 2, -495.0, "-001.13"},
      {-0.0, 7, 2, -495.0, "+000.00"},
      {-0.0, 6, 2, 0.0, "000.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealFieldText(c.value, c.length, c.decimals, c.minimum), c.text) << c.value;
  }
}

TEST(FieldText, Displays) {
  EXPECT_EQ(NumberDisplayText(7, 5), "00007");
  EXPECT_EQ(NumberDisplayText(123456, 5), "23456");
  EXPECT_EQ(TextDisplayText("--------.---", 12), "--------.---");
  EXPECT_EQ(TextDisplayText("AB", 6), "AB    ");
  // Display texts are padded with blanks on the right or cut to the width, so the extension's last
  // letter is lost.
  EXPECT_EQ(TextDisplayText("LONGNAME.PLTX", 12), "LONGNAME.PLT");
}

TEST(FieldCheck, IntFieldSyntaxAndRange) {
  struct Case {
    const char* text;
    bool valid;
    std::int32_t value;
  };
  const std::int32_t lo = -100, hi = 16000;
  // Leading blanks and an empty field (read as 0) are accepted, but a blank inside or after the
  // digits is not; a value that does not fit 32 bits is refused.
  const Case cases[] = {
      {"00042", true, 42},
      {"+0042", true, 42},
      {"-0042", true, -42},
      {"  42", true, 42},
      {"", true, 0},
      {"4 2", false, 0},
      {"+", false, 0},
      {"42 ", false, 0},
      {"16001", false, 16001},
      {"-0101", false, -101},
      {"99999999999", false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t value = 0;
    EXPECT_EQ(CheckIntField(c.text, lo, hi, value), c.valid) << '"' << c.text << '"';
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(FieldCheck, RealFieldSyntaxAndRange) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The range is -1 to 9.9999, so "10.000" fails on its value; unlike the integer field, an empty
  // text is refused, and commas and exponents are refused too.
  const Case cases[] = {
      {"1.5", true},  {" 1.5", true},   {"+01.50", true}, {"-0.5", true}, {"3", true},
      {"", false},    {".", false},     {"1.5.", false},  {"1,5", false}, {"10.000", false},
      {"1e3", false}, {"9.9999", true}, {"+", false},
  };
  for (const Case& c : cases) {
    double value = 0.0;
    EXPECT_EQ(CheckRealField(c.text, -1.0, 9.9999, value), c.valid) << '"' << c.text << '"';
  }
}

TEST(FieldKeys, SignsAndBlanksOnlyWithNegativeMinimum) {
  EXPECT_FALSE(IntFieldTakes('-', 0));
  EXPECT_FALSE(IntFieldTakes(' ', 0));
  EXPECT_TRUE(IntFieldTakes(' ', -1));
  EXPECT_TRUE(IntFieldTakes('+', -1));
  EXPECT_TRUE(IntFieldTakes('7', 0));
  EXPECT_FALSE(IntFieldTakes('.', -1));
  EXPECT_FALSE(IntFieldTakes('S', -1));
  EXPECT_FALSE(RealFieldTakes('-', 0.0));
  EXPECT_TRUE(RealFieldTakes('-', -0.5));
  EXPECT_FALSE(RealFieldTakes(' ', -0.5));
  // A comma typed into a real field is turned into the point before it is checked.
  EXPECT_TRUE(RealFieldTakes(RealFieldChar(','), 0.0));
  EXPECT_TRUE(RealFieldTakes('.', 0.0));
  EXPECT_FALSE(RealFieldTakes('s', 0.0));
}

TEST(RangeError, LinesOfTheBox) {
  // Each integer line is 11 columns, with the value right-aligned after its label; an actual text
  // too long keeps its last six characters, as "1234567" becomes "234567".
  const RangeErrorLines i = IntRangeErrorLines(0, 495, "00600");
  EXPECT_EQ(i.max, "Max:    495");
  EXPECT_EQ(i.actual, "Ist:  00600");
  EXPECT_EQ(i.min, "Min:      0");
  // Real limits are written with the field's decimals: the minimum 0 with four decimals becomes
  // "0.0000".
  const RangeErrorLines r = RealRangeErrorLines(0.0, 9.9999, 4, "10.000");
  EXPECT_EQ(r.max, "Max:  9.9999");
  EXPECT_EQ(r.actual, "Ist:  10.000");
  EXPECT_EQ(r.min, "Min:  0.0000");
  EXPECT_EQ(IntRangeErrorLines(-60, 60, "1234567").actual, "Ist: 234567");
}

}  // namespace
}  // namespace kant

namespace kant {
namespace {

TEST(FieldKeys, Classification) {
  struct Case {
    KeyCode key;
    bool real;
    FieldKeyAction action;
  };
  const Case cases[] = {
      {keys::kEnter, false, FieldKeyAction::NextField},
      {keys::kDown, true, FieldKeyAction::NextField},
      {keys::kUp, false, FieldKeyAction::PreviousField},
      {keys::kBackspace, false, FieldKeyAction::Edit},
      {keys::kLeft, true, FieldKeyAction::Edit},
      {keys::kShiftTab, true, FieldKeyAction::Edit},
      {keys::CharKey('5'), false, FieldKeyAction::TypeIn},
      {keys::CharKey(','), true, FieldKeyAction::TypeIn},
      {keys::CharKey(','), false, FieldKeyAction::Refuse},
      {keys::CharKey('-'), false, FieldKeyAction::Refuse},
      {keys::CharKey('S'), true, FieldKeyAction::Refuse},
      {keys::AltLetter('S'), false, FieldKeyAction::Refuse},
      {keys::kEsc, false, FieldKeyAction::Refuse},
  };
  for (const Case& c : cases) {
    // Every case has a minimum of 0, so a minus sign is refused, and a comma is taken only by a
    // real field.
    EXPECT_EQ(ClassifyFieldKey(c.key, c.real, 0, 0.0), c.action) << std::hex << c.key;
  }
  EXPECT_EQ(FieldKeyChar(keys::CharKey(','), true), '.');
}

TEST(DialogKeys, DownAndUpBecomeTabAndShiftTab) {
  EXPECT_EQ(TranslateDialogKey(keys::kDown), keys::kTab);
  EXPECT_EQ(TranslateDialogKey(keys::kUp), keys::kShiftTab);
  EXPECT_EQ(TranslateDialogKey(0x5032), 0x5032);  // keypad 2 with NumLock
}

}  // namespace
}  // namespace kant
