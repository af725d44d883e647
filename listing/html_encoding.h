#pragma once
// The encoding of the exported document's rows. The templates are copied byte
// for byte, so the rows must be written in the templates' own encoding, or the
// document reads right in none. Templates made on a Japanese Windows are in its
// code page (932, Shift_JIS with Microsoft's extensions); the shipped ones are
// UTF-8. The conversion to code page 932 is the system's (platform/), given to
// the functions here.
#include "string_list.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace glyphane {

enum class RowEncoding {
    Utf8,                // the rows as they are made
    CodePage932,         // each character the code page holds as its bytes, every other as a reference
    AsciiWithReferences, // every character beyond ASCII as a reference: right in any ASCII-based encoding
};

// The templates' encoding, as a browser would read the document: a UTF-8
// byte-order mark first; then the charset the header's (else the footer's)
// first meta element declares: UTF-8 (or UTF-16, which a browser reads as
// UTF-8 there), Shift_JIS under any of its names, or any other, for which the
// rows keep to ASCII; with no declaration, UTF-8 when both templates are valid
// UTF-8, else code page 932.
RowEncoding templatesEncoding(const StringList& head, const StringList& foot);

// The character as an HTML numeric character reference, "&#N;" in decimal.
std::string characterReference(char32_t c);

// UTF-8 text in an encoding of ASCII's bytes, through `exact`: it gives the
// encoding's bytes for a UTF-8 piece if the encoding holds every character of
// it exactly (each comes back as itself), else nothing. ASCII is copied as it
// is; a character the encoding does not hold, and each ill-formed sequence
// (as U+FFFD), is written as a character reference.
using ExactEncoder = std::function<std::optional<std::string>(std::string_view utf8)>;
std::string encodeWithReferences(std::string_view utf8, const ExactEncoder& exact);

// What the rows go through for `encoding`: nothing for UTF-8 (an empty
// function), else the text in that encoding; `codePage932` is the system's
// exact conversion to code page 932.
using TextEncoder = std::function<std::string(std::string_view utf8)>;
TextEncoder rowEncoder(RowEncoding encoding, ExactEncoder codePage932);

} // namespace glyphane
