/*
 * Turns a Gerber file into the routing job. It recognises a Gerber file by the first bytes of its
 * content and reads the copper image. It lets the operator set the isolation values, optionally
 * reads an outline file, computes isolation and outline paths and stores them in the job. The
 * isolation values are read from a settings file derived from the configuration file and saved
 * back, so the dialog opens with the last values. Only the dialog, an unreadable file, an open
 * outline or a full vector store can still cancel. The hints on tabs and narrow places come after
 * the paths are in the job, and the placement is shown last.
 */
#include "apps/route/gerber_job.h"

#include <algorithm>
#include <fstream>
#include <string>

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

namespace kant {

namespace {

// Enough of a file's start to find its format and aperture commands.
constexpr std::size_t kLookBytes = 64 * 1024;

// Splits at the last '/'. "a/b.gbr" gives directory "a/" and name "b.gbr"; a bare name gets "./".
// The extension is not set, so the whole file name stays in name.
FileSpec SpecOfPath(const std::string& path) {
  FileSpec spec;
  spec.mask = "*.*";
  const std::size_t slash = path.rfind('/');
  spec.directory = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  spec.name = slash == std::string::npos ? path : path.substr(slash + 1);
  return spec;
}

}  // namespace

bool JobFileIsGerber(const FileSpec& file) {
  std::ifstream in(file.Path(), std::ios::binary);
  if (!in) return false;
  // At most kLookBytes are read, and the string is cut to what was actually read. A short file is
  // thus tested on its own bytes, without trailing zeros.
  std::string bytes(kLookBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return LooksLikeGerber(bytes);
}

bool LoadGerberJob(Job& job, const FileSpec& file, const FileSpec& configFile,
                   const ToolTable& rows, RuntimeValues& runtime, OperatorApplication& ui) {
  GerberImage image;
  if (!LoadGerberFile(file, image, ui)) return false;

  const FileSpec isoFile = IsoSettingsFile(configFile);
  IsoValues values;
  ReadIsoSettings(isoFile, values);
  // Cancelling the dialog abandons the load before anything is saved or computed.
  if (RunIsolationDialog(ui, values) != cmOk) return false;
  // A failed save only warns; the job still loads with the values just chosen.
  if (int error = 0; !SaveIsoSettings(isoFile, values, error)) {
    ui.MessageBox(BoxKind::Caution,
                  WithReasonAndPath("Fehler beim Sichern|von "_cp + kIsoFileName + kIsoExtension,
                                    error, isoFile.Path()),
                  "~O~k");
  }

  Polygons outline;
  // An empty outline setting means no outline, and MakeBoardPaths then gets nullptr.
  const bool withOutline = !values.outlineFile.empty();
  if (withOutline) {
    GerberImage outlineImage;
    // The setting is text in the screen's cells; the file on disk is UTF-8.
    const FileSpec outlineFile = SpecOfPath(FileNameFromShown(values.outlineFile));
    // An outline file that cannot be read cancels the whole load.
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

  // Only a chosen outline that is not closed asks the operator. A false answer from the box ends
  // the load; otherwise the paths go in without the outline.
  if (withOutline && !board.outlineClosed &&
      !ui.MessageBox(BoxKind::Stop, "Umriss nicht geschlossen,|wird nicht gefräst"_cp, "~W~eiter",
                     "~A~bbruch")) {
    return false;
  }
  std::int32_t needed = 0;
  // needed receives how many vectors the paths would take, shown against the store's capacity when
  // they do not fit.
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
    // The count picks the form: 1 gives "1 Stelle", 3 gives "3 Stellen".
    const auto n = static_cast<std::int32_t>(board.tooClose.size());
    ui.MessageBox(
        BoxKind::Hint,
        IntToText(n) + (n == 1 ? " Stelle zu eng für den Fräser:|dort bleibt Kupfer stehen"_cp
                               : " Stellen zu eng für den Fräser:|dort bleibt Kupfer stehen"_cp),
        "~O~k");
  }
  // The paths stand where the Gerber file draws them (a KiCad board lies at
  // negative Y).
  ShowPlacement(job, runtime, ui, "Fräswege nicht ganz|im Clip-Fenster:"_cp);
  return true;
}

}  // namespace kant
