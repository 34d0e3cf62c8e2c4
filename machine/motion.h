// The motion layer: positions in steps, job vectors turned into machine
// targets (scale, work offset, correction, clip window), backlash, the Z axis
// at its named levels, the spindle on behalf of tools and of the manual
// spindle dialog, and the interruption handling whenever a move or a spindle
// run-up is stopped. What the operator is asked then goes through the
// injected interruption dialog.
#pragma once

#include <cstdint>

#include "common/product.h"
#include "job/vector.h"
#include "machine/control_protocol.h"
#include "machine/interruption_dialog.h"
#include "machine/position_model.h"
#include "settings/records.h"
#include "settings/runtime.h"
#include "settings/tools.h"

namespace kant {

// The Z axis's named levels, in steps.
struct ZLevels {
  std::int32_t strokeLimit = 0;
  std::int32_t approach = 0;  // tool tip one clearance above the work
  std::int32_t clearance = 0;
  std::int32_t fullDepth = 0;
  std::int32_t passDepth = 0;  // routing: the depth of the current pass
};

// The Z position that stands for "not known, may be lowered".
inline constexpr std::int32_t kUnknownZ = 1000;

// The Z nudge (PgDn and PgUp during a move, see ControlProtocol) is part of
// the position: its steps are counted into the Z position as they go out,
// so whatever lifts, lowers or references Z next knows where Z is. It also
// shifts the work: what it moved becomes the work's Z offset, which the
// approach height and, through it, every drill stroke and plunge after it
// take on, so the next holes are drilled at the nudged depth. The offset
// lasts until Z is forgotten for a new reference (the start of a run or of
// the Offset command) or the settings change.
//
// The nudge moves Z only where the tool is lowered to work. With Z at its
// upper stop (lifted for a travel, for the tool changer or in a reference
// run) PgDn and PgUp do nothing, so the magazine's and the sensor's depths,
// which count from the upper stop, stay where they are, and a tool change
// begins from the upper stop as always. The nudge never takes Z above the
// upper stop nor the nudged work below the stroke limit: the nudged
// approach height stays at or below the top, and the deepest point of a
// stroke from it (clearance and full depth) at or above the stroke limit.

// A lift by steps goes in two parts: the first 80 % at the fastest Z feed,
// the rest at the slower reference feed, so that the axis reaches its upper
// stop gently. Both parts are negative (upwards) and add up to -steps.
struct ZLiftParts {
  std::int32_t fast = 0;
  std::int32_t slow = 0;
};
ZLiftParts SplitZLift(std::int32_t steps);

// The manual spindle dialog's commands to the spindle and the collet.
enum class SpindleCommand {
  CloseCollet = 0,  // stop a running spindle and close the collet
  OpenCollet = 1,   // stop a running spindle and open the collet
  Stop = 2,         // stop the spindle
  Start = 3,        // start at the manual spindle speed (closing the collet first)
};

class Motion {
 public:
  Motion(ControlProtocol& control, const ConfigValues& config, RuntimeValues& runtime,
         InterruptionDialog& dialog, const Product& product);

  // Target and position.
  void SetTargetXY(std::int32_t x, std::int32_t y, bool doIt);
  void AddTargetXY(std::int32_t dx, std::int32_t dy, bool doIt);
  void CommitTarget() { positions_.Commit(); }
  void ApplyRest() { positions_.ApplyRest(); }
  void ClearPositions() { positions_.Clear(); }
  void TargetFromSnapshot() { SetTargetXY(snapshot_.target.x, snapshot_.target.y, true); }

  // Turns a job record into the next target. kind holds the previous vector's
  // kind on entry and this one's on return (clipped and double-hole bits
  // set); xShow and yShow are the machine position in mil for the status
  // window; length is the travel in mm (routing) or 0 (drilling).
  void PrepareVector(const Vector& record, std::uint8_t& kind, std::int32_t& xShow,
                     std::int32_t& yShow, double& length);

  // XY moves.
  void ExecuteMoveXY(std::int32_t feed, bool stopOnSignal, bool& ok);
  void MoveXYWithRetry(std::int32_t feed, bool& ok);
  void TravelXY(bool& ok) { MoveXYWithRetry(runtime_.xyMaxFeed, ok); }
  void WorkMoveXY(bool& ok) { MoveXYWithRetry(runtime_.xyFeed, ok); }
  // Manual positioning by dx, dy mil.
  void JogXY(std::int32_t dxMil, std::int32_t dyMil, bool& ok);

