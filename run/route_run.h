// The routing run: mills the points of the run range in job order, one tool
// block after the other. Before each block it makes the block's tool current
// (from the magazine, or by asking the operator), then mills the block once
// per pass of that tool, each pass deeper (pass p of n at p/n of the tool's
// depth). A point with the pen-down bit ends a milling vector that starts at
// the point before it; any other point ends a travel.
//
//   job order:   1   2   3   4   5   6   7   8        run range 2 .. 7
//   tool bits:   1   1   1   2   2   3   3   3
//   blocks:        [2 3] [4   5] [6   7]              tool 1, tool 2, tool 3
//
// It leaves the resume point, the done counter, the tool in the collet and
// the tool paths for the next run.
#pragma once

#include <cstdint>
#include <vector>

#include "job/job.h"
#include "run/run_context.h"

namespace kant {

// The points of one tool within the run range: job positions start to next - 1.
struct ToolBlock {
  int tool = 0;            // job tool slot 0..14, from the block's first point
  std::int32_t start = 0;  // first position of the block
  std::int32_t next = 0;   // position after the block's last point
  bool operator==(const ToolBlock&) const = default;
};

// Splits the run range first..last into the tool blocks that the run works.
// A block takes the tool t of its first point and ends before the first
// position (firstIndex) of a later tool: the nearest one beyond the block's
// start among tools t + 1 to 14, so a tool slot without points of its own
// (firstIndex 0, or past the job after a sort) never stretches the block
// over another tool's points, and a block always moves forward. Without such
// a tool, and always for tool 14, the block reaches the end of the range.
// Empty when first > last.
std::vector<ToolBlock> ToolBlocks(const Job& job, std::int32_t first, std::int32_t last);

// With the automatic tool changer: every tool is checked at the sensor when it
// goes back; a completed run rings the bell and ends with the test pin in the
// collet.
void RouteRun(RunContext& c);

// With manual tool changes: the operator takes the tool out, puts the next one
// in and confirms the spindle start of every block; a completed run rings the
// bell and leaves the last tool in the collet.
void RouteRunManual(RunContext& c);

}  // namespace kant
