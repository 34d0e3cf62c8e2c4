// The parameter dialog ("~K~onfig." on the main screen): directory and mask of
// the job files, coordinate unit, chord angle (routing) or hole order
// (drilling), feeds, ramps, corrections, stroke, spindle delay, automatic tool
// change; its buttons also load and save the configuration file.
#pragma once

#include <cstdint>

#include "settings/records.h"
#include "ui/commands.h"

namespace kant {

class OperatorApplication;

// Runs the dialog on values (routing or drilling after the application's
// product); the feed fields accept 50 to topFeed. Returns 10 (Ok), 11
// (Abbruch, Esc), 215 (Sichern), 230 (Laden) or 231 (the hidden "!" key);
// values are written back for every result but 11.
std::int16_t RunParameterDialog(OperatorApplication& ui, ParameterValues& values,
                                std::int32_t topFeed);

}  // namespace kant
