// The isolation of real boards: every copper layer of the public Gerber
// fixtures, with its board outline, milled with a 0.2 mm tool in two passes
// and a 2 mm outline tool, and the result checked as a board would be:
//
// - the milled area (every isolation path widened by the tool radius) takes
//   no copper beyond the depth the paths are allowed to stand inside it;
// - the copper left standing after milling holds every copper island in its
//   own connected part, unless two islands stand closer than the tool and
//   that place is reported;
// - the outline path runs outside the board's edge at the outline tool's
//   radius.
//
// The copper is our reader's (tests/cam/copper_gerbv_test.cpp holds it
// against gerbv's picture of the same files); the edge is taken straight from
// the outline file's drawn lines, not from the outline code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cam/board_paths.h"
#include "cam/copper.h"
#include "cam/isolation.h"
#include "cam/outline.h"
#include "job/gerber_reader.h"

namespace kant {
namespace {

namespace fs = std::filesystem;
using ClipperLib::IntPoint;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

const fs::path kGerberFixtures = fs::path(KANT_FIXTURES) / "gerber";

// A tool as common for isolation as any: 0.2 mm, two passes half overlapping;
// the outline cut with a 2 mm tool, four tabs of 1 mm.
const BoardSettings kSettings{IsolationSettings{0.2, 2, 0.5}, OutlineSettings{2.0, 4, 1.0}, false};

// How deep the milled area may stand inside the copper: each pass runs the
// gap slack closer than its distance (so that a gap exactly as wide as the
// tool is milled through), the chords of the paths' round joins stand up to
// twice the arc tolerance inside the arcs they stand for, and the milled
// area is drawn that tolerance wider than the cutter so that it holds all
// the cutter sweeps; 0.5 um for the rounding of coordinates. That is far
// below the plot file's unit of 25 um.
constexpr double kMilledDepthMm = kGapSlackMm + 3 * kArcToleranceMm + 0.0005;

// An outline path point lies the outline tool's radius off the edge, within this.
constexpr double kOutlineToleranceMm = 0.02;

struct Board {
  const char* set;
  const char* copper;
  const char* outline;
};

const Board kBoards[] = {
    {"allegro_drv8305", "TOP.art", "OUTLINE.art"},
    {"allegro_drv8305", "BOTTOM.art", "OUTLINE.art"},
    {"eagle96_dummyload", "copper_top.gbr", "profile.gbr"},
    {"eagle96_dummyload", "copper_bottom.gbr", "profile.gbr"},
    {"freepcb_thermok", "top_copper.grb", "board_outline.grb"},
    {"freepcb_thermok", "bottom_copper.grb", "board_outline.grb"},
    {"kicad8_heartsao", "heart-sao-F_Cu.gtl", "heart-sao-Edge_Cuts.gm1"},
    {"kicad8_heartsao", "heart-sao-B_Cu.gbl", "heart-sao-Edge_Cuts.gm1"},
};

void PrintTo(const Board& b, std::ostream* out) { *out << b.set << "/" << b.copper; }

bool ReadImage(const fs::path& path, GerberImage& image) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  int faults = 0;
  ReadGerber(text.str(), image, [&faults](const GerberFault&) {
    ++faults;
    return true;
  });
  return in && faults == 0;
}

Polygons Offset(const Polygons& polygons, ClipperLib::EndType end, double mm) {
  return RoundOffset(polygons, end, mm, kArcToleranceMm);
}

double AreaMm2(const Polygons& polygons) {
  double a = 0.0;
  for (const Polygon& p : polygons) a += ClipperLib::Area(p);
  return a / (kUnitsPerMm * kUnitsPerMm);
}

struct Box {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  void Add(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  bool Holds(double x, double y, double margin) const {
    return x >= minX - margin && x <= maxX + margin && y >= minY - margin && y <= maxY + margin;
  }
};

Box BoxOf(const Polygon& p) {
  Box b;
  for (const IntPoint& q : p) b.Add(ToMm(q.X), ToMm(q.Y));
  return b;
}

double SegmentDistanceMm(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0.0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double ContourDistanceMm(double px, double py, const Polygon& p) {
  double best = 1e300;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const IntPoint& a = p[i];
    const IntPoint& b = p[(i + 1) % p.size()];
    best = std::min(best, SegmentDistanceMm(px, py, ToMm(a.X), ToMm(a.Y), ToMm(b.X), ToMm(b.Y)));
  }
  return best;
}

// The connected parts of a polygon tree (each outer contour with its holes),
// and which part a point lies in.
class Parts {
 public:
  explicit Parts(const PolyTree& tree) { Collect(tree, -1); }

