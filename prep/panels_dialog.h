// The panels dialog ("~N~utzen" on the main screen): size of one panel, the
// gap between panels and the number of panels along X and Y.
#pragma once

#include <cstdint>

#include "prep/panels.h"
#include "ui/application.h"

namespace kant {

// Runs the dialog on values within limits and returns the command that
// closed it: 11 ("~A~bbruch", Esc), 220 ("~R~echnen") or 221 ("~O~k").
// The values are written back for every command but 11.
std::uint16_t RunPanelsDialog(OperatorApplication& ui, PanelValues& values,
                              const PanelFieldLimits& limits);

}  // namespace kant
