// The preview: the job's picture (which pixels are set, in which colour),
// the figures beside it, and the window on the headless screen with its
// texts and cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "run/job_picture.h"
#include "run/preview_window.h"
#include "tests/ui/harness.h"

namespace kant {
namespace {

using vector_bits::kPenDown;

struct Point {
  std::int32_t x, y;  // file units of 1 mil
  int bits;           // tool slot and pen-down bit
};

Job MakeJob(const std::vector<Point>& points) {
  Job job;
  job.store.SizeVectorStore();
  job.store.AllocateVectorStore();
  std::uint16_t r = 0;
  for (const Point& p : points) {
    job.store.SetRecord(++r, Vector{p.x, p.y, static_cast<std::uint8_t>(p.bits)});
  }
  job.count = r;
  return job;
}

RuntimeValues Settings(double clipX = 10000, double clipY = 10000) {
  RuntimeValues rt;
  rt.milPerFileUnit = 1.0;
  rt.clipXMil = clipX;
  rt.clipYMil = clipY;
  rt.firstVector = 1;
  return rt;
}

// The pixels of a picture as rows of characters: '.' empty, a tool slot as
// its hex digit, 'c' clipped, 'n' without a tool, '#' the clip window's edge.
std::vector<std::string> Rows(const JobPicture& p) {
  std::vector<std::string> rows;
  for (int y = 0; y < p.height; ++y) {
    std::string row;
    for (int x = 0; x < p.width; ++x) {
      const int v = p.At(x, y);
      row += v == kPixelEmpty         ? '.'
             : v == kPixelClipped     ? 'c'
             : v == kPixelClipLimit   ? '#'
             : v == kPixelWithoutTool ? 'n'
                                      : "0123456789ABCDE"[v];
    }
    rows.push_back(row);
  }
  return rows;
}

// 100 x 50 mil on 11 x 3 cells (11 x 6 pixels): 10 mil per pixel, the job
// filling the picture from corner to corner.
TEST(JobPicture, HolesAtTheirPixelsInTheirToolsAndClippedBeyondTheClipWindow) {
  const Job job = MakeJob({{200, 100, 1}, {300, 100, 2}, {300, 150, 3}, {240, 130, 1}});
  const RuntimeValues rt = Settings(250, 10000);  // the clip window ends at X 250 mil
  const JobPicture p = DrawJob(job, rt, false, 11, 3);
  EXPECT_EQ(Rows(p), (std::vector<std::string>{
                         ".....#....c",  // Y 150: hole 3 beyond the clip window's edge
                         ".....#.....",  //
                         "....1#.....",  // Y 130: hole 4 at X 240
                         ".....#.....",  //
                         ".....#.....",  //
                         "1....#....c",  // Y 100: hole 1, and hole 2 clipped
                     }))
      << "mil per pixel: " << p.milPerPixel;
}

TEST(JobPicture, FollowsScaleAndOffsetAndLeavesTravelsOut) {
  // A routing job: travel to (0, 0), mill to (100, 0), travel to (100, 50),
  // mill to (0, 50) with another tool. Scale 2 and an offset move the
  // figures, not the picture's shape.
  const Job job = MakeJob({{0, 0, 1}, {100, 0, 1 | kPenDown}, {100, 50, 2}, {0, 50, 2 | kPenDown}});
  RuntimeValues rt = Settings();
  rt.scaleX = 2.0;
  rt.scaleY = 2.0;
  rt.offsetXMil = 1000;
  const JobPicture p = DrawJob(job, rt, true, 11, 3);
  EXPECT_EQ(Rows(p), (std::vector<std::string>{
                         "22222222222",
                         "...........",
                         "...........",
                         "...........",
                         "...........",
                         "11111111111",
                     }));
  const JobFigures f = FigureJob(job, rt, true);
  EXPECT_DOUBLE_EQ(f.min.x, 1000);
  EXPECT_DOUBLE_EQ(f.max.x, 1200);
  EXPECT_DOUBLE_EQ(f.max.y, 100);
  EXPECT_EQ(f.items[1], 1);
  EXPECT_EQ(f.items[2], 1);
  EXPECT_NEAR(f.travelMm, 100 * 0.0254, 1e-9);  // the one travel between the vectors
}

TEST(JobPicture, DrillingTravelFollowsTheHoleOrder) {
  Job job = MakeJob({{0, 0, 1}, {100, 0, 1}, {0, 100, 2}});
  const RuntimeValues rt = Settings();
  EXPECT_NEAR(FigureJob(job, rt, false).travelMm, (100 + 141.4213562) * 0.0254, 1e-6);
  const RecordNumber order[] = {0, 2, 1, 3};  // (100,0), (0,0), (0,100)
  ASSERT_TRUE(job.store.AssignOrder(order));
  EXPECT_NEAR(FigureJob(job, rt, false).travelMm, 200 * 0.0254, 1e-9);
  EXPECT_EQ(FigureJob(job, rt, false).items[1], 2);
}

// Holes of slot 0 and cuts of slot 0 have no tool: drawn as not worked,
// counted apart from the tools, and the drilling travel does not go to them.
TEST(JobPicture, ItemsWithoutAToolAreShownAsNotWorked) {
  RuntimeValues rt = Settings();
  rt.offsetXMil = rt.offsetYMil = 1000;  // the clip window's edges out of the picture
  const Job drill = MakeJob({{0, 0, 0}, {200, 100, 1}, {100, 50, 0}, {0, 100, 1}});
  EXPECT_EQ(Rows(DrawJob(drill, rt, false, 11, 3)), (std::vector<std::string>{
                                                        "1.........1",
                                                        "...........",
                                                        "...........",
                                                        ".....n.....",
                                                        "...........",
                                                        "n..........",
                                                    }));
  const JobFigures f = FigureJob(drill, rt, false);
  EXPECT_EQ(f.withoutTool, 2);
  EXPECT_EQ(f.items[0], 0);
  EXPECT_EQ(f.items[1], 2);
  EXPECT_NEAR(f.travelMm, 200 * 0.0254, 1e-9);  // (200, 100) to (0, 100) only

  // Routing: a cut of slot 0 (no pen) is not worked; a travel of slot 0 is
  // no item at all.
  const Job route =
      MakeJob({{0, 0, 0}, {100, 0, 0 | kPenDown}, {100, 50, 1}, {0, 50, 1 | kPenDown}});
  EXPECT_EQ(Rows(DrawJob(route, rt, true, 11, 3)), (std::vector<std::string>{
                                                       "11111111111",
                                                       "...........",
                                                       "...........",
                                                       "...........",
                                                       "...........",
                                                       "nnnnnnnnnnn",
                                                   }));
  const JobFigures g = FigureJob(route, rt, true);
  EXPECT_EQ(g.withoutTool, 1);
  EXPECT_EQ(g.items[0], 0);
  EXPECT_EQ(g.items[1], 1);
  EXPECT_EQ(PixelColour(kPixelWithoutTool), PixelColour(kPixelClipped));
}

TEST(JobPicture, ColoursTellToolsApart) {
  std::vector<std::uint8_t> colours;
  for (int slot = 1; slot <= 12; ++slot) {
    const std::uint8_t c = PixelColour(slot);
    EXPECT_NE(c, 0) << slot;
    EXPECT_NE(c, PixelColour(kPixelClipped)) << slot;
    EXPECT_NE(c, PixelColour(kPixelClipLimit)) << slot;
    for (const std::uint8_t other : colours) EXPECT_NE(c, other) << slot;
    colours.push_back(c);
  }
  EXPECT_EQ(PixelColour(kPixelEmpty), 0);
}

// The window (80 x 23) stands at screen row 1; the picture at its column 1,
// row 1.
constexpr int kTop = 1;

TEST(PreviewWindow, WithoutAJobItSaysSo) {
  testing::UiHarness h(kDrillingProduct);
  const Job job;
  const RuntimeValues rt;
  const FileSpec file{"*.NCD", "./", "--------", ".---"};
  bool estimated = false;
  bool shown = false;
  h.Then([&] {
    shown = h.backend.Find(kTop + 10, "Keine Datei geladen.") >= 0;
    h.backend.PushKey(keys::kEsc);
  });
  RunPreviewWindow(h.ui, PreviewInput{job, rt, file, true}, [&] {
    estimated = true;
    return RunEstimate{};
  });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(estimated);
}

TEST(PreviewWindow, PictureFiguresAndEstimatedTime) {
  testing::UiHarness h(kDrillingProduct);
  // Two holes of tool 1 at the picture's left corners, one of tool 2 at its
  // lower right one; the work offset keeps the clip window's edges out of it.
  Job job = MakeJob({{0, 0, 1}, {0, 2050, 1}, {2550, 0, 2}});
  job.tools[1].name = "01";
  job.tools[2].name = "02";
  RuntimeValues rt = Settings();
  rt.offsetXMil = rt.offsetYMil = 1000;
  rt.lastVector = 3;
  const FileSpec file{"*.NCD", "./", "BOARD", ".NCD"};
  RunEstimate estimate;
  estimate.made = estimate.completed = true;
  estimate.duration = 3723 * kTicksPerSecond;
  estimate.toolChanges = 2;
  std::vector<std::string> rows;
  tui::Screen shown;
  h.Then([&] {
    for (int row = 0; row < 25; ++row) rows.push_back(h.Row(row));
    shown = h.backend.Shown();
    h.backend.PushKey(keys::kEsc);
  });
  RunPreviewWindow(h.ui, PreviewInput{job, rt, file, false}, [&] { return estimate; });
  ASSERT_EQ(rows.size(), 25u);
  const auto shows = [&rows](const std::string& utf8) {
    for (const std::string& row : rows) {
      if (row.find(Cp437FromUtf8(utf8)) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(shows("Laufzeit 01:02:03"));
  EXPECT_TRUE(shows("Werkzeugwechsel 2"));
  EXPECT_TRUE(shows("Datei: BOARD.NCD"));
  EXPECT_TRUE(shows("Löcher"));
  EXPECT_TRUE(shows("01     2"));
  EXPECT_TRUE(shows("02     1"));
  EXPECT_TRUE(shows("X   25.40 ..   90.17"));
  EXPECT_TRUE(shows("Bereich 1 - 3"));
  // 52 x 42 pixels for 2550 x 2050 mil: 50 mil per pixel, the job 52 x 42
  // pixels from corner to corner: the upper left hole in the upper half of
  // the first cell, the others in the lower half of the last row's cells.
  const int left = 1, top = kTop + 1;
  const struct {
    int column, row;
    std::uint8_t ch;
    int slot;
  } cells[] = {{0, 0, 0xDF, 1}, {0, 20, 0xDC, 1}, {51, 20, 0xDC, 2}};
  for (const auto& c : cells) {
    EXPECT_EQ(shown.CharAt(left + c.column, top + c.row), c.ch) << c.column << "," << c.row;
    EXPECT_EQ(shown.AttrAt(left + c.column, top + c.row), PixelColour(c.slot));
  }
  EXPECT_EQ(shown.CharAt(left + 51, top), ' ');
  EXPECT_EQ(shown.CharAt(left + 25, top + 10), ' ');
}

// Holes without a tool: a line of their own in the figures instead of a
// "tool 00"; a range of nothing else is not estimated (the run would not
// start).
TEST(PreviewWindow, HolesWithoutAToolAreNamedAndNotEstimated) {
  Job job = MakeJob({{0, 0, 0}, {0, 2050, 1}, {2550, 0, 1}, {100, 100, 0}, {200, 100, 0}});
  job.tools[1].name = "01";
  RuntimeValues rt = Settings();
  rt.lastVector = 5;
  const FileSpec file{"*.NCD", "./", "BOARD", ".NCD"};
  for (const int first : {1, 4}) {
    testing::UiHarness h(kDrillingProduct);
    rt.firstVector = static_cast<std::uint16_t>(first);
    std::vector<std::string> rows;
    h.Then([&] {
      for (int row = 0; row < 25; ++row) rows.push_back(h.Row(row));
      h.backend.PushKey(keys::kEsc);
    });
    bool estimated = false;
    RunPreviewWindow(h.ui, PreviewInput{job, rt, file, false}, [&] {
      estimated = true;
      RunEstimate e;
      e.made = e.completed = true;
      return e;
    });
    const auto shows = [&rows](const std::string& text) {
      for (const std::string& row : rows) {
        if (row.find(text) != std::string::npos) return true;
      }
      return false;
    };
    EXPECT_TRUE(shows("01     2")) << first;
    EXPECT_TRUE(shows("ohne Werkzeug      3")) << first;
    EXPECT_FALSE(shows("00     3")) << first << ": no tool 00";
    EXPECT_EQ(estimated, first == 1) << first;
    EXPECT_EQ(shows("Laufzeit --:--:--"), first == 4) << first;
  }
}

}  // namespace
}  // namespace kant
