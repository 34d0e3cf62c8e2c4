/*
 * Reorders one tool's range of positions along a short open path through its distinct hole places.
 * Holes are sorted by place and record, each place becomes one path point, and the path's places
 * are expanded back into their holes. Prepare and Finish do nothing and return Ok.
 */
#include "prep/shortest_path.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "prep/open_path.h"

namespace kant {

OptimiserStatus ShortestPathOptimiser::Prepare(Job&, std::int32_t) { return OptimiserStatus::Ok; }

OptimiserStatus ShortestPathOptimiser::Finish(Job&) { return OptimiserStatus::Ok; }

void ShortestPathOptimiser::OptimiseRange(Job& job, int lo, int hi) {
  // Fewer than two positions, or a range beyond the job, leave the order as it is.
  if (lo < 1 || hi <= lo || hi > job.count) return;
  struct Hole {
    std::int64_t x, y;
    RecordNumber record;
  };
  std::vector<Hole> holes;
  holes.reserve(static_cast<std::size_t>(hi - lo + 1));
  for (int p = lo; p <= hi; ++p) {
    const RecordNumber record = job.store.Order(p);
    const Vector& v = job.store.Record(record);
    holes.push_back({v.x, v.y, record});
  }
  // Holes at one place become one point of the path.
  std::sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) {
    return std::tie(a.x, a.y, a.record) < std::tie(b.x, b.y, b.record);
  });
  std::vector<PlanePoint> places;
  std::vector<std::size_t> firstHole;  // place i: holes firstHole[i] .. firstHole[i + 1] - 1
  for (std::size_t h = 0; h < holes.size(); ++h) {
    // After the sort, equal places are neighbours, so comparing with the last place finds every
    // repeat.
    if (places.empty() || places.back().x != holes[h].x || places.back().y != holes[h].y) {
      places.push_back({holes[h].x, holes[h].y});
      firstHole.push_back(h);
    }
  }
  firstHole.push_back(holes.size());

  // The first range starts at the file origin.
  PlanePoint start{0, 0};
  if (lo > 1) {
    const Vector& before = job.store.AtPosition(lo - 1);
    start = {before.x, before.y};
  }
  std::vector<RecordNumber> entries;
  entries.reserve(holes.size());
  // Each place index expands into all of its holes, in record order.
  for (int place : ShortOpenPath(places, start)) {
    for (std::size_t h = firstHole[place]; h < firstHole[place + 1]; ++h) {
      entries.push_back(holes[h].record);
    }
  }
  if (entries.size() != holes.size()) return;  // the range keeps its order rather than lose a hole
  for (std::size_t i = 0; i < entries.size(); ++i) {
    job.store.SetOrder(lo + static_cast<int>(i), entries[i]);
  }
}

}  // namespace kant
