#include "sim/control_unit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>

#include "sim/sim_line.h"

namespace kant {
namespace {

constexpr std::uint8_t kStepX = 0x01, kXPositive = 0x02;
constexpr std::uint8_t kStepY = 0x04, kYPositive = 0x08;
constexpr std::uint8_t kStepZ = 0x10, kZUp = 0x20;
constexpr std::uint8_t kFirstSpindleByte = 0x80, kFirstAuxByte = 0xC0;
constexpr std::int32_t kLowestSpeed = 30000, kSpeedPerLevel = 2000;

// Ticks per step at 1 mm/min (a step is 0.0254 mm): the period of a feed is
// this divided by the feed.
constexpr double kStartPeriodTicks = 1818132.0;
// A motor stands still when no step came for this many periods of its start
// feed. Less would take the uneven steps of a sloped line (a diagonal step
// takes 1.41 times as long, the minor axis skips bytes) for standstills.
constexpr double kRestPeriods = 2.0;
// A motor started from a standstill stalls when its next step comes sooner
// than this share of the start feed's period.
constexpr double kStallShare = 0.9;

// A straight line is stepped with at most two kinds of step: one along its
// main axis alone and one on both axes, sharing the main axis's direction.
// A step of another kind starts a new stretch.
struct StepKind {
  int dx = 0, dy = 0;
  bool set() const { return dx != 0 || dy != 0; }
  bool diagonal() const { return dx != 0 && dy != 0; }
  bool operator==(const StepKind&) const = default;
};

bool Shares(const StepKind& axial, const StepKind& diagonal) {
  return (axial.dx != 0 && axial.dx == diagonal.dx) || (axial.dy != 0 && axial.dy == diagonal.dy);
}

bool FitsLine(const StepKind& axial, const StepKind& diagonal, const StepKind& step) {
  if (step.diagonal()) {
    return (!diagonal.set() || diagonal == step) && (!axial.set() || Shares(axial, step));
  }
  return (!axial.set() || axial == step) && (!diagonal.set() || Shares(step, diagonal));
}

// How far (steps) a straight line's steps may lie beside the line from its
// start to any later point of it: one step of the stepping's rounding at
// either point. The play of the drives adds to it.
constexpr double kLineTolerance = 2.0;

// Takes the point (px, py), relative to a stretch's start, into the cone of
// directions along which a line from the start passes within tolerance of
// every point so far. False (the cone unchanged) when the point's own
// direction lies outside the cone: the path has bent, and the segment from the
// start to this point would stray from the points before it.
template <typename Cone>
bool StaysInCone(Cone& cone, double px, double py, double tolerance) {
  const double length = std::hypot(px, py);
  if (length <= tolerance) return true;  // every direction passes near it
  double angle = std::atan2(py, px);
  if (cone.set) {
    angle -= cone.reference;
    if (angle > std::numbers::pi) angle -= 2 * std::numbers::pi;
    if (angle < -std::numbers::pi) angle += 2 * std::numbers::pi;
    if (angle < cone.lo || angle > cone.hi) return false;
  } else {
    cone.set = true;
    cone.reference = angle;
    cone.lo = -std::numbers::pi;
    cone.hi = std::numbers::pi;
    angle = 0.0;
  }
  const double half = std::asin(tolerance / length);
  cone.lo = std::max(cone.lo, angle - half);
  cone.hi = std::min(cone.hi, angle + half);
  return true;
}

// The tool number the record shows: a tool put in by hand is tool -1.
int RecordedTool(int tool) { return tool == kSimHandTool ? -1 : tool; }

}  // namespace

std::string ToText(SimError::Kind kind) {
  switch (kind) {
    case SimError::Kind::kPlungeSpindleStopped:
      return "plunge with the spindle stopped";
    case SimError::Kind::kToolDroppedOutside:
      return "tool dropped outside the magazine";
    case SimError::Kind::kTwoToolsInPlace:
      return "two tools in one place";
    case SimError::Kind::kMotorStalled:
      return "motor stalled after a standstill";
  }
  return "?";
}

KeyCode SimKeys::ReadKey() {
  if (!queue_.empty()) {
    const KeyCode key = queue_.front();
    queue_.pop_front();
    return key;
  }
  return inner_ ? inner_->ReadKey() : keys::kNone;
}

ControlUnit::ControlUnit(SimSettings settings) : settings_(std::move(settings)) {
  pos_.x = std::clamp(settings_.start.x, 0, settings_.limits.x);
  pos_.y = std::clamp(settings_.start.y, 0, settings_.limits.y);
  pos_.z = std::clamp(settings_.start.z, 0, settings_.limits.z);
  for (int k = 0; k < kSimPlaces; ++k) {
    placeTool_[k] = k;
    toolLength_[k] =
        settings_.toolLength[k] - (settings_.broken[k] ? settings_.brokenShortening : 0);
  }
  toolLength_[kSimHandTool] = settings_.nominalToolLength;
  if (settings_.colletTool >= 0 && settings_.colletTool < kSimPlaces) {
    colletTool_ = settings_.colletTool;
    placeTool_[colletTool_] = kSimNoTool;
  }
}

void ControlUnit::ApplyConfig(const ConfigValues& config) {
  kant::ApplyConfig(settings_, config);
  pos_.x = std::clamp(pos_.x, 0, settings_.limits.x);
  pos_.y = std::clamp(pos_.y, 0, settings_.limits.y);
  pos_.z = std::clamp(pos_.z, 0, settings_.limits.z);
}

std::unique_ptr<SerialLine> ControlUnit::MakeLine(Clock& clock) {
  return std::make_unique<SimLine>(*this, clock);
}

void ControlUnit::BreakTool(int tool) {
  if (tool < 0 || tool >= kSimPlaces) return;
  toolLength_[tool] = settings_.toolLength[tool] - settings_.brokenShortening;
}

void ControlUnit::SetDtr(bool on) {
  // Every rising edge starts the link answer afresh; without DTR there is none.
  if (!on || !dtr_) linkStage_ = 0;
  dtr_ = on;
}

std::uint8_t ControlUnit::Status(Ticks now) {
  if (settings_.overloadAtTick && !overloadTimeFired_ && now >= *settings_.overloadAtTick) {
    overloadTimeFired_ = true;
    overloadPending_ = true;
  }
  // An overload needs a turning spindle; it lasts until the spindle stops.
  if (overloadPending_ && SpindleOn()) overloadActive_ = true;
  std::uint8_t status = 0;
  if (AtHome()) status |= modem::kRing;
  if ((dtr_ && linkStage_ == 2) || overloadActive_ || SensorContact()) status |= modem::kCarrier;
  return status;
}

bool ControlUnit::Receive(std::uint8_t byte, Ticks now) {
  ++count_;
  if (settings_.deadAtByte && count_ >= *settings_.deadAtByte) dead_ = true;
  if (dead_) return false;
  if (settings_.dropAtByte && count_ >= *settings_.dropAtByte &&
      count_ - *settings_.dropAtByte < settings_.dropCount)
    return false;
  ++received_;
  if (settings_.recordBytes) bytes_.push_back(SimByte{now, byte});

  if (dtr_ && linkStage_ < 2) {
    if (byte == 0x00) {
      linkStage_ = 1;
    } else {
      linkStage_ = (byte == 0x10 && linkStage_ == 1) ? 2 : 0;
    }
  }

  if (byte < kFirstSpindleByte) {
    Step(byte, now);
  } else if (byte < kFirstAuxByte) {
    SetSpindleRegister(byte, now);
  } else {
    aux_ = byte;
  }

  if (settings_.overloadAtByte && count_ == *settings_.overloadAtByte) overloadPending_ = true;
  for (const SimKeyPress& press : settings_.keys) {
    if (press.atByte == count_) keys_.Press(press.key);
  }
  return true;
}

bool ControlUnit::StepAxis(std::int32_t& value, int direction, std::int32_t limit,
                           std::int32_t& lost) {
  const std::int32_t next = value + direction;
  if (next < 0 || next > limit) {
    ++lost;  // against the hard stop: the motor stalls
    return false;
  }
  value = next;
  return true;
}

bool ControlUnit::StepDrive(std::int32_t& value, int direction, std::int32_t limit,
                            std::int32_t& lost, Play& play, std::int32_t backlash) {
  if (direction != play.direction) {
    play.direction = direction;
    play.slack = backlash;
  }
  if (play.slack > 0) {
    --play.slack;  // the motor takes up the play; the carriage stands
    return false;
  }
  return StepAxis(value, direction, limit, lost);
}

bool ControlUnit::Follows(Motor& motor, std::int32_t startFeed, Ticks now, std::int32_t& lost) {
  if (startFeed <= 0) return true;
  const double startPeriod = kStartPeriodTicks / startFeed;
  const bool first = !motor.stepped;
  const double interval = static_cast<double>(now - motor.last);
  motor.stepped = true;
  motor.last = now;
  if (first || interval > kRestPeriods * startPeriod) {
    // From a standstill the motor starts at the start feed, and a stalled
    // one comes free.
    motor.fromRest = true;
    motor.stalled = false;
    return true;
  }
  const bool tooFast = interval < kStallShare * startPeriod;
  if (motor.stalled) {
    // A stalled motor hums while the steps come fast; one at about the start
    // feed starts it again.
    if (tooFast) {
      ++lost;
      return false;
    }
    motor.stalled = false;
    motor.fromRest = true;
    return true;
  }
  if (motor.fromRest && tooFast) {
    motor.stalled = true;
    motor.fromRest = false;
    Record(SimError::Kind::kMotorStalled, now, colletTool_);
    ++lost;
    return false;
  }
  motor.fromRest = false;
  return true;
}

void ControlUnit::Step(std::uint8_t byte, Ticks now) {
  if (!MotionEnable()) return;
  int dx = 0, dy = 0;
  if ((byte & kStepX) && Follows(motorX_, settings_.xyStartFeed, now, lost_.x)) {
    const int dir = (byte & kXPositive) ? 1 : -1;
    if (StepDrive(pos_.x, dir, settings_.limits.x, lost_.x, playX_, settings_.backlashX)) dx = dir;
  }
  if ((byte & kStepY) && Follows(motorY_, settings_.xyStartFeed, now, lost_.y)) {
    const int dir = (byte & kYPositive) ? 1 : -1;
    if (StepDrive(pos_.y, dir, settings_.limits.y, lost_.y, playY_, settings_.backlashY)) dy = dir;
  }
  if (dx != 0 || dy != 0) AfterXY(dx, dy);
  if ((byte & kStepZ) && Follows(motorZ_, settings_.zStartFeed, now, lost_.z)) {
    const int dir = (byte & kZUp) ? -1 : 1;
    if (StepAxis(pos_.z, dir, settings_.limits.z, lost_.z)) AfterZ(now);
  }
}

namespace {

// One axis's part of a whole move: its steps, their direction and the time
// of the last.
struct AxisSteps {
  std::int32_t count = 0;
  int direction = 0;
  Ticks lastAt = 0;
};

AxisSteps AxisOf(const WholeMove& move, std::uint8_t step, std::uint8_t directionBit,
                 bool bitMeansUp) {
  AxisSteps axis;
  std::uint8_t byte = 0;
  if (move.mainByte & step) {
    byte = move.mainByte;
    axis.count = move.steps;
    axis.lastAt = move.lastAt;
  } else if ((move.bothByte & step) && move.bothSteps > 0) {
    byte = move.bothByte;
    axis.count = move.bothSteps;
    axis.lastAt = move.lastBothAt;
  }
  const bool bit = (byte & directionBit) != 0;
  axis.direction = bit != bitMeansUp ? 1 : -1;
  return axis;
}

// Whether the stretch from a to b comes within tolerance of target.
bool Passes(std::int32_t a, std::int32_t b, std::int32_t target, std::int32_t tolerance) {
  return std::min(a, b) - tolerance <= target && target <= std::max(a, b) + tolerance;
}

}  // namespace

bool ControlUnit::TakeWholeMove(const WholeMove& move) {
  const bool timedFault = settings_.overloadAtTick && !overloadTimeFired_;
  if (dead_ || dtr_ || settings_.recordBytes || settings_.deadAtByte || settings_.dropAtByte ||
      settings_.overloadAtByte || timedFault || !settings_.keys.empty())
    return false;
  if (!MotionEnable() || overloadPending_ || overloadActive_ || move.steps <= 0) return false;
  if (move.mainByte >= kFirstSpindleByte || move.bothByte >= kFirstSpindleByte) return false;
  if (motorX_.stalled || motorY_.stalled || motorZ_.stalled) return false;

  const AxisSteps x = AxisOf(move, kStepX, kXPositive, false);
  const AxisSteps y = AxisOf(move, kStepY, kYPositive, false);
  const AxisSteps z = AxisOf(move, kStepZ, kZUp, true);
  if (below_ && (x.count > 0 || y.count > 0)) return false;

  // The play a drive takes up before its carriage follows.
  Play newPlayX = playX_, newPlayY = playY_;
  auto drive = [](const AxisSteps& axis, Play& play, std::int32_t backlash) {
    if (axis.count == 0) return 0;
    if (axis.direction != play.direction) {
      play.direction = axis.direction;
      play.slack = backlash;
    }
    const std::int32_t taken = std::min(play.slack, axis.count);
    play.slack -= taken;
    return (axis.count - taken) * axis.direction;
  };
  const SimAxes end{pos_.x + drive(x, newPlayX, settings_.backlashX),
                    pos_.y + drive(y, newPlayY, settings_.backlashY),
                    pos_.z + z.count * z.direction};
  if (end.x < 0 || end.x > settings_.limits.x || end.y < 0 || end.y > settings_.limits.y ||
      end.z < 0 || end.z > settings_.limits.z)
    return false;
  if ((move.signalMask & modem::kRing) && std::min(pos_.x, end.x) == 0 &&
      std::min(pos_.y, end.y) == 0)
    return false;
  const SimPlace& sensor = settings_.places[kSimSensorRow];
  if ((move.signalMask & modem::kCarrier) && colletTool_ != kSimNoTool &&
      Passes(pos_.x, end.x, sensor.x, settings_.placeTolerance) &&
      Passes(pos_.y, end.y, sensor.y, settings_.placeTolerance))
    return false;

  for (auto [axis, motor] : {std::pair{&x, &motorX_}, {&y, &motorY_}, {&z, &motorZ_}}) {
    if (axis->count == 0) continue;
    motor->stepped = true;
    motor->last = axis->lastAt;
    motor->fromRest = false;
  }
  playX_ = newPlayX;
  playY_ = newPlayY;
  pos_ = end;
  count_ += static_cast<std::uint64_t>(move.steps);
  received_ += static_cast<std::uint64_t>(move.steps);
  if (z.count > 0) AfterZ(move.lastAt);
  return true;
}

std::int32_t ControlUnit::SpindleSpeed() const {
  if (!SpindleOn()) return 0;
  return kLowestSpeed + kSpeedPerLevel * (spindle_ & simbits::kLevelMask);
}

void ControlUnit::SetSpindleRegister(std::uint8_t value, Ticks now) {
  const bool wasOn = SpindleOn();
  const bool wasOpen = ColletOpen();
  spindle_ = value;
  if (wasOn && !SpindleOn()) {
    overloadActive_ = false;
    overloadPending_ = false;
  }
  if (!wasOpen && ColletOpen()) ReleaseTool(now);
  if (wasOpen && !ColletOpen()) GripTool(now);
}

int ControlUnit::PlaceHere() const {
  for (int p = 0; p < kSimPlaces; ++p) {
    const SimPlace& place = settings_.places[p];
    if (std::abs(pos_.x - place.x) <= settings_.placeTolerance &&
        std::abs(pos_.y - place.y) <= settings_.placeTolerance &&
        std::abs(pos_.z - place.depth) <= settings_.depthTolerance) {
      return p;
    }
  }
  return -1;
}

// Opening the collet at a magazine place puts the tool down there. Away from
// the magazine the operator takes the tool out by hand, unless the spindle
// turns: then the tool falls out.
void ControlUnit::ReleaseTool(Ticks now) {
  const int place = PlaceHere();
  openedAway_ = place < 0 && !SpindleOn();
  if (colletTool_ == kSimNoTool) return;
  const int tool = colletTool_;
  if (place < 0) {
    if (SpindleOn()) Record(SimError::Kind::kToolDroppedOutside, now, tool);
  } else if (placeTool_[place] != kSimNoTool) {
    Record(SimError::Kind::kTwoToolsInPlace, now, tool);
  } else {
    placeTool_[place] = tool;
  }
  colletTool_ = kSimNoTool;
  AfterZ(now);  // no tool, no cut
}

// Closing the collet at a magazine place takes the tool that lies there.
// Closed away from the magazine after it was opened away from it, the collet
// holds a tool of the nominal length that the operator put in by hand.
void ControlUnit::GripTool(Ticks now) {
  const bool byHand = openedAway_;
  openedAway_ = false;
  if (colletTool_ != kSimNoTool) return;
  const int place = PlaceHere();
  if (place >= 0) {
    if (placeTool_[place] == kSimNoTool) return;
    colletTool_ = placeTool_[place];
    placeTool_[place] = kSimNoTool;
  } else if (handFrom_ >= 0 && handFrom_ < kSimPlaces && placeTool_[handFrom_] != kSimNoTool) {
    // The hands put in the tool of a place, wherever the collet was opened.
    colletTool_ = placeTool_[handFrom_];
    placeTool_[handFrom_] = kSimNoTool;
    handFrom_ = -1;
    hands_.push_back(SimHand{now, pos_});
  } else if (byHand) {
    colletTool_ = kSimHandTool;
    hands_.push_back(SimHand{now, pos_});
  }
}

bool ControlUnit::SensorContact() const {
  if (colletTool_ == kSimNoTool) return false;
  const SimPlace& sensor = settings_.places[kSimSensorRow];
  if (std::abs(pos_.x - sensor.x) > settings_.placeTolerance ||
      std::abs(pos_.y - sensor.y) > settings_.placeTolerance) {
    return false;
  }
  const std::int32_t tip = pos_.z + toolLength_[colletTool_] - settings_.nominalToolLength;
  return tip >= sensor.depth - settings_.contactMargin;
}

std::int32_t ControlUnit::TipBelowSurface() const {
  return pos_.z + toolLength_[colletTool_] - settings_.nominalToolLength - settings_.surfaceZ;
}

void ControlUnit::AfterZ(Ticks now) {
  const std::int32_t tip = colletTool_ == kSimNoTool ? 0 : TipBelowSurface();
  const bool nowBelow = tip > 0;
  if (nowBelow && !below_) {
    plunge_ = SimHole{pos_.x, pos_.y, tip, RecordedTool(colletTool_), SpindleSpeed(), now};
    movedBelow_ = false;
    if (!SpindleOn()) Record(SimError::Kind::kPlungeSpindleStopped, now, colletTool_);
  } else if (nowBelow) {
    plunge_.depth = std::max(plunge_.depth, tip);
    CloseStretch();  // a new depth starts a new stretch
  } else if (below_) {
    CloseStretch();
    if (!movedBelow_) holes_.push_back(plunge_);
  }
  below_ = nowBelow;
}

void ControlUnit::AfterXY(int dx, int dy) {
  if (!below_) return;
  movedBelow_ = true;
  const StepKind step{dx, dy};
  StepKind axial{stretchAxialDx_, stretchAxialDy_};
  StepKind diagonal{stretchDiagDx_, stretchDiagDy_};
  const double tolerance = kLineTolerance + std::max(settings_.backlashX, settings_.backlashY);
  if (!stretchOpen_ || !FitsLine(axial, diagonal, step) ||
      !StaysInCone(cone_, pos_.x - stretch_.x0, pos_.y - stretch_.y0, tolerance)) {
    CloseStretch();
    cone_ = DirectionCone{};
    stretch_ = SimStretch{pos_.x - dx,
                          pos_.y - dy,
                          pos_.x,
                          pos_.y,
                          TipBelowSurface(),
                          RecordedTool(colletTool_),
                          SpindleSpeed(),
                          0};
    stretchOpen_ = true;
    axial = diagonal = StepKind{};
  }
  (step.diagonal() ? diagonal : axial) = step;
  stretchAxialDx_ = axial.dx;
  stretchAxialDy_ = axial.dy;
  stretchDiagDx_ = diagonal.dx;
  stretchDiagDy_ = diagonal.dy;
  stretch_.x1 = pos_.x;
  stretch_.y1 = pos_.y;
  ++stretch_.steps;
}

void ControlUnit::CloseStretch() {
  if (!stretchOpen_) return;
  stretches_.push_back(stretch_);
  stretchOpen_ = false;
}

void ControlUnit::Record(SimError::Kind kind, Ticks now, int tool) {
  errors_.push_back(SimError{kind, now, pos_, RecordedTool(tool)});
}

std::vector<std::uint8_t> ControlUnit::ByteValues() const {
  std::vector<std::uint8_t> values;
  values.reserve(bytes_.size());
  for (const SimByte& b : bytes_) values.push_back(b.byte);
  return values;
}

std::string ControlUnit::Report() const {
  std::ostringstream out;
  out << "bytes " << received_ << "\n";
  out << "position " << pos_.x << ' ' << pos_.y << ' ' << pos_.z << "\n";
  out << "lost " << lost_.x << ' ' << lost_.y << ' ' << lost_.z << "\n";
  out << "collet " << RecordedTool(colletTool_) << "\n";
  out << "spindle " << SpindleSpeed() << "\n";
  out << "enable " << (MotionEnable() ? 1 : 0) << "\n";
  for (const SimHole& h : holes_) {
    out << "hole " << h.x << ' ' << h.y << " depth " << h.depth << " tool " << h.tool << " speed "
        << h.speed << " at " << h.time << "\n";
  }
  for (const SimStretch& m : stretches_) {
    out << "stretch " << m.x0 << ' ' << m.y0 << " to " << m.x1 << ' ' << m.y1 << " depth "
        << m.depth << " tool " << m.tool << " speed " << m.speed << "\n";
  }
  for (std::size_t k = 0; k < hands_.size(); ++k) out << "hand\n";
  for (const SimError& e : errors_) {
    out << "error " << ToText(e.kind) << " at " << e.at.x << ' ' << e.at.y << ' ' << e.at.z
        << " tool " << e.tool << " time " << e.time << "\n";
  }
  return out.str();
}

bool ControlUnit::WriteReport(const std::string& path, int& error) const {
  const std::string text = Report();
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file != nullptr;
  if (ok && std::fwrite(text.data(), 1, text.size(), file) != text.size()) ok = false;
  if (file != nullptr && std::fclose(file) != 0) ok = false;
  error = ok ? 0 : (errno != 0 ? errno : EIO);
  return ok;
}

}  // namespace kant
