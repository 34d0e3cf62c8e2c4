// The bytes of the control unit's one-way protocol: step bytes (00h-7Fh) that
// make one step pulse on each axis whose bit is set, and the images of its two
// output registers (spindle 80h-BFh, auxiliary C0h-FFh).
#pragma once

#include <cstdint>

namespace kant {

namespace step_bits {
inline constexpr std::uint8_t kXStep = 0x01;
inline constexpr std::uint8_t kXPositive = 0x02;
inline constexpr std::uint8_t kYStep = 0x04;
inline constexpr std::uint8_t kYPositive = 0x08;
inline constexpr std::uint8_t kZStep = 0x10;
inline constexpr std::uint8_t kZUp = 0x20;
inline constexpr std::uint8_t kPositive = 0x40;  // the stepping axis moves positive

inline constexpr std::uint8_t kZDown = 0x50;    // one Z step down, towards the work
inline constexpr std::uint8_t kZUpStep = 0x30;  // one Z step up
}  // namespace step_bits

namespace spindle_bits {
inline constexpr std::uint8_t kImage = 0x80;  // the register's class bits
inline constexpr std::uint8_t kOn = 0x10;
inline constexpr std::uint8_t kColletOpen = 0x20;
inline constexpr std::uint8_t kLevelMask = 0x0F;
}  // namespace spindle_bits

namespace aux_bits {
inline constexpr std::uint8_t kImage = 0xC0;
inline constexpr std::uint8_t kRunDown = 0x02;
inline constexpr std::uint8_t kRunning = 0x28;  // both spindle-running bits (08h, 20h)
inline constexpr std::uint8_t kMotionEnable = 0x10;
}  // namespace aux_bits

// The two bytes of one XY line: the main axis steps in every byte, the minor
// axis in those ORed with extra.
struct XYStepBytes {
  std::uint8_t main = 0;
  std::uint8_t extra = 0;
};

// Bytes for a move with the given components; the main axis is X when xMain.
// An axis counts as positive when its component is >= 0.
XYStepBytes MakeXYStepBytes(std::int32_t dx, std::int32_t dy, bool xMain);

}  // namespace kant
