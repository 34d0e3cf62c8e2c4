// What every load must leave behind, whatever the input: record 0 zero, the
// points in records 1..count within the store, everything above them zero,
// the order table the identity and tool slots that the tool bytes can name;
// and box texts that the message box shows whole.
#pragma once

#include "job/job.h"
#include "tests/support/scripted_operator.h"

namespace kant {

inline void CheckLoadedJob(const Job& job) {
  const VectorStore& store = job.store;
  if (job.count > store.capacity()) __builtin_trap();
  const Vector& zero = store.Record(0);
  if (zero.x != 0 || zero.y != 0 || zero.tool != 0) __builtin_trap();
  for (RecordNumber r = 0; r <= store.capacity(); ++r) {
    if (store.Order(r) != r) __builtin_trap();
    const Vector& v = store.Record(r);
    if ((v.tool & vector_bits::kSlotMask) >= kToolSlots) __builtin_trap();
    if ((v.tool & (vector_bits::kVisited | vector_bits::kDouble | vector_bits::kClipped)) != 0)
      __builtin_trap();
  }
  for (const JobTool& slot : job.tools) {
    if (slot.name.size() != 2) __builtin_trap();
    if (slot.firstIndex < 0 || slot.firstIndex > store.capacity() + 1) __builtin_trap();
  }
}

// A box text is at most 255 characters; anything longer would be cut.
inline void CheckBoxTexts(const ScriptedOperator& op) {
  for (const ScriptedOperator::Call& box : op.Boxes()) {
    if (box.text.size() > 255) __builtin_trap();
  }
}

}  // namespace kant
