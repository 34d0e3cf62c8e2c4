#include "job/tool_merge.h"

#include <algorithm>
#include <numeric>

#include "common/cp437.h"
#include "ui/box_text.h"

namespace kant {

namespace {

// Slots numbered in the order of each group's first tool: group[i] is any
// label of tool i's group, equal labels sharing a slot.
std::vector<int> NumberInOrder(const std::vector<int>& group) {
  std::vector<int> slotOf(group.size(), 0);
  std::vector<int> labels;
  for (std::size_t i = 0; i < group.size(); ++i) {
    auto it = std::find(labels.begin(), labels.end(), group[i]);
    if (it == labels.end()) {
      labels.push_back(group[i]);
      it = labels.end() - 1;
    }
    slotOf[i] = static_cast<int>(it - labels.begin()) + 1;
  }
  return slotOf;
}

// Rows of at most kMessageColumns characters holding the groups: names
// joined by '+', groups separated by ", ", broken between two names.
std::vector<std::string> ListRows(const std::vector<std::vector<std::string>>& groups) {
  std::vector<std::string> pieces;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t i = 0; i < groups[g].size(); ++i) {
      std::string piece = groups[g][i];
      if (i + 1 < groups[g].size()) {
        piece += "+";
      } else if (g + 1 < groups.size()) {
        piece += ",";
      }
      pieces.push_back(piece);
    }
  }
  const auto width = static_cast<std::size_t>(kMessageColumns);
  std::vector<std::string> rows;
  std::string row;
  for (const std::string& piece : pieces) {
    const bool blank = !row.empty() && row.back() == ',';
    const std::size_t needed = row.size() + (blank ? 1 : 0) + piece.size();
    if (!row.empty() && needed > width) {
      rows.push_back(row);
      row.clear();
    }
    if (!row.empty() && row.back() == ',') row += ' ';
    row += piece.substr(0, width);
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

}  // namespace

std::vector<int> MergeNearestSizes(std::span<const double> diameters, int slots) {
  const std::size_t n = diameters.size();
  std::vector<int> group(n);
  std::iota(group.begin(), group.end(), 0);
  if (slots < 1 || n <= static_cast<std::size_t>(slots)) return NumberInOrder(group);
  // Sorted by size, neighbours in that order are the nearest sizes; merging
  // the nearest two again and again joins neighbours across the smallest
  // gaps, and stops when as many groups remain as there are slots.
  std::vector<std::size_t> bySize(n);
  std::iota(bySize.begin(), bySize.end(), 0);
  std::stable_sort(bySize.begin(), bySize.end(),
                   [&](std::size_t a, std::size_t b) { return diameters[a] < diameters[b]; });
  std::vector<std::size_t> gaps(n - 1);  // gap k lies between bySize[k] and bySize[k + 1]
  std::iota(gaps.begin(), gaps.end(), 0);
  std::stable_sort(gaps.begin(), gaps.end(), [&](std::size_t a, std::size_t b) {
    return diameters[bySize[a + 1]] - diameters[bySize[a]] <
           diameters[bySize[b + 1]] - diameters[bySize[b]];
  });
  std::vector<bool> joined(n - 1, false);
  for (std::size_t k = 0; k < n - static_cast<std::size_t>(slots); ++k) joined[gaps[k]] = true;
  int label = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && !joined[k - 1]) ++label;
    group[bySize[k]] = label;
  }
  return NumberInOrder(group);
}

std::vector<int> MergeHighestNumbers(std::span<const int> pens, int slots) {
  const std::size_t n = pens.size();
  std::vector<int> group(n);
  std::iota(group.begin(), group.end(), 0);
  if (slots < 1 || n <= static_cast<std::size_t>(slots)) return NumberInOrder(group);
  std::vector<std::size_t> byNumber(n);
  std::iota(byNumber.begin(), byNumber.end(), 0);
  std::stable_sort(byNumber.begin(), byNumber.end(),
                   [&](std::size_t a, std::size_t b) { return pens[a] < pens[b]; });
  const auto own = static_cast<std::size_t>(slots - 1);
  for (std::size_t k = 0; k < n; ++k) {
    group[byNumber[k]] = static_cast<int>(std::min(k, own));
  }
  return NumberInOrder(group);
}

bool SharesSlots(std::span<const int> slotOf) {
  std::vector<int> sorted(slotOf.begin(), slotOf.end());
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

bool AskToLoadShared(Operator& op, std::string_view heading, std::span<const std::string> names,
                     std::span<const int> slotOf) {
  std::vector<std::vector<std::string>> groups;
  const int last = slotOf.empty() ? 0 : *std::max_element(slotOf.begin(), slotOf.end());
  for (int slot = 1; slot <= last; ++slot) {
    std::vector<std::string> members;
    for (std::size_t i = 0; i < slotOf.size() && i < names.size(); ++i) {
      if (slotOf[i] == slot) members.push_back(names[i]);
    }
    if (members.size() > 1) groups.push_back(std::move(members));
  }
  // A heading row, a row saying what the list means, two rows of the list and
  // the question (or "..." where the list goes on in the next box).
  constexpr std::size_t kListRows = 2;
  const std::vector<std::string> rows = ListRows(groups);
  for (std::size_t from = 0; from < rows.size() || from == 0; from += kListRows) {
    std::string text = std::string(heading) + "|" + "je ein Werkzeug:"_cp;
    for (std::size_t r = from; r < from + kListRows && r < rows.size(); ++r) text += "|" + rows[r];
    const bool lastBox = from + kListRows >= rows.size();
    if (!lastBox) {
      if (!op.MessageBox(BoxKind::Caution, text + "|...", "~W~eiter", "~A~bbruch")) return false;
      continue;
    }
    return op.MessageBox(BoxKind::Caution, text + "|So laden?", "~L~aden", "~A~bbruch");
  }
  return false;
}

}  // namespace kant
