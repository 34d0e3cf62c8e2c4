// Small helpers of the prep tests: the wait notices a scripted operator saw,
// and jobs built from lists of holes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "job/job.h"
#include "tests/support/scripted_operator.h"

namespace kant::prep_test {

// The wait notices shown (line 1 in text, line 2 in button1).
inline std::vector<ScriptedOperator::Call> Notices(const ScriptedOperator& op) {
  return op.Notices();
}

inline int CloseCount(const ScriptedOperator& op) {
  int n = 0;
  for (const auto& c : op.calls) n += c.what == ScriptedOperator::CallKind::CloseNotice;
  return n;
}

// Whether a wait notice is still on screen after the calls so far.
inline bool NoticeOpen(const ScriptedOperator& op) { return op.NoticeOpen(); }

struct Hole {
  std::int32_t x, y;
  std::uint8_t tool = 0;
};

// Store budget for a given capacity (the capacity rule run backwards).
inline std::int64_t BudgetFor(int capacity) {
  return (static_cast<std::int64_t>(capacity) + 1) * 13 + 12000;
}

// A job whose records 1..n are the holes in file order; slots name the taken
// tool slots 1, 2, ... with their first positions.
inline std::unique_ptr<Job> MakeJob(const std::vector<Hole>& holes,
                                    const std::vector<RecordNumber>& firstIndices = {},
                                    int capacity = 16000) {
  auto job = std::make_unique<Job>();
  job->store.SizeVectorStore(BudgetFor(capacity));
  job->store.AllocateVectorStore();
  RecordNumber r = 0;
  job->extents = {2000000.0, 2000000.0, 0.0, 0.0};
  for (const Hole& h : holes) {
    job->store.SetRecord(++r, Vector{h.x, h.y, h.tool});
    job->extents.minX = std::min<double>(job->extents.minX, h.x);
    job->extents.minY = std::min<double>(job->extents.minY, h.y);
    job->extents.maxX = std::max<double>(job->extents.maxX, h.x);
    job->extents.maxY = std::max<double>(job->extents.maxY, h.y);
  }
  job->count = r;
  for (std::size_t k = 0; k < firstIndices.size(); ++k) {
    JobTool& slot = job->tools[k + 1];
    slot.name = (k + 1 < 10 ? "0" : "") + std::to_string(k + 1);
    slot.firstIndex = firstIndices[k];
    slot.slotNumber = static_cast<std::uint8_t>(k + 1);
  }
  return job;
}

// The holes of positions 1..count in job order.
inline std::vector<std::pair<std::int32_t, std::int32_t>> Ordered(const Job& job) {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (int p = 1; p <= job.count; ++p) {
    const Vector& v = job.store.Record(job.store.Order(p));
    out.emplace_back(v.x, v.y);
  }
  return out;
}

// Order entries 1..count.
inline std::vector<RecordNumber> OrderEntries(const Job& job) {
  std::vector<RecordNumber> out;
  for (int p = 1; p <= job.count; ++p) out.push_back(job.store.Order(p));
  return out;
}

inline bool AnyVisitedMark(const Job& job) {
  for (int r = 0; r <= job.store.capacity(); ++r) {
    if (job.store.Record(r).tool & vector_bits::kVisited) return true;
  }
  return false;
}

// A pseudo-random job of n holes on a board of 10 x 8 inches in 1/10 mil,
// with holes snapped to a 25 mil grid so that rows form.
inline std::vector<Hole> RandomHoles(int n, std::uint32_t seed, int slots = 1) {
  std::vector<Hole> holes;
  std::uint32_t s = seed;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  };
  for (int i = 0; i < n; ++i) {
    const auto x = static_cast<std::int32_t>(next() % 400) * 250;
    const auto y = static_cast<std::int32_t>(next() % 320) * 250;
    holes.push_back({x, y, static_cast<std::uint8_t>(1 + i * slots / n)});
  }
  return holes;
}

}  // namespace kant::prep_test
