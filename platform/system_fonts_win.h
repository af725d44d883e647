#pragma once
// The fonts Windows has, as DirectWrite lists them: its system font collection,
// which Windows keeps in its own font cache (the program reads no font file to
// list them), and the fonts installed for the user alone (without
// administrator rights: the user's font list in the registry, and the user's
// fonts folder) where the system collection does not hold them, as on a
// Windows before 10 or under Wine. Those are also made known to GDI for this
// process before it lists its names, so that the screen font list has them.
#include "font_file.h"
#include "font_headers.h"
#include "listing/family_names.h"

#include <dwrite.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glyphane::platform {

struct SystemFace {
    // The name table's legacy family (the one GDI lists), in each language.
    std::vector<LocalizedName> legacyNames;
    // Every family name, as fontconfig lists a face's: the WWS family, the
    // typographic family, then the legacy family, each once, English first in
    // each kind.
    std::vector<LocalizedName> names;
    FontFile file;
    int weight = 400; // DWRITE_FONT_WEIGHT
    bool upright = true;
    int stretch = 5; // DWRITE_FONT_STRETCH
    Microsoft::WRL::ComPtr<IDWriteFont> font;

    // How far the face is from its family's plain style: upright, normal
    // width and weight.
    int distanceFromRegular() const;
};

// Every face of those lists that has a local file (no simulated bold or
// oblique), in DirectWrite's order, and the faces of the files GDI draws the
// names it lists from where no face of those lists has the name; made once per
// process on first use, from any thread. Empty when DirectWrite is not there.
const std::vector<SystemFace>& systemFaces();

// The face names GDI lists on the screen (a family once per name, "@"
// vertical-writing twins included), each once, in GDI's order; asked anew at
// each call.
std::vector<std::string> screenFaceNames();

// One kind of the face's informational strings (its family names, its style
// names) in each language the font has it in, the English (United States)
// one first, each language in fontconfig's spelling ("en", "ja", "zh-tw").
std::vector<LocalizedName> informationalStrings(IDWriteFont* font, DWRITE_INFORMATIONAL_STRING_ID kind);

// The same of the name records of one name ID that a face's table declares,
// each text once.
std::vector<LocalizedName> declaredNamesOfKind(const DeclaredNames& declared, std::uint16_t nameId);

// A path in the spelling the C runtime's calls take: without the object
// manager's prefix ("\??\C:\...") that some of Windows' calls give.
std::wstring withoutObjectPrefix(std::wstring path);

// The local path of a DirectWrite font file, in the spelling the C runtime's
// calls take; empty for a file of another loader (a font held in memory).
std::wstring localPathOf(IDWriteFontFile* file);

} // namespace glyphane::platform
