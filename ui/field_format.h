// The texts of the numeric fields and displays, the characters they take, the
// check of a typed value and the lines of the range error box. Pure functions,
// so the dialogs and their tests share one definition of every format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/keys.h"

namespace kant {

// An IntField of length n: zero-padded to n characters; a negative value puts
// '-' over the first digit, a non-negative one '+' when the minimum is negative.
// 42 (n 5, minimum 0) gives 00042, with minimum -100 +0042; -42 gives -0042.
std::string IntFieldText(std::int32_t value, int length, std::int32_t minimum);

// A RealField of length n with d decimals, zero-padded the same way.
// 1.0 (n 6, d 4) gives 1.0000; 12.5 (n 7, d 2, negative minimum) +012.50.
std::string RealFieldText(double value, int length, int decimals, double minimum);

// A TextDisplay of width w: the text, blank-padded or cut to w characters.
std::string TextDisplayText(std::string_view text, int width);

// A NumberDisplay of width w: zero-padded to w, no sign handling (7 → 00007).
std::string NumberDisplayText(std::int32_t value, int width);

// The whole-number syntax of an IntField: leading blanks, an optional sign,
// then digits up to the end, within 32 bits. The caller maps an empty text to
// "0" first. The value is assigned only when the text is valid.
bool ParseIntFieldText(std::string_view text, std::int32_t& value);

// The decimal syntax of a RealField: leading blanks, an optional sign, digits,
// an optional '.' with digits; at least one digit; an empty text is invalid.
bool ParseRealFieldText(std::string_view text, double& value);

// The characters a field edits in; everything else travels on through the
// dialog (and may press the button whose hot letter it is). A RealField turns
// ',' into '.' before it asks (RealFieldChar).
bool IntFieldTakes(unsigned char c, std::int32_t minimum);
bool RealFieldTakes(unsigned char c, double minimum);
unsigned char RealFieldChar(unsigned char c);

// The value check of the two fields: parsed and within minimum..maximum.
bool CheckIntField(std::string_view text, std::int32_t minimum, std::int32_t maximum,
                   std::int32_t& value);
bool CheckRealField(std::string_view text, double minimum, double maximum, double& value);

// The three text rows of the range error box ("Max: ", "Ist: ", "Min: ").
struct RangeErrorLines {
  std::string max, actual, min;
};
RangeErrorLines IntRangeErrorLines(std::int32_t minimum, std::int32_t maximum,
                                   std::string_view text);
RangeErrorLines RealRangeErrorLines(double minimum, double maximum, int decimals,
                                    std::string_view text);

// What a focused numeric field does with a key press.
enum class FieldKeyAction {
  NextField,      // becomes Tab (Enter, Down)
  PreviousField,  // becomes Shift+Tab (Up)
  Edit,           // ordinary input-line editing (Home, End, Ins, Del, Backspace, Left, Right, Tab,
                  // Shift+Tab)
  TypeIn,         // the character (see FieldKeyChar) is edited in
  Refuse,         // not consumed: travels on through the dialog
};
// realField: a RealField with its minimum, else an IntField with intMinimum.
FieldKeyAction ClassifyFieldKey(KeyCode key, bool realField, std::int32_t intMinimum,
                                double realMinimum);
// The character a TypeIn key edits in (',' becomes '.' in a RealField).
unsigned char FieldKeyChar(KeyCode key, bool realField);

// The key translation of every dialog: Down becomes Tab, Up Shift+Tab (keypad
// digits with NumLock, which carry a character, are left alone).
KeyCode TranslateDialogKey(KeyCode key);

}  // namespace kant
