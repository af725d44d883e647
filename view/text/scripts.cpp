/*
 * Assigns a script to every UTF-16 unit of a line in one pass. The last real script is carried
 * forward over Common and Inherited characters, and those before the first real one are filled in
 * when it turns up. A line without any real script stays Common.
 */
#include "view/text/scripts.h"

#include <unicode/utf16.h>

namespace glyphane::view {
namespace {

bool takesNeighbourScript(UScriptCode script)
{
    return script == USCRIPT_COMMON || script == USCRIPT_INHERITED;
}

} // namespace

std::vector<UScriptCode> resolvedScripts(const Utf16Text& text)
{
    const icu::UnicodeString& s = text.text();
    const std::int32_t length = s.length();
    std::vector<UScriptCode> scripts(static_cast<std::size_t>(length), USCRIPT_COMMON);

    UScriptCode current = USCRIPT_COMMON;
    bool seenReal = false;
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        // Moves i past the whole character, so [start, i) is one or two units.
        U16_NEXT(s.getBuffer(), i, length, c);
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(c, &status);
        // Unknown counts as a real script: it takes nothing from its neighbours and is carried
        // forward.
        if (U_FAILURE(status))
            script = USCRIPT_UNKNOWN;
        if (takesNeighbourScript(script)) {
            script = current;
        } else {
            if (!seenReal) {
                // Common characters at the start of the line join the first run.
                for (std::int32_t k = 0; k < start; ++k)
                    scripts[static_cast<std::size_t>(k)] = script;
                seenReal = true;
            }
            current = script;
        }
        for (std::int32_t k = start; k < i; ++k)
            scripts[static_cast<std::size_t>(k)] = script;
    }
    return scripts;
}

} // namespace glyphane::view
