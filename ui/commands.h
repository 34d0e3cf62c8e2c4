// The command codes of both programs. 10 to 13 end dialogs without reaching
// the command loop; every other code that ends a dialog becomes the loop's
// next command.
#pragma once

#include <cstdint>

namespace kant {

inline constexpr std::int16_t cmOk = 10;
inline constexpr std::int16_t cmCancel = 11;  // also Esc
inline constexpr std::int16_t cmYes = 12;     // first message-box button
inline constexpr std::int16_t cmNo = 13;      // second message-box button

inline constexpr std::int16_t cmLaden = 201;
inline constexpr std::int16_t cmStart = 202;
inline constexpr std::int16_t cmTools = 204;
inline constexpr std::int16_t cmOffset = 205;
inline constexpr std::int16_t cmNutzen = 206;
inline constexpr std::int16_t cmKonfig = 208;
// The positioning dialog's move buttons.
inline constexpr std::int16_t cmVorw = 209;     // X+
inline constexpr std::int16_t cmZurueck = 210;  // X-
inline constexpr std::int16_t cmLinks = 211;    // Y+
inline constexpr std::int16_t cmRechts = 212;   // Y-
inline constexpr std::int16_t cmAuf = 213;      // Z up
inline constexpr std::int16_t cmAb = 214;       // Z down
inline constexpr std::int16_t cmKonfigSichern = 215;
// Teach-in in the positioning dialog (drilling program).
inline constexpr std::int16_t cmTeach = 216;
inline constexpr std::int16_t cmPosMinus = 217;
inline constexpr std::int16_t cmPosPlus = 218;
inline constexpr std::int16_t cmMod = 219;
inline constexpr std::int16_t cmRechnen = 220;
inline constexpr std::int16_t cmNutzenOk = 221;
inline constexpr std::int16_t cmSpannzangeAuf = 222;
inline constexpr std::int16_t cmSpannzangeZu = 223;
inline constexpr std::int16_t cmSpindelAus = 224;
inline constexpr std::int16_t cmSpindelEin = 225;
inline constexpr std::int16_t cmSpindel = 226;
inline constexpr std::int16_t cmToolsSichern = 227;
inline constexpr std::int16_t cmToolsLaden = 228;
inline constexpr std::int16_t cmHauptmenu = 229;  // the loop's resting command: main screen
inline constexpr std::int16_t cmKonfigLaden = 230;
inline constexpr std::int16_t cmKonfigOk = 231;
inline constexpr std::int16_t cmDosShell = 232;
// The preview window with the job's picture and estimated run time (F3).
inline constexpr std::int16_t cmVorschau = 233;
// The "Isolieren" dialog's button that picks the outline file.
inline constexpr std::int16_t cmUmrissDatei = 234;
inline constexpr std::int16_t cmEnde = 254;

}  // namespace kant
