#pragma once
// The rules by which the interface font is chosen, shared by the two ways the
// installed fonts are listed (fontconfig on Linux, DirectWrite on Windows).
#include "interface_font.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace glyphane::platform {

// What a face's Latin letters look like, read from the face itself.
struct LatinLook {
    bool proportional = false;
    std::optional<bool> sansSerif; // from the OS/2 table's PANOSE digits; unknown when they do not say
};
LatinLook latinLookOf(const FontFile& font);

// Whether a family is made for Japanese, of the many that cover it: a
// pan-CJK collection (Noto CJK, Source Han) has the same characters in each of
// its faces, and only the face tagged "JP" gives the kanji their Japanese
// forms; a font of Japan names itself in Japanese too. Unknown when its names
// (in the given languages) do not say.
std::optional<bool> madeForJapaneseByName(const std::vector<QString>& names, const std::vector<QString>& languages);

// Whether the family's names call it a gothic (sans-serif) or a Mincho, for a
// face whose PANOSE digits do not say.
std::optional<bool> sansSerifByName(const QString& family);

struct JapaneseCandidate {
    QString family;
    bool japanese = false; // made for Japanese
};

struct JapaneseFit {
    std::optional<InterfaceFont> font;
    bool proportional = false; // its Latin letters
};

// Of families that cover Japanese, in the system's order, the best for a
// Japanese interface: proportional Latin letters first, then a family made
// for Japanese (a collection's JP face before its Chinese and Korean ones,
// whose kanji take other forms), then a gothic before a Mincho (whose thin
// strokes make menus look disabled), the system's order among equals.
// `facesOf` gives a family's faces, nothing for one without a file.
JapaneseFit bestJapaneseFamily(std::vector<JapaneseCandidate> families,
                               const std::function<std::optional<InterfaceFont>(const QString&)>& facesOf);

} // namespace glyphane::platform
