// Fuzzing the Gerber reader with any text as a Gerber file, and the copper
// polygons of what it reads where the image is small enough to be quick.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "cam/copper.h"
#include "job/gerber_reader.h"
#include "tests/support/scripted_operator.h"
#include "tools/fuzz/job_checks.h"

namespace {

using namespace kant;

// Requires both coordinates to be finite and within kGerberLimitMm.
bool Fits(GerberPoint p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kGerberLimitMm &&
         std::fabs(p.y) <= kGerberLimitMm;
}

// The sweep may be at most one full turn, plus 1e-9 of slack for rounding.
bool FitsSegment(const GerberSegment& s) {
  return Fits(s.to) && Fits(s.centre) && std::isfinite(s.sweep) &&
         std::fabs(s.sweep) <= 2.0 * std::numbers::pi + 1e-9;
}

// What CopperPolygons takes for granted of an image.
void CheckImage(const GerberImage& image) {
  for (const GerberAperture& a : image.apertures) {
    if (!(a.width >= 0.0 && a.width <= kGerberLimitMm && a.height >= 0.0 &&
          a.height <= kGerberLimitMm && a.hole >= 0.0 && a.hole <= kGerberLimitMm))
      __builtin_trap();
    if (a.shape == GerberShape::Regular && (a.vertices < 3 || a.vertices > 12)) __builtin_trap();
    for (const GerberPrimitive& p : a.primitives) {
      for (double v : p.values) {
        if (!std::isfinite(v)) __builtin_trap();
      }
      // The value count must equal 2*values[0]+4; values[0] of 3 needs 10 values.
      if (p.code == 4 && (p.values.empty() || p.values.size() != 2 * p.values[0] + 4))
        __builtin_trap();
    }
  }
  for (const GerberObject& o : image.objects) {
    // Only regions may go without an aperture; every other object must index into apertures.
    if (o.kind != GerberKind::Region &&
        (o.aperture < 0 || static_cast<std::size_t>(o.aperture) >= image.apertures.size()))
      __builtin_trap();
    if (!Fits(o.at) || !FitsSegment(o.segment) || !Fits(o.contour.start)) __builtin_trap();
    for (const GerberSegment& s : o.contour.segments) {
      if (!FitsSegment(s)) __builtin_trap();
    }
  }
  std::size_t after = 0;
  for (const GerberRepeat& r : image.repeats) {
    // Repeats must be non-empty, within the objects and in order without overlap; after one ending
    // at 5, the next must start at 5 or later.
    if (r.first < after || r.end <= r.first || r.end > image.objects.size()) __builtin_trap();
    // The copy count nx*ny stays between 1 and 10000.
    if (r.nx < 1 || r.ny < 1 || r.nx * r.ny > 10000) __builtin_trap();
    after = r.end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The result is discarded; the call runs only to exercise the check on arbitrary text.
  LooksLikeGerber(text);
  ScriptedOperator op(ScriptedOperator::BoxDefault::FirstButton);  // reads to the end
  GerberImage image;
  LoadGerberText(text, image, op);
  CheckBoxTexts(op);
  CheckImage(image);
  std::size_t drawn = image.objects.size();
  for (const GerberRepeat& r : image.repeats)
    drawn += (r.end - r.first) * static_cast<std::size_t>(r.nx * r.ny - 1);
  // Polygons are built only for small images, keeping each input quick.
  if (drawn <= 200) {
    for (const Polygon& p : CopperPolygons(image)) {
      // Every polygon returned needs at least three vertices.
      if (p.size() < 3) __builtin_trap();
    }
  }
  return 0;
}