  // Z.
  std::int32_t ZToSteps(double mil) const;
  void ComputeZLevels();
  void SetPassDepth();
  // Lowers (or lifts) to the approach height with the nudge's work offset.
  void LowerToApproach(bool& ok);
  // LowerToApproach for the runs: a stopped lowering (ESC, a byte the line
  // did not take) goes through the interruption dialog, whose Weiter lowers
  // to the approach height again.
  void LowerToApproachWithRetry(bool& ok);
  // Lifts to the upper stop; false when steps did not go out (they stay in
  // the Z position, and the machine state is the line fault).
  bool LiftZ();
  void MoveZRel(std::int32_t dzMil, bool& ok);
  // Plunges to the pass depth. A stopped plunge backs up and asks; when the
  // way back up loses steps, the interruption handling lifts and asks.
  void PlungeZ(bool& ok);
  // Retracts a plunged tool to the approach height. False when steps did
  // not go out: they stay in the Z position (the tool is no longer counted
  // as plunged but stands that much lower) and the machine state is the
  // line fault.
  bool RetractZ();
  void DrillStroke(bool& ok, double& depthMm);
  void ForgetZ();
  bool ConfirmHome();

  // Machine-wide.
  void PrepareMotion();
  void EndMotion();
  void ResetMotion();
  // Carries out a command of the manual spindle dialog. Stopping the spindle
  // by opening or closing the collet also clears the manual spindle speed.
  // False (line-fault state) when a byte did not go out: the collet is then
  // as it was (it is not switched while the spindle may still turn), and a
  // spindle whose start failed is not asked for.
  bool ApplySpindleCommand(SpindleCommand command);
  void StartToolSpindle(const JobTool& tool, bool& ok);
  // Leaves the machine safe where it stands, for an end without the run's own
  // closing steps (a stop signal): the spindle stopped after its run-down and
  // motion enable off. Nothing moves and nobody is asked.
  void SafeStop();

  // After the machine was stopped: makes it safe, asks the operator through
  // the interruption dialog and takes up the work again on "Weiter". True to
  // go on. Without lowerAgain Z stays at the top after "Weiter": at a
  // magazine place or over the tool sensor the approach height would push
  // the tool onto them, and the tool changer goes on from the top.
  bool HandleInterruption(bool lowerAgain = true);
  // Between work items: true when a stop request ended in Abbruch.
  bool PollInterrupt();

  // A Z move at a feed, through the protocol with the current ramp settings.
  void MoveZ(std::int32_t& dz, std::int32_t feed, bool stopOnSignal, bool& ok);

  // State, readable by the runs, the tool changer and the tests.
  const PositionModel& positions() const { return positions_; }
  const PositionModel& snapshot() const { return snapshot_; }
  double lastMoveLength() const { return lastMoveLength_; }
  // Steps below the upper stop, the nudge's steps included.
  std::int32_t zPosition() const { return zPosition_; }
  // The work's Z offset that the nudge made, steps, positive deeper.
  std::int32_t zWorkOffset() const { return zWorkOffset_; }
  // Steps below the upper stop where the tip of the tool meets the work: one
  // clearance below the approach height (with the nudge's work offset). Of
  // the two ways of rounding it to steps the shallower, so that a tool
  // brought down to it touches the work at most.
  std::int32_t WorkSurface() const;
  // The tool tip stands below the work surface.
  bool ToolInWork() const { return zPosition_ > WorkSurface(); }
  // The room of the Z nudge from where Z stands now.
  NudgeRoom ZNudgeRoom() const;
  void setZPosition(std::int32_t z) { zPosition_ = z; }
  const ZLevels& levels() const { return levels_; }
  bool toolDown() const { return toolDown_; }
  std::int32_t spindleRequest() const { return spindleRequest_; }
  // The collet as the machine has it (the tool changer opens it at a place,
  // the operator by hand).
  bool colletOpen() const { return control_.colletOpen(); }
  std::int32_t manualSpindleSpeed() const { return manualSpindleSpeed_; }
  void setManualSpindleSpeed(std::int32_t speed) { manualSpindleSpeed_ = speed; }
  const BacklashAxis& backlashX() const { return backlashX_; }
  const BacklashAxis& backlashY() const { return backlashY_; }

 private:
  // The spindle delay in ms as the protocol takes it, and twice that.
  std::uint16_t SpindleDelay() const;
  std::uint16_t TwiceSpindleDelay() const;
  // Stops the spindle for a command of the manual spindle dialog; false
  // while it still turns (its off byte did not go out).
  bool StopSpindleByHand();
  // Hands the ramp settings of the runtime values to the protocol when they changed.
  void SyncRampSettings();
  void UpdateLastMoveLength();
  // Keeps the work offset within the stroke of the current levels, never
  // larger than the nudge made it.
  void FitWorkOffset();

  ControlProtocol& control_;
  const ConfigValues& config_;
  RuntimeValues& runtime_;
  InterruptionDialog& dialog_;
  const Product& product_;

  PositionModel positions_;
  PositionModel snapshot_;
  double lastMoveLength_ = 0.0;
  BacklashAxis backlashX_;
  BacklashAxis backlashY_;
  std::int32_t zPosition_ = 0;
  std::int32_t zWorkOffset_ = 0;
  ZLevels levels_;
  bool toolDown_ = false;
  std::int32_t spindleRequest_ = 0;
  std::int32_t manualSpindleSpeed_ = 0;
  RampSettings syncedXY_{};
  RampSettings syncedZ_{};
};

}  // namespace kant
