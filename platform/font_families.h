#pragma once
// The installed font families, read from fontconfig.
#include "font_files.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::platform {

struct FontFamily {
    std::string name;      // in the user's language where the font has one
    std::string file;      // one face of the family, for drawing it directly
    int faceIndex = 0;
    bool coversCjk = false; // some face covers Japanese, Chinese or Korean
};

// Every family once, in fontconfig's order. Throws Error when fontconfig cannot
// be initialised.
std::vector<FontFamily> installedFontFamilies();

// Each family's file, by name, for drawing samples.
std::unordered_map<std::string, FontFile> fontFilesByName(const std::vector<FontFamily>& families);

// The names the screen font list is built from: each family, followed by its
// "@" vertical-writing twin when it covers Japanese, Chinese or Korean.
std::vector<std::string> screenFontNames(const std::vector<FontFamily>& families);

} // namespace glyphane::platform
