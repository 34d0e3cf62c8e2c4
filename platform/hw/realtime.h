// Asks for real-time scheduling (SCHED_FIFO, memory locked) where the system
// allows it, so that step timing is not disturbed by other processes. Goes on
// quietly without it otherwise.
#pragma once

namespace kant {

// True when real-time scheduling is in force afterwards.
bool RequestRealtimeScheduling();

}  // namespace kant
