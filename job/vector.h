// One point of the loaded job: a hole of the drilling program or the end point
// of a move of the routing program, in file units.
#pragma once

#include <cstdint>

namespace kant {

struct Vector {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t tool = 0;  // bits 0-3 job tool slot, then the flags below
};

namespace vector_bits {
inline constexpr std::uint8_t kSlotMask = 0x0F;
inline constexpr std::uint8_t kVisited = 0x10;  // path optimisation, clear outside it
inline constexpr std::uint8_t kDouble = 0x20;   // repeats the previous hole, not drilled again
inline constexpr std::uint8_t kPenDown = 0x40;  // the move to this point cuts
inline constexpr std::uint8_t kClipped = 0x80;  // outside the clip window
}  // namespace vector_bits

// A hole or a cutting move that its file gave no tool: job slot 0, the place
// of the test pin. No run works it, since the pin would be pushed into the
// board with the spindle stopped. Drilling: every hole of slot 0; routing:
// every pen-down point of slot 0 (a pen-up point is only a travel).
inline bool WithoutTool(const Vector& v, bool routing) {
  if ((v.tool & vector_bits::kSlotMask) != 0) return false;
  return !routing || (v.tool & vector_bits::kPenDown) != 0;
}

}  // namespace kant
