#include "font_families.h"

#include "font_cache_pages.h"
#include "listing/catalogue.h"

namespace glyphane::platform {

// fontconfig's families are the screen font list. Reading them reads every
// face's entry in fontconfig's cache, which is not read whole again.
std::vector<FontFamily> installedFontFamilies()
{
    std::vector<FontFamily> families = fontconfigFontFamilies();
    releaseFontCachePages();
    return families;
}

std::vector<std::string> screenFontNames(const std::vector<FontFamily>& families)
{
    std::vector<std::string> names;
    names.reserve(families.size() * 2);
    for (const auto& family : families) {
        names.push_back(family.name);
        if (family.coversCjk)
            names.push_back(verticalName(family.name));
    }
    return names;
}

} // namespace glyphane::platform
