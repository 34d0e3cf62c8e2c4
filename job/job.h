// The loaded job: the vector store with its point count and extents, and the
// job tool list that the readers fill from the job file's tool selections.
#pragma once

#include <algorithm>
#include <cstdint>

#include "job/vector_store.h"
#include "settings/tools.h"

namespace kant {

// Smallest and largest X and Y of the job, in file units.
struct JobExtents {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

struct Job {
  VectorStore store;
  RecordNumber count = 0;  // job count: the points are records 1..count
  JobExtents extents;
  JobToolList tools;           // slots 0..14; slot k is tool-byte value k
  std::int32_t doneCount = 0;  // items finished by the last run, modulo 99999
};

// The points at job positions first..last that have no tool (WithoutTool).
inline std::int32_t CountWithoutTool(const Job& job, std::int32_t first, std::int32_t last,
                                     bool routing) {
  std::int32_t n = 0;
  for (std::int32_t i = std::max(first, 1); i <= last && i <= job.count; ++i) {
    if (WithoutTool(job.store.AtPosition(i), routing)) ++n;
  }
  return n;
}

}  // namespace kant
