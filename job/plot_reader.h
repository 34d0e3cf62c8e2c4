// The plot file reader of the routing program: HPGL plot files (*.PLT) into
// the vector store, one record per point the pen moves to (pen-up moves and
// cutting moves), arcs and circles as chords, and the job tool list, one slot
// per pen number in the order of first selection. The points are gathered per
// slot, each pen's in file order (a pen selected again goes on in its slot);
// a run of a pen's points that begins with a cut gets a travel to where the
// cut starts when it comes to follow another point. Past 14 pens the highest
// pen numbers share the last slot when the operator agrees (tool_merge.h).
#pragma once

#include <string_view>

#include "job/job.h"
#include "settings/runtime.h"
#include "settings/tools.h"
#include "ui/file_spec.h"
#include "ui/operator.h"

namespace kant {

// Reads the plot file file.Path(). Shows the wait notice while it reads and
// reports faulty commands in a box in which the operator goes on or gives up.
// The chord angle of arcs without their own is runtime.chordAngle (degrees);
// the default scaling points P1 and P2 are the corners of the clip window
// (runtime.clipXMil, clipYMil) in plotter units. Label text is skipped, never
// read as commands. Drawing commands that cannot be milled (filled rectangles
// and wedges, Bezier curves, labels, ...) are counted and, after a load that
// was not given up, named with their counts in one box of kind Hint.
// Afterwards the job holds records 1..count, gathered per slot (order table
// the identity), runtime's vector range is 1..count (0..0 for an empty job) and
// the done counter 0, also after giving up. False when the file does not
// open (the records are left as they were, the extents are reset), when the
// operator gives up (the extents are then 0), when he does not load a file
// whose pens would share slots (the job is then empty) or when the file cannot
// be read on. IP after SC keeps the user units and maps them onto the new P1
// and P2.
bool LoadPlotFile(Job& job, const FileSpec& file, const ToolTable& rows, RuntimeValues& runtime,
                  Operator& op);

// The same on the text of a plot file already in memory.
bool LoadPlotText(Job& job, std::string_view text, const ToolTable& rows, RuntimeValues& runtime,
                  Operator& op);

}  // namespace kant
