#include "cam/copper.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace kant {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// The most segments one arc or circle becomes: a bound for absurd radii.
constexpr int kMostSegments = 100000;
// The most rings of a moire drawn.
constexpr int kMostRings = 1000;

struct Pt {
  double x = 0.0;
  double y = 0.0;
};

Pt Rotate(Pt p, double degrees) {
  if (degrees == 0.0) return p;
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return Pt{p.x * c - p.y * s, p.x * s + p.y * c};
}

// How many equal segments a full turn of radius r needs to stay within the
// tolerance.
int TurnSegments(double r) {
  if (!(r > kCopperTolerance)) return 8;
  const double step = 2.0 * std::acos(1.0 - kCopperTolerance / r);
  const double n = std::ceil(2.0 * std::numbers::pi / step);
  return static_cast<int>(std::clamp(n, 8.0, static_cast<double>(kMostSegments)));
}

Polygon ToPath(const std::vector<Pt>& points) {
  Polygon path;
  path.reserve(points.size());
  for (const Pt& p : points) path.push_back(IntPoint(ToUnits(p.x), ToUnits(p.y)));
  return path;
}

Polygons Union(const Polygons& a, const Polygons& b = {}) {
  return Clipped(ClipperLib::ctUnion, a, b);
}

Polygons Difference(const Polygons& a, const Polygons& b) {
  return Clipped(ClipperLib::ctDifference, a, b);
}

// Every point of shape moved to where place puts it; a mirroring place
// (mirrors) turns each path round so that outer contours stay counter-
// clockwise.
template <class Place>
void Move(Polygons& shape, const Place& place, bool mirrors) {
  for (Polygon& path : shape) {
    for (IntPoint& p : path) {
      const GerberPoint q = place(GerberPoint{ToMm(p.X), ToMm(p.Y)});
      p = IntPoint(ToUnits(q.x), ToUnits(q.y));
    }
    if (mirrors) std::reverse(path.begin(), path.end());
  }
}

void Translate(Polygons& shape, cInt dx, cInt dy) {
  for (Polygon& path : shape) {
    for (IntPoint& p : path) {
      p.X += dx;
      p.Y += dy;
    }
  }
}

// A circle as a polygon with its corners on the circle.
std::vector<Pt> CirclePoints(Pt c, double r) {
  std::vector<Pt> points;
  const int n = TurnSegments(r);
  points.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * std::numbers::pi * k / n;
    points.push_back(Pt{c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return points;
}

// The rectangle around the centre line from a to b, width w across.
std::vector<Pt> BarPoints(Pt a, Pt b, double w) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  if (len == 0.0) return {};
  const double nx = -(b.y - a.y) / len * w / 2.0, ny = (b.x - a.x) / len * w / 2.0;
  return {Pt{a.x - nx, a.y - ny}, Pt{b.x - nx, b.y - ny}, Pt{b.x + nx, b.y + ny},
          Pt{a.x + nx, a.y + ny}};
}

// The rectangle of width w and height h centred on c.
std::vector<Pt> BoxPoints(Pt c, double w, double h) {
  return {Pt{c.x - w / 2, c.y - h / 2}, Pt{c.x + w / 2, c.y - h / 2}, Pt{c.x + w / 2, c.y + h / 2},
          Pt{c.x - w / 2, c.y + h / 2}};
}

// Two half circles of radius r about a and b joined by straight sides: a
// round-ended stroke, or an obround.
std::vector<Pt> CapsulePoints(Pt a, Pt b, double r) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  if (len == 0.0) return CirclePoints(a, r);
  const double dir = std::atan2(b.y - a.y, b.x - a.x);
  const int half = std::max(2, TurnSegments(r) / 2);
  std::vector<Pt> points;
  points.reserve(2 * static_cast<std::size_t>(half) + 2);
  for (int k = 0; k <= half; ++k) {  // around b, from the right side to the left
    const double t = dir - std::numbers::pi / 2.0 + std::numbers::pi * k / half;
    points.push_back(Pt{b.x + r * std::cos(t), b.y + r * std::sin(t)});
  }
  for (int k = 0; k <= half; ++k) {  // around a, from the left side to the right
    const double t = dir + std::numbers::pi / 2.0 + std::numbers::pi * k / half;
    points.push_back(Pt{a.x + r * std::cos(t), a.y + r * std::sin(t)});
  }
  return points;
}

