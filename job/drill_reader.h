// The drill file reader of the drilling program: Excellon drill files
// (*.NCD) into the vector store, one record per hole, and the job tool list,
// one slot per tool number of the file (tools from 100 on get a two-character
// name of their own after loading). Past 14 tools the nearest sizes share
// slots when the operator agrees (tool_merge.h); else nothing is loaded.
// Integers whose digits the header states (METRIC,000.000 or a format
// comment: FILE_FORMAT=3:3, FORMAT={3:3/...}, Format : 3.3 / ...) are
// converted from the file's unit as decimals are, and so are those of a
// metric file that states none, in the Excellon default for millimetres,
// 000.000 (with a notice); other integers (a file without a unit, as written
// for the programs' own unit) are taken in the coordinate unit. Integers are
// padded on the right when the header declares LZ or, when it declares
// neither LZ nor TZ, when the numbers' lengths show that trailing zeros were
// left out.
// Decimals are converted from the file's unit (METRIC/M71, INCH/M72, inch
// when none) into the coordinate unit. A teach-in file (its second line
// "1/1 mil") has its integers in mil, which are converted into the coordinate
// unit too. Rout paths and G85 slots are skipped and counted.
#pragma once

#include <string_view>

#include "job/job.h"
#include "settings/runtime.h"
#include "settings/tools.h"
#include "ui/file_spec.h"
#include "ui/operator.h"

namespace kant {

// Reads the drill file file.Path(). Shows the wait notice while it reads and
// reports every faulty line in a box in which the operator goes on or gives
// up; asks once whether to go on when integer coordinates of an inch file
// without stated digits are read in a mm coordinate setting; after loading,
// hint boxes say that a teach-in file was read in mil when the coordinate
// setting is another unit, that a metric file's integers were read as
// 000.000, how integers were read when nothing stated their zeros (unless
// they plainly left out leading ones), that the file ended without its end
// mark M30, and count the lines skipped as rout paths or slots and the holes
// without a tool. A store filled exactly is no fault; a hole more is "Zu viele
// Bohrungen". On success the job holds the holes (records 1..count, each
// tool's holes together in file order, the tools in the order of their first
// selection; order table the identity), runtime's vector range is 1..count
// and the done counter 0. False when the file does not open (the job is left
// as it was), has no start mark, or the operator gives up (then the job count
// is 0, the extents are zero, every slot is free and the vector range is left
// as it was).
bool LoadDrillFile(Job& job, const FileSpec& file, const ToolTable& rows, RuntimeValues& runtime,
                   Operator& op);

// The same on the text of a drill file already in memory.
bool LoadDrillText(Job& job, std::string_view text, const ToolTable& rows, RuntimeValues& runtime,
                   Operator& op);

}  // namespace kant
