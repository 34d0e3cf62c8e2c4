// The installed programs' work folder. A program built in its folder (or
// copied into the demo's) finds its configuration next to itself and its tool
// table in the folder it starts in. Installed, the program lies in a folder
// that is not the user's (/usr/bin), with its shipped settings files in
// <prefix>/share/bohrkant; it then works in a folder of the user's own,
// ~/.local/share/bohrkant ($XDG_DATA_HOME/bohrkant), as if it lay there:
// the folder is made on the first start, every shipped file that is missing
// there is copied in, files already there are never overwritten, and the
// program starts in it with its configuration looked for there.
#pragma once

#include <string>

#include "common/product.h"
#include "machine/port_table.h"

namespace kant {

// The shipped settings folder of a program at programPath ("<dir>/../share/
// bohrkant/"), when the program runs installed: that folder holds the
// product's configuration file and none lies next to the program. Empty
// otherwise.
std::string ShippedSettingsFolder(const Product& product, const std::string& programPath);

// The user's work folder with a trailing '/': $XDG_DATA_HOME/bohrkant/ when
// that is an absolute path, else $HOME/.local/share/bohrkant/; empty when
// neither is set.
std::string UserWorkFolder(const EnvLookup& lookup);

// Makes folder (with its parents) and copies every file of shipped that is
// missing there; files already in folder stay as they are. The sample jobs of
// shipped/examples/ are copied only into a folder made now. False with the
// path and the system's reason in problem.
bool PrepareWorkFolder(const std::string& shipped, const std::string& folder, std::string& problem);

// For an installed program: prepares the user's work folder, makes it the
// current directory and sets programPath to the program's name in it, where
// the configuration is looked for. Leaves everything as it is for a program
// that does not run installed. False with the reason in problem.
bool EnterInstalledWorkFolder(const Product& product, const EnvLookup& lookup,
                              std::string& programPath, std::string& problem);

}  // namespace kant
