// What a run shows the operator while it works: a status window opened at the
// start of the run, updated between moves and closed at its end. The drilling
// run and the routing run reach the screen only through this interface, so
// their tests can put a recorder in its place (tests/support/recording_display.h).
#pragma once

#include <cstdint>
#include <string>

namespace kant {

// One status update: the current item of the run and where the run stands.
// Both programs fill text, position and tool; the drilling run adds its
// counters and stroke, the routing run its vector position, percentage and
// passes. Members a program does not use stay at their defaults.
struct RunStatus {
  std::string text;  // short status text in CP437; the window shows at most 15 characters
  std::int32_t xMil = 0, yMil = 0;  // position of the current item, mil (shown in mm)
  int tool = 0;                     // job tool slot 0..14 whose data is shown

  // Drilling.
  std::int32_t total = 0;  // items of the run; the percentage is nearest(done / total x 100),
                           // 0 while total is 0
  std::int32_t done = 0;   // items finished so far (the done counter, modulo 99999)
  double strokeMil = 0.0;  // current full depth of the drill stroke, mil (shown in mm)

  // Routing.
  std::int32_t position = 0;    // job position of the current vector
  std::int32_t percentage = 0;  // percentage done, 0..100, shown as it is given
  int pass = 0;                 // current pass, 1..99
  int passes = 0;               // number of passes of the current tool, 1..99
};

// The status display of a run. Open before the first Update, Close after the
// last; Update shows the status and keeps showing it until the next one. A
// display that could not be opened ignores Update and Close.
class RunDisplay {
 public:
  virtual ~RunDisplay() = default;
  virtual void Open() = 0;
  virtual void Update(const RunStatus& status) = 0;
  virtual void Close() = 0;
};

}  // namespace kant
