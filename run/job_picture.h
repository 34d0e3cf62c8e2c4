// The picture of a loaded job for the preview window: every hole and every
// milled vector where the machine will work it (file units times mil per
// unit times scale, plus the work offset), drawn into a grid of pixels that
// fills the picture with the job, two pixels per character cell (its upper
// and lower half). Travels are left out; the clip window's edges are drawn
// where they fall inside the picture, and what lies outside them is drawn as
// clipped. Also the figures shown beside the picture.
//
//     cell (c, r)  =  pixel (c, 2r)      upper half   (largest Y at the top)
//                     pixel (c, 2r + 1)  lower half
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "job/job.h"
#include "settings/runtime.h"

namespace kant {

// Pixel values besides the job tool slots 0..14.
inline constexpr int kPixelEmpty = -1;
inline constexpr int kPixelClipped = 15;      // a hole or vector outside the clip window
inline constexpr int kPixelClipLimit = 16;    // an edge of the clip window
inline constexpr int kPixelWithoutTool = 17;  // a hole or vector without a tool: not worked

// A point on the machine, mil, before the axis corrections.
struct MilPoint {
  double x = 0.0, y = 0.0;
};

// Where a job record lies on the machine with the current scale and offset.
MilPoint PointOnMachine(const Vector& record, const RuntimeValues& runtime);
// Outside the clip window 0..clip limit on either axis (as the runs skip it).
bool OutsideClip(const MilPoint& p, const RuntimeValues& runtime);

// The figures of the job as the next run would work it.
struct JobFigures {
  bool empty = true;                     // no point in the job
  MilPoint min, max;                     // extents on the machine, mil
  std::array<std::int32_t, 15> items{};  // holes (drilling) or milled vectors per tool slot 1..14
  std::int32_t withoutTool = 0;          // holes or vectors without a tool (slot 0): not worked
  // Drilling: from hole to hole in job order, the holes without a tool left
  // out; routing: the travels.
  double travelMm = 0.0;
};
JobFigures FigureJob(const Job& job, const RuntimeValues& runtime, bool routing);

struct JobPicture {
  int width = 0, height = 0;        // pixels; height is twice the cell rows
  std::vector<std::int8_t> pixels;  // width x height, row 0 at the top
  double milPerPixel = 1.0;
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kPixelEmpty;
    return pixels[static_cast<std::size_t>(y * width + x)];
  }
};

// Draws the job into columns x rows cells (2 x rows pixel rows), scaled
// alike on both axes so that the job's extents fill the picture, centred.
// Drilling: each hole one pixel; routing: each pen-down point a line from the
// point before it. What lies outside the clip window or has no tool is drawn
// as not worked.
JobPicture DrawJob(const Job& job, const RuntimeValues& runtime, bool routing, int columns,
                   int rows);

// The screen colour (0..15) of a pixel value: the tools told apart by bright
// colours, clipped items and those without a tool dark grey, the clip window
// red, empty black.
std::uint8_t PixelColour(int pixel);

}  // namespace kant
