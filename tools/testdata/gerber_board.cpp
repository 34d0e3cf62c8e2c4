#include "tools/testdata/gerber_board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cam/polygons.h"

namespace kant {
namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

// KiCad's usual values (mm).
constexpr double kPadPitch = 1.27;     // SOIC
constexpr double kPadRowOffset = 2.7;  // pad rows at the footprint's middle +- this
constexpr double kPadWidth = 0.6;      // across the row
constexpr double kPadLength = 1.5;     // along the pin
constexpr double kPadRounding = 0.15;  // a quarter of the pad's width
constexpr double kTrackWidth = 0.25;
constexpr double kViaDiameter = 0.6;
constexpr double kClearance = 0.3;   // zone to other nets
constexpr double kThermalGap = 0.5;  // zone to its own pads
constexpr double kSpokeWidth = 0.5;
constexpr double kMinThickness = 0.25;  // zone fill
constexpr double kEdgeClearance = 0.5;  // zone to the board's edge
constexpr double kCornerRadius = 3.0;   // the board's corners
constexpr double kEdgeLineWidth = 0.05;
// KiCad's error of arcs made into polylines (zone fills), mm.
constexpr double kMaxError = 0.005;

// Pads connected by a bus to the footprint above; pad 0 is ground, pad 7
// goes to a via, pad 4 to nothing.
constexpr int kBusPads[] = {1, 2, 3, 5, 6};

struct Pt {
  double x = 0.0, y = 0.0;
};

struct Track {
  Pt a, b;
};

struct Layer {
  std::vector<Pt> pads;  // SOIC pads, all of them
  std::vector<Pt> vias;  // all vias (on both layers)
  std::vector<Track> tracks;
  std::vector<Pt> ground;      // ground pads: thermal spokes to the zone
  std::vector<Pt> groundVias;  // ground vias: inside the zone
};

IntPoint At(Pt p) { return IntPoint(ToUnits(p.x), ToUnits(p.y)); }

Polygons Offset(const Polygons& shapes, ClipperLib::EndType end, double mm) {
  return RoundOffset(shapes, end, mm, kMaxError);
}

Polygon Box(double x0, double y0, double x1, double y1) {
  return {At({x0, y0}), At({x1, y0}), At({x1, y1}), At({x0, y1})};
}

// A pad's core: the rectangle that its rounding surrounds.
Polygon PadCore(Pt p) {
  const double a = kPadWidth / 2 - kPadRounding, b = kPadLength / 2 - kPadRounding;
  return Box(p.x - a, p.y - b, p.x + a, p.y + b);
}

// Everything of a layer's copper but the zone, grown by `grow` (mm), as
// middle lines and points grown by their own half width plus grow.
Polygons Grown(const Layer& l, bool pads, double grow) {
  Polygons out;
  if (pads) {
    Polygons cores;
    for (Pt p : l.pads) cores.push_back(PadCore(p));
    out = Offset(cores, ClipperLib::etClosedPolygon, kPadRounding + grow);
  }
  Polygons lines, dots;
  for (const Track& t : l.tracks) lines.push_back({At(t.a), At(t.b)});
  for (Pt v : l.vias) dots.push_back({At(v), At(v)});
  for (const Polygon& p : Offset(lines, ClipperLib::etOpenRound, kTrackWidth / 2 + grow))
    out.push_back(p);
  for (const Polygon& p : Offset(dots, ClipperLib::etOpenRound, kViaDiameter / 2 + grow))
    out.push_back(p);
  return out;
}

bool InsidePiece(const PolyNode& piece, const IntPoint& q) {
  if (ClipperLib::PointInPolygon(q, piece.Contour) == 0) return false;
  for (const PolyNode* hole : piece.Childs) {
    if (ClipperLib::PointInPolygon(q, hole->Contour) == 1) return false;
  }
  return true;
}

// One contour of an outer contour and its holes, each hole joined to what is
// left of it by a zero-width cut along its lowest leftmost point's row: the
// holes from left to right, so that a cut meets the outer contour or a hole
// joined before it, never one still to come.
Polygon Fracture(const PolyNode& piece) {
  Polygon merged = piece.Contour;
  std::vector<Polygon> holes;
  for (const PolyNode* hole : piece.Childs) holes.push_back(hole->Contour);
  const auto leftmost = [](const Polygon& p) {
    return static_cast<std::size_t>(std::min_element(p.begin(), p.end(),
                                                     [](const IntPoint& a, const IntPoint& b) {
                                                       return a.X != b.X ? a.X < b.X : a.Y < b.Y;
                                                     }) -
                                    p.begin());
  };
  std::sort(holes.begin(), holes.end(), [&](const Polygon& a, const Polygon& b) {
    const IntPoint& pa = a[leftmost(a)];
    const IntPoint& pb = b[leftmost(b)];
    return pa.X != pb.X ? pa.X < pb.X : pa.Y < pb.Y;
  });
  for (const Polygon& hole : holes) {
    const std::size_t start = leftmost(hole);
    const IntPoint p = hole[start];
    std::size_t best = merged.size();
    double bestX = -1e300;
    for (std::size_t i = 0; i < merged.size(); ++i) {
      const IntPoint& a = merged[i];
      const IntPoint& b = merged[(i + 1) % merged.size()];
      if ((a.Y <= p.Y) == (b.Y <= p.Y)) continue;
      const double x = static_cast<double>(a.X) + static_cast<double>(p.Y - a.Y) *
                                                      static_cast<double>(b.X - a.X) /
                                                      static_cast<double>(b.Y - a.Y);
      if (x < static_cast<double>(p.X) && x > bestX) {
        bestX = x;
        best = i;
      }
    }
    if (best == merged.size()) continue;  // cannot happen for a hole inside the contour
    const IntPoint cut(static_cast<cInt>(std::llround(bestX)), p.Y);
    Polygon spliced(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(best + 1));
    spliced.push_back(cut);
    for (std::size_t k = 0; k <= hole.size(); ++k)
      spliced.push_back(hole[(start + k) % hole.size()]);
    spliced.push_back(cut);
    spliced.insert(spliced.end(), merged.begin() + static_cast<std::ptrdiff_t>(best + 1),
                   merged.end());
    merged = std::move(spliced);
  }
  return merged;
}

// The ground zone's fill: the board less the edge clearance, less a
// clearance round every other net's copper and a thermal gap round the
// ground pads, the spokes across the gaps put back; parts thinner than the
// least thickness taken off, and pieces that reach no ground pad or via
// dropped. Each piece as one fractured contour.
Polygons ZoneFill(const Layer& l, const GerberBoardLayout& layout) {
  const double w = layout.widthMm, h = layout.heightMm;
  const Polygons area =
      Offset({Box(kCornerRadius, kCornerRadius, w - kCornerRadius, h - kCornerRadius)},
             ClipperLib::etClosedPolygon, kCornerRadius - kEdgeClearance);
  Layer others = l;
  others.vias.clear();
  for (Pt v : l.vias) {
    const bool ground = std::any_of(l.groundVias.begin(), l.groundVias.end(),
                                    [&](Pt g) { return g.x == v.x && g.y == v.y; });
    if (!ground) others.vias.push_back(v);
  }
  others.pads.clear();
  for (Pt p : l.pads) {
    const bool ground = std::any_of(l.ground.begin(), l.ground.end(),
                                    [&](Pt g) { return g.x == p.x && g.y == p.y; });
    if (!ground) others.pads.push_back(p);
  }
  const Polygons clearance = Grown(others, true, kClearance);
  Polygons thermal, spokes;
  {
    Polygons cores;
    for (Pt p : l.ground) cores.push_back(PadCore(p));
    thermal = Offset(cores, ClipperLib::etClosedPolygon, kPadRounding + kThermalGap);
    const double across = kPadWidth / 2 + kThermalGap + 0.2;
    const double along = kPadLength / 2 + kThermalGap + 0.2;
    for (Pt p : l.ground) {
      spokes.push_back(
          Box(p.x - across, p.y - kSpokeWidth / 2, p.x + across, p.y + kSpokeWidth / 2));
      spokes.push_back(Box(p.x - kSpokeWidth / 2, p.y - along, p.x + kSpokeWidth / 2, p.y + along));
    }
  }
  Polygons fill = Clipped(ClipperLib::ctDifference, area, clearance);
  fill = Clipped(ClipperLib::ctDifference, fill, thermal);
  fill = Clipped(ClipperLib::ctUnion, fill,
                 Clipped(ClipperLib::ctDifference,
                         Clipped(ClipperLib::ctIntersection, spokes, area), clearance));
  fill = Offset(Offset(fill, ClipperLib::etClosedPolygon, -kMinThickness / 2),
                ClipperLib::etClosedPolygon, kMinThickness / 2);

  PolyTree tree;
  Clip(ClipperLib::ctUnion, fill, {}, tree);
  std::vector<Pt> anchors = l.ground;
  anchors.insert(anchors.end(), l.groundVias.begin(), l.groundVias.end());
  Polygons kept;
  for (PolyNode* node = tree.GetFirst(); node != nullptr; node = node->GetNext()) {
    if (node->IsHole()) continue;
    const bool grounded = std::any_of(anchors.begin(), anchors.end(),
                                      [&](Pt a) { return InsidePiece(*node, At(a)); });
    if (grounded) kept.push_back(Fracture(*node));
  }
  return kept;
}

// Gerber text in KiCad's format 4.6 (mm).
std::string Coordinate(double mm) {
  return std::to_string(static_cast<long long>(std::llround(mm * 1e6)));
}

std::string XY(double x, double y) { return "X" + Coordinate(x) + "Y" + Coordinate(y); }

std::string Header(const char* function, const char* polarity) {
  std::string s;
  s += "%TF.GenerationSoftware,kant,gerber-board,1*%\n";
  s += "%TF.SameCoordinates,Original*%\n";
  s += std::string("%TF.FileFunction,") + function + "*%\n";
  if (polarity != nullptr) s += std::string("%TF.FilePolarity,") + polarity + "*%\n";
  s += "%FSLAX46Y46*%\n";
  s += "G04 Gerber Fmt 4.6, Leading zero omitted, Abs format (unit mm)*\n";
  s += "G04 Written in the manner of KiCad 8 for the isolation benchmark*\n";
  s += "%MOMM*%\n%LPD*%\nG01*\nG04 APERTURE LIST*\n";
  return s;
}

// The layer's Gerber: tracks, pads, vias, then the zone, with KiCad's
// aperture macro for rounded rectangles and its attributes.
std::string CopperText(const Layer& l, const Polygons& zone, const GerberBoardLayout& layout,
                       bool front) {
  // From board coordinates (mm, Y up from the lower left corner) to KiCad's:
  // the board's upper left corner at (100, -100).
  const double x0 = 100.0, y0 = -100.0 - layout.heightMm;
  std::string s = Header(front ? "Copper,L1,Top" : "Copper,L2,Bot", "Positive");
  s += "G04 Aperture macros list*\n%AMRoundRect*\n0 Rectangle with rounded corners*\n"
       "0 $1 Rounding radius*\n0 $2 $3 $4 $5 $6 $7 $8 $9 X,Y pos of 4 corners*\n"
       "0 Add a 4 corners polygon primitive as box body*\n"
       "4,1,4,$2,$3,$4,$5,$6,$7,$8,$9,$2,$3,0*\n"
       "0 Add four circle primitives for the rounded corners*\n"
       "1,1,$1+$1,$2,$3*\n1,1,$1+$1,$4,$5*\n1,1,$1+$1,$6,$7*\n1,1,$1+$1,$8,$9*\n"
       "0 Add four rect primitives between the rounded corners*\n"
       "20,1,$1+$1,$2,$3,$4,$5,0*\n20,1,$1+$1,$4,$5,$6,$7,0*\n"
       "20,1,$1+$1,$6,$7,$8,$9,0*\n20,1,$1+$1,$8,$9,$2,$3,0*%\n"
       "G04 Aperture macros list end*\n";
  char line[256];
  const double a = kPadWidth / 2 - kPadRounding, b = kPadLength / 2 - kPadRounding;
  std::snprintf(line, sizeof line,
                "%%TA.AperFunction,SMDPad,CuDef*%%\n%%ADD10RoundRect,%.6fX%.6fX%.6fX%.6fX%.6fX%.6fX"
                "%.6fX%.6fX%.6fX0*%%\n%%TD*%%\n",
                kPadRounding, -a, b, a, b, a, -b, -a, -b);
  s += line;
  std::snprintf(line, sizeof line, "%%TA.AperFunction,ViaPad*%%\n%%ADD11C,%.6f*%%\n%%TD*%%\n",
                kViaDiameter);
  s += line;
  std::snprintf(line, sizeof line, "%%TA.AperFunction,Conductor*%%\n%%ADD12C,%.6f*%%\n%%TD*%%\n",
                kTrackWidth);
  s += line;
  s += "G04 APERTURE END LIST*\n";
  if (!l.tracks.empty()) {
    s += "D12*\n%TO.N,SIG*%\n";
    for (const Track& t : l.tracks) {
      s += XY(x0 + t.a.x, y0 + t.a.y) + "D02*\n";
      s += XY(x0 + t.b.x, y0 + t.b.y) + "D01*\n";
    }
    s += "%TD*%\n";
  }
  if (!l.pads.empty()) {
    s += "D10*\n";
    for (Pt p : l.pads) s += "%TO.P,U1,1*%\n" + XY(x0 + p.x, y0 + p.y) + "D03*\n";
    s += "%TD*%\n";
  }
  s += "D11*\n";
  for (Pt v : l.vias) s += XY(x0 + v.x, y0 + v.y) + "D03*\n";
  s += "%TO.N,GND*%\n";
  for (const Polygon& p : zone) {
    s += "G36*\n";
    s += XY(x0 + ToMm(p[0].X), y0 + ToMm(p[0].Y)) + "D02*\nG01*\n";
    for (std::size_t k = 1; k <= p.size(); ++k) {
      const IntPoint& q = p[k % p.size()];
      s += XY(x0 + ToMm(q.X), y0 + ToMm(q.Y)) + "D01*\n";
    }
    s += "G37*\n";
  }
  s += "%TD*%\nM02*\n";
  return s;
}

std::string EdgeText(const GerberBoardLayout& layout) {
  const double x0 = 100.0, y0 = -100.0 - layout.heightMm;
  const double w = layout.widthMm, h = layout.heightMm, r = kCornerRadius;
  std::string s = Header("Profile,NP", nullptr);
  char line[128];
  std::snprintf(line, sizeof line, "%%TA.AperFunction,Profile*%%\n%%ADD10C,%.6f*%%\n%%TD*%%\n",
                kEdgeLineWidth);
  s += line;
  s += "G04 APERTURE END LIST*\nD10*\n";
  // Counter-clockwise: each side, then the corner's arc about its centre
  // (I and J from the arc's start).
  struct Side {
    Pt from, to, arcEnd, centre;
  };
  const Side sides[] = {
      {{r, 0}, {w - r, 0}, {w, r}, {w - r, r}},
      {{w, r}, {w, h - r}, {w - r, h}, {w - r, h - r}},
      {{w - r, h}, {r, h}, {0, h - r}, {r, h - r}},
      {{0, h - r}, {0, r}, {r, 0}, {r, r}},
  };
  for (const Side& side : sides) {
    s += XY(x0 + side.from.x, y0 + side.from.y) + "D02*\n";
    s += XY(x0 + side.to.x, y0 + side.to.y) + "D01*\n";
    s += "G75*\nG03*\n" + XY(x0 + side.arcEnd.x, y0 + side.arcEnd.y) + "I" +
         Coordinate(side.centre.x - side.to.x) + "J" + Coordinate(side.centre.y - side.to.y) +
         "D01*\nG01*\n";
  }
  s += "M02*\n";
  return s;
}

}  // namespace

