/*
 * Builds the SVG picture of a loaded job with every point placed as the run would place it. Place
 * turns each store record into mm on the machine and applies the run's clip test in correction
 * steps. JobSvg collects the extent of records 1 to count and sets up the Picture with its zero
 * lines and clip window. It then calls DrawHoles for drilling products and DrawVectors for all
 * others. DrillToolDiameters reads hole sizes from the drill file's text, and DrawHoles looks them
 * up by the tool number that ToolNumber takes from each record's slot name.
 */
#include "tools/commands/svg/job_picture.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/numbers.h"
#include "tools/commands/svg/picture.h"

namespace kant {
namespace {

using svg::Num;

constexpr double kMmPerInch = 25.4;

// A line upper-cased, without blanks and control characters.
std::string Compact(std::string_view line) {
  std::string c;
  for (char ch : line) {
    if (static_cast<unsigned char>(ch) <= ' ') continue;
    c += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return c;
}

// A job point where the run puts it: mm on the machine, and whether the run
// leaves it out as outside the clip window (the same test as the run's, on
// the steps the correction factors give).
struct Placed {
  double x = 0.0, y = 0.0;
  bool clipped = false;
};

Placed Place(const Vector& v, const RuntimeValues& rt) {
  // File units go to mil through milPerFileUnit, then scale and offset. Steps are mil times the
  // correction factor, so the clip test compares against the clip window, also in steps. A point
  // is clipped beyond the window or below step 0 on either axis.
  const double mx = v.x * rt.milPerFileUnit * rt.scaleX + rt.offsetXMil;
  const double my = v.y * rt.milPerFileUnit * rt.scaleY + rt.offsetYMil;
  const std::int32_t sx = Nearest(mx * rt.correctionX), sy = Nearest(my * rt.correctionY);
  const std::int32_t lx = Nearest(rt.clipXMil * rt.correctionX);
  const std::int32_t ly = Nearest(rt.clipYMil * rt.correctionY);
  return Placed{mx * kMmPerMil, my * kMmPerMil, sx > lx || sx < 0 || sy > ly || sy < 0};
}

// The tool number a job slot stands for (its name, " 1" or "01"); 0 for a
// slot without a number.
int ToolNumber(const Job& job, std::uint8_t toolByte) {
  // Only the slot bits of the tool byte index job.tools. strtol skips leading blanks, so " 1" and
  // "01" both give 1, while a name not starting with a number gives 0.
  const std::string& name = job.tools[toolByte & vector_bits::kSlotMask].name;
  char* end = nullptr;
  const long n = std::strtol(name.c_str(), &end, 10);
  return end == name.c_str() ? 0 : static_cast<int>(n);
}

void DrawHoles(svg::Picture& pic, const Job& job, const RuntimeValues& rt,
               const std::map<int, double>& diameters) {
  std::map<int, std::vector<Placed>> byTool;
  std::vector<Placed> clipped;
  // Records 1 to count are the holes; record 0 is not drawn.
  for (RecordNumber i = 1; i <= job.count; ++i) {
    const Vector& v = job.store.Record(i);
    const Placed p = Place(v, rt);
    (p.clipped ? clipped : byTool[ToolNumber(job, v.tool)]).push_back(p);
  }
  const double dot = pic.Px(3.0);  // a hole of unknown size: a dot of 3 pixels
  svg::Writer& out = pic.scene();
  // The map is ordered by tool number, so groups and legend lines come out in ascending tool
  // order.
  for (const auto& [tool, holes] : byTool) {
    const auto known = diameters.find(tool);
    // A diameter stated in the file gives a true-size circle of half that diameter in mm.
    // Otherwise the hole is a dot that keeps 3 pixels on the screen at any scale.
    const double r = known != diameters.end() && known->second > 0.0 ? known->second / 2 : dot;
    out.OpenGroup(
        {{"class", "holes"}, {"data-tool", std::to_string(tool)}, {"fill", svg::ToolColour(tool)}});
    for (const Placed& p : holes) out.Circle(p.x, p.y, r);
    out.CloseGroup();
    std::string text = svg::ToolLabel(tool) + ' ';
    text += known != diameters.end()
                ? "\u2300 " + Num(std::round(known->second * 100) / 100) + " mm"
                : "size unknown";
    pic.Legend(svg::Mark::kDot, svg::ToolColour(tool),
               text + ": " + svg::Count(holes.size(), "hole", "holes"));
  }
  if (!clipped.empty()) {
    out.OpenGroup({{"class", "clipped"}, {"fill", svg::kClippedColour}});
    // Clipped holes lose their tool and are all drawn as grey dots.
    for (const Placed& p : clipped) out.Circle(p.x, p.y, dot);
    out.CloseGroup();
    pic.Legend(svg::Mark::kDot, svg::kClippedColour,
               "outside the clip window: " + svg::Count(clipped.size(), "hole", "holes"));
  }
  // The total counts the clipped holes too.
  pic.Note(svg::Count(job.count, "hole", "holes") + " in all");
}

struct Move {
  Placed from, to;
};

void DrawVectors(svg::Picture& pic, const Job& job, const RuntimeValues& rt) {
  std::map<int, std::vector<Move>> cuts;
  std::vector<Move> travels, clipped;
  double travelMm = 0.0;
  std::map<int, double> cutMm;
  // Each record i is a move from the point of record i-1 to record i, so the first move starts at
  // record 0.
  Placed from = Place(job.store.Record(0), rt);
  for (RecordNumber i = 1; i <= job.count; ++i) {
    const Vector& v = job.store.Record(i);
    const Placed to = Place(v, rt);
    // Length in mm on the machine; for example, from (0, 0) to (3, 4) gives 5.
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const bool cutting = (v.tool & vector_bits::kPenDown) != 0;
    // A cutting move with either end outside the clip window goes to the clipped group as a whole.
    // Travels are never tested for clipping.
    if (cutting && (from.clipped || to.clipped)) {
      clipped.push_back({from, to});
    } else if (cutting) {
      const int tool = ToolNumber(job, v.tool);
      cuts[tool].push_back({from, to});
      cutMm[tool] += length;
    } else {
      travels.push_back({from, to});
      travelMm += length;
    }
    from = to;
  }
  svg::Writer& out = pic.scene();
  const auto lines = [&out](const std::vector<Move>& moves) {
    for (const Move& m : moves) out.Line(m.from.x, m.from.y, m.to.x, m.to.y);
  };
  // Travels are written first so that the cuts are painted over them.
  out.OpenGroup({{"class", "travel"},
                 {"stroke", svg::kTravelColour},
                 {"stroke-width", Num(pic.Px(1.0))},
                 {"stroke-dasharray", Num(pic.Px(4.0)) + ' ' + Num(pic.Px(3.0))}});
  lines(travels);
  out.CloseGroup();
  for (const auto& [tool, moves] : cuts) {
    out.OpenGroup({{"class", "cut"},
                   {"data-tool", std::to_string(tool)},
                   {"stroke", svg::ToolColour(tool)},
                   {"stroke-width", Num(pic.Px(2.0))},
                   {"stroke-linecap", "round"}});
    lines(moves);
    out.CloseGroup();
    pic.Legend(svg::Mark::kLine, svg::ToolColour(tool),
               svg::ToolLabel(tool) + ": " + svg::Count(moves.size(), "cut", "cuts") + ", " +
                   Num(std::round(cutMm[tool] * 10) / 10) + " mm");
  }
  if (!clipped.empty()) {
    out.OpenGroup({{"class", "clipped"},
                   {"stroke", svg::kClippedColour},
                   {"stroke-width", Num(pic.Px(2.0))}});
    lines(clipped);
    out.CloseGroup();
    pic.Legend(svg::Mark::kLine, svg::kClippedColour,
               "outside the clip window: " + svg::Count(clipped.size(), "cut", "cuts"));
  }
  pic.Legend(svg::Mark::kDashed, svg::kTravelColour,
             "travel: " + svg::Count(travels.size(), "move", "moves") + ", " +
                 Num(std::round(travelMm * 10) / 10) + " mm");
}

}  // namespace

std::map<int, double> DrillToolDiameters(std::string_view fileText) {
  std::map<int, double> diameters;
  bool metric = false;
  while (!fileText.empty()) {
    // Splits the text at '\n'. A last line without one is taken whole, and the view then becomes
    // empty, which ends the loop.
    const std::size_t end = fileText.find('\n');
    const std::string c = Compact(fileText.substr(0, end));
    fileText = end == std::string_view::npos ? std::string_view() : fileText.substr(end + 1);
    // The unit lasts until the next unit line and starts as inch. The unit line itself is checked
    // before the tool test, so it applies from its own line on.
    if (c.rfind("METRIC", 0) == 0 || c.rfind("M71", 0) == 0) metric = true;
    if (c.rfind("INCH", 0) == 0 || c.rfind("M72", 0) == 0) metric = false;
    // Only lines of the form T<digit> are tool lines; those without a 'C' size, such as a bare
    // "T1" tool change, are skipped.
    if (c.size() < 2 || c[0] != 'T' || !std::isdigit(static_cast<unsigned char>(c[1]))) continue;
    const std::size_t size = c.find('C');
    if (size == std::string::npos) continue;
    const char* number = c.c_str() + size + 1;
    char* stop = nullptr;
    const double value = std::strtod(number, &stop);
    if (stop == number || value <= 0.0) continue;
    // atoi reads the digits after 'T' and stops at the first letter: "T01F00S00C0.0315" gives tool
    // 1 with 0.0315 inch = 0.8001 mm. A later definition of the same tool overwrites an earlier
    // one.
    const int tool = std::atoi(c.c_str() + 1);
    diameters[tool] = metric ? value : value * kMmPerInch;
  }
  return diameters;
}

std::string JobSvg(const Job& job, const RuntimeValues& runtime, const Product& product,
                   const std::map<int, double>& diametersMm, const std::string& title) {
  svg::Extent points;
  for (RecordNumber i = 1; i <= job.count; ++i) {
    const Placed p = Place(job.store.Record(i), runtime);
    points.Add(p.x, p.y);
  }
  // A plot job's first move starts at record 0, the work offset.
  svg::Extent scene = points;
  // The start point widens only the drawn scene. The extent notes below still use the job points
  // alone.
  if (product.routing() && job.count > 0) {
    const Placed start = Place(job.store.Record(0), runtime);
    scene.Add(start.x, start.y);
  }
  svg::Picture pic(scene, title);
  pic.ZeroLines();
  // The clip window is kept in mil in the runtime values and converted to mm here.
  pic.ClipWindow(runtime.clipXMil * kMmPerMil, runtime.clipYMil * kMmPerMil);
  if (product.drilling()) {
    DrawHoles(pic, job, runtime, diametersMm);
  } else {
    DrawVectors(pic, job, runtime);
  }
  if (!points.empty) {
    pic.Note("extent X " + Num(std::round(points.minX * 100) / 100) + " .. " +
             Num(std::round(points.maxX * 100) / 100) + " mm");
    pic.Note("extent Y " + Num(std::round(points.minY * 100) / 100) + " .. " +
             Num(std::round(points.maxY * 100) / 100) + " mm");
  } else {
    pic.Note("no points");
  }
  return pic.Finish();
}

}  // namespace kant
