// The teach-in file: the hole positions recorded with the machine, written as
// a drill file in mil, which the drill file reader takes in mil whatever the
// coordinate setting, by its second line. Lines end with CR LF:
//
//   VELMARN TXR TEACH-IN FILE
//   1/1 mil
//   %
//   T01             a tool line whenever the tool changes (never for tool 0)
//   X1250Y40        one line per hole, mil, no blanks, no leading zeros
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job/vector_store.h"

namespace kant {

// The lines of a teach-in file for the taught positions first .. next - 1 of
// the store's order (each position's record: x, y in mil, tool = tool number).
std::vector<std::string> TeachFileLines(const VectorStore& store, RecordNumber first,
                                        RecordNumber next);

// Writes the lines to path under a temporary name beside it and renames that
// over path once every line is written and the file closed; a failed write
// leaves path as it was and no temporary behind. True when path was replaced.
bool WriteTeachFileLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace kant
