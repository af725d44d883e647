#include "print_name.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace glyphane {

namespace {

const std::string Prefix = "Glyphane - ";
const std::string Ellipsis = "\u2026";

bool allowedInFileName(UChar32 c)
{
    // C0 and C1 controls and DEL, and what Windows reserves; "/" and NUL are
    // the only ones Linux reserves.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return false;
    switch (c) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': case '.':
        return false;
    default:
        return true;
    }
}

void trimTrailingSpaces(std::string& name)
{
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
}

} // namespace

std::string printDocumentName(const std::string& sample)
{
    std::string name = Prefix;
    // Where the name may be cut: after each whole character that still leaves
    // room for the ellipsis.
    std::size_t cut = name.size();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sample.data());
    const auto length = static_cast<std::int32_t>(sample.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && allowedInFileName(c))
            name.append(sample, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        else
            name += '_';
        if (name.size() > MaxPrintNameBytes) {
            name.resize(cut);
            trimTrailingSpaces(name);
            return name + Ellipsis;
        }
        if (name.size() + Ellipsis.size() <= MaxPrintNameBytes)
            cut = name.size();
    }
    trimTrailingSpaces(name);
    return name;
}

} // namespace glyphane
