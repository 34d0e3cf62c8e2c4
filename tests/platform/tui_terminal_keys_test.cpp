// The terminal back end's key translation, without a terminal.
#include <gtest/gtest.h>

#include <string>

#include "common/cp437.h"
#include "platform/tui/terminal_keys.h"

namespace kant::tui {
namespace {

TEST(TranslateEscape, SequencesAfterEsc) {
  struct Case {
    const char* after;
    KeyCode key;
  };
  const Case cases[] = {
      {"", keys::kEsc},
      {"a", keys::AltLetter('A')},
      {"L", keys::AltLetter('L')},
      {"3", keys::AltLetter('3')},
      {"[A", keys::kUp},
      {"OB", keys::kDown},
      {"[C", keys::kRight},
      {"OD", keys::kLeft},
      {"[H", keys::kHome},
      {"[F", keys::kEnd},
      {"[1~", keys::kHome},
      {"[4~", keys::kEnd},
      {"[2~", keys::kIns},
      {"[3~", keys::kDel},
      {"[5~", keys::kPgUp},
      {"[6~", keys::kPgDn},
      {"[Z", keys::kShiftTab},
      {"OM", keys::kEnter},
      {"OR", keys::kF3},
      {"[13~", keys::kF3},
      {"Op", 0x5230},
      {"Oq", 0x4F31},
      {"Or", 0x5032},
      {"Os", 0x5133},
      {"Ot", 0x4B34},
      {"Ou", 0x4C35},
      {"Ov", 0x4D36},
      {"Ow", 0x4737},
      {"Ox", 0x4838},
      {"Oy", 0x4939},
      {"On", 0x532E},
      {"[9~", keys::kNone},
      {"[1;5A", keys::kNone},
      {"!", keys::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateEscape(c.after), c.key) << c.after;
}

TEST(TranslateEscape, CompleteSequences) {
  struct Case {
    const char* after;
    bool complete;
  };
  const Case cases[] = {{"", false},     {"a", true},     {"O", false},  {"Ox", true},
                        {"[", false},    {"[A", true},    {"[2", false}, {"[2~", true},
                        {"[1;5", false}, {"[1;5A", true}, {"[[", false}, {"[[A", true}};
  for (const Case& c : cases) EXPECT_EQ(EscapeComplete(c.after), c.complete) << c.after;
}

TEST(TranslateCursesKey, FunctionKeys) {
  namespace ck = curses_keys;
  struct Case {
    int code;
    KeyCode key;
  };
  const Case cases[] = {
      {ck::kUp, keys::kUp},
      {ck::kDown, keys::kDown},
      {ck::kLeft, keys::kLeft},
      {ck::kRight, keys::kRight},
      {ck::kHome, keys::kHome},
      {ck::kEnd, keys::kEnd},
      {ck::kPgUp, keys::kPgUp},
      {ck::kPgDn, keys::kPgDn},
      {ck::kIns, keys::kIns},
      {ck::kDel, keys::kDel},
      {ck::kBackspace, keys::kBackspace},
      {ck::kBackTab, keys::kShiftTab},
      {ck::kEnter, keys::kEnter},
      {ck::kA1, 0x4737},
      {ck::kA3, 0x4939},
      {ck::kB2, 0x4C35},
      {ck::kC1, 0x4F31},
      {ck::kC3, 0x5133},
      {ck::kF3, keys::kF3},
      {0411, keys::kNone},  // F1 is not used
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateCursesKey(c.code), c.key) << c.code;
}

TEST(TranslateCursesKeyName, ExtendedKeypadKeys) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {
      {"ka1", 0x4737},       {"ka2", 0x4838},   {"ka3", 0x4939},   {"kb1", 0x4B34},
      {"kb2", 0x4C35},       {"kb3", 0x4D36},   {"kc1", 0x4F31},   {"kc2", 0x5032},
      {"kc3", 0x5133},       {"kpZRO", 0x5230}, {"kpDOT", 0x532E}, {"kpADD", 0x4E2B},
      {"kUP5", keys::kNone}, {"", keys::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateCursesKeyName(c.name), c.key) << c.name;
}

TEST(TranslateCharacter, TypedCharacters) {
  struct Case {
    char32_t ch;
    KeyCode key;
  };
  const Case cases[] = {
      {U'\r', keys::kEnter},    {U'\n', keys::kEnter},    {U'\t', keys::kTab},
      {0x7F, keys::kBackspace}, {0x08, keys::kBackspace}, {0x1B, keys::kEsc},
      {U'a', 0x1E61},           {U'S', 0x1F53},           {U'5', 0x0635},
      {U' ', keys::kSpace},     {U'^', 0x005E},           {U'°', 0x00F8},
      {U'ü', 0x0081},           {U'ß', 0x00E1},           {0x03, 0x2E03},  // Ctrl+C
      {U'€', keys::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateCharacter(c.ch), c.key) << static_cast<int>(c.ch);
}

}  // namespace
}  // namespace kant::tui
