// Where the machine is in X and Y, counted in steps: the target of the current
// move, what is still to travel, the position reached and the rest of a move
// that was stopped.
#pragma once

#include <cstdint>

namespace kant {

struct StepXY {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const StepXY&, const StepXY&) = default;
};

struct PositionModel {
  StepXY target;    // T: where the current move goes
  StepXY pending;   // D: T - P, still to travel
  StepXY position;  // P: where the machine is
  StepXY rest;      // R: the unexecuted part of the last move

  // T := (x, y); D := T - P.
  void SetTarget(std::int32_t x, std::int32_t y);
  void AddTarget(std::int32_t dx, std::int32_t dy);
  // P := T; D := R := 0.
  void Commit();
  // P := T - R; D := R: a repeated move goes on where the stopped one ended.
  void ApplyRest();
  void Clear() { *this = PositionModel{}; }
};

// Backlash compensation of one axis: the first step after a reversal travels
// the play as well.
struct BacklashAxis {
  std::int32_t amount = 0;
  bool lastNegative = true;  // the axis last moved in the negative direction

  // The distance to send for a move of d steps; switches the reversal flag.
  std::int32_t Compensate(std::int32_t d);
};

}  // namespace kant
