#include "board/gerber_job.h"

#include <algorithm>
#include <string>

#include "board/board_settings.h"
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
  const BoardSettings s = BoardSettingsOf(values, runtime.chordAngle);
  ui.ShowNotice("Berechne Fräswege..."_cp, "Einen Moment bitte");
  const BoardResult board =
      MakeBoardPaths(CopperPolygons(image), withOutline ? &outline : nullptr, s);
  ui.CloseNotice();

  if (withOutline && !board.outlineClosed &&
      !ui.MessageBox(BoxKind::Stop, OutlineOpenText(), "~W~eiter", "~A~bbruch")) {
    return false;
  }
  std::int32_t needed = 0;
  JobVectors vectors;
  if (!PathsIntoJob(board.paths, runtime.mmPerFileUnit, rows, job, vectors, needed)) {
    ui.MessageBox(BoxKind::Stop,
                  TooManyVectorsText(needed, static_cast<std::int32_t>(job.store.capacity())),
                  "~A~bbruch");
    return false;
  }
  runtime.firstVector = vectors.first;
  runtime.lastVector = vectors.last;
  if (board.tabsLeftOut) ui.MessageBox(BoxKind::Hint, TabsLeftOutText(), "~O~k");
  if (!board.tooClose.empty()) {
    ui.MessageBox(BoxKind::Hint, TooCloseText(static_cast<std::int32_t>(board.tooClose.size())),
                  "~O~k");
  }
  ShowPlacement(job, runtime, ui);
  return true;
}

}  // namespace kant
