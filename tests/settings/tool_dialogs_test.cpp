#include "settings/tool_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/numbers.h"
#include "tests/ui/harness.h"
#include "ui/fields.h"

namespace kant {
namespace {

using kant::operator""_cp;
using testing::UiHarness;

// A job with two tools on a board of 1.6 mm over an underlay of 2.0 mm:
// slot 1 (tool 03) is linked to tool-table row 3, slot 2 (tool 05) is not and
// has values out of bounds (spindle 0 as left by a tool no row matched);
// slots 3 to 14 are free.
struct Tools {
  JobToolList slots{};
  ToolTable rows{};
  MainValues main;
  RuntimeValues runtime;
  Tools() {
    main.platte = 1.6;
    main.unterlage = 2.0;
    runtime.zSurfaceMm = 1.6 + 2.0 - 0.5;
    runtime.xyMaxFeed = 2000;
    runtime.zMaxFeed = 600;
    JobTool& a = slots[1];
    a.name = "03";
    a.firstIndex = 7;
    a.path = 99.0;  // not shown: the linked row's path counts
    a.tableRow = 3;
    a.values = {1.2, 2, 800, 150, 0.8, 60, 40000};
    rows[3].name = "03";
    rows[3].path = 1234.5;
    rows[3].diameter = 0.8;  // shown by the drilling program only
    JobTool& b = slots[2];
    b.name = "05";
    b.firstIndex = 120;
    b.path = 12.4;
    b.values = {0.5, 0, 20, 9000, 0.3, 20, 0};
  }
  std::int16_t RunData(UiHarness& h, const Product& product) {
    return RunToolDataDialog(h.ui, product, slots, rows, main, runtime);
  }
  bool Change(UiHarness& h, const Product& product, int t) {
    return ToolChangeDialog(h.ui, product, slots, rows, main, runtime, t);
  }
};

// Where a dialog stands on the screen (it is centred in the desktop).
struct Origin {
  int left, top;
};
constexpr Origin kRoutingData{4, 1}, kDrillingData{8, 1};
constexpr Origin kChange{21, 3}, kDrillingChange{21, 4};

struct Place {
  int row, column;  // in the dialog
  std::string text;
};

// Reads every place's text off the screen of h, at the dialog's origin.
std::vector<std::string> Read(UiHarness& h, Origin o, const std::vector<Place>& places) {
  std::vector<std::string> seen;
  for (const Place& p : places) {
    seen.push_back(h.Text(o.left + p.column, o.top + p.row, static_cast<int>(p.text.size())));
  }
  return seen;
}

void ExpectPlaces(const std::vector<std::string>& seen, const std::vector<Place>& places) {
  ASSERT_EQ(seen.size(), places.size());
  for (std::size_t k = 0; k < places.size(); ++k) {
    EXPECT_EQ(seen[k], places[k].text)
        << "row " << places[k].row << ", column " << places[k].column;
  }
}

TEST(ToolDataDialog, RoutingLayoutRowsAndInfoTexts) {
  // Slot i stands in row i + 3; labels in column 3, names in 8, input lines
  // one column right of their bounds (the scroll marker), info texts in 52.
  const std::vector<Place> places = {
      {0, 28, " Werkzeugdaten "},
      {2, 3, "Pl. Name  Tiefe   Iter. Vor.XY  Vor. Z   Drehz.  Start   Weg  Tab."},
      {3, 3, "           mm      /n   mm/min  mm/min   1/min   Vekt.    mm"},
      {4, 3, "01   03   01.20    02    0800    0150    40000       7   1235  \xFB"},
      {5, 3, "02   05   00.50    01    0050    0600    30000     120     12   "},
      {6, 3, "03   --   00.00    01    0050    0050    30000   .....  .....   "},
      {17, 3, "14   --   00.00    01    0050    0050    30000   .....  .....   "},
      {19, 14, "Laden"},
      {19, 26, "Sichern"},
      {19, 41, "Ok"},
      {19, 52, "Abbruch"},
  };
  UiHarness h(kRoutingProduct);
  Tools s;
  std::vector<std::string> seen;
  std::string focus;
  h.Then([&] {
    seen = Read(h, kRoutingData, places);
    focus = h.FocusedButton();
    h.backend.PushKey(keys::kEsc);
  });
  EXPECT_EQ(s.RunData(h, kRoutingProduct), cmCancel);
  ExpectPlaces(seen, places);
  EXPECT_EQ(focus, "~O~k");
}

TEST(ToolDataDialog, DrillingLayoutRowsAndInfoTexts) {
  const std::vector<Place> places = {
      {0, 24, " Werkzeugdaten "},
      {2, 3, "Pl. Name  +Hub   Vorsch.  Drehz.  Start    Weg  Tab. Bohrer"},
      {3, 3, "           mm    mm/min   1/min   Vekt.     mm        mm"},
      // The drill's diameter comes from the linked tool-table row.
      {4, 3, "01   03   0.80    0060    40000       7   1235  \xFB     0.80"},
      {5, 3, "02   05   0.30    0050    30000     120     12         "},
      {17, 3, "14   --   0.00    0050    30000   .....  .....         "},
      {19, 6, "Laden"},
      {19, 18, "Sichern"},
      {19, 33, "Ok"},
      {19, 44, "Abbruch"},
  };
  UiHarness h(kDrillingProduct);
  Tools s;
  std::vector<std::string> seen;
  std::string focus;
  h.Then([&] {
    seen = Read(h, kDrillingData, places);
    focus = h.FocusedButton();
    h.backend.PushKey(keys::kEsc);
  });
  s.RunData(h, kDrillingProduct);
  ExpectPlaces(seen, places);
  EXPECT_EQ(focus, "~O~k");
}

TEST(ToolDataDialog, LabelsOfToolsAreHighlightedAndFocusTheirFirstValue) {
  UiHarness h(kRoutingProduct);
  Tools s;
  std::vector<std::uint8_t> attributes;  // label digits of slots 1 and 3
  int focusedRow = -1;                   // of the focused decimal field
  h.Then([&] {
    for (int row : {4, 6}) {
      for (int column : {3, 4}) {
        attributes.push_back(h.backend.AttrAt(kRoutingData.left + column, kRoutingData.top + row));
      }
    }
    h.backend.PushKey(keys::AltLetter('0'));
  });
  h.Then([&] {
    if (auto* field = dynamic_cast<RealField*>(h.Focused())) focusedRow = field->Bounds().top;
    h.backend.PushKey(keys::kEsc);
  });
  s.RunData(h, kRoutingProduct);
  ASSERT_EQ(attributes.size(), 4u);
  EXPECT_EQ(attributes[0], attributes[1]);  // "~01~": both digits lit
  EXPECT_NE(attributes[0], attributes[2]);
  EXPECT_EQ(attributes[2], attributes[3]);  // "03" of a free slot: plain
  EXPECT_EQ(focusedRow, 4);                 // slot 1
}

// Esc keeps the bounds applied before the dialog opened (spindle 0 becomes
// 30000, feeds come into their range) but drops what was typed; every other
// closing command takes the typed values over first.
TEST(ToolDataDialog, EscKeepsTheBoundsAndDropsEditsOtherButtonsTakeThem) {
  struct Case {
    const Product* product;
    std::vector<KeyCode> close;
    std::int16_t result;
    bool taken;
  };
  const KeyCode sichern = keys::kShiftTab;  // from the field back over "~O~k", "~A~bbruch"
  const std::vector<Case> cases = {
      {&kRoutingProduct, {keys::kEsc}, cmCancel, false},
      {&kRoutingProduct, {keys::AltLetter('L')}, cmToolsLaden, true},
      {&kRoutingProduct, {keys::AltLetter('O')}, cmOk, true},
      {&kDrillingProduct, {keys::kEsc}, cmCancel, false},
      {&kDrillingProduct, {sichern, sichern, sichern, keys::kEnter}, cmToolsSichern, true},
      {&kDrillingProduct, {keys::AltLetter('A')}, cmCancel, false},
  };
  for (const Case& c : cases) {
    UiHarness h(*c.product);
    Tools s;
    // Tab from "~O~k" wraps to the first value of slot 1.
    h.backend.PushKey(keys::kTab);
    h.backend.PushText(c.product->routing() ? "02.50" : "1.40");
    h.Then([&] {
      for (const KeyCode key : c.close) h.backend.PushKey(key);
    });
    EXPECT_EQ(s.RunData(h, *c.product), c.result);
    EXPECT_EQ(h.ui.nextCommand, c.result > cmNo ? c.result : cmHauptmenu);
    const ToolValues& a = s.slots[1].values;
    const ToolValues& b = s.slots[2].values;
    if (c.product->routing()) {
      EXPECT_EQ(a.depth, c.taken ? 2.5 : 1.2);
      EXPECT_EQ(b.iterations, 1);
      EXPECT_EQ(b.feedXY, 50);
      EXPECT_EQ(b.feedZ, 600);
    } else {
      EXPECT_EQ(a.extraStroke, c.taken ? 1.4 : 0.8);
      EXPECT_EQ(b.feed, 50);
    }
    EXPECT_EQ(b.spindle, kMinSpindle);
    EXPECT_EQ(s.slots[5].values.spindle, kMinSpindle);
  }
}

// With platte 1.6 and unterlage 2.0: routing depth at most the Z surface
// 3.10, drilling "+Hub" at most the underlay less 0.5 mm, 1.50.
TEST(ToolDataDialog, FirstValueAcceptsAtMostItsLimit) {
  struct Case {
    const Product* product;
    std::string over, most, shownMax;
    double taken;
  };
  const std::vector<Case> cases = {
      {&kRoutingProduct, "03.11", "03.10", "Max:    3.10", 3.1},
      {&kDrillingProduct, "1.51", "1.50", "Max:    1.50", 1.5},
  };
  for (const Case& c : cases) {
    UiHarness h(*c.product);
    Tools s;
    bool refused = false;
    std::string max;
    h.backend.PushKey(keys::kTab);
    h.backend.PushText(c.over);
    h.backend.PushKey(keys::AltLetter('O'));
    h.Then([&] {
      for (int r = 0; r < 25; ++r) {
        if (h.backend.Find(r, "Eingabefehler!") >= 0) refused = true;
        const int at = h.backend.Find(r, "Max:");
        if (at >= 0) max = h.Text(at, r, 12);
      }
      h.backend.PushKey(keys::kEnter);  // closes the box; the field has the focus
      h.backend.PushKey(keys::kHome);
      h.backend.PushText(c.most);
      h.backend.PushKey(keys::AltLetter('O'));
    });
    EXPECT_EQ(s.RunData(h, *c.product), cmOk);
    EXPECT_TRUE(refused);
    EXPECT_EQ(max, c.shownMax);
    const ToolValues& a = s.slots[1].values;
    EXPECT_EQ(c.product->routing() ? a.depth : a.extraStroke, c.taken);
  }
}

TEST(ToolChangeDialog, RoutingShowsTheToolAndMakesItCurrent) {
  UiHarness h(kRoutingProduct);
  Tools s;
  s.runtime.zSurfaceMm = 20.0;
  s.slots[1].values.depth = 12.5;
  s.slots[1].values.feedXY = 3000;  // beyond the XY maximum feed
  const std::vector<Place> places = {
      {2, 7, "Werkzeugwechsel"},
      {4, 7, "Werkzeug Nr."},
      {4, 29, "03"},
      {5, 7, "Arbeitsweg  (mm)"},
      {5, 26, "01235"},
      {7, 7, "Drehzahl (1/min)"},
      {7, 26, "40000"},
      {9, 7, "Vorschub"},
      {10, 7, "X/Y     (mm/min)"},
      {10, 27, "2000"},
      {11, 7, "Z       (mm/min)"},
      {11, 27, "0150"},
      {13, 7, "Hub         (mm)"},
      {13, 27, "12.5"},
      {14, 7, "Iterationen"},
      {14, 29, "02"},
      {16, 11, "Ok"},
      {16, 22, "Abbruch"},
  };
  std::vector<std::string> seen;
  std::string focus;
  h.Then([&] {
    seen = Read(h, kChange, places);
    focus = h.FocusedButton();
    h.backend.PushKey(keys::kEnter);
  });
  EXPECT_TRUE(s.Change(h, kRoutingProduct, 1));
  ExpectPlaces(seen, places);
  EXPECT_EQ(focus, "~O~k");
  EXPECT_EQ(s.slots[1].values.feedXY, 2000);
  EXPECT_EQ(s.runtime.xyFeed, 2000);
  EXPECT_EQ(s.runtime.zFeed, 150);
  EXPECT_EQ(s.runtime.passes, 2);
  EXPECT_EQ(s.runtime.pass, 1);
  EXPECT_DOUBLE_EQ(s.runtime.fullDepthMil, MmToMil(12.5));

  UiHarness g(kRoutingProduct);
  g.backend.PushKey(keys::AltLetter('A'));
  EXPECT_FALSE(s.Change(g, kRoutingProduct, 1));
}

TEST(ToolChangeDialog, RoutingToolDeeperThanTheBoardStackIsRefused) {
  UiHarness h(kRoutingProduct);
  Tools s;
  s.slots[1].values.depth = 3.2;  // Z surface 3.1
  s.runtime.fullDepthMil = 40.0;
  s.runtime.toolZeroMil = 200.0;
  bool named = false, told = false;
  h.Then([&] {
    for (int r = 0; r < 25; ++r) {
      named = named || h.backend.Find(r, "Werkzeug Nr. 03") >= 0;
      told = told || h.backend.Find(r, "Arbeitshub zu groß!"_cp) >= 0;
    }
    h.backend.PushKey(keys::kEnter);
  });
  EXPECT_FALSE(s.Change(h, kRoutingProduct, 1));
  EXPECT_TRUE(named);
  EXPECT_TRUE(told);
  EXPECT_EQ(s.runtime.fullDepthMil, 0.0);
  EXPECT_EQ(s.runtime.toolZeroMil, 0.0);
}

TEST(ToolChangeDialog, DrillingLayoutWithTheStrokeThroughTheBoard) {
  const std::vector<Place> places = {
      {2, 7, "Werkzeugwechsel"},
      {4, 7, "Werkzeug Nr."},
      {4, 29, "05"},
      {5, 7, "einspannen!"},
      {7, 7, "Arbeitsweg  (mm)"},
      {7, 25, "00012"},
      {8, 7, "Drehzahl (1/min)"},
      {8, 25, "30000"},
      {10, 7, "Vorsch. (mm/min)"},
      {10, 26, "0050"},
      {11, 7, "Hub         (mm)"},
      {11, 25, "01.90"},
      {14, 11, "Ok"},
      {14, 22, "Abbruch"},
  };
  UiHarness h(kDrillingProduct);
  Tools s;
  std::vector<std::string> seen;
  std::string focus;
  h.Then([&] {
    seen = Read(h, kDrillingChange, places);
    focus = h.FocusedButton();
    h.backend.PushKey(keys::kEsc);
  });
  EXPECT_FALSE(s.Change(h, kDrillingProduct, 2));
  ExpectPlaces(seen, places);
  EXPECT_EQ(focus, "~O~k");
  // Cancelled: the slot keeps even the values the dialog showed bounded.
  EXPECT_EQ(s.slots[2].values.spindle, 0);
  EXPECT_EQ(s.slots[2].values.feed, 20);
}

// A stroke above the board thickness sets the extra stroke beyond it; one
// below it leaves the slot's extra stroke, but the tool drills as deep as
// entered. Feed and speed become the slot's, the feed the current Z feed.
TEST(ToolChangeDialog, DrillingTakesTheEnteredStroke) {
  struct Case {
    std::string stroke;
    double depth, extraStroke;
  };
  const std::vector<Case> cases = {{"02.50", 2.5, 0.9}, {"01.00", 1.0, 0.8}};
  for (const Case& c : cases) {
    UiHarness h(kDrillingProduct);
    Tools s;
    s.runtime.zFeed = 999;
    h.backend.PushKey(keys::kShiftTab);  // from "~O~k" to the stroke
    h.backend.PushText(c.stroke);
    h.backend.PushKey(keys::kShiftTab);
    h.backend.PushText("0120");
    h.backend.PushKey(keys::kShiftTab);
    h.backend.PushText("55000");
    h.backend.PushKey(keys::AltLetter('O'));
    EXPECT_TRUE(s.Change(h, kDrillingProduct, 1));
    const ToolValues& v = s.slots[1].values;
    EXPECT_NEAR(v.extraStroke, c.extraStroke, 1e-12);
    EXPECT_EQ(v.feed, 120);
    EXPECT_EQ(v.spindle, 55000);
    EXPECT_DOUBLE_EQ(s.runtime.fullDepthMil, MmToMil(c.depth));
    EXPECT_EQ(s.runtime.zFeed, 120);
  }
}

}  // namespace
}  // namespace kant
