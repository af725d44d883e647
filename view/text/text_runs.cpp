/*
 * Offers the logical runs of a line in one call, through a temporary BidiParagraph, and packs ICU
 * script codes into four-letter tags.
 */
#include "view/text/text_runs.h"

#include "view/text/bidi_paragraph.h"

#include <unicode/uscript.h>

namespace glyphane::view {

std::vector<TextRun> textRuns(std::string_view line, BaseDirection base)
{
    return BidiParagraph(line, base).logicalRuns();
}

std::uint32_t scriptTagOf(std::int32_t script)
{
    const char* name = uscript_getShortName(static_cast<UScriptCode>(script));
    // Tested in order, so a name shorter than four letters is not read past its terminator.
    if (name == nullptr || name[0] == '\0' || name[1] == '\0' || name[2] == '\0' || name[3] == '\0')
        name = "Zyyy";
    // The first letter lands in the highest byte: "Latn" gives 0x4C61746E.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24
        | static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

} // namespace glyphane::view
