/*
 * Tests the run status window on the headless screen through UiHarness. One routing case and one
 * drilling case each set up a job name, one tool slot, a tool table and a run status. Each opens a
 * StatusWindow and compares the text of window columns 8 to 45, row by row, right after Open and
 * again after Update. Smaller tests call Fields directly for the path and percentage numbers. The
 * last test checks that Close restores the screen, that Update and Close after closing leave it
 * alone, and that leaving the scope closes a window opened again.
 */
#include "run/status_window.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "common/product.h"
#include "tests/ui/harness.h"

namespace kant {
namespace {

using kant::operator""_cp;
using testing::UiHarness;

// The window is centred in the desktop (rows 1 to 23): 55 x 16 (routing)
// stands at screen column 12, row 4; 55 x 15 (drilling) at column 12, row 5.
constexpr int kLeft = 12;
// Worked from the centring: the 23 desktop rows less 16 leave 7, with 3 above, so row 4. Less 15
// leave 8, with 4 above, so row 5.
int Top(const Product& p) { return p.routing() ? 4 : 5; }

// Window columns 8 to 45 of one row, built from texts at their window columns.
constexpr int kFrom = 8, kWidth = 38;
// Starts as 38 blanks and overwrites each text at its window column less 8. For example, {44, "%"}
// lands at index 36 and {36, "JOB1.PLT"} fills indices 28 to 35.
std::string Line(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string line(kWidth, ' ');
  for (const auto& [column, text] : texts) line.replace(column - kFrom, text.size(), text);
  return line;
}

// Expected text of one window row; the row counts from the window's top frame line, so screen row
// = Top + row.
struct Row {
  int row;  // window row
  std::string text;
};

// Inputs for one product and the rows expected from them; rows not listed in opened or updated are
// not compared.
struct LayoutCase {
  const Product* product;
  FileSpec job;
  JobToolList tools;
  ToolTable rows;
  RunStatus status;
  std::vector<Row> opened;   // right after opening
  std::vector<Row> updated;  // after the status
};

LayoutCase Routing() {
  LayoutCase c{&kRoutingProduct, {}, {}, {}, {}, {}, {}};
  c.job.name = "JOB1";
  c.job.extension = ".PLT";
  JobTool& t = c.tools[2];
  t.name = "03";
  t.values.depth = 1.5;
  t.values.feedXY = 800;
  t.values.feedZ = 150;
  t.values.spindle = 30000;
  // The slot links table row 3, so the Weg field comes from that row's path instead.
  t.path = 5.0;  // not shown: the linked row's path counts
  t.tableRow = 3;
  // 123456.7 rounds to 123457, and 123457 modulo 99999 is 23458: the Weg value expected below.
  c.rows[3].path = 123456.7;
  c.status.text = "Fräsen"_cp;
  // 500 mil is 12.70 mm and 1000 mil is 25.40 mm, shown with three integer digits as 012.70 and
  // 025.40.
  c.status.xMil = 500;
  c.status.yMil = 1000;
  c.status.tool = 2;
  c.status.position = 42;
  // Routing shows the status's percentage as given (075), and pass 2 of 3 as 02/03.
  c.status.percentage = 75;
  c.status.pass = 2;
  c.status.passes = 3;
  const std::string nr = "Nr.", hub = "Hub(mm):", mm = "(mm):";
  c.opened = {
      {2, Line({{44, "%"}})},
      {3, Line({})},
      {4, Line({{8, "Werkzeug"}, {27, "Position"}})},
      {5, Line({{10, nr}, {17, ":"}, {29, "X"}, {33, mm}})},
      {6, Line({{10, hub}, {29, "Y"}, {33, mm}})},
      {7, Line({})},
      {8, Line({{8, "Geschw.(mm/min)"}, {27, "Zähler"_cp}})},
      {9, Line({{10, "X/Y"}, {17, ":"}, {29, "Iter."}, {37, ":"}, {41, "/"}})},
      {10, Line({{10, "Z"}, {17, ":"}, {29, "Vektor"}, {37, ":"}})},
      {11, Line({{10, "1/min"}, {17, ":"}, {29, "Weg (mm):"}})},
      {12, Line({})},
      {13, Line({{9, "Abbruch: ESC-Taste"}, {36, "JOB1.PLT"}})},
  };
  // After Update only the value rows change, so the label-only rows 3, 4, 7, 8, 12 and 13 are not
  // compared again.
  c.updated = {
      {2, Line({{8, "Fräsen"_cp}, {40, "075"}, {44, "%"}})},
      {5, Line({{10, nr}, {17, ":"}, {19, "03"}, {29, "X"}, {33, mm}, {39, "012.70"}})},
      {6, Line({{10, hub}, {19, "1.50"}, {29, "Y"}, {33, mm}, {39, "025.40"}})},
      {9, Line({{10, "X/Y"}, {17, ":"}, {19, "0800"}, {29, "Iter."}, {37, ":"}, {39, "02/03"}})},
      {10, Line({{10, "Z"}, {17, ":"}, {19, "0150"}, {29, "Vektor"}, {37, ":"}, {39, "00042"}})},
      {11, Line({{10, "1/min"}, {17, ":"}, {19, "30000"}, {29, "Weg (mm):"}, {39, "23458"}})},
  };
  return c;
}

LayoutCase Drilling() {
  LayoutCase c{&kDrillingProduct, {}, {}, {}, {}, {}, {}};
  c.job.name = "JOB1";
  c.job.extension = ".NCD";
  JobTool& t = c.tools[1];
  t.name = "07";
  t.values.feed = 60;
  t.values.spindle = 50000;
  // The 123456.7 also gives 23458 here, so the same Weg text proves the slot's path was taken over
  // row 1's 5.0.
  t.path = 123456.7;  // no linked row: the slot's own path counts
  c.rows[1].path = 5.0;
  c.status.text = "Bohren Werkzeug 07";  // 18 characters, 15 shown
  c.status.xMil = 500;
  c.status.yMil = 0;
  c.status.tool = 1;
  // Drilling derives the percentage from done and total: 3 of 4 shows as 075.
  c.status.total = 4;
  c.status.done = 3;
  // 1.5 mm in mil, so the stroke reads back as 01.50 in the Hub field, while routing shows its
  // depth as 1.50.
  c.status.strokeMil = 1.5 / 0.0254;
  const std::string nr = "Nr.", hub = "Hub(mm):", mm = "(mm):";
  c.opened = {
      {2, Line({{44, "%"}})},
      {4, Line({{8, "Werkzeug"}, {27, "Position"}})},
      {5, Line({{10, nr}, {17, ":"}, {29, "X"}, {33, mm}})},
      {6, Line({{10, hub}, {29, "Y"}, {33, mm}})},
      {8, Line({{8, "Geschw.(mm/min)"}, {27, "Zähler"_cp}})},
      {9, Line({{10, "Z"}, {17, ":"}, {29, "Fertig"}, {37, ":"}})},
      {10, Line({{10, "1/min"}, {17, ":"}, {29, "Weg (mm):"}})},
      {11, Line({})},
      {12, Line({{9, "Abbruch: ESC-Taste"}, {36, "JOB1.NCD"}})},
  };
  // Drilling has no pass counter; row 9 shows the done count as 00003 under Fertig.
  c.updated = {
      {2, Line({{8, "Bohren Werkzeug"}, {40, "075"}, {44, "%"}})},
      {5, Line({{10, nr}, {17, ":"}, {19, "07"}, {29, "X"}, {33, mm}, {39, "012.70"}})},
      {6, Line({{10, hub}, {19, "01.50"}, {29, "Y"}, {33, mm}, {39, "000.00"}})},
      {9, Line({{10, "Z"}, {17, ":"}, {19, "0060"}, {29, "Fertig"}, {37, ":"}, {39, "00003"}})},
      {10, Line({{10, "1/min"}, {17, ":"}, {19, "50000"}, {29, "Weg (mm):"}, {39, "23458"}})},
      {12, Line({{9, "Abbruch: ESC-Taste"}, {36, "JOB1.NCD"}})},
  };
  return c;
}

TEST(StatusWindow, LayoutRightAfterOpeningAndAfterAnUpdate) {
  for (const LayoutCase& c : {Routing(), Drilling()}) {
    SCOPED_TRACE(std::string(c.product->name));
    UiHarness h(*c.product);
    StatusWindow window(h.ui, c.tools, c.rows, c.job);
    window.Open();
    ASSERT_TRUE(window.IsOpen());
    const int top = Top(*c.product);
    for (const Row& r : c.opened) {
      EXPECT_EQ(h.Text(kLeft + kFrom, top + r.row, kWidth), r.text) << "row " << r.row;
    }
    // The frame's corners give the window's size; the alarm text is yellow on red.
    const int height = c.product->routing() ? 16 : 15;
    // 53 fill characters between two corners make the window's 55 columns.
    const std::string line(53, '\xCD');
    EXPECT_EQ(h.Text(kLeft, top, 55), "\xC9" + line + "\xBB");
    EXPECT_EQ(h.Text(kLeft, top + height - 1, 55), "\xC8" + line + "\xBC");
    // Third row from the bottom: window row 13 for routing and 12 for drilling, the rows of the
    // ESC text.
    const int alarmRow = top + height - 3;
    // The 18-character text stands at window columns 9 to 26; the colour spans columns 8 to 27,
    // one blank each side, and column 28 must be outside it.
    EXPECT_EQ(h.backend.AttrAt(kLeft + 8, alarmRow), 0x4E);
    EXPECT_EQ(h.backend.AttrAt(kLeft + 27, alarmRow), 0x4E);
    EXPECT_NE(h.backend.AttrAt(kLeft + 28, alarmRow), 0x4E);

    window.Update(c.status);
    for (const Row& r : c.updated) {
      EXPECT_EQ(h.Text(kLeft + kFrom, top + r.row, kWidth), r.text) << "row " << r.row;
    }
  }
}

// JOB1.NCD gets four leading blanks; an 8.3 name fills the 12 columns exactly; the 14-character
// name loses its first two characters. The field is read at window columns 32 to 43 of drilling's
// row 12.
TEST(StatusWindow, JobNameStandsRightAlignedInTwelveColumns) {
  const std::vector<std::pair<FileSpec, std::string>> cases = {
      {{"*.NCD", "./", "JOB1", ".NCD"}, "    JOB1.NCD"},
      {{"*.NCD", "./", "--------", ".---"}, "--------.---"},
      {{"*.NCD", "./", "LONGBOARD7", ".NCD"}, "NGBOARD7.NCD"},
  };
  for (const auto& [job, shown] : cases) {
    UiHarness h(kDrillingProduct);
    const JobToolList tools{};
    const ToolTable rows{};
    StatusWindow window(h.ui, tools, rows, job);
    window.Open();
    EXPECT_EQ(h.Text(kLeft + 32, Top(kDrillingProduct) + 12, 12), shown) << job.name;
  }
}

TEST(StatusWindow, PathShowsWholeMillimetresModulo99999) {
  const std::vector<std::pair<double, std::int32_t>> cases = {
      {123456.7, 23458}, {99999.0, 0}, {99998.6, 99999 % 99999}, {42.4, 42}, {0.5, 1}};
  UiHarness h;
  JobToolList tools{};
  const ToolTable rows{};
  const FileSpec job;
  const StatusWindow window(h.ui, tools, rows, job);
  // The window is built before the paths are set, so each Fields call reads the tool list as it is
  // at that moment.
  for (const auto& [path, shown] : cases) {
    tools[0].path = path;
    EXPECT_EQ(window.Fields(RunStatus{}).path, shown) << path;
  }
}

TEST(StatusWindow, DrillingPercentageOfDoneAndTotal) {
  const std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> cases = {
      {{3, 4}, 75}, {{1, 3}, 33}, {{1, 8}, 13}, {{4, 4}, 100}, {{0, 0}, 0}};
  UiHarness h(kDrillingProduct);
  const JobToolList tools{};
  const ToolTable rows{};
  const FileSpec job;
  const StatusWindow window(h.ui, tools, rows, job);
  for (const auto& [doneTotal, percent] : cases) {
    RunStatus s;
    s.done = doneTotal.first;
    s.total = doneTotal.second;
    EXPECT_EQ(window.Fields(s).percentage, percent) << s.done << " of " << s.total;
  }
}

TEST(StatusWindow, ClosingRestoresTheScreenAndLaterCallsDoNothing) {
  UiHarness h;
  // Window row 2, the status text row, is covered by the window wherever the window stands.
  const std::string before = h.Row(Top(kRoutingProduct) + 2);
  const JobToolList tools{};
  const ToolTable rows{};
  const FileSpec job{"*.PLT", "./", "JOB1", ".PLT"};
  {
    StatusWindow window(h.ui, tools, rows, job);
    window.Open();
    EXPECT_NE(h.Row(Top(kRoutingProduct) + 2), before);
    window.Close();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(h.Row(Top(kRoutingProduct) + 2), before);
    RunStatus s;
    s.text = "Nach dem Ende";
    // After Close an Update must not draw, and a second Close must not restore the screen a second
    // time.
    window.Update(s);
    window.Close();
    EXPECT_EQ(h.Row(Top(kRoutingProduct) + 2), before);

    window.Open();  // a second run opens it again; leaving the scope closes it
    EXPECT_NE(h.Row(Top(kRoutingProduct) + 2), before);
  }
  // The window was destroyed while open, so its destructor restored the row.
  EXPECT_EQ(h.Row(Top(kRoutingProduct) + 2), before);
}

}  // namespace
}  // namespace kant
