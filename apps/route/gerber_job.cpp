#include "apps/route/gerber_job.h"

#include <algorithm>
#include <string>

#include "cam/board_paths.h"
#include "cam/copper.h"
#include "common/cp437.h"
#include "common/file_names.h"
#include "common/numbers.h"
#include "job/gerber_reader.h"
#include "settings/iso_dialog.h"
#include "settings/iso_settings.h"
#include "ui/box_text.h"
#include "ui/commands.h"
#include "ui/select_file.h"

namespace kant {

namespace {

// The paths stand where the Gerber file draws them (a KiCad board lies at
// negative Y), and the runs leave out every point outside the clip window:
// says so when scale and work offset do not bring the job into it, with the
// job's extents on the machine.
void ShowPlacement(const Job& job, const RuntimeValues& runtime, Operator& op) {
  if (job.count == 0) return;
  const auto place = [&runtime](double a, double b, double scale, double offsetMil, double& lo,
                                double& hi) {
    const double u = a * runtime.mmPerFileUnit * scale + MilToMm(offsetMil);
    const double v = b * runtime.mmPerFileUnit * scale + MilToMm(offsetMil);
    lo = std::min(u, v);
    hi = std::max(u, v);
  };
  double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
  place(job.extents.minX, job.extents.maxX, runtime.scaleX, runtime.offsetXMil, x0, x1);
  place(job.extents.minY, job.extents.maxY, runtime.scaleY, runtime.offsetYMil, y0, y1);
  if (x0 >= 0.0 && y0 >= 0.0 && x1 <= MilToMm(runtime.clipXMil) &&
      y1 <= MilToMm(runtime.clipYMil)) {
    return;
  }
  op.MessageBox(BoxKind::Hint,
                "Fräswege nicht ganz|im Clip-Fenster:|X "_cp + FixedText(x0, 0, 1) + " bis " +
                    FixedText(x1, 0, 1) + "|Y " + FixedText(y0, 0, 1) + " bis " +
                    FixedText(y1, 0, 1) + "|Offset anpassen",
                "~O~k");
}

}  // namespace

bool JobFileIsGerber(const FileSpec& file) { return FileLooksLikeGerber(file.Path()); }

bool LoadGerberJob(Job& job, const FileSpec& file, const FileSpec& configFile,
                   const ToolTable& rows, RuntimeValues& runtime, OperatorApplication& ui) {
  GerberImage image;
  if (!LoadGerberFile(file, image, ui)) return false;

  const FileSpec isoFile = IsoSettingsFile(configFile);
  IsoValues values;
  ReadIsoSettings(isoFile, values);
  if (RunIsolationDialog(ui, values) != cmOk) return false;
  if (int error = 0; !SaveIsoSettings(isoFile, values, error)) {
    ui.MessageBox(BoxKind::Caution,
                  WithReasonAndPath("Fehler beim Sichern|von "_cp + kIsoFileName + kIsoExtension,
                                    error, isoFile.Path()),
                  "~O~k");
  }

  Polygons outline;
  const bool withOutline = !values.outlineFile.empty();
  if (withOutline) {
    GerberImage outlineImage;
    // The setting is text in the screen's cells; the file on disk is UTF-8.
    FileSpec outlineFile{"*.*", "", "", ""};
    SplitChosenPath(FileNameFromShown(values.outlineFile), outlineFile);
    if (!LoadGerberFile(outlineFile, outlineImage, ui)) return false;
    outline = CopperPolygons(outlineImage);
  }

  // Round corners in chords of the configured chord angle, as a plot file's
  // arcs are drawn.
  const double chordAngle = runtime.chordAngle;
  BoardSettings s;
  s.isolation = IsolationSettings{values.toolMm, values.passes, values.overlap, chordAngle};
  s.outline = OutlineSettings{values.outlineToolMm, values.tabs, values.tabWidthMm, chordAngle};
  s.bottom = values.bottom != 0;
  ui.ShowNotice("Berechne Fräswege..."_cp, "Einen Moment bitte");
  const BoardResult board =
      MakeBoardPaths(CopperPolygons(image), withOutline ? &outline : nullptr, s);
  ui.CloseNotice();

  if (withOutline && !board.outlineClosed &&
      !ui.MessageBox(BoxKind::Stop, "Umriss nicht geschlossen,|wird nicht gefräst"_cp, "~W~eiter",
                     "~A~bbruch")) {
    return false;
  }
  std::int32_t needed = 0;
  if (!PathsIntoJob(board.paths, runtime.mmPerFileUnit, rows, job, runtime, needed)) {
    // A larger chord angle joins more of the round corners' points.
    ui.MessageBox(BoxKind::Stop,
                  "Zu viele Vektoren:|"_cp + IntToText(needed) + " nötig,|Platz für "_cp +
                      IntToText(static_cast<std::int32_t>(job.store.capacity())) +
                      "|Kreiswinkel größer:|weniger Vektoren"_cp,
                  "~A~bbruch");
    return false;
  }
  if (board.tabsLeftOut) {
    ui.MessageBox(BoxKind::Hint,
                  "Die Haltestege|passen nicht auf|den Umriss: er wird|ohne Stege gefräst"_cp,
                  "~O~k");
  }
  if (!board.tooClose.empty()) {
    const auto n = static_cast<std::int32_t>(board.tooClose.size());
    ui.MessageBox(
        BoxKind::Hint,
        IntToText(n) + (n == 1 ? " Stelle zu eng für den Fräser:|dort bleibt Kupfer stehen"_cp
                               : " Stellen zu eng für den Fräser:|dort bleibt Kupfer stehen"_cp),
        "~O~k");
  }
  ShowPlacement(job, runtime, ui);
  return true;
}

}  // namespace kant