std::vector<Pt> RegularPoints(Pt c, double diameter, int vertices, double degrees) {
  std::vector<Pt> points;
  for (int k = 0; k < vertices; ++k) {
    const double a = (degrees + 360.0 * k / vertices) * std::numbers::pi / 180.0;
    points.push_back(Pt{c.x + diameter / 2.0 * std::cos(a), c.y + diameter / 2.0 * std::sin(a)});
  }
  return points;
}

// Points rotated about the origin by degrees, as one clean polygon set.
Polygons Shape(std::vector<Pt> points, double degrees = 0.0) {
  if (points.size() < 3) return {};
  for (Pt& p : points) p = Rotate(p, degrees);
  return Union({ToPath(points)});
}

// The points after from along the segment up to its end (exactly its end).
void AppendSegment(Pt from, const GerberSegment& s, std::vector<Pt>& points) {
  const Pt to{s.to.x, s.to.y};
  if (!s.arc || s.sweep == 0.0) {
    points.push_back(to);
    return;
  }
  const Pt c{s.centre.x, s.centre.y};
  const double r0 = std::hypot(from.x - c.x, from.y - c.y);
  const double r1 = std::hypot(to.x - c.x, to.y - c.y);
  const double a0 = std::atan2(from.y - c.y, from.x - c.x);
  const double turns = std::fabs(s.sweep) / (2.0 * std::numbers::pi);
  const int n =
      std::max(1, static_cast<int>(std::min(static_cast<double>(kMostSegments),
                                            std::ceil(turns * TurnSegments(std::max(r0, r1))))));
  // The radius goes over evenly from the start's to the end's, where a file's
  // rounding leaves them apart.
  for (int k = 1; k < n; ++k) {
    const double t = static_cast<double>(k) / n;
    const double a = a0 + s.sweep * t;
    const double r = r0 + (r1 - r0) * t;
    points.push_back(Pt{c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  points.push_back(to);
}

Polygons PrimitiveShape(const GerberPrimitive& p) {
  const std::vector<double>& m = p.values;
  switch (p.code) {
    case 1:
      if (m[0] <= 0.0) return {};
      return Shape(CirclePoints(Pt{m[1], m[2]}, m[0] / 2.0), m[3]);
    case 20:
      if (m[0] <= 0.0) return {};
      return Shape(BarPoints(Pt{m[1], m[2]}, Pt{m[3], m[4]}, m[0]), m[5]);
    case 21:
      if (m[0] <= 0.0 || m[1] <= 0.0) return {};
      return Shape(BoxPoints(Pt{m[2], m[3]}, m[0], m[1]), m[4]);
    case 22:
      if (m[0] <= 0.0 || m[1] <= 0.0) return {};
      return Shape(BoxPoints(Pt{m[2] + m[0] / 2.0, m[3] + m[1] / 2.0}, m[0], m[1]), m[4]);
    case 4: {
      const std::size_t n = static_cast<std::size_t>(m[0]);
      std::vector<Pt> points;
      for (std::size_t k = 0; k < n; ++k) points.push_back(Pt{m[1 + 2 * k], m[2 + 2 * k]});
      return Shape(points, m.back());
    }
    case 5:
      if (m[3] <= 0.0) return {};
      return Shape(RegularPoints(Pt{m[1], m[2]}, m[3], static_cast<int>(m[0]), 0.0), m[4]);
    case 6: {
      // Rings from the outside in, each ring's thickness, then the gap; and
      // the cross-hair over them.
      const Pt c{m[0], m[1]};
      Polygons shape;
      double outer = m[2];
      const int rings = static_cast<int>(std::min(m[5], static_cast<double>(kMostRings)));
      for (int k = 0; k < rings && outer > 0.0; ++k) {
        const double inner = outer - 2.0 * m[3];
        Polygons ring = Shape(CirclePoints(c, outer / 2.0), m[8]);
        if (inner > 0.0) ring = Difference(ring, Shape(CirclePoints(c, inner / 2.0), m[8]));
        shape = Union(shape, ring);
        outer = inner - 2.0 * m[4];
      }
      if (m[6] > 0.0 && m[7] > 0.0) {
        shape = Union(shape, Shape(BoxPoints(c, m[7], m[6]), m[8]));
        shape = Union(shape, Shape(BoxPoints(c, m[6], m[7]), m[8]));
      }
      return shape;
    }
    case 7: {
      // A ring with a cross of gaps through its centre.
      const Pt c{m[0], m[1]};
      if (m[2] <= 0.0 || m[3] >= m[2]) return {};
      Polygons ring = Shape(CirclePoints(c, m[2] / 2.0), m[5]);
      if (m[3] > 0.0) ring = Difference(ring, Shape(CirclePoints(c, m[3] / 2.0), m[5]));
      if (m[4] > 0.0) {
        const double across = 2.0 * m[2];
        ring = Difference(ring, Shape(BoxPoints(c, across, m[4]), m[5]));
        ring = Difference(ring, Shape(BoxPoints(c, m[4], across), m[5]));
      }
      return ring;
    }
    default:
      return {};
  }
}

// A stroke with the aperture's shape drawn along the path (open, at least
// one point).
Polygons Stroke(const GerberAperture& aperture, const Polygons& shape,
                const std::vector<Pt>& path) {
  if (aperture.shape == GerberShape::Circle) {
    const double r = aperture.width * aperture.transform.scale / 2.0;
    if (r <= 0.0) return {};
    if (path.size() == 2) return Shape(CapsulePoints(path[0], path[1], r));
    return RoundOffset({ToPath(path)}, ClipperLib::etOpenRound, r, kCopperTolerance);
  }
  // Any other shape: the sum of its outline swept along the path, and the
  // shape itself at the ends.
  const Polygon line = ToPath(path);
  Polygons out;
  for (const Polygon& outline : shape) {
    if (!ClipperLib::Orientation(outline)) continue;  // a hole sweeps nothing of its own
    Polygons swept;
    ClipperLib::MinkowskiSum(outline, line, swept, false);
    out.insert(out.end(), swept.begin(), swept.end());
  }
  for (const Pt& end : {path.front(), path.back()}) {
    Polygons at = shape;
    Translate(at, ToUnits(end.x), ToUnits(end.y));
    out.insert(out.end(), at.begin(), at.end());
  }
  return Union(out);
}

// Any coordinate of the object out of the range that the reader passes on
// (a guard: such an object is left out rather than wrapped around).
bool Placeable(const GerberObject& o) {
  const auto fits = [](GerberPoint p) {
    return std::fabs(p.x) <= kGerberLimitMm && std::fabs(p.y) <= kGerberLimitMm;
  };
  if (!fits(o.at) || !fits(o.segment.to) || !fits(o.segment.centre) || !fits(o.contour.start))
    return false;
  for (const GerberSegment& s : o.contour.segments) {
    if (!fits(s.to) || !fits(s.centre)) return false;
  }
  return true;
}

}  // namespace

Polygons ApertureShape(const GerberAperture& a) {
  Polygons shape;
  switch (a.shape) {
    case GerberShape::Circle:
      if (a.width > 0.0) shape = Shape(CirclePoints(Pt{}, a.width / 2.0));
      break;
    case GerberShape::Rectangle:
      shape = Shape(BoxPoints(Pt{}, a.width, a.height));
      break;
    case GerberShape::Obround: {
      const double r = std::min(a.width, a.height) / 2.0;
      const Pt half = a.width > a.height ? Pt{a.width / 2.0 - r, 0.0} : Pt{0.0, a.height / 2.0 - r};
      shape = Shape(CapsulePoints(Pt{-half.x, -half.y}, half, r));
      break;
    }
    case GerberShape::Regular:
      shape = Shape(RegularPoints(Pt{}, a.width, a.vertices, a.rotation));
      break;
    case GerberShape::Macro:
      for (const GerberPrimitive& p : a.primitives) {
        const Polygons part = PrimitiveShape(p);
        shape = p.on ? Union(shape, part) : Difference(shape, part);
      }
      break;
  }
  if (a.hole > 0.0) shape = Difference(shape, Shape(CirclePoints(Pt{}, a.hole / 2.0)));
  if (!a.transform.Neutral()) {
    const GerberTransform& t = a.transform;
    Move(
        shape, [&t](GerberPoint p) { return Transformed(t, p); }, t.mirror);
  }
  return shape;
}

Polygons CopperPolygons(const GerberImage& image) {
  std::vector<Polygons> flashShapes(image.apertures.size());
  std::vector<Polygons> strokeShapes(image.apertures.size());
  std::vector<bool> made(image.apertures.size(), false);
  const auto shapeOf = [&](int index) -> const Polygons& {
    const std::size_t k = static_cast<std::size_t>(index);
    if (!made[k]) {
      made[k] = true;
      flashShapes[k] = ApertureShape(image.apertures[k]);
      // A stroke draws with the aperture's outline; its hole plays no part.
      GerberAperture solid = image.apertures[k];
      solid.hole = 0.0;
      strokeShapes[k] = image.apertures[k].hole > 0.0 ? ApertureShape(solid) : flashShapes[k];
    }
    return flashShapes[k];
  };

  Polygons copper;
  Polygons batch;  // the shapes of objects of one polarity in a row
  bool batchDark = true;
  // The extent of everything drawn, dark or clear: a negative image is
  // inverted within it.
  cInt left = 0, right = 0, bottom = 0, top = 0;
  bool drawn = false;
  const auto flush = [&]() {
    if (batch.empty()) return;
    for (const Polygon& path : batch) {
      for (const IntPoint& p : path) {
        left = drawn ? std::min(left, p.X) : p.X;
        right = drawn ? std::max(right, p.X) : p.X;
        bottom = drawn ? std::min(bottom, p.Y) : p.Y;
        top = drawn ? std::max(top, p.Y) : p.Y;
        drawn = true;
      }
    }
    copper = batchDark ? Union(copper, batch) : Difference(copper, batch);
    batch.clear();
  };
  const auto draw = [&](const GerberObject& o, double dx, double dy) {
    if (!Placeable(o)) return;
    if (o.dark != batchDark) {
      flush();
      batchDark = o.dark;
    }
    const bool hasAperture =
        o.aperture >= 0 && static_cast<std::size_t>(o.aperture) < image.apertures.size();
    Polygons shape;
    if (o.kind == GerberKind::Flash && hasAperture) {
      shape = shapeOf(o.aperture);
      Translate(shape, ToUnits(o.at.x + dx), ToUnits(o.at.y + dy));
    } else if (o.kind == GerberKind::Stroke && hasAperture) {
      shapeOf(o.aperture);
      std::vector<Pt> path{Pt{o.at.x, o.at.y}};
      AppendSegment(path.front(), o.segment, path);
      for (Pt& p : path) {
        p.x += dx;
        p.y += dy;
      }
      shape = Stroke(image.apertures[static_cast<std::size_t>(o.aperture)],
                     strokeShapes[static_cast<std::size_t>(o.aperture)], path);
    } else if (o.kind == GerberKind::Region) {
      std::vector<Pt> points{Pt{o.contour.start.x, o.contour.start.y}};
      for (const GerberSegment& s : o.contour.segments) AppendSegment(points.back(), s, points);
      for (Pt& p : points) {
        p.x += dx;
        p.y += dy;
      }
      if (points.size() >= 3) shape = Union({ToPath(points)});
    }
    batch.insert(batch.end(), shape.begin(), shape.end());
  };

  std::size_t next = 0;
  for (const GerberRepeat& r : image.repeats) {
    for (; next < r.first && next < image.objects.size(); ++next) draw(image.objects[next], 0, 0);
    for (int iy = 0; iy < r.ny; ++iy) {
      for (int ix = 0; ix < r.nx; ++ix) {
        for (std::size_t k = r.first; k < r.end && k < image.objects.size(); ++k)
          draw(image.objects[k], ix * r.dx, iy * r.dy);
      }
    }
    next = std::max(next, r.end);
  }
  for (; next < image.objects.size(); ++next) draw(image.objects[next], 0, 0);
  flush();
  if (image.negative && drawn) {
    const Polygon extent{IntPoint(left, bottom), IntPoint(right, bottom), IntPoint(right, top),
                         IntPoint(left, top)};
    copper = Difference({extent}, copper);
  }
  if (!image.frame.Neutral()) {
    // The image placed as a whole: an odd number of mirrors (a swap of the
    // axes is one) turns the paths round.
    const GerberImageFrame& f = image.frame;
    Move(
        copper, [&f](GerberPoint p) { return Framed(f, p); },
        (f.mirrorX != f.mirrorY) != f.swapAxes);
  }
  return copper;
}

}  // namespace kant
