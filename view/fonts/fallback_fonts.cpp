/*
 * Grows one chain of font files, the interface font first, as texts bring characters which that
 * font lacks. A non-ASCII character is looked up once until setInterfaceFont() empties both chain
 * and set, so in between the chain only gets longer.
 */
#include "view/fonts/fallback_fonts.h"

#include "platform/interface_font.h"
#include "platform/text.h"
#include "view/fonts/font_faces.h"

#include <algorithm>

namespace glyphane::view {

void FallbackFonts::setInterfaceFont(const FontFile& interfaceFont)
{
    chain_.clear();
    lookedUp_.clear();
    if (!interfaceFont.path.empty()) {
        chain_.push_back(interfaceFont);
        platform::prepareFallbackFonts();
    }
}

const std::vector<FontFile>& FallbackFonts::chainFor(FontFaces& faces, const std::string& text)
{
    if (chain_.empty())
        return chain_;
    const QString chars = platform::toQString(text);
    for (const char32_t cp : chars.toUcs4()) {
        if (cp < 0x80 || chain_.size() >= MaxChain)
            continue;
        // Marked before the search, so a character that no font has is not searched for again.
        if (!lookedUp_.insert(cp).second)
            continue;
        if (faces.covers(chain_.front(), cp))
            continue;
        if (auto file = platform::fontFileCovering(cp))
            if (std::find_if(chain_.begin(), chain_.end(), [&](const FontFile& f) {
                    return f.path == file->path && f.faceIndex == file->faceIndex;
                }) == chain_.end())
                chain_.push_back(*file);
    }
    return chain_;
}

} // namespace glyphane::view
