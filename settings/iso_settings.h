// The values of the "Isolieren" dialog (milling a board from Gerber files):
// kept in a small settings file beside the configuration, in the same line
// format (each value at the start of its line, its comment after '*'), saved
// with a ".BAK" backup as the other settings files are.
//
// One table (kIsoValueLines) holds each value's default, range, form, the
// file's comment and kant-iso's option: the record's defaults, the dialog's
// fields, the file and kant-iso's command line all come from it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "ui/file_spec.h"

namespace kant {

struct IsoValues;
// A value's default, from kIsoValueLines below.
template <typename T>
constexpr T IsoDefault(T IsoValues::*member);

struct IsoValues {
  double toolMm = IsoDefault(&IsoValues::toolMm);                // isolation tool diameter
  std::int32_t passes = IsoDefault(&IsoValues::passes);          // isolation passes
  double overlap = IsoDefault(&IsoValues::overlap);              // of the tool diameter
  std::uint16_t bottom = IsoDefault(&IsoValues::bottom);         // 0 top, 1 bottom (mirrored in X)
  double outlineToolMm = IsoDefault(&IsoValues::outlineToolMm);  // outline tool diameter
  std::int32_t tabs = IsoDefault(&IsoValues::tabs);              // holding tabs
  double tabWidthMm = IsoDefault(&IsoValues::tabWidthMm);
  std::string outlineFile;  // path of the outline Gerber in the screen's cells, empty: none
};

enum class IsoForm {
  Real,    // mm or a fraction, two decimals
  Whole,   // a whole number
  Switch,  // 0 or 1; any other number in the file is 1
};

using IsoMember =
    std::variant<double IsoValues::*, std::int32_t IsoValues::*, std::uint16_t IsoValues::*>;

// One value: its member, default, range (least..most, both allowed), form,
// the settings file's comment (UTF-8) and kant-iso's option.
struct IsoValueLine {
  IsoMember member;
  double byDefault, least, most;
  IsoForm form;
  const char* comment;
  const char* option;
};

// In the file's order.
inline constexpr IsoValueLine kIsoValueLines[] = {
    {&IsoValues::toolMm, 0.2, 0.05, 10.0, IsoForm::Real, "Werkzeug-Durchmesser Isolieren (mm)",
     "--tool"},
    {&IsoValues::passes, 2, 1, 9, IsoForm::Whole, "Durchgänge (1 bis 9)", "--passes"},
    {&IsoValues::overlap, 0.5, 0.0, 0.9, IsoForm::Real, "Überlappung der Durchgänge (0 bis 0.90)",
     "--overlap"},
    {&IsoValues::bottom, 0, 0, 1, IsoForm::Switch, "Seite: 0 oben, 1 unten (in X gespiegelt)",
     "--bottom"},
    {&IsoValues::outlineToolMm, 2.0, 0.1, 10.0, IsoForm::Real, "Werkzeug-Durchmesser Umriss (mm)",
     "--outline-tool"},
    {&IsoValues::tabs, 4, 0, 20, IsoForm::Whole, "Haltestege (0 bis 20)", "--tabs"},
    {&IsoValues::tabWidthMm, 1.0, 0.0, 20.0, IsoForm::Real, "Stegbreite (mm)", "--tab-width"},
};

// The table's line of a member.
template <typename T>
constexpr const IsoValueLine& IsoLine(T IsoValues::*member) {
  for (const IsoValueLine& line : kIsoValueLines) {
    const auto* m = std::get_if<T IsoValues::*>(&line.member);
    if (m != nullptr && *m == member) return line;
  }
  throw "not a value of the table";  // a compile-time error where it is used
}

template <typename T>
constexpr T IsoDefault(T IsoValues::*member) {
  return static_cast<T>(IsoLine(member).byDefault);
}

inline constexpr const char* kIsoFileName = "FRASKANT";
inline constexpr const char* kIsoExtension = ".ISO";
inline constexpr int kIsoOutlineLength = 79;

// The settings file beside the configuration file.
FileSpec IsoSettingsFile(const FileSpec& configFile);

// Reads the file into values. False when it cannot be opened or a value
// cannot be read (values keeps what it held then); values out of range are
// brought into their range.
bool ReadIsoSettings(const FileSpec& file, IsoValues& values);

// Writes values over the file, keeping its comments, the previous file as
// ".BAK"; a missing file is written whole. False on any error.
bool SaveIsoSettings(const FileSpec& file, const IsoValues& values);
// As above; a failure leaves the system's error number in error (0 when no
// system call failed), for the operator's box.
bool SaveIsoSettings(const FileSpec& file, const IsoValues& values, int& error);

// Brings each value into its range.
void BoundIsoValues(IsoValues& values);

}  // namespace kant
