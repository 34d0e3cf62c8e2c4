/*
 * Lays out the common frame of the job and run pictures. Extent collects the bounding box of mm
 * points, and the Picture constructor pads it, fits it into the maximum pixel size, and opens a
 * clip group and a scene group whose transform maps mm to pixels with Y up. Callers draw in mm
 * through scene(), size marks with Px, and queue legend lines. Finish must come last and only
 * once: it closes the two groups the constructor opened, then writes the frame, title, scale bar
 * and the queued legend, and sizes the document.
 */
#include "tools/commands/svg/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace kant::svg {
namespace {

// The largest scene size in pixels; the aspect ratio is kept, so one side usually stays smaller.
constexpr double kMaxWidth = 720.0, kMaxHeight = 540.0;
constexpr double kLeft = 20.0, kTop = 44.0;  // the scene's corner in the document
constexpr double kBelow = 44.0;              // room for the scale bar
// kLegendWidth is the least width reserved for the legend column, and kLineHeight is the pixel
// step between legend lines.
constexpr double kLegendGap = 24.0, kLegendWidth = 300.0, kLineHeight = 19.0;

// A length of 1, 2 or 5 times a power of ten near a fifth of the scene.
double ScaleBarLength(double sceneMm) {
  const double target = sceneMm / 5.0;
  // Picks the largest step that fits. For example, 100 mm gives a target of 20, power 10; 50 is
  // too long and 20 fits. 37 mm gives a target of 7.4, power 1, and 5.
  const double power = std::pow(10.0, std::floor(std::log10(target)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= target) return step * power;
  }
  return power;
}

}  // namespace

void Extent::Add(double x, double y) {
  // The first point sets both corners; later points only widen the box.
  if (empty) {
    minX = maxX = x;
    minY = maxY = y;
    empty = false;
    return;
  }
  minX = std::min(minX, x);
  maxX = std::max(maxX, x);
  minY = std::min(minY, y);
  maxY = std::max(maxY, y);
}

std::string ToolColour(int tool) {
  static constexpr std::array<const char*, 15> kColours = {
      "#404040", "#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2",
      "#17becf", "#bcbd22", "#393b79", "#637939", "#843c39", "#7b4173", "#3182bd"};
  if (tool < 0) return "#000000";
  // Colours repeat every 15 tools, so tool 15 gets the colour of tool 0 and tool 16 that of tool
  // 1. Any negative number is black.
  return kColours[static_cast<std::size_t>(tool) % kColours.size()];
}

std::string ToolLabel(int tool) {
  if (tool < 0) return "tool by hand";
  char text[16];
  // Two digits at least: 3 gives "T03", 123 gives "T123".
  std::snprintf(text, sizeof text, "T%02d", tool);
  return text;
}

