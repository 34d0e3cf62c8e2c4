#include "common/settings_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/cp437.h"

namespace kant {
namespace {

TEST(ComposeSettingsLine, KeepsTheCommentInItsColumn) {
  struct Case {
    std::string value, templ, marker, line;
  };
  const Case cases[] = {
      // The '*' stays in column 11.
      {IntLineValue(50, 4), "1400      * Vorschub", "*", "0050      * Vorschub"},
      {RealLineValue(1, 1, 4), "2.5000 * Korrektur", "*", "1.0000 * Korrektur"},
      // The asterisk of a mask is not the marker: the marker is "* ".
      {"*.NCD", "*.PLT        * Muster", "* ", "*.NCD        * Muster"},
      // No marker: the whole template follows the value.
      {IntLineValue(50, 4), "1400", "*", "00501400"},
      // At most 14 blanks are put in.
      {"1", std::string(30, ' ') + "* far", "*", "1" + std::string(14, ' ') + "* far"},
      // A value longer than the room pushes the comment right, one blank
      // after it, so that the value reads back alone.
      {"123456", "12 * c", "*", "123456 * c"},
      {"*.NCD;*.DRL;*.TXT", "*.NCD * Muster", "* ", "*.NCD;*.DRL;*.TXT * Muster"},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeSettingsLine(c.value, c.templ, c.marker), c.line);
  EXPECT_EQ(IntLineValue(-5, 2), "-5");
}

class SettingsFileTest : public ::testing::Test {
 protected:
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("kant_lines_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(SettingsFileTest, WritersConsumeOneTemplateLineEachAndWriteCrLf) {
  const auto templ = dir_ / "t.txt";
  const auto out = dir_ / "o.txt";
  {
    std::ofstream f(templ, std::ios::binary);
    // LF-only and CR LF lines are both read.
    f << "Kopf\n1400      * XY\r\n2.5000 * K\n*.PLT        * M\r\n";
  }
  LineReader r(templ.string());
  LineWriter w(out.string());
  ASSERT_TRUE(r.is_open());
  ASSERT_TRUE(w.is_open());
  CopyLine(r, w);
  WriteIntLine(r, w, 50, 4);
  WriteRealLine(r, w, 1, 1, 4);
  WriteTextLine(r, w, "*.NCD", 12);
  WriteIntLine(r, w, 7, 2);  // the template has ended: an empty template line
  EXPECT_TRUE(r.Close());
  EXPECT_TRUE(w.Close());
  EXPECT_EQ(Slurp(out), "Kopf\r\n0050      * XY\r\n1.0000 * K\r\n*.NCD        * M\r\n07\r\n");
}

TEST(Cp437, RoundTripsGermanTextAndBoxCharacters) {
  const std::string cp = "Öffnen Fräsfile │ °"_cp;
  EXPECT_EQ(cp,
            "\x99"
            "ffnen Fr\x84sfile \xB3 \xF8");
  EXPECT_EQ(Cp437ToUtf8(cp), "Öffnen Fräsfile │ °");
  EXPECT_EQ(Cp437ToUnicode(0x03), U'\u2665');
}

}  // namespace
}  // namespace kant
