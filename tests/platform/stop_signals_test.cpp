// The stop signals are caught into one note: the first one counts.
#include "platform/os/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace kant {
namespace {

TEST(StopSignals, TheFirstSignalIsNotedAndTheProcessLivesOn) {
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction saved[3]{};
  // Saves the current handlers of the three signals so they can be restored at the end, and the
  // handlers installed here do not stay for later tests.
  for (int k = 0; k < 3; ++k) ::sigaction(kSignals[k], nullptr, &saved[k]);
  ASSERT_TRUE(InstallStopSignals());
  for (const int first : kSignals) {
    ClearStopSignal();
    EXPECT_EQ(PendingStopSignal(), 0);
    ASSERT_EQ(::raise(first), 0);
    // Each round raises one signal and then a different one; the note must still name the first,
    // and ClearStopSignal at the top of the round resets it.
    EXPECT_EQ(PendingStopSignal(), first);
    ::raise(first == SIGTERM ? SIGINT : SIGTERM);
    EXPECT_EQ(PendingStopSignal(), first);
    try {
      ThrowIfStopped(PendingStopSignal());
      ADD_FAILURE() << "no StopRequest";
    } catch (const StopRequest& request) {
      EXPECT_EQ(request.signal, first);
    }
  }
  ClearStopSignal();
  EXPECT_NO_THROW(ThrowIfStopped(PendingStopSignal()));
  for (int k = 0; k < 3; ++k) ::sigaction(kSignals[k], &saved[k], nullptr);
}

}  // namespace
}  // namespace kant
