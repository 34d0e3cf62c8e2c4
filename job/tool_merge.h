// More tools in a job file than the job tool list has slots (14): tools then
// share slots, and the operator decides whether the file is loaded so. Both
// readers gather their file's tools first, then ask here which slot each one
// goes into; no hole or cut is ever left without a tool.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "settings/tools.h"
#include "ui/operator.h"

namespace kant {

inline constexpr int kJobToolSlots = kToolSlots - 1;  // 14

// The slot (1..slots) of each tool of a file, given in the order the file
// first selected them; slots are numbered in the order of their first tool.
// With no more tools than slots every tool keeps a slot of its own.

// Drill sizes: the two nearest diameters share a slot, again and again (a
// size joins the group of its nearest neighbour), until `slots` remain. Equal
// gaps merge the smaller sizes first.
std::vector<int> MergeNearestSizes(std::span<const double> diameters, int slots = kJobToolSlots);

// Pen numbers: the lowest slots - 1 pen numbers keep a slot of their own, and
// every higher pen shares the last slot.
std::vector<int> MergeHighestNumbers(std::span<const int> pens, int slots = kJobToolSlots);

// True when some slot takes more than one tool.
bool SharesSlots(std::span<const int> slotOf);

// Tells the operator which tools would share a slot and asks whether the file
// is loaded so: heading names what the file has too many of ("Mehr als 14
// Tools" ...). A list too long for one box goes on over further boxes
// ("~W~eiter"); the last asks "~L~aden" or "~A~bbruch". True to load.
bool AskToLoadShared(Operator& op, std::string_view heading, std::span<const std::string> names,
                     std::span<const int> slotOf);

}  // namespace kant
