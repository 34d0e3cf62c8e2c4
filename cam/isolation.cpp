#include "cam/isolation.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "cam/offset.h"

namespace kant {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

struct Box {
  cInt minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Box BoxOf(const Polygons& polygons) {
  Box b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const Polygon& p : polygons) {
    for (const IntPoint& q : p) {
      b.minX = std::min(b.minX, q.X);
      b.minY = std::min(b.minY, q.Y);
      b.maxX = std::max(b.maxX, q.X);
      b.maxY = std::max(b.maxY, q.Y);
    }
  }
  return b;
}

// Each island of the tree (an outer contour with its holes), islands inside
// holes too.
void CollectIslands(const PolyNode& node, std::vector<Polygons>& islands) {
  for (const PolyNode* child : node.Childs) {
    if (!child->IsHole()) {
      Polygons island{child->Contour};
      for (const PolyNode* hole : child->Childs) island.push_back(hole->Contour);
      islands.push_back(std::move(island));
    }
    CollectIslands(*child, islands);
  }
}

bool Holds(const Box& b, const IntPoint& q) {
  return q.X >= b.minX && q.X <= b.maxX && q.Y >= b.minY && q.Y <= b.maxY;
}

// For each island, the connected part of the merged copper's offset by
// radius that holds it, numbered from 0. Two islands whose offsets by radius
// overlap lie in one part; the offset is made a little wider, with coarse
// round joins whose chords still stand outside the radius, so that no
// overlap is lost to the joins being drawn differently round one island and
// round the merged copper.
std::vector<std::size_t> OffsetGroups(const Polygons& merged, const std::vector<Polygons>& islands,
                                      double radius) {
  constexpr double kJoinSagMm = 0.005;
  constexpr double kWiderMm = 2 * kJoinSagMm;
  PolyTree tree;
  RoundOffset(merged, ClipperLib::etClosedPolygon, radius + kWiderMm, kJoinSagMm, tree);
  // Every contour of the tree with its box, depth and the part it bounds
  // (an outer contour's own number, a hole's none).
  struct Contour {
    const PolyNode* node;
    Box box;
    int depth;
    std::size_t part;
  };
  constexpr std::size_t kNone = SIZE_MAX;
  std::vector<Contour> contours;
  std::size_t parts = 0;
  std::vector<std::pair<const PolyNode*, int>> open{{&tree, -1}};
  while (!open.empty()) {
    const auto [node, depth] = open.back();
    open.pop_back();
    for (const PolyNode* child : node->Childs) {
      contours.push_back(Contour{child, BoxOf(Polygons{child->Contour}), depth + 1,
                                 child->IsHole() ? kNone : parts++});
      open.emplace_back(child, depth + 1);
    }
  }
  // An island's corner lies inside its own offset; the deepest contour
  // round it is the outer contour of its part.
  std::vector<std::size_t> group(islands.size(), kNone);
  for (std::size_t i = 0; i < islands.size(); ++i) {
    const IntPoint& q = islands[i].front().front();
    int deepest = -1;
    for (const Contour& c : contours) {
      if (c.depth <= deepest || !Holds(c.box, q)) continue;
      if (ClipperLib::PointInPolygon(q, c.node->Contour) == 0) continue;
      deepest = c.depth;
      group[i] = c.part;
    }
    // Not found (cannot be): a part of its own.
    if (group[i] == kNone) group[i] = parts++;
  }
  return group;
}

// The area-weighted middle of a polygon (mm).
TooClosePlace Middle(const Polygon& p) {
  double a = 0.0, cx = 0.0, cy = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const IntPoint& u = p[i];
    const IntPoint& v = p[(i + 1) % p.size()];
    const double ux = ToMm(u.X), uy = ToMm(u.Y), vx = ToMm(v.X), vy = ToMm(v.Y);
    const double cross = ux * vy - vx * uy;
    a += cross;
    cx += (ux + vx) * cross;
    cy += (uy + vy) * cross;
  }
  if (a == 0.0) return {ToMm(p.front().X), ToMm(p.front().Y)};
  return {cx / (3.0 * a), cy / (3.0 * a)};
}

}  // namespace

