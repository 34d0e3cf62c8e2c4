// The tool table rows and the job tool list. Both programs use one record
// shape; the drilling program uses extraStroke and feed, the routing program
// depth, iterations, feedXY and feedZ.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kant {

inline constexpr int kToolSlots = 15;  // 0 .. 14
inline constexpr const char* kFreeToolName = "--";

struct ToolValues {
  // routing
  double depth = 0.0;           // mm
  std::uint8_t iterations = 1;  // passes
  std::uint16_t feedXY = 50;    // mm/min
  std::uint16_t feedZ = 50;     // mm/min
  // drilling
  double extraStroke = 0.0;  // mm beyond the board thickness
  std::uint16_t feed = 0;    // mm/min
  // both
  std::int32_t spindle = 0;  // 1/min
};

struct ToolTableRow {
  std::string name = kFreeToolName;  // tool number as text, "--" free
  ToolValues values;
  double path = 0.0;  // mm routed with this tool
  // Drilling: the diameter (mm) of the drill in this magazine place; 0 when
  // the table gives none (tables written before the column, or a place left
  // without). A property of the place, not a working value: the job's tools
  // never carry it back into the table.
  double diameter = 0.0;
};

struct JobTool {
  std::string name = kFreeToolName;
  std::int32_t firstIndex = 0;  // job position of the first point of this slot
  double path = 0.0;            // mm, when no row is linked
  ToolValues values;
  std::uint8_t tableRow = 0;  // linked row 1..14, 0 none
  std::uint8_t slotNumber = 0;
};

using ToolTable = std::array<ToolTableRow, kToolSlots>;
using JobToolList = std::array<JobTool, kToolSlots>;

// True when some place 1..14 of the table gives its drill's diameter.
inline bool TableGivesDiameters(const ToolTable& rows) {
  for (std::size_t k = 1; k < rows.size(); ++k) {
    if (rows[k].diameter > 0.0) return true;
  }
  return false;
}

// The tool-table row a job slot is linked to, or null.
inline const ToolTableRow* LinkedRow(const JobTool& slot, const ToolTable& rows) {
  if (slot.tableRow == 0 || slot.tableRow >= rows.size()) return nullptr;
  return &rows[slot.tableRow];
}

// The path (mm) of a job slot: the linked row's when the slot has one, else
// its own. The work done with the slot's tool adds to it.
inline double& ToolPath(JobTool& slot, ToolTable& rows) {
  if (slot.tableRow == 0 || slot.tableRow >= rows.size()) return slot.path;
  return rows[slot.tableRow].path;
}
inline double ToolPath(const JobTool& slot, const ToolTable& rows) {
  const ToolTableRow* row = LinkedRow(slot, rows);
  return row != nullptr ? row->path : slot.path;
}

}  // namespace kant
