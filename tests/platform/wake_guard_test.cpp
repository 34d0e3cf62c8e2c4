// The wait guard follows the measured wake-up lateness.
#include "platform/hw/wake_guard.h"

#include <gtest/gtest.h>

namespace kant {
namespace {

TEST(WakeGuard, FollowsTheRecentLatenessAndIgnoresAFewOutliers) {
  WakeGuard guard;
  EXPECT_EQ(guard.Ns(), WakeGuard::kStartNs);
  for (std::size_t k = 0; k < WakeGuard::kWindow; ++k) guard.Record(30000);
  EXPECT_EQ(guard.Ns(), 30000 + WakeGuard::kMarginNs);
  for (int k = 0; k < 3; ++k) guard.Record(900000);  // three late wake-ups
  EXPECT_EQ(guard.Ns(), 30000 + WakeGuard::kMarginNs);
  guard.Record(800000);  // a fourth: more than 5 % of the window came late
  EXPECT_EQ(guard.Ns(), 800000 + WakeGuard::kMarginNs);
  // Once the late ones have left the window the guard is short again.
  for (std::size_t k = 0; k < WakeGuard::kWindow; ++k) guard.Record(1000);
  EXPECT_EQ(guard.Ns(), WakeGuard::kMinNs);
  for (std::size_t k = 0; k < WakeGuard::kWindow; ++k) guard.Record(50000000);
  EXPECT_EQ(guard.Ns(), WakeGuard::kMaxNs);
}

}  // namespace
}  // namespace kant
