// Teach-in (drilling program): during the Offset command the operator moves
// the tool over a hole and presses "~T~each"; the position is stored in the
// vector store behind the job. The stored positions can be visited again
// ("~+~ Pos", "~-~ Pos") and corrected ("~M~od"), and when positioning ends
// written as a teach-in file, a drill file in mil.
#pragma once

#include <cstdint>

#include "job/job.h"
#include "machine/motion.h"
#include "run/offset_command.h"
#include "settings/runtime.h"
#include "ui/file_spec.h"
#include "ui/operator.h"

namespace kant {

class OperatorApplication;

// Positions are entries of the store's order table; entry i names the record
// that holds taught position i (x, y in mil from the teach origin, tool = T).
struct TeachState {
  bool active = false;       // set by the first "~T~each"
  RecordNumber first = 0;    // the first teach position: job count + 1
  RecordNumber next = 0;     // the next free position
  RecordNumber current = 0;  // the position shown in the teach list
  RecordNumber last = 0;     // the last usable position: the store's capacity
};

// Teach-in for one Offset command.
class TeachInSession final : public TeachIn {
 public:
  // configFile: the configuration file's record, whose directory the file
  // selection of the teach-in file starts in.
  TeachInSession(OperatorApplication& ui, Operator& op, Motion& motion,
                 const RuntimeValues& runtime, Job& job, const FileSpec& configFile)
      : ui_(ui), op_(op), motion_(motion), runtime_(runtime), job_(job), configFile_(configFile) {}

  // 216 "~T~each" (starts teach-in when it is not active), 217 "~-~ Pos",
  // 218 "~+~ Pos", 219 "~M~od"; the last three do nothing before teach-in
  // starts. False when the move of "~-~ Pos" or "~+~ Pos" was given up.
  bool Command(std::int16_t command, JogState& jog, PositioningValues& values,
               PositioningDialog& dialog) override;
  // When positioning has ended with positions taught: "Teach-In Datei
  // schreiben?"; on "~J~a" the file selection until the file is written or
  // the operator gives the positions up, and teach-in is over. "~N~ein"
  // leaves them in the store.
  void Finish() override;

  const TeachState& state() const { return state_; }

 private:
  void StartTeach(JogState& jog, PositioningValues& values, PositioningDialog& dialog);
  void TeachPosition(const JogState& jog, PositioningValues& values);
  bool PreviousPosition(JogState& jog, PositioningValues& values);
  bool NextPosition(JogState& jog, PositioningValues& values);
  void ModifyPosition(JogState& jog, PositioningValues& values);
  // Moves to the record at the current position and shows it in the list.
  bool VisitCurrent(JogState& jog, PositioningValues& values);
  // The record of teach position i, and writing it.
  Vector Taught(RecordNumber position) const;
  void SetTaught(RecordNumber position, const Vector& v);

  OperatorApplication& ui_;
  Operator& op_;
  Motion& motion_;
  const RuntimeValues& runtime_;
  Job& job_;
  const FileSpec& configFile_;
  TeachState state_;
};

}  // namespace kant
