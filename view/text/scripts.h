#pragma once
// The script of each character of a line, as a shaper needs it: characters of
// the Common and Inherited scripts (spaces, punctuation, digits, combining marks)
// take the script of the character before them, or, at the line's start, of the
// first character after them that has one.
#include "view/text/utf16_text.h"

#include <unicode/uscript.h>

#include <cstdint>
#include <vector>

namespace glyphane::view {

// One script per UTF-16 unit of `text` (both units of a surrogate pair alike).
std::vector<UScriptCode> resolvedScripts(const Utf16Text& text);

} // namespace glyphane::view
