#pragma once
// The installed font families: read from fontconfig's cache on Linux, from
// Windows' own font lists (GDI's names, DirectWrite's files and names) there.
//
// A family is what applications' font menus list: the faces that share a legacy
// family name (the name table's name ID 1), which groups at most regular, bold,
// italic and bold italic. "DejaVu Sans Condensed" and "Noto Sans CJK JP Light"
// are families of their own, not faces of "DejaVu Sans" or "Noto Sans CJK JP".
#include "font_file.h"
#include "listing/family_names.h"
#include "listing/folder_catalogue.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::platform {

struct FontFamily {
    std::string name;      // the legacy family name, in the user's language where the font has one
    std::string file;      // the family's most regular face, for drawing it directly
    int faceIndex = 0;
    bool coversCjk = false; // some face covers Japanese, Chinese or Korean (Linux, for its "@" twins)
    // Every family name of every face grouped here, legacy and typographic, in
    // every language the fonts carry, each once: for finding a font by name.
    std::vector<LocalizedName> names;
    // The drawn face's pattern in fontconfig's cache, with its character set.
    // Owned by the installed-fonts configuration, which lives as long as the
    // program. Null on Windows for an installed family: its coverage is read
    // from the drawn face's character map.
    const FcPattern* face = nullptr;
    FontSource source = FontSource::Installed;
    // Families of one group have drawn faces with equal character sets, and
    // `characters` is the drawn face's (null for a face without one), taken
    // from `face` by groupCharacterSets; -1 and null where not grouped.
    std::int32_t characterGroup = -1;
    const FcCharSet* characters = nullptr;
};

// The families of the platform's screen font list, each once, in its order:
// fontconfig's families on Linux; on Windows each face name that GDI enumerates,
// "@" twins included, with the file and names DirectWrite gives the family of
// that name. Throws Error when the fonts cannot be read.
std::vector<FontFamily> installedFontFamilies();

// Every family once, in fontconfig's order. Throws Error when fontconfig cannot
// be initialised.
std::vector<FontFamily> fontconfigFontFamilies();

// The families of the faces in `sets`, grouped and named as the installed ones
// are: each face under its legacy family name in the user's language, a
// variable font under its named instances, the most regular face drawn. The
// families point into the sets, which outlive them.
std::vector<FontFamily> familiesOfFonts(const std::vector<FcFontSet*>& sets, FontSource source);

// A face the installed fonts' configuration does not list, read from its file
// as fontconfig reads the installed ones (its character set, names and
// languages), kept for the program's life; null when the file holds no such
// face. `coversCjk` is set to whether it covers Japanese, Chinese or Korean.
const FcPattern* unlistedFace(const FontFile& file, bool& coversCjk);

// Each family's file, by name, for drawing samples.
std::unordered_map<std::string, FontFile> fontFilesByName(const std::vector<FontFamily>& families);

// Every family name of each family (all languages, legacy and typographic), by
// the family's catalogue name: what finding a font by name searches.
std::unordered_map<std::string, std::vector<std::string>> familyNamesByName(const std::vector<FontFamily>& families);

// The names the screen font list is built from: each family, followed by its
// "@" vertical-writing twin when it covers Japanese, Chinese or Korean (on
// Windows, the twins GDI enumerates are families of their own).
std::vector<std::string> screenFontNames(const std::vector<FontFamily>& families);

} // namespace glyphane::platform
