// The tool table file: 19 heading lines and 14 fixed-width rows, read into
// the ToolTable and written back with the values of the job's tools.
#pragma once

#include <string>

#include "common/product.h"
#include "settings/config_file.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "settings/tools.h"
#include "ui/file_spec.h"
#include "ui/operator.h"

namespace kant {

inline constexpr int kToolHeadingLines = 19;

// Reads rows 1 to 14. initial clears the job tool list and sets row 0 and
// slot 0 to the values for points without a tool; otherwise every row's
// values go into the job slot of the same tool number. False when the file
// cannot be opened, a value cannot be read or the file ends before row 14
// (the rows before it keep their new values).
bool ReadToolTable(const FileSpec& file, bool initial, const Product& product, ToolTable& rows,
                   JobToolList& slots);

// Writes the 19 heading lines of templ, then rows 1 to 14, each first taking
// the values of the job slot of the same tool number. The target is replaced
// only by a completely written file.
bool WriteToolTable(const FileSpec& templ, const FileSpec& target, const Product& product,
                    ToolTable& rows, const JobToolList& slots);

// One row as written, e.g. "07 0.8 0060 50000" (drilling) or
// "03 01.5 02 0800  0150 30000" (routing).
std::string ToolRowLine(const Product& product, const ToolTableRow& row);

// Reads toolFile (initial); on failure asks for another file until one reads
// or the operator gives up.
StartLoad LoadToolTableAtStart(Operator& op, const Product& product, FileSpec& toolFile,
                               ToolTable& rows, JobToolList& slots);

// The operator chooses a tool table to read into the rows and the matching
// job slots. A failed read may be retried with another file or abandoned; the
// rows then keep what the failed read left in them. Returns true.
bool LoadToolTable(Operator& op, const Product& product, FileSpec& toolFile, ToolTable& rows,
                   JobToolList& slots);

// Asks, lets the operator choose the target (toolFile is updated) and saves
// the table there with a backup. True when the file was written.
bool SaveToolTable(Operator& op, const Product& product, FileSpec& toolFile, ToolTable& rows,
                   const JobToolList& slots);

// Makes job slot t the current tool: bounds the routing slot's values (and
// stores them back), then sets the current feeds, passes, pass and full depth
// in runtime. Uses runtime's maximum feeds and Z surface and the board
// thickness platte (mm).
void ApplyToolData(const Product& product, JobTool& slot, double platte, RuntimeValues& runtime);

}  // namespace kant
