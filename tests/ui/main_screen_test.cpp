/*
 * Prints the main screen's 25 rows, converted from code page 437 to UTF-8 and prefixed by their
 * row numbers, once the screen waits for a key, then leaves with Esc. Nothing is checked; the dump
 * only shows the layout built from StartValues.
 */
#include <gtest/gtest.h>

#include "tests/ui/harness.h"
#include "ui/fields.h"
#include "ui/main_screen.h"

namespace kant {
namespace {

using kant::operator""_cp;
using testing::UiHarness;

MainValues StartValues() {
  MainValues v;
  v.scaleX = 1.0;
  v.scaleY = 1.0;
  v.offsetX = 12.5;
  v.offsetY = -3.0;
  v.clipX = 120.0;
  v.clipY = 80.0;
  v.platte = 1.6;
  v.unterlage = 2.0;
  v.xMinText = "000.00";
  v.yMinText = "000.00";
  v.xMaxText = "000.00";
  v.yMaxText = "000.00";
  v.jobNameText = "--------.---";
  return v;
}

TEST(MainScreenDump, Print) {
  UiHarness h;
  MainValues v = StartValues();
  h.Then([&] {
    for (int r = 0; r < 25; ++r) std::printf("%2d|%s|\n", r, Cp437ToUtf8(h.Row(r)).c_str());
    h.backend.PushKey(keys::kEsc);
  });
  RunMainScreen(h.ui, v, MainScreenLimits{});
}

}  // namespace
}  // namespace kant
