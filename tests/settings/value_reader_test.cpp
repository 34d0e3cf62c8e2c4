#include "settings/value_reader.h"

#include <gtest/gtest.h>

namespace kant {
namespace {

TEST(ValueReader, NumbersAreTakenBetweenBlanksAcrossLineEnds) {
  ValueReader in("  12 \t-3.5\r\n\r\n\n  $1F*x 7\n0050");
  EXPECT_EQ(in.ReadInt(), 12);
  EXPECT_DOUBLE_EQ(in.ReadReal(), -3.5);
  EXPECT_EQ(in.ReadInt(), 0);  // "$1F*x" is no number
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(in.ReadInt(), 0);  // and every later read fails
  EXPECT_EQ(in.ReadLine(), "");
}

TEST(ValueReader, AnEmptyTakeIsZeroWithoutError) {
  ValueReader in("5 \r\n   ");
  EXPECT_EQ(in.ReadInt(), 5);
  EXPECT_EQ(in.ReadInt(), 0);
  EXPECT_DOUBLE_EQ(in.ReadReal(), 0.0);
  EXPECT_FALSE(in.failed());
}

TEST(ValueReader, TextStopsAtTheLineEnd) {
  ValueReader in(
      "ab\r\nc d e\nxyz\r\n07 1.5 rest\n\x1A"
      "after the end\n");
  EXPECT_EQ(in.ReadChars(13), "ab");
  in.SkipLine();
  EXPECT_EQ(in.ReadLine(), "c d e");
  EXPECT_EQ(in.ReadLine(), "xyz");
  EXPECT_EQ(in.ReadChars(2), "07");
  EXPECT_DOUBLE_EQ(in.ReadReal(), 1.5);
  in.SkipLine();
  EXPECT_EQ(in.ReadLine(), "");  // Ctrl-Z ends the file
  EXPECT_EQ(in.ReadInt(), 0);
  EXPECT_FALSE(in.failed());
}

TEST(ValueReader, LongLinesKeepTheirFirst255Characters) {
  ValueReader in(std::string(300, 'x') + "\n42\n");
  EXPECT_EQ(in.ReadLine().size(), 255u);
  EXPECT_EQ(in.ReadInt(), 42);
}

TEST(ValueReader, MalformedNumbers) {
  for (const char* text : {"1.2.3", "1,5", "-", "12a", "99999999999", "e5"}) {
    ValueReader in(text);
    in.ReadReal();
    ValueReader whole(text);
    whole.ReadInt();
    EXPECT_TRUE(whole.failed()) << text;
    // A long whole number is still a decimal.
    EXPECT_EQ(in.failed(), std::string(text) != "99999999999") << text;
  }
  ValueReader in("1e2 .5 +7");
  EXPECT_DOUBLE_EQ(in.ReadReal(), 100.0);
  EXPECT_DOUBLE_EQ(in.ReadReal(), 0.5);
  EXPECT_EQ(in.ReadInt(), 7);
  EXPECT_FALSE(in.failed());
}

// Looking for a line or a number after the end of the file marks the file
// short; reaching the end inside the last line does not.
TEST(ValueReader, ReadingPastTheEndMarksTheFileShort) {
  ValueReader lines("5\r\nab");
  EXPECT_EQ(lines.ReadInt(), 5);
  lines.SkipLine();
  EXPECT_EQ(lines.ReadChars(2), "ab");
  lines.SkipLine();  // the last line has no line end
  EXPECT_TRUE(lines.complete());
  lines.SkipLine();  // a line after it
  EXPECT_TRUE(lines.ranOut());
  EXPECT_FALSE(lines.failed());

  ValueReader empty("");
  EXPECT_EQ(empty.ReadChars(2), "");
  EXPECT_TRUE(empty.ranOut());

  ValueReader number(
      "12 \r\n\x1A"
      "34");
  EXPECT_EQ(number.ReadInt(), 12);
  EXPECT_TRUE(number.complete());
  EXPECT_EQ(number.ReadInt(), 0);  // Ctrl-Z ends the file before the number
  EXPECT_TRUE(number.ranOut());
  EXPECT_FALSE(number.failed());
}

}  // namespace
}  // namespace kant
