// The "Isolieren" dialog: after a Gerber file is loaded, the operator sets how
// its copper is isolated and its board cut out (tool diameters, passes,
// overlap, top or bottom, the outline file picked with the file selection,
// holding tabs).
#pragma once

#include <cstdint>

#include "settings/iso_settings.h"
#include "ui/application.h"

namespace kant {

// Runs the dialog on values; "~W~ählen" opens the file selection for the
// outline file and comes back to the dialog (an empty outline line: no
// outline). Returns cmOk or cmCancel (Esc); values are taken back, within
// their ranges, on cmOk only.
std::int16_t RunIsolationDialog(OperatorApplication& ui, IsoValues& values);

}  // namespace kant
