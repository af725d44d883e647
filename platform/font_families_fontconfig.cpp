#include "font_families.h"

#include "font_cache_pages.h"
#include "font_coverage.h"
#include "interface_font.h"
#include "listing/catalogue.h"

namespace glyphane::platform {

// fontconfig's families are the screen font list. Reading them, grouping their
// character sets and sorting the fallback order each read every face's entry
// in fontconfig's cache: done together (the sort on a thread of its own), its
// pages are given back once, before the window builds on the families.
std::vector<FontFamily> installedFontFamilies()
{
    prepareFallbackFonts();
    std::vector<FontFamily> families = fontconfigFontFamilies();
    groupCharacterSets(families);
    waitForFallbackFonts();
    releaseFontCachePages();
    return families;
}

std::vector<std::string> screenFontNames(const std::vector<FontFamily>& families)
{
    std::vector<std::string> names;
    // Room for a twin each, the most names possible.
    names.reserve(families.size() * 2);
    for (const auto& family : families) {
        names.push_back(family.name);
        if (family.coversCjk)
            names.push_back(verticalName(family.name));
    }
    return names;
}

} // namespace glyphane::platform