GerberBoard MakeGerberBoard(const GerberBoardLayout& layout) {
  const double margin = 5.0;
  const double pitchX = (layout.widthMm - 2 * margin) / layout.columns;
  const double pitchY = (layout.heightMm - 2 * margin) / layout.rows;
  Layer front, back;
  for (int c = 0; c < layout.columns; ++c) {
    for (int r = 0; r < layout.rows; ++r) {
      const double cx = margin + (c + 0.5) * pitchX;
      const double cy = margin + (r + 0.5) * pitchY;
      for (int side : {-1, 1}) {
        const double py = cy + side * kPadRowOffset;
        for (int i = 0; i < 8; ++i) {
          const Pt pad{cx + (i - 3.5) * kPadPitch, py};
          front.pads.push_back(pad);
          if (i == 0) front.ground.push_back(pad);
        }
        // Pad 7 to a via in the gap beside the footprint; the two vias of
        // one side joined on the back.
        const Pt via{cx + pitchX / 2, py};
        front.tracks.push_back({{cx + 3.5 * kPadPitch, py}, via});
        front.vias.push_back(via);
      }
      back.tracks.push_back(
          {{cx + pitchX / 2, cy - kPadRowOffset}, {cx + pitchX / 2, cy + kPadRowOffset}});
      // A back track under the footprint, via to via.
      const Pt left{cx - 4.5, cy}, right{cx + 4.5, cy};
      front.vias.push_back(left);
      front.vias.push_back(right);
      back.tracks.push_back({left, right});
      // A ground via between this footprint and the one above, joining the zones.
      const Pt ground{cx - pitchX / 2, cy + pitchY / 2};
      front.vias.push_back(ground);
      front.groundVias.push_back(ground);
      // The buses from the upper pad row to the lower one of the footprint above.
      if (r + 1 < layout.rows) {
        for (int i : kBusPads) {
          const double x = cx + (i - 3.5) * kPadPitch;
          front.tracks.push_back({{x, cy + kPadRowOffset}, {x, cy + pitchY - kPadRowOffset}});
        }
      }
    }
  }
  back.vias = front.vias;
  back.groundVias = front.groundVias;

  GerberBoard board;
  board.front = CopperText(front, ZoneFill(front, layout), layout, true);
  board.back = CopperText(back, ZoneFill(back, layout), layout, false);
  board.edge = EdgeText(layout);
  board.frontPads = static_cast<int>(front.pads.size() + front.vias.size());
  board.backPads = static_cast<int>(back.vias.size());
  return board;
}

}  // namespace kant
