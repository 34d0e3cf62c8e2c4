// The manual spindle control: the operator opens and closes the collet and
// switches the spindle by hand until he closes the dialog. The main screen's
// hidden key "^" calls it, and so do the runs after an abandoned run, with
// their own heading and text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kant {

class Motion;
class Operator;
class OperatorApplication;

// The heading of the manual spindle control of the main screen (CP437).
std::string ManualSpindleHeading();
// The text beside the buttons when the tool in the collet stays for the next
// start (CP437, lines broken by '\r'; its right-hand part labels the spindle
// buttons and the speed field).
std::string KeptToolText();
// The text that asks the operator to put the pin back into the collet.
std::string InsertPinText();

// Runs the manual spindle dialog with heading and text (CP437) until the
// operator closes it with "~O~k" or Esc, and carries out every answer through
// motion's ApplySpindleCommand: "A~U~F" opens the collet, "~Z~U" closes it
// (both stop a running spindle), "~A~US" stops the spindle and clears the
// manual speed, "~E~IN" raises a manual speed below the spindle's lowest
// speed (kMinSpindle, 30000) to it and starts the spindle at it. colletOpen is the collet mark,
// kept by the caller between calls: set by "A~U~F", cleared by "~Z~U", and "~E~IN" is greyed while
// set. The speed typed in is kept as motion's manual spindle speed.
void ManualSpindleControl(OperatorApplication& ui, Motion& motion, bool& colletOpen,
                          std::string_view heading, std::string_view text);

// Carries out one answer of the manual spindle dialog through motion's
// ApplySpindleCommand: "A~U~F" (222) opens the collet and sets the collet
// mark, "~Z~U" (223) closes it and clears the mark, "~A~US" (224) stops the
// spindle and clears the manual speed, "~E~IN" (225) starts the spindle at
// the manual speed. A byte the line did not take leaves the collet and its
// mark as they were and says in a box what did not happen, so that the
// dialog never shows a collet or spindle that the machine does not have.
void CarryOutSpindleAnswer(Operator& op, Motion& motion, bool& colletOpen, std::int16_t answer);

// Before the machine moves or a run goes on: the collet closed on a tool.
// An open collet (opened by hand in a spindle dialog or for a manual tool
// change, or left open by a tool change given up at a magazine place) holds
// nothing the program can work with. The operator is asked to put in the
// tool the program takes to be there (what, CP437: "Stift" or "Werkzeug
// Nr. 2") and the collet closes on "~O~k". True when the collet is closed;
// false on "~A~bbruch" or when its byte did not go out (said in a box):
// then nothing may move. The collet mark follows.
bool CloseColletForMoving(Operator& op, Motion& motion, bool& colletOpen, std::string_view what);

}  // namespace kant
