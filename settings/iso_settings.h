// The values of the "Isolieren" dialog (milling a board from Gerber files):
// kept in a small settings file beside the configuration, in the same line
// format (each value at the start of its line, its comment after '*'), saved
// with a ".BAK" backup as the other settings files are.
#pragma once

#include <cstdint>
#include <string>

#include "ui/file_spec.h"

namespace kant {

struct IsoValues {
  double toolMm = 0.2;         // isolation tool diameter
  std::int32_t passes = 2;     // 1..9
  double overlap = 0.5;        // of the tool diameter, 0..0.9
  std::uint16_t bottom = 0;    // 0 top layer, 1 bottom layer (mirrored in X)
  double outlineToolMm = 2.0;  // outline tool diameter
  std::int32_t tabs = 4;       // holding tabs, 0..20
  double tabWidthMm = 1.0;
  std::string outlineFile;  // path of the outline Gerber in the screen's cells, empty: none
};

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
