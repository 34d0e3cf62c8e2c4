#include "platform/hw/realtime.h"

#include <sched.h>
#include <sys/mman.h>

namespace kant {

bool RequestRealtimeScheduling() {
  // A moderate priority: above ordinary processes, below the kernel's own
  // real-time threads.
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
  if (sched_setscheduler(0, SCHED_FIFO, &param) != 0) return false;
  // Page faults during a move would stall it; locking is a help, not a must.
  mlockall(MCL_CURRENT | MCL_FUTURE);
  return true;
}

}  // namespace kant
