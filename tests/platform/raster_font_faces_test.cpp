// A Windows raster font (a .fon file of one FNT strike) as the view opens it:
// its one character map is by byte, and FreeType selects no map for it, so
// each character's glyph is looked up in that map by its code point, and drawn
// from the strike at any size.
#include "view/fonts/font_faces.h"

#include <gtest/gtest.h>

namespace {

using glyphane::view::FontFaces;

TEST(RasterFontFaces, CharactersAreFoundInTheByteMapAndDrawnAtAnySize)
{
    FontFaces faces;
    struct Case {
        double pixelSize;
        char32_t c;
        bool drawn;
    };
    const Case cases[] = {{13, U'A', true}, {26, U'~', true}, {9, U'0', true}, {13, U'あ', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        glyphane::view::FontFace* face = faces.sized({GLYPHANE_RASTER_FONT, 0}, c.pixelSize);
        ASSERT_NE(face, nullptr);
        const FT_UInt glyph = FT_Get_Char_Index(face->ft, c.c);
        EXPECT_EQ(glyph != 0, c.drawn);
        if (!c.drawn)
            continue;
        ASSERT_EQ(FT_Load_Glyph(face->ft, glyph, FT_LOAD_DEFAULT), 0);
        EXPECT_GT(face->ft->glyph->bitmap.width, 0u);
        EXPECT_NEAR(face->scale, c.pixelSize / 13, 1e-9) << "drawn scaled from the 13-pixel strike";
    }
}

} // namespace
