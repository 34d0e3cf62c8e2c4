#include "cam/outline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "cam/isolation.h"
#include "cam/offset.h"

namespace kant {

namespace {

using ClipperLib::IntPoint;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

double Perimeter(const Polygon& p) { return PathLengthMm(p, true); }

double AreaMm2(const Polygon& p) {
  return std::fabs(ClipperLib::Area(p)) / (kUnitsPerMm * kUnitsPerMm);
}

IntPoint Along(const IntPoint& a, const IntPoint& b, double t) {
  return IntPoint(
      a.X + static_cast<ClipperLib::cInt>(std::llround(t * static_cast<double>(b.X - a.X))),
      a.Y + static_cast<ClipperLib::cInt>(std::llround(t * static_cast<double>(b.Y - a.Y))));
}

double SegmentMm(const IntPoint& a, const IntPoint& b) {
  return std::hypot(ToMm(b.X - a.X), ToMm(b.Y - a.Y));
}

// The piece of closed `path` between arc lengths from and to (mm, from < to,
// both within one round of the path or past its end into the next round).
Polygon Piece(const Polygon& path, double from, double to) {
  Polygon piece;
  const std::size_t n = path.size();
  double at = 0.0;
  bool inside = false;
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const IntPoint& a = path[i % n];
    const IntPoint& b = path[(i + 1) % n];
    const double len = SegmentMm(a, b);
    const double end = at + len;
    if (!inside && from <= end && len > 0.0) {
      piece.push_back(Along(a, b, (from - at) / len));
      inside = true;
    }
    if (inside) {
      if (to <= end) {
        piece.push_back(len > 0.0 ? Along(a, b, (to - at) / len) : b);
        return piece;
      }
      piece.push_back(b);
    }
    at = end;
  }
  return piece;
}

}  // namespace

double PathLengthMm(const Polygon& path, bool closed) {
  double sum = 0.0;
  const std::size_t n = path.size();
  if (n < 2) return 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) sum += SegmentMm(path[i], path[i + 1]);
  if (closed) sum += SegmentMm(path[n - 1], path[0]);
  return sum;
}

bool OutlinePaths(const Polygons& drawn, const OutlineSettings& s, OutlineResult& result) {
  result = OutlineResult{};
  PolyTree tree;
  Clip(ClipperLib::ctUnion, drawn, {}, tree);

  // The largest outer contour is the board's; its largest hole, when the
  // edge is drawn as lines, is the inside of those lines.
  const PolyNode* outer = nullptr;
  for (const PolyNode* child : tree.Childs) {
    if (outer == nullptr || AreaMm2(child->Contour) > AreaMm2(outer->Contour)) outer = child;
  }
  if (outer == nullptr || outer->Contour.size() < 3) return false;
  const PolyNode* inner = nullptr;
  for (const PolyNode* hole : outer->Childs) {
    if (inner == nullptr || AreaMm2(hole->Contour) > AreaMm2(inner->Contour)) inner = hole;
  }
  const double outerArea = AreaMm2(outer->Contour);
  const double outerLength = Perimeter(outer->Contour);
  double lineWidth = 0.0;
  if (inner != nullptr && AreaMm2(inner->Contour) > outerArea / 2.0) {
    // Drawn lines: the band between the outer contour and the hole is as
    // wide as the line, its area that width times the middle line's length.
    const double innerLength = Perimeter(inner->Contour);
    lineWidth = (outerArea - AreaMm2(inner->Contour)) / ((outerLength + innerLength) / 2.0);
  } else if (2.0 * outerArea / outerLength < 1.0) {
    return false;  // a thin band without an inside: lines that do not close
  }

  const Polygons edge = RoundOffset(Polygons{outer->Contour}, ClipperLib::etClosedPolygon,
                                    -lineWidth / 2.0, kArcToleranceMm);
  const Polygons cut =
      OffsetOutside(Polygons{outer->Contour}, s.toolMm / 2.0 - lineWidth / 2.0, s.chordAngleDeg);
  if (edge.empty() || cut.empty()) return false;
  auto largest = [](const Polygons& ps) {
    return *std::max_element(ps.begin(), ps.end(), [](const Polygon& a, const Polygon& b) {
      return AreaMm2(a) < AreaMm2(b);
    });
  };
  result.edge = largest(edge);
  Polygon path = largest(cut);
  // Climb milling: the board on the cutter's right, clockwise round it.
  std::reverse(path.begin(), path.end());

  const double length = Perimeter(path);
  // Each tab leaves tabWidth of board standing: the cutter stops and starts
  // again its radius beyond the tab's edges.
  const double gap = s.tabWidthMm + s.toolMm;
  if (s.tabs <= 0 || gap * s.tabs >= length) {
    result.paths.push_back(std::move(path));
    result.closed = true;
    result.tabsLeftOut = s.tabs > 0;
    return true;
  }
  result.closed = false;
  const double step = length / s.tabs;
  for (std::int32_t i = 0; i < s.tabs; ++i) {
    const double from = i * step + gap / 2.0;
    const double to = (i + 1) * step - gap / 2.0;
    result.paths.push_back(Piece(path, from, to));
  }
  return true;
}

}  // namespace kant
