/*
 * Keeps the step counts of a move consistent: every target change recomputes pending from
 * position, and Commit or ApplyRest moves position to the target, either wholly or short by the
 * rest.
 */
#include "machine/position_model.h"

namespace kant {

void PositionModel::SetTarget(std::int32_t x, std::int32_t y) {
  target = {x, y};
  pending = {target.x - position.x, target.y - position.y};
}

void PositionModel::AddTarget(std::int32_t dx, std::int32_t dy) {
  // Offsets the target, not the position, so relative moves add up before a Commit.
  SetTarget(target.x + dx, target.y + dy);
}

void PositionModel::Commit() {
  position = target;
  pending = {};
  rest = {};
}

void PositionModel::ApplyRest() {
  position = {target.x - rest.x, target.y - rest.y};
  pending = rest;
}

// With amount 3 and lastNegative true, d 10 gives 13, then 5 stays 5, then -4 gives -7.
std::int32_t BacklashAxis::Compensate(std::int32_t d) {
  if (d > 0 && lastNegative) {
    lastNegative = false;
    return d + amount;
  }
  if (d < 0 && !lastNegative) {
    lastNegative = true;
    return d - amount;
  }
  return d;
}

}  // namespace kant