  std::size_t size() const { return outer_.size(); }
  const PolyNode& Part(std::size_t k) const { return *outer_[k]; }

  // The part holding q, -1 when q lies in none (in a hole or outside all).
  // The deepest contour holding q decides.
  int Find(const IntPoint& q) const {
    int found = -1, depth = -1;
    for (const Contour& c : contours_) {
      if (c.depth <= depth || !c.box.Holds(ToMm(q.X), ToMm(q.Y), 0.0)) continue;
      if (ClipperLib::PointInPolygon(q, c.node->Contour) != 1) continue;
      depth = c.depth;
      found = c.part;
    }
    return found;
  }

 private:
  struct Contour {
    const PolyNode* node;
    Box box;
    int depth;
    int part;  // -1 for a hole
  };

  void Collect(const PolyNode& node, int depth) {
    for (const PolyNode* child : node.Childs) {
      int part = -1;
      if (!child->IsHole()) {
        part = static_cast<int>(outer_.size());
        outer_.push_back(child);
      }
      contours_.push_back(Contour{child, BoxOf(child->Contour), depth + 1, part});
      Collect(*child, depth + 1);
    }
  }

  std::vector<const PolyNode*> outer_;
  std::vector<Contour> contours_;
};

// A point strictly inside a part (not on any of its contours), half a
// micrometre in from its edge; false for a sliver thinner than that.
bool PointInside(const PolyNode& part, IntPoint& q) {
  Polygons shape{part.Contour};
  for (const PolyNode* hole : part.Childs) shape.push_back(hole->Contour);
  const Polygons inner = Offset(shape, ClipperLib::etClosedPolygon, -0.0005);
  for (const Polygon& p : inner) {
    if (ClipperLib::Orientation(p) && !p.empty()) {
      q = p.front();
      return true;
    }
  }
  return false;
}

struct UnionFind {
  std::vector<int> up;
  explicit UnionFind(std::size_t n) : up(n) { std::iota(up.begin(), up.end(), 0); }
  int Root(int k) { return up[k] == k ? k : up[k] = Root(up[k]); }
  void Join(int a, int b) { up[Root(a)] = Root(b); }
};

// The drawn lines of an outline file: strokes' middle lines, as straight
// segments and arcs (mm).
struct EdgeLine {
  GerberPoint from;
  GerberSegment segment;
};

std::vector<EdgeLine> EdgeLines(const GerberImage& image) {
  std::vector<EdgeLine> lines;
  for (const GerberObject& o : image.objects) {
    if (o.kind == GerberKind::Stroke) lines.push_back(EdgeLine{o.at, o.segment});
  }
  return lines;
}

// The distance of a point from a drawn line's middle: to a segment, or to
// an arc (the circle where the point's direction from the centre lies in the
// sweep, else the nearer end).
double LineDistanceMm(double px, double py, const EdgeLine& l) {
  const GerberPoint& a = l.from;
  const GerberPoint& b = l.segment.to;
  if (!l.segment.arc) return SegmentDistanceMm(px, py, a.x, a.y, b.x, b.y);
  const GerberPoint& c = l.segment.centre;
  const double radius = std::hypot(a.x - c.x, a.y - c.y);
  const double start = std::atan2(a.y - c.y, a.x - c.x);
  double turn = std::atan2(py - c.y, px - c.x) - start;
  const double sweep = l.segment.sweep;
  // The point's angle from the start, in the sweep's direction, 0..2 pi.
  turn = sweep >= 0 ? std::fmod(turn + 4 * std::numbers::pi, 2 * std::numbers::pi)
                    : std::fmod(-turn + 4 * std::numbers::pi, 2 * std::numbers::pi);
  if (turn <= std::fabs(sweep)) return std::fabs(std::hypot(px - c.x, py - c.y) - radius);
  return std::min(std::hypot(px - a.x, py - a.y), std::hypot(px - b.x, py - b.y));
}

class IsolationOnFixtures : public testing::TestWithParam<Board> {};

TEST_P(IsolationOnFixtures, MillsNoCopperSeparatesEveryIslandAndCutsOutsideTheEdge) {
  const Board& board = GetParam();
  const fs::path folder = kGerberFixtures / board.set;
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no Gerber fixtures in " << folder;
  GerberImage copperImage, outlineImage;
  ASSERT_TRUE(ReadImage(folder / board.copper, copperImage));
  ASSERT_TRUE(ReadImage(folder / board.outline, outlineImage));
  const Polygons copper = MergedCopper(CopperPolygons(copperImage));
  const Polygons drawnOutline = CopperPolygons(outlineImage);
  const BoardResult r = MakeBoardPaths(copper, &drawnOutline, kSettings);
  ASSERT_TRUE(r.outlineClosed);
  const double radius = kSettings.isolation.toolMm / 2.0;

  // The milled area takes no copper deeper than kMilledDepthMm: the copper
  // eroded by that depth keeps all but 0.1 % of its area (in fact all of it,
  // but for rounding).
  // The cutter's sweep along every path: its corners on a circle the arc
  // tolerance larger than the cutter, so that the chords between them stand
  // outside the cutter's circle.
  const Polygons milled =
      Offset(r.paths.isolation, ClipperLib::etClosedLine, radius + kArcToleranceMm);
  const double copperArea = AreaMm2(copper);
  const double takenArea = AreaMm2(Clipped(ClipperLib::ctIntersection, milled, copper));
  const Polygons core = Offset(copper, ClipperLib::etClosedPolygon, -kMilledDepthMm);
  const double takenCore = AreaMm2(Clipped(ClipperLib::ctIntersection, milled, core));
  EXPECT_LE(takenCore, copperArea * 0.001);

  // The copper left after milling: each connected part of the board left
  // standing (a box round everything, less the milled area) holds copper of
  // one island only, or of islands joined by a place reported too close.
  PolyTree islandTree;
  Clip(ClipperLib::ctUnion, copper, {}, islandTree);
  const Parts islands(islandTree);
  EXPECT_EQ(static_cast<std::size_t>(r.islands), islands.size());
  Box all;
  for (const Polygons* ps : {&copper, &milled}) {
    for (const Polygon& p : *ps) {
      for (const IntPoint& q : p) all.Add(ToMm(q.X), ToMm(q.Y));
    }
  }
  const Polygon frame{{ToUnits(all.minX - 1), ToUnits(all.minY - 1)},
                      {ToUnits(all.maxX + 1), ToUnits(all.minY - 1)},
                      {ToUnits(all.maxX + 1), ToUnits(all.maxY + 1)},
                      {ToUnits(all.minX - 1), ToUnits(all.maxY + 1)}};
  PolyTree leftTree;
  Clip(ClipperLib::ctDifference, Polygons{frame}, milled, leftTree);
  const Parts left(leftTree);
  // The copper left standing, piece by piece: copper less the milled area.
  PolyTree piecesTree;
  Clip(ClipperLib::ctDifference, copper, milled, piecesTree);
  const Parts pieces(piecesTree);

  // Islands within the tool's radius of a reported place are joined there.
  UnionFind joined(islands.size());
  for (const TooClosePlace& place : r.tooClose) {
    int first = -1;
    for (std::size_t k = 0; k < islands.size(); ++k) {
      const PolyNode& island = islands.Part(k);
      if (!BoxOf(island.Contour).Holds(place.xMm, place.yMm, radius + 0.01)) continue;
      const IntPoint q(ToUnits(place.xMm), ToUnits(place.yMm));
      double d = ClipperLib::PointInPolygon(q, island.Contour) != 0
                     ? 0.0
                     : ContourDistanceMm(place.xMm, place.yMm, island.Contour);
      for (const PolyNode* hole : island.Childs) {
        if (ClipperLib::PointInPolygon(q, hole->Contour) == 1)
          d = ContourDistanceMm(place.xMm, place.yMm, hole->Contour);
      }
      if (d > radius + 0.01) continue;
      if (first < 0) {
        first = static_cast<int>(k);
      } else {
        joined.Join(first, static_cast<int>(k));
      }
    }
  }

  std::vector<int> islandOfPart(left.size(), -1);
  std::size_t slivers = 0;
  int unjoined = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    IntPoint q;
    if (!PointInside(pieces.Part(k), q)) {
      ++slivers;
      continue;
    }
    const int island = islands.Find(q);
    const int part = left.Find(q);
    ASSERT_GE(island, 0) << ToMm(q.X) << " " << ToMm(q.Y);
    ASSERT_GE(part, 0) << ToMm(q.X) << " " << ToMm(q.Y);
    int& holder = islandOfPart[static_cast<std::size_t>(part)];
    if (holder < 0) {
      holder = island;
    } else if (joined.Root(holder) != joined.Root(island)) {
      ++unjoined;
      ADD_FAILURE() << "copper of two islands left joined at " << ToMm(q.X) << " " << ToMm(q.Y);
    }
  }
  // No island is milled away whole.
  std::vector<bool> standing(islands.size(), false);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    IntPoint q;
    if (PointInside(pieces.Part(k), q)) standing[static_cast<std::size_t>(islands.Find(q))] = true;
  }
  EXPECT_EQ(std::count(standing.begin(), standing.end(), false), 0);

