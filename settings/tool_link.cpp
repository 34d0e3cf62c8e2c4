/*
 * Job tool slots and table rows are paired by comparing their names as numbers. LinkJobTool uses
 * FindLinkedRow, and index 0 doubles as the no-match result, so row 0 and slot 0 are never
 * searched.
 */
#include "settings/tool_link.h"

#include "common/numbers.h"

namespace kant {

bool ToolNamesMatch(std::string_view a, std::string_view b) { return TextToInt(a) == TextToInt(b); }

std::uint8_t FindLinkedRow(const ToolTable& rows, std::string_view name) {
  std::uint8_t found = 0;
  // Each match overwrites found, so the last one seen, the lowest index, stays: a name matching
  // rows 9 and 3 gives 3.
  for (int k = kToolSlots - 1; k >= 1; --k) {
    if (ToolNamesMatch(rows[static_cast<std::size_t>(k)].name, name))
      found = static_cast<std::uint8_t>(k);
  }
  return found;
}

std::uint8_t FindMatchingSlot(const JobToolList& slots, std::string_view name) {
  std::uint8_t found = 0;
  for (int t = 1; t < kToolSlots; ++t) {
    if (ToolNamesMatch(slots[static_cast<std::size_t>(t)].name, name))
      found = static_cast<std::uint8_t>(t);
  }
  return found;
}

void LinkJobTool(JobTool& slot, const ToolTable& rows) {
  const std::uint8_t row = FindLinkedRow(rows, slot.name);
  slot.tableRow = row;
  if (row == 0) return;
  const ToolTableRow& r = rows[row];
  slot.values = r.values;
  slot.path = r.path;
}

}  // namespace kant
