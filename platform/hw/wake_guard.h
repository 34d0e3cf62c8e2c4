// How long before its moment a wait stops sleeping and starts to spin. A
// sleeping thread wakes a little late, by how much depends on the kernel, the
// scheduling class and the load; the guard follows the lateness measured at
// run time (a high percentile of the recent wake-ups, with a margin), so
// that a wait spins only as long as it must to end exactly on time.
#pragma once

#include <array>
#include <cstddef>

namespace kant {

class WakeGuard {
 public:
  static constexpr long long kMinNs = 20000;    // never less: the spin absorbs jitter
  static constexpr long long kMaxNs = 2000000;  // never more: slow waits still sleep
  static constexpr long long kStartNs = 100000;
  static constexpr long long kMarginNs = 15000;
  static constexpr std::size_t kWindow = 64;

  // The guard now, in ns.
  long long Ns() const { return guardNs_; }
  // A sleep that should have ended at some moment ended latenessNs after it.
  void Record(long long latenessNs);

 private:
  std::array<long long, kWindow> samples_{};
  std::size_t count_ = 0;  // samples recorded, up to kWindow
  std::size_t next_ = 0;
  long long guardNs_ = kStartNs;
};

}  // namespace kant
