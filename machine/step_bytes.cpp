/*
 * Builds the two byte templates of an XY line; only the main byte carries both direction bits, and
 * extra adds the minor step with its own positive bits.
 */
#include "machine/step_bytes.h"

namespace kant {

XYStepBytes MakeXYStepBytes(std::int32_t dx, std::int32_t dy, bool xMain) {
  const bool xPos = dx >= 0;
  const bool yPos = dy >= 0;
  std::uint8_t directions = 0;
  if (xPos) directions |= step_bits::kXPositive;
  if (yPos) directions |= step_bits::kYPositive;

  XYStepBytes b;
  if (xMain) {
    // Example: dx 5, dy -2 with X main gives main 43h and extra 04h.
    b.main = step_bits::kXStep | directions | (xPos ? step_bits::kPositive : 0);
    b.extra = step_bits::kYStep | (yPos ? step_bits::kYPositive | step_bits::kPositive : 0);
  } else {
    b.main = step_bits::kYStep | directions | (yPos ? step_bits::kPositive : 0);
    b.extra = step_bits::kXStep | (xPos ? step_bits::kXPositive | step_bits::kPositive : 0);
  }
  return b;
}

}  // namespace kant
