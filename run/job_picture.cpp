/*
 * Turns a loaded job into machine positions, figures and a pixel picture for the preview.
 * FigureJob walks the job once for extents, per-slot counts, items without a tool and travel
 * length. DrawJob calls it first, scales a PixelMap to those extents, draws the clip window's
 * edges, then walks the job again to draw holes as pixels or milled vectors as lines. Set drops
 * pixels outside the picture, so both passes may pass it any coordinates, and PixelColour maps
 * pixel values to screen colours.
 */
#include "run/job_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/numbers.h"

namespace kant {
namespace {

using vector_bits::kPenDown;
using vector_bits::kSlotMask;

// Job positions 1..count in job order; false for a job without points.
template <class Fn>
void ForEachPosition(const Job& job, Fn fn) {
  for (RecordNumber i = 1; i <= job.count; ++i) fn(i, job.store.AtPosition(i));
}

// Pixels from machine mil: the box of the job centred in the picture.
class PixelMap {
 public:
  PixelMap(const JobFigures& f, int width, int height) : width_(width), height_(height) {
    const double spanX = f.max.x - f.min.x;
    const double spanY = f.max.y - f.min.y;
    // The larger of the two axis ratios makes both spans fit; 1e-9 keeps a job of one point (span
    // 0) from a zero scale. Example: spans 3000 and 1000 mil in 61 x 21 pixels give 3000/60 = 50
    // and 1000/20 = 50 mil per pixel.
    milPerPixel_ =
        std::max({spanX / std::max(width - 1, 1), spanY / std::max(height - 1, 1), 1e-9});
    centreX_ = (f.min.x + f.max.x) / 2.0;
    centreY_ = (f.min.y + f.max.y) / 2.0;
  }
  double milPerPixel() const { return milPerPixel_; }
  int X(double mil) const {
    // The job's centre lands on pixel (width - 1) / 2: with width 61, on pixel 30.
    return static_cast<int>(std::lround((mil - centreX_) / milPerPixel_ + (width_ - 1) / 2.0));
  }
  int Y(double mil) const {
    // Pixel rows grow downwards, so Y is subtracted and larger Y lies higher.
    return static_cast<int>(std::lround((height_ - 1) / 2.0 - (mil - centreY_) / milPerPixel_));
  }

