// A Windows raster font (a .fon file of one FNT strike) as the view opens it:
// its one character map is by byte, and FreeType selects no map for it, so
// each character's glyph is looked up in that map by its code point, and drawn
// from the strike at any size.
#include "view/fonts/font_faces.h"
#include "view/layout/line_layouter.h"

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

// A sample line in the raster font: shaped from its glyphs, each as wide as
// the strike draws it at the line's size, none a missing-glyph mark.
TEST(RasterFontFaces, ASampleLineIsShapedFromTheStrike)
{
    FontFaces faces;
    struct Case {
        const char* text;
        double pixelSize;
    };
    for (const Case& c : {Case{"Glyphane 123 abc", 13}, Case{"~{|}", 26}}) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const auto line = glyphane::view::layOutLine(
            faces, {text, {{GLYPHANE_RASTER_FONT, 0}}, c.pixelSize, {}}, 10000);
        ASSERT_TRUE(line);
        ASSERT_EQ(line->shaped.glyphs.size(), text.size());
        for (const auto& glyph : line->shaped.glyphs) {
            EXPECT_EQ(glyph.missing, 0u) << text[glyph.cluster];
            EXPECT_NE(glyph.id, 0u) << text[glyph.cluster];
            EXPECT_NEAR(glyph.advance, 7 * c.pixelSize / 13, 0.5) << text[glyph.cluster];
        }
    }
}

} // namespace
