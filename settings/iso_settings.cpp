/*
 * Reads and writes the "Isolieren" values as a settings file laid out by kIsoValueLines: four
 * heading lines, one value per table line at the start of its line, a comment line, then the
 * outline path. Both reading and saving clamp the values. An existing file is rewritten through
 * SaveWithBackup with itself as the template, which keeps its heading and comments. A missing file
 * is written whole from kHeading and the table's comments through a ReplacementFile.
 */
#include "settings/iso_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <type_traits>
#include <variant>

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
// The outline file's line, after the values of kIsoValueLines.
constexpr std::string_view kOutlineComment =
    "* Umrissdatei (nächste Zeile, ohne Kommentar; leer = keine)";
constexpr int kFirstValueLine = 5;
constexpr std::size_t kCommentColumn = 15;

// A value as a number, whatever its member's type.
double ValueOf(const IsoValues& v, const IsoValueLine& line) {
  // The visited alternative is widened to double, so one loop serves the double, int32 and uint16
  // members.
  return std::visit([&v](auto member) { return static_cast<double>(v.*member); }, line.member);
}

// The value's text at the start of its line.
std::string LineValue(const IsoValues& v, const IsoValueLine& line) {
  const double x = ValueOf(v, line);
  return line.form == IsoForm::Real ? RealLineValue(x, 4, 2)
                                    : IntLineValue(static_cast<std::int32_t>(x), 1);
}

void WriteValues(LineReader& templ, LineWriter& out, const IsoValues& v) {
  // Template lines are consumed in step with the lines written: the heading, one line per value,
  // the outline comment, then the old path line, which is read and dropped so the new path takes
  // its place.
  for (int line = 1; line < kFirstValueLine; ++line) CopyLine(templ, out);
  for (const IsoValueLine& line : kIsoValueLines) {
    const double x = ValueOf(v, line);
    if (line.form == IsoForm::Real) {
      WriteRealLine(templ, out, x, 4, 2);
    } else {
      WriteIntLine(templ, out, static_cast<std::int32_t>(x), 1);
    }
  }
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
  for (const IsoValueLine& line : kIsoValueLines) {
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(v.*member)>;
          v.*member = std::clamp(v.*member, static_cast<T>(line.least), static_cast<T>(line.most));
        },
        line.member);
  }
  if (v.outlineFile.size() > kIsoOutlineLength) v.outlineFile.resize(kIsoOutlineLength);
}

bool ReadIsoSettings(const FileSpec& file, IsoValues& values) {
  std::string bytes;
  if (!ValueReader::Load(file.Path(), bytes)) return false;
  ValueReader in(std::move(bytes));
  for (int line = 1; line < kFirstValueLine; ++line) in.SkipLine();
  // Works on a copy, so a file that fails to read leaves values untouched.
  IsoValues v = values;
  for (const IsoValueLine& line : kIsoValueLines) {
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(v.*member)>;
          if (line.form == IsoForm::Real) {
            v.*member = static_cast<T>(in.ReadReal());
          } else {
            const std::int32_t n = in.ReadInt();
            // A Switch reads any nonzero number as 1, e.g. 2 gives the bottom side; a Whole number
            // is kept as read and clamped afterwards.
            v.*member = static_cast<T>(line.form == IsoForm::Switch ? (n != 0 ? 1 : 0) : n);
          }
        },
        line.member);
    in.SkipLine();
  }
  in.SkipLine();
  std::string outline = in.ReadLine();
  while (!outline.empty() && (outline.back() == ' ' || outline.back() == '\r')) outline.pop_back();
  v.outlineFile = outline;
  // Failure is checked once, after every read, so a bad value on any line rejects the whole file.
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
  // An existing file is its own template, so its heading and comment columns are kept and the old
  // file becomes its ".BAK".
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
    // A failing step that left errno at 0 reports EIO, so this path never returns false with error
    // 0.
    error = errno != 0 ? errno : EIO;
    return false;
  };
  // Cleared so that an errno left by an earlier call is not taken as this save's reason.
  errno = 0;
  ReplacementFile replacement(file.Path());
  if (!replacement.is_open()) return failed();
  LineWriter& out = replacement.out();
  for (std::string_view line : kHeading) out.WriteLine(Cp437FromUtf8(line));
  // The comments stand in the column where the other settings files have
  // theirs.
  for (const IsoValueLine& line : kIsoValueLines) {
    const std::string templ =
        std::string(kCommentColumn, ' ') + Cp437FromUtf8(std::string("* ") + line.comment);
    out.WriteLine(ComposeSettingsLine(LineValue(v, line), templ, "*"));
  }
  out.WriteLine(Cp437FromUtf8(kOutlineComment));
  out.WriteLine(v.outlineFile);
  // When out.ok() is false, Commit deletes the new version, so a missing file stays missing.
  return replacement.Commit(out.ok()) || failed();
}

}  // namespace kant
