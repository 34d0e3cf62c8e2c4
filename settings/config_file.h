// The configuration file: 66 lines read by line number into ConfigValues, and
// written back over the previous file so that headings and comments stay.
#pragma once

#include "common/product.h"
#include "settings/records.h"
#include "ui/file_spec.h"
#include "ui/operator.h"

namespace kant {

inline constexpr int kConfigLines = 66;

// Reads the file into config. initial clears the run counters (vektorenVon,
// vektorenBis, gesamt, fertig). A clip value at or beyond the working area
// raises the working-area limit. False when the file cannot be opened (nothing
// changed), a value cannot be read or the file ends before the last line read
// (the values before it are taken over).
bool ReadConfiguration(const FileSpec& file, bool initial, const Product& product,
                       ConfigValues& config);

// Writes target from the lines of templ with the values of config; the target
// is replaced only by a completely written file. False on any error.
bool WriteConfiguration(const FileSpec& templ, const FileSpec& target, const Product& product,
                        const ConfigValues& config);

// How loading at start ended: the shell ends the program with exit code 1 when
// the operator gave up.
enum class StartLoad { Loaded, GaveUp };

// Reads configFile; on failure asks for another file until one reads or the
// operator gives up.
StartLoad LoadConfigurationAtStart(Operator& op, const Product& product, FileSpec& configFile,
                                   ConfigValues& config);

// The operator chooses a configuration file to read. False when the choice was
// cancelled; after a failed read that the operator abandons, the previous
// file is read again and its result returned.
bool LoadConfiguration(Operator& op, const Product& product, FileSpec& configFile,
                       ConfigValues& config);

// Asks, lets the operator choose the target (configFile is updated) and saves
// config there with a backup. True when the file was written.
bool SaveConfiguration(Operator& op, const Product& product, FileSpec& configFile,
                       const ConfigValues& config);

}  // namespace kant
