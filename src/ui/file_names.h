#pragma once
// File names between the system and the user: the system holds a name as
// bytes in the locale's encoding (UTF-8 under a UTF-8 locale), the user reads
// and types it as characters. Under any other locale a name's bytes are its
// KOI8-R characters, as they always were. A byte that is no character of the
// locale's encoding is kept as its raw-byte cell and goes back as the byte, so
// every existing name can be shown, edited and used.

#include <string>
#include <string_view>

#include "base/line_string.h"

namespace vesk {

struct Editor;

// The characters of a name's bytes.
LineString FileNameCells(const Editor& ed, std::string_view name);
// The bytes of a name typed as characters.
std::string FileNameBytes(const Editor& ed, const LineString& cells);

}  // namespace vesk