double PassDistanceMm(const IsolationSettings& s, int pass) {
  return s.toolMm / 2.0 + (pass - 1) * s.toolMm * (1.0 - s.overlap);
}

Polygons MergedCopper(const Polygons& copper) { return Clipped(ClipperLib::ctUnion, copper); }

IsolationResult IsolationPaths(const Polygons& copper, const IsolationSettings& s) {
  IsolationResult result;
  PolyTree tree;
  Clip(ClipperLib::ctUnion, copper, {}, tree);
  std::vector<Polygons> islands;
  CollectIslands(tree, islands);
  result.islands = static_cast<std::int32_t>(islands.size());
  Polygons merged;
  ClipperLib::PolyTreeToPaths(tree, merged);

  // Clipper's offsets run counter-clockwise around an island (copper on the
  // left). A clockwise-turning cutter climbs only with the copper on its
  // right, so every path is turned round.
  for (int pass = 1; pass <= std::max(s.passes, 1); ++pass) {
    for (Polygon& path :
         OffsetOutside(merged, PassDistanceMm(s, pass) - kGapSlackMm, s.chordAngleDeg)) {
      std::reverse(path.begin(), path.end());
      result.paths.push_back(std::move(path));
    }
  }

  // Where two islands' first-pass offsets overlap, the tool does not fit
  // between them: the merged path goes round both and the copper foil
  // between them stays. Only islands that share a connected part of the
  // merged copper's offset can overlap, so only those are offset one by one
  // and compared in pairs: a ground zone, whose box holds every other
  // island, is compared only with the islands too close to it.
  const double radius = s.toolMm / 2.0 - kGapSlackMm;
  const std::vector<std::size_t> group = OffsetGroups(merged, islands, radius);
  std::vector<std::size_t> shared;
  {
    std::vector<int> members(islands.size() + 1, 0);
    for (std::size_t g : group) members.resize(std::max(members.size(), g + 1), 0);
    for (std::size_t g : group) ++members[g];
    for (std::size_t i = 0; i < islands.size(); ++i) {
      if (members[group[i]] > 1) shared.push_back(i);
    }
  }
  std::vector<Polygons> grown;
  std::vector<Box> boxes;
  grown.reserve(shared.size());
  for (std::size_t i : shared) {
    grown.push_back(OffsetOutside(islands[i], radius, s.chordAngleDeg));
    boxes.push_back(BoxOf(grown.back()));
  }
  std::vector<std::size_t> byLeft(grown.size());
  for (std::size_t i = 0; i < byLeft.size(); ++i) byLeft[i] = i;
  std::sort(byLeft.begin(), byLeft.end(),
            [&](std::size_t a, std::size_t b) { return boxes[a].minX < boxes[b].minX; });
  for (std::size_t ai = 0; ai < byLeft.size(); ++ai) {
    const std::size_t a = byLeft[ai];
    for (std::size_t bi = ai + 1; bi < byLeft.size(); ++bi) {
      const std::size_t b = byLeft[bi];
      if (boxes[b].minX > boxes[a].maxX) break;
      if (group[shared[a]] != group[shared[b]]) continue;
      if (boxes[b].minY > boxes[a].maxY || boxes[b].maxY < boxes[a].minY) continue;
      for (const Polygon& piece : Clipped(ClipperLib::ctIntersection, grown[a], grown[b])) {
        if (ClipperLib::Orientation(piece) && ClipperLib::Area(piece) > 0.0) {
          result.tooClose.push_back(Middle(piece));
        }
      }
    }
  }
  std::sort(result.tooClose.begin(), result.tooClose.end(),
            [](const TooClosePlace& a, const TooClosePlace& b) {
              return a.xMm != b.xMm ? a.xMm < b.xMm : a.yMm < b.yMm;
            });
  return result;
}

}  // namespace kant
