#include "settings/iso_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "common/cp437.h"
#include "common/settings_lines.h"
#include "settings/file_save.h"
#include "settings/value_reader.h"

namespace kant {

namespace {

// The file as the program writes it when there is none: heading lines, the
// value lines in their order, the outline file's line last (alone, without a
// comment, since a path may hold blanks).
constexpr std::string_view kHeading[] = {
    "******************************************************************************",
    "*  FRASKANT.ISO  -  Werte des Dialogs \"Isolieren\" (Fräsen aus Gerber-Dateien)",
    "*  Jeder Wert steht am Zeilenanfang, rechts daneben nach '*' ein Kommentar.",
    "******************************************************************************",
};
constexpr std::string_view kValueComments[] = {
    "* Werkzeug-Durchmesser Isolieren (mm)",
    "* Durchgänge (1 bis 9)",
    "* Überlappung der Durchgänge (0 bis 0.90)",
    "* Seite: 0 oben, 1 unten (in X gespiegelt)",
    "* Werkzeug-Durchmesser Umriss (mm)",
    "* Haltestege (0 bis 20)",
    "* Stegbreite (mm)",
    "* Umrissdatei (nächste Zeile, ohne Kommentar; leer = keine)",
};
constexpr int kFirstValueLine = 5;
constexpr std::size_t kCommentColumn = 15;

void WriteValues(LineReader& templ, LineWriter& out, const IsoValues& v) {
  for (int line = 1; line < kFirstValueLine; ++line) CopyLine(templ, out);
  WriteRealLine(templ, out, v.toolMm, 4, 2);
  WriteIntLine(templ, out, v.passes, 1);
  WriteRealLine(templ, out, v.overlap, 4, 2);
  WriteIntLine(templ, out, v.bottom, 1);
  WriteRealLine(templ, out, v.outlineToolMm, 4, 2);
  WriteIntLine(templ, out, v.tabs, 1);
  WriteRealLine(templ, out, v.tabWidthMm, 4, 2);
  CopyLine(templ, out);
  templ.ReadLine();
  out.WriteLine(v.outlineFile);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

FileSpec IsoSettingsFile(const FileSpec& configFile) {
  FileSpec spec;
  spec.mask = std::string("*") + kIsoExtension;
  spec.directory = configFile.directory;
  spec.name = kIsoFileName;
  spec.extension = kIsoExtension;
  return spec;
}

void BoundIsoValues(IsoValues& v) {
  v.toolMm = std::clamp(v.toolMm, 0.05, 10.0);
  v.passes = std::clamp(v.passes, 1, 9);
  v.overlap = std::clamp(v.overlap, 0.0, 0.9);
  v.bottom = v.bottom != 0 ? 1 : 0;
  v.outlineToolMm = std::clamp(v.outlineToolMm, 0.1, 10.0);
  v.tabs = std::clamp(v.tabs, 0, 20);
  v.tabWidthMm = std::clamp(v.tabWidthMm, 0.0, 20.0);
  if (v.outlineFile.size() > kIsoOutlineLength) v.outlineFile.resize(kIsoOutlineLength);
}

bool ReadIsoSettings(const FileSpec& file, IsoValues& values) {
  std::string bytes;
  if (!ValueReader::Load(file.Path(), bytes)) return false;
  ValueReader in(std::move(bytes));
  for (int line = 1; line < kFirstValueLine; ++line) in.SkipLine();
  IsoValues v = values;
  const auto real = [&in](double& x) {
    x = in.ReadReal();
    in.SkipLine();
  };
  const auto whole = [&in](std::int32_t& n) {
    n = in.ReadInt();
    in.SkipLine();
  };
  real(v.toolMm);
  whole(v.passes);
  real(v.overlap);
  std::int32_t bottom = 0;
  whole(bottom);
  v.bottom = bottom != 0 ? 1 : 0;
  real(v.outlineToolMm);
  whole(v.tabs);
  real(v.tabWidthMm);
  in.SkipLine();
  std::string outline = in.ReadLine();
  while (!outline.empty() && (outline.back() == ' ' || outline.back() == '\r')) outline.pop_back();
  v.outlineFile = outline;
  if (in.failed()) return false;
  BoundIsoValues(v);
  values = v;
  return true;
}

bool SaveIsoSettings(const FileSpec& file, const IsoValues& values) {
  int error = 0;
  return SaveIsoSettings(file, values, error);
}

bool SaveIsoSettings(const FileSpec& file, const IsoValues& values, int& error) {
  IsoValues v = values;
  BoundIsoValues(v);
  error = 0;
  if (Exists(file.Path())) {
    return SaveWithBackup(
        file, file,
        [&v](LineReader& templ, LineWriter& out) {
          WriteValues(templ, out, v);
          return true;
        },
        error);
  }
  // false, keeping the reason of the call that just failed.
  const auto failed = [&error] {
    error = errno != 0 ? errno : EIO;
    return false;
  };
  errno = 0;
  ReplacementFile replacement(file.Path());
  if (!replacement.is_open()) return failed();
  LineWriter& out = replacement.out();
  for (std::string_view line : kHeading) out.WriteLine(Cp437FromUtf8(line));
  // The comments stand in the column where the other settings files have
  // theirs.
  const std::string texts[] = {RealLineValue(v.toolMm, 4, 2),        IntLineValue(v.passes, 1),
                               RealLineValue(v.overlap, 4, 2),       IntLineValue(v.bottom, 1),
                               RealLineValue(v.outlineToolMm, 4, 2), IntLineValue(v.tabs, 1),
                               RealLineValue(v.tabWidthMm, 4, 2)};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const std::string templ = std::string(kCommentColumn, ' ') + Cp437FromUtf8(kValueComments[i]);
    out.WriteLine(ComposeSettingsLine(texts[i], templ, "*"));
  }
  out.WriteLine(Cp437FromUtf8(kValueComments[7]));
  out.WriteLine(v.outlineFile);
  return replacement.Commit(out.ok()) || failed();
}

}  // namespace kant
