/*
 * Turns the parameter settings into runtime values and checks the tool zero and working strokes
 * before the machine moves. DeriveSettings bounds the settings in place, so the values written
 * back and the runtime copy agree. It also sets the job file's directory and mask. CheckToolZero
 * reads the configuration and the job slots, fills the position steps and tool zero, and reports
 * each problem in its own stop box.
 */
#include "settings/settings_checks.h"

#include <string>

#include "common/cp437.h"
#include "common/file_names.h"
#include "common/numbers.h"

namespace kant {
namespace {

// Widens only the X bound of the position steps, so magazine places beyond the working area keep
// their X.
constexpr double kMagazineReachX = 60.0;  // mm beyond the X working-area limit

// The directory setting keeps its case and inner blanks: only blanks and
// control characters at its ends go.
std::string TrimEnds(const std::string& text) {
  // Every byte up to the blank, control characters included, counts as a blank here.
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

// The job file selection starts in this directory; it ends with '/', and an
// empty setting means the current directory. The separator comes on top of a
// setting of the full 67 characters rather than in place of its last one.
std::string JobDirectory(const std::string& verzeichnis) {
  if (verzeichnis.empty() || verzeichnis.back() == '/') return verzeichnis;
  return verzeichnis + '/';
}

}  // namespace

void DeriveSettings(Operator& op, const Product& product, std::int32_t topFeed, ParameterValues& p,
                    FileSpec& jobFile, RuntimeValues& r) {
  if (product.routing()) {
    r.chordAngle = p.kreiswinkel;
  } else {
    r.holeOrder = p.sortierung;
  }
  r.coordinateUnit = p.koordinaten;
  r.drillToleranceMm = p.bohrerToleranz;

  // Trim first, then cut to the field length, so trailing blanks never take up the 67 characters.
  p.verzeichnis = TrimEnds(p.verzeichnis);
  if (p.verzeichnis.size() > kDirectoryLength) p.verzeichnis.resize(kDirectoryLength);
  // The mask, unlike the directory, is uppercased and loses all blanks before it is cut.
  p.muster = UpperNoBlanks(p.muster);
  if (p.muster.size() > kMaskLength) p.muster.resize(kMaskLength);
  // The setting is typed in the screen's cells; the folder on disk is UTF-8.
  jobFile.directory = FileNameFromShown(JobDirectory(p.verzeichnis));
  jobFile.mask = p.muster;

  // The maximum and reference feeds are bounded first, because the ramp bounds below depend on the
  // bounded maxima.
  ClampInt(p.xyMax, kMinFeed, topFeed);
  ClampInt(p.xyRef, kMinFeed, topFeed);
  ClampInt(p.zMax, kMinFeed, topFeed);
  ClampInt(p.zRef, kMinFeed, topFeed);
  ClampInt(p.rampeXY, 1, 99);

  // The message reports the contradiction as entered; the clamps that follow resolve it. Example:
  // xyMax 3000, xyRampe 4000, xyRef 2000 gives the message, then xyRampe 3000 and xyRef 3000.
  if (p.xyRampe > p.xyMax || p.xyRef < p.xyRampe || p.zRampe > p.zMax || p.zRef < p.zRampe) {
    op.MessageBox(BoxKind::Stop,
                  "Widersprüchliche Geschwindigkeits-|Einstellung! Bitte korrigieren!"_cp,
                  "~O~k"_cp);
  }

  ClampInt(p.xyRampe, kMinFeed, p.xyMax);
  ClampInt(p.xyRef, p.xyRampe, p.xyMax);
  ClampInt(p.rampeZ, 1, 99);
  ClampInt(p.zRampe, kMinFeed, p.zMax);
  ClampInt(p.zRef, p.zRampe, p.zMax);
  ClampReal(p.hubLimit, 0.0, kMaxStroke);
  ClampReal(p.spindelVerz, 0.5, 9.9);

  // An out-of-range unit setting keeps the previous unit factors, although coordinateUnit already
  // holds the new number.
  if (p.koordinaten < std::size(kCoordinateUnits)) {
    r.milPerFileUnit = kCoordinateUnits[p.koordinaten].milPerFileUnit;
    r.mmPerFileUnit = kCoordinateUnits[p.koordinaten].mmPerFileUnit;
  }
  r.xyMaxFeed = p.xyMax;
  r.xyRefFeed = p.xyRef;
  r.xyRampFeed = p.xyRampe;
  r.zMaxFeed = p.zMax;
  r.zRefFeed = p.zRef;
  r.zRampFeed = p.zRampe;
  // The current feeds start at the reference feeds.
  r.xyFeed = p.xyRef;
  r.zFeed = p.zRef;
  r.xyRampStep = p.rampeXY;
  r.zRampStep = p.rampeZ;
  r.strokeLimitMil = MmToMil(p.hubLimit);
  r.clearanceMil = MmToMil(p.hubFrei);
  r.strokeLimitMm = p.hubLimit;
  r.correctionX = p.korrekturX;
  r.correctionY = p.korrekturY;
  r.correctionZ = p.korrekturZ;
  // 0.5 s gives 500 ms.
  r.spindleDelayMs = Nearest(p.spindelVerz * 1000.0);
  r.autoToolChange = p.autoWw == 1;
}

bool CheckToolZero(Operator& op, const Product& product, const ConfigValues& config,
                   const JobToolList& slots, RuntimeValues& r) {
  const ParameterValues& p = config.params;
  const MainValues& m = config.main;
  const std::int32_t maxX = Nearest(MmToMil(config.workAreaX + kMagazineReachX));
  const std::int32_t maxY = Nearest(MmToMil(config.workAreaY));
  const std::int32_t maxZ = Nearest(MmToMil(kMaxStroke));
  // Each row is scaled by its axis correction (Z is not) and clamped to 0..max, so a negative
  // position ends at 0.
  for (std::size_t j = 0; j < config.machinePositions.size(); ++j) {
    const MachinePosition& pos = config.machinePositions[j];
    StepPosition& steps = r.positionSteps[j];
    steps.x = Nearest(MmToMil(pos.x) * p.korrekturX);
    steps.y = Nearest(MmToMil(pos.y) * p.korrekturY);
    steps.z = Nearest(MmToMil(pos.z));
    ClampInt(steps.x, 0, maxX);
    ClampInt(steps.y, 0, maxY);
    ClampInt(steps.z, 0, maxZ);
  }

  bool ok = true;
  // Example: hubLimit 50, platte 1.6, unterlage 2, hubFrei 5 gives h = 41.9 mm; h of 0 or less
  // fails.
  const double h = p.hubLimit - m.platte - m.unterlage - p.hubFrei + 0.5;
  if (h > 0) {
    r.toolZeroMil = MmToMil(h);
  } else {
    r.toolZeroMil = 0.0;
    op.MessageBox(BoxKind::Stop, "Werkzeug-|Nullpunkt überschreitet Max.-Hub"_cp, "~A~bbruch"_cp);
    ok = false;
  }

  // Slot 0 is skipped; the loop goes on after a failure, so every oversized tool gets its own box.
  for (int k = 1; k < kToolSlots; ++k) {
    const JobTool& slot = slots[static_cast<std::size_t>(k)];
    const double stroke =
        product.routing() ? slot.values.depth : slot.values.extraStroke + m.platte;
    if (stroke > r.zSurfaceMm) {
      op.MessageBox(BoxKind::Stop, "Werkzeug Nr. "_cp + slot.name + "|Arbeitshub zu groß!"_cp,
                    "~A~bbruch"_cp);
      ok = false;
    }
  }
  return ok;
}

}  // namespace kant