  // The outline path: every corner and every chord's middle lies outside the
  // board's edge, the outline tool's radius off the drawn edge lines.
  const std::vector<EdgeLine> lines = EdgeLines(outlineImage);
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(r.paths.outline.size(), static_cast<std::size_t>(kSettings.outline.tabs));
  const double cutterRadius = kSettings.outline.toolMm / 2.0;
  double worst = 0.0;
  for (const Polygon& path : r.paths.outline) {
    ASSERT_GE(path.size(), 2u);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      for (double t : {0.0, 0.5, 1.0}) {
        const double x = ToMm(path[i].X) + t * ToMm(path[i + 1].X - path[i].X);
        const double y = ToMm(path[i].Y) + t * ToMm(path[i + 1].Y - path[i].Y);
        double d = 1e300;
        for (const EdgeLine& l : lines) d = std::min(d, LineDistanceMm(x, y, l));
        worst = std::max(worst, std::fabs(d - cutterRadius));
        ASSERT_NEAR(d, cutterRadius, kOutlineToleranceMm) << x << " " << y;
        ASSERT_EQ(ClipperLib::PointInPolygon(IntPoint(ToUnits(x), ToUnits(y)), r.edge), 0)
            << x << " " << y;
      }
    }
  }
  // And it goes round the whole board: without tabs, its extent is the
  // drawn edge's grown by the radius.
  OutlineResult closed;
  ASSERT_TRUE(
      OutlinePaths(drawnOutline, OutlineSettings{kSettings.outline.toolMm, 0, 0.0}, closed));
  ASSERT_EQ(closed.paths.size(), 1u);
  const Box cut = BoxOf(closed.paths.front());
  const Box edge = BoxOf(r.edge);
  EXPECT_NEAR(cut.minX, edge.minX - cutterRadius, kOutlineToleranceMm);
  EXPECT_NEAR(cut.maxX, edge.maxX + cutterRadius, kOutlineToleranceMm);
  EXPECT_NEAR(cut.minY, edge.minY - cutterRadius, kOutlineToleranceMm);
  EXPECT_NEAR(cut.maxY, edge.maxY + cutterRadius, kOutlineToleranceMm);

  std::printf(
      "%-18s %-20s islands %4d, too close %3zu, copper %8.2f mm2, milled copper %.4f mm2 "
      "(%.4f %%), beyond %.1f um %.6f mm2, slivers %zu, outline off by at most %.4f mm\n",
      board.set, board.copper, r.islands, r.tooClose.size(), copperArea, takenArea,
      100.0 * takenArea / copperArea, kMilledDepthMm * 1000, takenCore, slivers, worst);
  EXPECT_EQ(unjoined, 0);
}

std::string BoardName(const testing::TestParamInfo<Board>& info) {
  std::string name = std::string(info.param.set) + "_" + info.param.copper;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryCopperLayer, IsolationOnFixtures, testing::ValuesIn(kBoards),
                         BoardName);

}  // namespace
}  // namespace kant
