// File and folder names between the file system and the screen. A name on
// disk is a string of bytes, as a rule UTF-8; the screen shows CP437 cells
// and the keyboard types them. A name is shown by decoding its UTF-8 into the
// cells CP437 has (umlauts, ß, accented letters, box symbols), with a
// stand-in for a character without a cell, a control character or a byte
// that is no UTF-8; what the operator types is opened by encoding it back.
// Where a shown name cannot be told back into its bytes (a stand-in), the
// caller keeps the name on disk beside the shown one.
#pragma once

#include <string>
#include <string_view>

namespace kant {

// The stand-in cell: CP437's small square (U+25A0), not a wildcard.
inline constexpr char kNoCell = '\xFE';

// A name or path on disk as CP437 cells, one per character.
std::string ShownFileName(std::string_view bytes);

// CP437 cells typed or shown as the UTF-8 name on disk: bytes below 80h stay
// as they are, the others become the character they show.
std::string FileNameFromShown(std::string_view cells);

// True when the shown name opens the same name again (no stand-in in it).
bool ShownExactly(std::string_view bytes);

}  // namespace kant
