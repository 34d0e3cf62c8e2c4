// The frame of the pictures of jobs and runs: a scene in mm, Y up as on the
// machine (X to the right, Y away from the home corner), fitted into at most
// 720 x 540 pixels, with a title above it, a scale bar below it and a legend
// to its right. Elements written to scene() take mm; the frame turns them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/commands/svg/svg_writer.h"

namespace kant::svg {

// The smallest box around the points added.
struct Extent {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  bool empty = true;
  void Add(double x, double y);
};

// How a legend line is marked.
enum class Mark { kNone, kDot, kRing, kLine, kDashed, kCross };

// The colour of a tool (by its number: 1..14, 0 the test pin or no tool, -1
// a tool put in by hand), the same in the pictures of a job and of its run.
std::string ToolColour(int tool);
// "T01", or "tool by hand" for -1.
std::string ToolLabel(int tool);
// "1 hole", "2 holes".
std::string Count(std::size_t n, const char* one, const char* many);

// Grey of moves that do not cut and points outside the clip window; red of
// errors.
inline constexpr const char* kTravelColour = "#a0a0a0";
inline constexpr const char* kClippedColour = "#c8c8c8";
inline constexpr const char* kErrorColour = "#e00000";

class Picture {
 public:
  Picture(const Extent& scene, std::string title);

  Writer& scene() { return out_; }
  // A length of so many pixels, in mm of the scene (for line widths and marks
  // that keep their size on the screen).
  double Px(double pixels) const { return pixels / scale_; }
  // The scene's pixels per mm.
  double scale() const { return scale_; }

  // The machine's zero lines (X = 0 and Y = 0, the home corner) where they
  // cross the scene, and the clip window from the corner to (clipX, clipY)
  // mm when it is set.
  void ZeroLines();
  void ClipWindow(double clipX, double clipY);

  void Legend(Mark mark, std::string colour, std::string text);
  void Note(std::string text) { Legend(Mark::kNone, "", std::move(text)); }

  std::string Finish();

 private:
  struct Entry {
    Mark mark;
    std::string colour, text;
  };
  Extent view_;
  std::string title_;
  double scale_ = 1.0;
  double width_ = 0.0, height_ = 0.0;  // of the scene, pixels
  std::vector<Entry> legend_;
  Writer out_;
};

}  // namespace kant::svg
