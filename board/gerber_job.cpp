/*
 * Loads a Gerber file as the routing job. It reads the copper image and runs the isolation dialog
 * with values kept in a settings file derived from the configuration file. It optionally reads an
 * outline Gerber file, computes the board's paths and writes them into the job, recording the
 * first and last vector in runtime. The cam settings and message texts come from BoardSettingsOf
 * and the text functions beside it.
 */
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
#include "job/job_placement.h"
#include "settings/iso_dialog.h"
#include "settings/iso_settings.h"
#include "ui/box_text.h"
#include "ui/commands.h"
#include "ui/select_file.h"

namespace kant {

// The decision rests on the file's content, not on its extension.
bool JobFileIsGerber(const FileSpec& file) { return FileLooksLikeGerber(file.Path()); }

bool LoadGerberJob(Job& job, const FileSpec& file, const FileSpec& configFile,
                   const ToolTable& rows, RuntimeValues& runtime, OperatorApplication& ui) {
  GerberImage image;
  if (!LoadGerberFile(file, image, ui)) return false;

  const FileSpec isoFile = IsoSettingsFile(configFile);
  IsoValues values;
  ReadIsoSettings(isoFile, values);
  // Cancelling the dialog returns false before any path is computed or the settings are saved.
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

  // A false answer to the open-outline box ends the load; otherwise it goes on without milling the
  // outline.
  if (withOutline && !board.outlineClosed &&
      !ui.MessageBox(BoxKind::Stop, OutlineOpenText(), "~W~eiter", "~A~bbruch")) {
    return false;
  }
  std::int32_t needed = 0;
  JobVectors vectors;
  // On failure, needed holds the vectors the paths would take, set against the store's capacity in
  // the message.
  if (!PathsIntoJob(board.paths, runtime.mmPerFileUnit, rows, job, vectors, needed)) {
    ui.MessageBox(BoxKind::Stop,
                  TooManyVectorsText(needed, static_cast<std::int32_t>(job.store.capacity())),
                  "~A~bbruch");
    return false;
  }
  // The vector range is set only once the paths fitted, so a failed load leaves firstVector and
  // lastVector as they were.
  runtime.firstVector = vectors.first;
  runtime.lastVector = vectors.last;
  if (board.tabsLeftOut) ui.MessageBox(BoxKind::Hint, TabsLeftOutText(), "~O~k");
  if (!board.tooClose.empty()) {
    ui.MessageBox(BoxKind::Hint, TooCloseText(static_cast<std::int32_t>(board.tooClose.size())),
                  "~O~k");
  }
  // The paths stand where the Gerber file draws them (a KiCad board lies at
  // negative Y).
  ShowPlacement(job, runtime, ui, "Fräswege nicht ganz|im Clip-Fenster:"_cp);
  return true;
}

}  // namespace kant
