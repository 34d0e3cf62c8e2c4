/*
 * Draws a simulated run's record as an SVG picture. An extent in mm is first fitted around every
 * hole, both ends of each stretch and each error point. Then the milled stretches are drawn
 * grouped by depth class, the holes as rings grouped by tool, and the errors as crosses. Later
 * layers sit on top, and each group adds its legend line as it is drawn. Notes with the record's
 * totals and end state follow, and Picture::Finish returns the text. DepthClasses sorts and
 * dedupes the stretch depths once, so each stretch's class index and each class label come from
 * the same bounds.
 */
#include "tools/commands/svg/run_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "common/numbers.h"
#include "tools/commands/svg/picture.h"

namespace kant {
namespace {

using svg::Num;

// Every coordinate and depth in the record is in steps and passes through here before drawing or
// printing.
double Mm(std::int32_t steps) { return steps * kMmPerMil; }
// Steps as mm with two decimals.
std::string MmText(std::int32_t steps) { return Num(std::round(Mm(steps) * 100) / 100); }

// Shallow to deep: light green to dark violet.
constexpr std::array<const char*, 7> kDepthColours = {"#a0da39", "#4ac16d", "#1fa187", "#277f8e",
                                                      "#365c8d", "#46327e", "#440154"};

// The depths of the stretches in at most seven classes: each depth its own
// when there are no more, else equal ranges between the shallowest and the
// deepest.
struct DepthClasses {
  // Leaves depths strictly ascending; with no stretches lo and hi stay 0, and Of and Label are
  // then never reached because count() is 0.
  explicit DepthClasses(const std::vector<SimStretch>& stretches) {
    for (const SimStretch& s : stretches) depths.push_back(s.depth);
    std::sort(depths.begin(), depths.end());
    depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
    if (!depths.empty()) {
      lo = depths.front();
      hi = depths.back();
    }
  }
  // The number of classes, capped at the seven colours.
  int count() const { return static_cast<int>(std::min(depths.size(), kDepthColours.size())); }
  // True only with more than seven distinct depths; then classes are equal ranges instead of
  // single depths.
  bool ranges() const { return depths.size() > kDepthColours.size(); }
  int Of(std::int32_t depth) const {
    if (!ranges()) {
      // Every stretch depth is in depths, so lower_bound gives its exact index in 0..count()-1.
      return static_cast<int>(std::lower_bound(depths.begin(), depths.end(), depth) -
                              depths.begin());
    }
    const int n = count();
    // Splits lo..hi into n equal slices of (hi-lo+1)/n; with lo 0, hi 99 and n 7, depth 50 gives
    // 50*7/100 = 3.5, class 3, and hi gives 693/100, class 6; the clamp keeps any depth in 0..n-1.
    const int k = static_cast<int>(static_cast<double>(depth - lo) * n / (hi - lo + 1));
    return std::clamp(k, 0, n - 1);
  }
  std::string Label(int k) const {
    if (!ranges()) return "depth " + MmText(depths[static_cast<std::size_t>(k)]) + " mm";
    const int n = count();
    // Class k covers ceil(a) .. ceil(b)-1, matching Of's truncation; with lo 0, hi 99, n 7 and k 3
    // that is 43 .. 57, and Of puts 42 in class 2 and 58 in class 4.
    const double a = lo + static_cast<double>(hi - lo + 1) * k / n;
    const double b = lo + static_cast<double>(hi - lo + 1) * (k + 1) / n;
    return "depth " + MmText(static_cast<std::int32_t>(std::ceil(a))) + " .. " +
           MmText(static_cast<std::int32_t>(std::ceil(b)) - 1) + " mm";
  }
  std::vector<std::int32_t> depths;
  std::int32_t lo = 0, hi = 0;
};

}  // namespace

std::string RunSvg(const SimRecord& record, const std::string& title) {
  svg::Extent extent;
  for (const SimHole& h : record.holes) extent.Add(Mm(h.x), Mm(h.y));
  for (const SimStretch& s : record.stretches) {
    extent.Add(Mm(s.x0), Mm(s.y0));
    extent.Add(Mm(s.x1), Mm(s.y1));
  }
  for (const SimError& e : record.errors) extent.Add(Mm(e.at.x), Mm(e.at.y));

  svg::Picture pic(extent, title);
  svg::Writer& out = pic.scene();
  pic.ZeroLines();

  // Stretches by depth class, deepest last (on top).
  const DepthClasses classes(record.stretches);
  // One bucket per class; Of never returns an index outside them.
  std::vector<std::vector<const SimStretch*>> byClass(static_cast<std::size_t>(classes.count()));
  for (const SimStretch& s : record.stretches) {
    byClass[static_cast<std::size_t>(classes.Of(s.depth))].push_back(&s);
  }
  // Ascending class index means deeper classes are written later and so drawn over shallower ones.
  for (int k = 0; k < classes.count(); ++k) {
    const auto& members = byClass[static_cast<std::size_t>(k)];
    const char* colour = kDepthColours[static_cast<std::size_t>(k)];
    out.OpenGroup({{"class", "stretches"},
                   {"data-depth", classes.Label(k)},
                   {"stroke", colour},
                   {"stroke-width", Num(pic.Px(2.0))},
                   {"stroke-linecap", "round"}});
    for (const SimStretch* s : members) out.Line(Mm(s->x0), Mm(s->y0), Mm(s->x1), Mm(s->y1));
    out.CloseGroup();
    pic.Legend(svg::Mark::kLine, colour,
               classes.Label(k) + ": " + svg::Count(members.size(), "stretch", "stretches"));
  }

  // Holes per tool: rings, so that holes drilled twice and milled paths
  // beneath stay visible.
  std::map<int, std::vector<const SimHole*>> byTool;
  // The map orders the groups and their legend lines by ascending tool number.
  for (const SimHole& h : record.holes) byTool[h.tool].push_back(&h);
  for (const auto& [tool, holes] : byTool) {
    out.OpenGroup({{"class", "holes"},
                   {"data-tool", std::to_string(tool)},
                   {"fill", "none"},
                   {"stroke", svg::ToolColour(tool)},
                   {"stroke-width", Num(pic.Px(1.5))}});
    for (const SimHole* h : holes) out.Circle(Mm(h->x), Mm(h->y), pic.Px(3.5));
    out.CloseGroup();
    // Each tool's list holds at least one hole, because entries only come from push_back, so both
    // iterators point at a hole.
    const auto [shallow, deep] =
        std::minmax_element(holes.begin(), holes.end(),
                            [](const SimHole* a, const SimHole* b) { return a->depth < b->depth; });
    std::string depth = "depth " + MmText((*shallow)->depth);
    // A single depth is printed when all of a tool's holes have the same depth.
    if ((*deep)->depth != (*shallow)->depth) depth += " .. " + MmText((*deep)->depth);
    pic.Legend(svg::Mark::kRing, svg::ToolColour(tool),
               svg::ToolLabel(tool) + ": " + svg::Count(holes.size(), "hole", "holes") + ", " +
                   depth + " mm");
  }

  // Errors: a red cross each, above everything else.
  if (!record.errors.empty()) {
    // Half the length of each diagonal; each cross spans 2*arm across.
    const double arm = pic.Px(7.0);
    out.OpenGroup(
        {{"class", "errors"}, {"stroke", svg::kErrorColour}, {"stroke-width", Num(pic.Px(2.5))}});
    for (const SimError& e : record.errors) {
      const double x = Mm(e.at.x), y = Mm(e.at.y);
      out.Line(x - arm, y - arm, x + arm, y + arm);
      out.Line(x - arm, y + arm, x + arm, y - arm);
    }
    out.CloseGroup();
    // One legend line per kind of error: where the first was, and how many.
    std::map<std::string, std::vector<const SimError*>> byKind;
    // Keyed by the kind's text, so legend lines come out sorted by that text, and "first" is the
    // earliest such error in record order.
    for (const SimError& e : record.errors) byKind[ToText(e.kind)].push_back(&e);
    for (const auto& [text, errors] : byKind) {
      const SimError& first = *errors.front();
      std::string line = text + " at " + MmText(first.at.x) + ", " + MmText(first.at.y) + " mm";
      // Three errors of one kind read "... mm and 2 more".
      if (errors.size() > 1) line += " and " + std::to_string(errors.size() - 1) + " more";
      pic.Legend(svg::Mark::kCross, svg::kErrorColour, line);
    }
  }

  pic.Note(std::to_string(record.bytes) + " bytes, " +
           svg::Count(record.holes.size(), "hole", "holes") + ", " +
           svg::Count(record.stretches.size(), "stretch", "stretches"));
  pic.Note(svg::Count(record.errors.size(), "error", "errors") + ", " +
           svg::Count(record.hands, "tool change by hand", "tool changes by hand"));
  pic.Note("at the end: " +
           (record.collet < 0 ? std::string("no tool or one put in by hand")
                              : svg::ToolLabel(record.collet)) +
           " in the collet, spindle " +
           (record.spindle == 0 ? std::string("off") : std::to_string(record.spindle) + " 1/min") +
           ", motion " + (record.enable ? "enabled" : "disabled"));
  // The note appears only when at least one axis lost steps.
  if (record.lost.x != 0 || record.lost.y != 0 || record.lost.z != 0) {
    pic.Note("steps lost against the stops: X " + std::to_string(record.lost.x) + ", Y " +
             std::to_string(record.lost.y) + ", Z " + std::to_string(record.lost.z));
  }
  return pic.Finish();
}

}  // namespace kant