std::string Count(std::size_t n, const char* one, const char* many) {
  // Only exactly 1 takes the singular, so 0 gives "0 holes".
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

Picture::Picture(const Extent& scene, std::string title) : view_(scene), title_(std::move(title)) {
  // With no points at all, a 10 x 10 mm box at the origin is shown.
  if (view_.empty) {
    view_.Add(0.0, 0.0);
    view_.Add(10.0, 10.0);
  }
  // The margin is 4% of the longer side, at least 0.5 mm. A single point thus gives a 1 mm box at
  // 540 pixels per mm. For 0..100 by 0..50 mm, the margin is 4, the view is 108 x 58 mm, scale is
  // min(6.67, 9.31) = 6.67, and the scene is 720 x 387 pixels.
  const double margin =
      std::max(0.5, 0.04 * std::max(view_.maxX - view_.minX, view_.maxY - view_.minY));
  view_.minX -= margin;
  view_.minY -= margin;
  view_.maxX += margin;
  view_.maxY += margin;
  const double w = view_.maxX - view_.minX, h = view_.maxY - view_.minY;
  scale_ = std::min(kMaxWidth / w, kMaxHeight / h);
  width_ = w * scale_;
  height_ = h * scale_;
  // x px = left + (x - minX) * s; y px = top + (maxY - y) * s; nothing drawn
  // beyond the frame.
  out_.ClipRect("frame", kLeft, kTop, width_, height_);
  out_.OpenGroup({{"clip-path", "url(#frame)"}});
  out_.OpenGroup({{"id", "scene"},
                  {"transform", "translate(" + Num(kLeft - view_.minX * scale_) + ' ' +
                                    Num(kTop + view_.maxY * scale_) + ") scale(" + Num(scale_) +
                                    ' ' + Num(-scale_) + ')'}});
}

void Picture::ZeroLines() {
  const Attrs line = {{"stroke", "#b0b0ff"}, {"stroke-width", Num(Px(1.0))}};
  // Each zero line is drawn only when 0 lies inside the padded view, and then spans the whole
  // view.
  if (view_.minY <= 0.0 && view_.maxY >= 0.0) out_.Line(view_.minX, 0.0, view_.maxX, 0.0, line);
  if (view_.minX <= 0.0 && view_.maxX >= 0.0) out_.Line(0.0, view_.minY, 0.0, view_.maxY, line);
}

void Picture::ClipWindow(double clipX, double clipY) {
  // A clip window with both sides at 0 or below counts as unset and is not drawn.
  if (clipX <= 0.0 && clipY <= 0.0) return;
  out_.Rect(0.0, 0.0, clipX, clipY,
            {{"id", "clip-window"},
             {"fill", "none"},
             {"stroke", "#ff9900"},
             {"stroke-width", Num(Px(1.5))},
             {"stroke-dasharray", Num(Px(6.0)) + ' ' + Num(Px(4.0))}});
}

void Picture::Legend(Mark mark, std::string colour, std::string text) {
  legend_.push_back(Entry{mark, std::move(colour), std::move(text)});
}

std::string Picture::Finish() {
  // The scene group closes first, then the clip group, so what follows is drawn in document pixels
  // and is not clipped.
  out_.CloseGroup();
  out_.CloseGroup();
  out_.Rect(kLeft, kTop, width_, height_, {{"fill", "none"}, {"stroke", "#606060"}});
  out_.Text(kLeft, 28.0, title_, {{"font-size", "16"}, {"font-weight", "bold"}});

  // The bar's length is chosen from the padded view's width in mm and drawn at bar times scale
  // pixels.
  const double sceneMm = view_.maxX - view_.minX;
  const double bar = ScaleBarLength(sceneMm);
  const double barY = kTop + height_ + 18.0;
  out_.Line(kLeft, barY, kLeft + bar * scale_, barY,
            {{"stroke", "#000000"}, {"stroke-width", "2"}});
  out_.Text(kLeft + bar * scale_ + 8.0, barY + 4.0, Num(bar) + " mm");

  const double x = kLeft + width_ + kLegendGap;
  double y = kTop + 12.0;
  out_.OpenGroup({{"id", "legend"}});
  for (const Entry& e : legend_) {
    switch (e.mark) {
      case Mark::kNone:
        break;
      case Mark::kDot:
        // Marks sit 4 pixels above the text baseline y and take the first 24 pixels of the line;
        // notes start at x itself.
        out_.Circle(x + 8.0, y - 4.0, 5.0, {{"fill", e.colour}});
        break;
      case Mark::kRing:
        out_.Circle(x + 8.0, y - 4.0, 5.0,
                    {{"fill", "none"}, {"stroke", e.colour}, {"stroke-width", "1.5"}});
        break;
      case Mark::kLine:
        out_.Line(x, y - 4.0, x + 16.0, y - 4.0, {{"stroke", e.colour}, {"stroke-width", "3"}});
        break;
      case Mark::kDashed:
        out_.Line(x, y - 4.0, x + 16.0, y - 4.0,
                  {{"stroke", e.colour}, {"stroke-width", "1.5"}, {"stroke-dasharray", "3 2"}});
        break;
      case Mark::kCross:
        out_.Line(x + 3.0, y - 9.0, x + 13.0, y + 1.0,
                  {{"stroke", e.colour}, {"stroke-width", "2"}});
        out_.Line(x + 3.0, y + 1.0, x + 13.0, y - 9.0,
                  {{"stroke", e.colour}, {"stroke-width", "2"}});
        break;
    }
    out_.Text(e.mark == Mark::kNone ? x : x + 24.0, y, e.text);
    y += kLineHeight;
  }
  out_.CloseGroup();

  // Wide enough for the longest legend line (13-pixel sans-serif: about 7.5
  // pixels a character).
  std::size_t longest = 0;
  for (const Entry& e : legend_)
    longest = std::max(longest, e.text.size() + (e.mark == Mark::kNone ? 0 : 3));
  const double docWidth = x + std::max(kLegendWidth, 7.5 * static_cast<double>(longest) + 12.0);
  // The height is that of the scene with its scale bar, or of the legend when the legend runs
  // longer.
  const double docHeight = std::max(kTop + height_ + kBelow, y + 8.0);
  return out_.Finish(docWidth, docHeight);
}

}  // namespace kant::svg
