#pragma once
// A face's names and style read from its own tables with FreeType alone, by
// the rules fontconfig reads them with into its cache, so that a font read
// from a folder is named as the same font installed: the family names (name
// IDs 21, 16, 1) and style names (22, 17, 2) of the Microsoft, Unicode and
// Macintosh platforms in that order, each platform's records by encoding,
// English first, then by language; without spaces at either end (a line
// end stays), each once however spaced or cased; the weight and width classes of the OS/2 table; the slant from the
// style names, else from the face's italic flag.
//
// Only the faces whose names this reader takes exactly as fontconfig does are
// read: an SFNT face that is no variable font, with an OS/2 table of a width
// class, whose name records are all UTF-16 (Unicode and Microsoft platforms,
// in the languages of a short list) or ASCII (Macintosh Roman, English); any
// other face is left to fontconfig. Nothing here uses fontconfig.
#include "listing/family_names.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>
#include <string>
#include <vector>

namespace glyphane::platform {

enum class FaceSlant { Roman, Italic, Oblique };

struct FaceNames {
    std::vector<LocalizedName> families; // fontconfig's order
    std::vector<LocalizedName> styles;
    int weightClass = 400; // the OS/2 table's, 1 to 1000 and beyond as fonts have it
    int widthClass = 5;    // 1 (ultra-condensed) to 9 (ultra-expanded)
    FaceSlant slant = FaceSlant::Roman;
    std::string format;    // FreeType's name of the font format: "TrueType", "CFF"
};

// The names of the face as set now, read from `path`; nothing where the face
// is not one this reader takes (see above).
std::optional<FaceNames> readFaceNames(FT_Face face, const std::string& path);

} // namespace glyphane::platform