 private:
  int width_, height_;
  double milPerPixel_ = 1.0, centreX_ = 0.0, centreY_ = 0.0;
};

void Set(JobPicture& p, int x, int y, int value) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  p.pixels[static_cast<std::size_t>(y * p.width + x)] = static_cast<std::int8_t>(value);
}

// A straight line of pixels from (x0, y0) to (x1, y1), both ends included.
// Lines far outside the picture are cut to it first.
void Line(JobPicture& p, int x0, int y0, int x1, int y1, int value) {
  // Clamping bounds the number of steps the loop below takes and keeps 2 * err within an int.
  const int limit = 4 * (p.width + p.height);
  if (std::abs(x0) > limit || std::abs(x1) > limit || std::abs(y0) > limit ||
      std::abs(y1) > limit) {
    const auto clampTo = [limit](int v) { return std::clamp(v, -limit, limit); };
    x0 = clampTo(x0), x1 = clampTo(x1), y0 = clampTo(y0), y1 = clampTo(y1);
  }
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // Bresenham's error term for both axes at once; dy is kept negative so one sum serves both
  // steps.
  int err = dx + dy;
  for (;;) {
    Set(p, x0, y0, value);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

}  // namespace

MilPoint PointOnMachine(const Vector& record, const RuntimeValues& runtime) {
  return MilPoint{record.x * runtime.milPerFileUnit * runtime.scaleX + runtime.offsetXMil,
                  record.y * runtime.milPerFileUnit * runtime.scaleY + runtime.offsetYMil};
}

bool OutsideClip(const MilPoint& p, const RuntimeValues& runtime) {
  const std::int32_t x = Nearest(p.x), y = Nearest(p.y);
  return x < 0 || y < 0 || x > Nearest(runtime.clipXMil) || y > Nearest(runtime.clipYMil);
}

JobFigures FigureJob(const Job& job, const RuntimeValues& runtime, bool routing) {
  JobFigures f;
  MilPoint previous;
  bool anyPrevious = false;  // drilling: a hole with a tool before this one
  ForEachPosition(job, [&](RecordNumber i, const Vector& v) {
    const MilPoint p = PointOnMachine(v, runtime);
    if (f.empty) {
      f.min = f.max = p;
      f.empty = false;
    }
    f.min = {std::min(f.min.x, p.x), std::min(f.min.y, p.y)};
    f.max = {std::max(f.max.x, p.x), std::max(f.max.y, p.y)};
    const int slot = v.tool & kSlotMask;
    // A routed vector runs from the record before it, so the first record never cuts, and neither
    // does a pen-up one.
    const bool cuts = !routing || ((v.tool & kPenDown) != 0 && i > 1);
    if (cuts && WithoutTool(v, routing)) {
      ++f.withoutTool;
      // Returning here also skips previous, so the next hole's travel is measured from the last
      // hole with a tool; the extents above still include this hole.
      if (!routing) return;  // the run does not go there
    } else if (cuts) {
      ++f.items[static_cast<std::size_t>(slot)];
    }
    // Routing counts pen-up moves after the first record; drilling counts every hole after the
    // first worked one.
    const bool travels = routing ? i > 1 && !cuts : anyPrevious;
    if (travels) f.travelMm += std::hypot(p.x - previous.x, p.y - previous.y) * kMmPerMil;
    previous = p;
    anyPrevious = true;
  });
  return f;
}

JobPicture DrawJob(const Job& job, const RuntimeValues& runtime, bool routing, int columns,
                   int rows) {
  JobPicture picture;
  picture.width = std::max(columns, 0);
  // Two pixel rows per cell row, the upper and lower half.
  picture.height = 2 * std::max(rows, 0);
  picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), kPixelEmpty);
  const JobFigures figures = FigureJob(job, runtime, routing);
  if (figures.empty || picture.pixels.empty()) return picture;
  const PixelMap map(figures, picture.width, picture.height);
  picture.milPerPixel = map.milPerPixel();

  // The edges of the clip window, under the job.
  const int left = map.X(0.0), right = map.X(runtime.clipXMil);
  const int bottom = map.Y(0.0), top = map.Y(runtime.clipYMil);
  Line(picture, left, bottom, right, bottom, kPixelClipLimit);
  Line(picture, left, top, right, top, kPixelClipLimit);
  Line(picture, left, bottom, left, top, kPixelClipLimit);
  Line(picture, right, bottom, right, top, kPixelClipLimit);

  MilPoint previous;
  bool previousOutside = false;
  ForEachPosition(job, [&](RecordNumber i, const Vector& v) {
    const MilPoint p = PointOnMachine(v, runtime);
    const bool outside = OutsideClip(p, runtime);
    const int slot = WithoutTool(v, routing) ? kPixelWithoutTool : v.tool & kSlotMask;
    if (!routing) {
      Set(picture, map.X(p.x), map.Y(p.y), outside ? kPixelClipped : slot);
    } else if ((v.tool & kPenDown) != 0 && i > 1) {
      // A vector is drawn as clipped when either of its ends lies outside the clip window.
      Line(picture, map.X(previous.x), map.Y(previous.y), map.X(p.x), map.Y(p.y),
           outside || previousOutside ? kPixelClipped : slot);
    }
    previous = p;
    previousOutside = outside;
  });
  return picture;
}

std::uint8_t PixelColour(int pixel) {
  // Slot 0 white (its items are drawn as without a tool), then the bright
  // colours and the darker ones; slots 13 and 14 repeat the first two bright
  // ones.
  static constexpr std::uint8_t kTools[15] = {15, 14, 10, 11, 13, 9, 12, 6, 2, 3, 5, 1, 7, 14, 10};
  if (pixel >= 0 && pixel < 15) return kTools[pixel];
  // Clipped items and items without a tool share one colour.
  if (pixel == kPixelClipped || pixel == kPixelWithoutTool) return 8;
  if (pixel == kPixelClipLimit) return 4;
  return 0;
}

}  // namespace kant
