// The benchmark's board is the board it claims to be: its Gerbers read
// without a fault, the pads and vias are all there, every net is its own
// island of copper (the zone joined to the ground pads and vias, nothing
// else), and the outline is a closed contour of the board's size.
#include "tools/testdata/gerber_board.h"

#include <gtest/gtest.h>

#include <string>

#include "cam/copper.h"
#include "cam/isolation.h"
#include "cam/outline.h"
#include "cam/path_job.h"
#include "job/gerber_reader.h"

namespace kant {
namespace {

struct Read {
  GerberImage image;
  int faults = 0;
  int flashes = 0;
};

Read ReadText(const std::string& text) {
  Read r;
  ReadGerber(text, r.image, [&r](const GerberFault&) {
    ++r.faults;
    return true;
  });
  for (const GerberObject& o : r.image.objects) r.flashes += o.kind == GerberKind::Flash ? 1 : 0;
  return r;
}

// Outer contours of the merged copper, islands inside holes too.
int Islands(const GerberImage& image) {
  int n = 0;
  for (const Polygon& p : MergedCopper(CopperPolygons(image))) n += ClipperLib::Orientation(p);
  return n;
}

TEST(GerberBoardTest, TheBenchmarkBoardHoldsItsPadsNetsAndOutline) {
  const GerberBoard board = MakeGerberBoard(GerberBoardLayout{});
  const Read front = ReadText(board.front);
  const Read back = ReadText(board.back);
  const Read edge = ReadText(board.edge);
  EXPECT_EQ(front.faults + back.faults + edge.faults, 0);
  // 64 SOIC-16 and 5 vias each on the front, the vias on the back.
  EXPECT_EQ(front.flashes, 64 * 16 + 64 * 5);
  EXPECT_EQ(board.frontPads, front.flashes);
  EXPECT_EQ(back.flashes, 64 * 5);
  EXPECT_EQ(board.backPads, back.flashes);
  // Front: of each column's five buses 7 joined pairs and 2 single pads, the
  // unconnected pads, the pads with their vias and the middle vias, then the
  // ground. Back: the via pairs under and beside each footprint, the ground.
  EXPECT_EQ(Islands(front.image), 8 * 5 * 9 + 128 + 128 + 128 + 1);
  EXPECT_EQ(Islands(back.image), 64 + 64 + 1);

  OutlineResult outline;
  ASSERT_TRUE(OutlinePaths(CopperPolygons(edge.image), OutlineSettings{2.0, 0, 0.0}, outline));
  const MmExtent e = ExtentOf(Polygons{outline.edge});
  EXPECT_NEAR(e.maxX - e.minX, 100.0, 0.01);
  EXPECT_NEAR(e.maxY - e.minY, 80.0, 0.01);
}

}  // namespace
}  // namespace kant
