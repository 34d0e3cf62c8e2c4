#include "platform/hw/wake_guard.h"

#include <algorithm>

namespace kant {

void WakeGuard::Record(long long latenessNs) {
  samples_[next_] = latenessNs < 0 ? 0 : latenessNs;
  next_ = (next_ + 1) % kWindow;
  if (count_ < kWindow) ++count_;
  // The 95th percentile of the window: the few wake-ups later than that are
  // mostly the system taking the processor away, which a spin would suffer
  // as well; covering them would make every wait spin.
  std::array<long long, kWindow> sorted = samples_;
  const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
  const std::size_t rank = count_ * 19 / 20;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank), end);
  const long long high = sorted[rank];
  guardNs_ = std::clamp(high + kMarginNs, kMinNs, kMaxNs);
}

}  // namespace kant
