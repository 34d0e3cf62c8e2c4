// How a job tool finds its tool-table row: tool names are compared by their
// numeric value, so "3", "03" and " 3" are the same tool, and every name that
// is not a number (the free mark "--" among them) counts as 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/tools.h"

namespace kant {

// True when the two tool names have the same numeric value.
bool ToolNamesMatch(std::string_view a, std::string_view b);

// The row 1..14 whose name matches name; rows are searched from 14 down to 1
// and the lowest matching row wins. 0 when no row matches.
std::uint8_t FindLinkedRow(const ToolTable& rows, std::string_view name);

// The job slot 1..14 whose name matches name; slots are scanned from 1 to 14
// and the last match (the highest slot) wins. 0 when no slot matches.
std::uint8_t FindMatchingSlot(const JobToolList& slots, std::string_view name);

// Links the slot to the row matching its name: copies that row's working
// values and path into it and sets tableRow. Without a matching row the slot
// keeps its values and tableRow becomes 0.
void LinkJobTool(JobTool& slot, const ToolTable& rows);

}  // namespace kant
