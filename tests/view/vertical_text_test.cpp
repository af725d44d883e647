// Vertical lines: the font's vertical forms and metrics (or FreeType's
// fallback for a font without them), sideways Latin among upright kana, the
// columns from the right, the drawn line against FreeType and HarfBuzz
// drawing the same glyphs alone, and which fonts are made for vertical text.
#include "view/fonts/face_features.h"
#include "view/layout/vertical_text.h"
#include "view/render/font_files.h"
#include "view/render/vertical_renderer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <string>
#include <vector>

using namespace glyphane::view;

namespace {

const FontFile TateMincho{TEST_TYPESET_FONTS "/tate-mincho.ttf", 0};
const FontFile YokoGothic{TEST_TYPESET_FONTS "/yoko-gothic.ttf", 0};
constexpr double Pixels = 40; // 25 units a pixel

// The glyph of a name in the font, as FreeType finds it.
std::uint32_t glyphNamed(const FontFile& font, const char* name)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    std::uint32_t id = 0;
    if (FT_New_Face(library, font.path.c_str(), 0, &face) == 0) {
        id = FT_Get_Name_Index(face, name);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return id;
}

struct Column {
    const char* name;
    FontFile font;
    std::string text;
    FontFeatures features;
    std::vector<const char*> glyphs; // by name
    std::vector<bool> sideways;
    std::vector<float> pens; // down the column, in ems
};

void PrintTo(const Column& c, std::ostream* os) { *os << c.name; }

class VerticalShaping : public testing::TestWithParam<Column> {
protected:
    void SetUp() override { ASSERT_TRUE(QFile::exists(QString::fromStdString(TateMincho.path))); }
    FontFiles fonts;
};

TEST_P(VerticalShaping, SetsEachGlyphAsAVerticalLineDoes)
{
    const Column& c = GetParam();
    const VerticalText text = shapeVertical(fonts.faces(), c.font, c.text, Pixels, c.features);
    ASSERT_TRUE(text.loaded);
    ASSERT_EQ(text.glyphs.size(), c.glyphs.size());
    for (std::size_t k = 0; k < c.glyphs.size(); ++k) {
        SCOPED_TRACE(c.glyphs[k]);
        EXPECT_EQ(text.glyphs[k].id, glyphNamed(c.font, c.glyphs[k]));
        EXPECT_EQ(text.glyphs[k].sideways, c.sideways[k]);
        EXPECT_FLOAT_EQ(text.glyphs[k].pen, c.pens[k] * Pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vertical, VerticalShaping,
    testing::Values(
        // The brackets, the long vowel mark and the full stop in their vertical
        // forms, one em (vmtx) apart.
        Column{"VerticalForms", TateMincho, "「あー」。", {},
               {"u300C.vert", "u3042", "u30FC.vert", "u300D.vert", "u3002.vert"},
               {false, false, false, false, false}, {0, 1, 2, 3, 4}},
        // No forms, no vertical metrics: the horizontal glyphs, a line's height
        // (FreeType's fallback: ascender less descender, 1000 units) apart.
        Column{"NoVerticalForms", YokoGothic, "「あー」。", {},
               {"u300C", "u3042", "u30FC", "u300D", "u3002"},
               {false, false, false, false, false}, {0, 1, 2, 3, 4}},
        // 'vpal' shortens あ to 800 units down the column.
        Column{"VerticalProportional", TateMincho, "あいあ", {{featureTag("vpal")}},
               {"u3042", "u3044", "u3042"}, {false, false, false}, {0, 0.8f, 1.8f}},
        // Latin and digits sideways, each its horizontal advance (600 units) down.
        Column{"SidewaysLatin", TateMincho, "あAB1い", {},
               {"u3042", "g41", "g42", "g31", "u3044"}, {false, true, true, true, false}, {0, 1, 1.6f, 2.2f, 2.8f}}),
    [](const testing::TestParamInfo<Column>& info) { return std::string(info.param.name); });

// A column's glyphs drawn by FreeType and HarfBuzz alone: shaped top to
// bottom, each glyph rendered and put at its place, in 8-bit coverage.
QImage drawnAlone(const FontFile& font, const std::string& text, QSize size, double centre)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(0);
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(library, font.path.c_str(), 0, &face), 0);
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(Pixels * 64), 72, 72);
    hb_font_t* hb = hb_ft_font_create_referenced(face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, -1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(hb, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    double penX = 0, penY = 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (FT_Load_Glyph(face, info[i].codepoint, FT_LOAD_DEFAULT) == 0
            && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int left = static_cast<int>(std::lround(centre + (penX + pos[i].x_offset) / 64.0)) + face->glyph->bitmap_left;
            const int top = static_cast<int>(std::lround(-(penY + pos[i].y_offset) / 64.0)) - face->glyph->bitmap_top;
            for (unsigned int y = 0; y < bitmap.rows; ++y)
                for (unsigned int x = 0; x < bitmap.width; ++x) {
                    const QPoint at(left + static_cast<int>(x), top + static_cast<int>(y));
                    if (image.rect().contains(at)) {
                        uchar& pixel = image.scanLine(at.y())[at.x()];
                        pixel = std::max(pixel, bitmap.buffer[y * static_cast<unsigned>(bitmap.pitch) + x]);
                    }
                }
        }
        penX += pos[i].x_advance;
        penY += pos[i].y_advance;
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(hb);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return image;
}

// The renderer's column in black on white, as coverage.
QImage drawnByTheView(FontFiles& fonts, const VerticalLayout& layout, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        VerticalRenderer(fonts).paint(painter, layout, QPointF(0, 0), Qt::black, Qt::white, 1.0);
    }
    QImage coverage(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            coverage.scanLine(y)[x] = static_cast<uchar>(255 - qGray(image.pixel(x, y)));
    return coverage;
}

class VerticalDrawing : public testing::TestWithParam<FontFile> {
protected:
    FontFiles fonts;
};

TEST_P(VerticalDrawing, DrawsTheGlyphsFreeTypeAndHarfBuzzDrawAlone)
{
    const FontFile& font = GetParam();
    const std::string text = "「あー」。";
    const VerticalLayout layout = layOutVertical(fonts.faces(), font, text, Pixels, 1000);
    ASSERT_EQ(layout.columns.size(), 1u);
    const QSize size(static_cast<int>(layout.width), static_cast<int>(layout.height) + 8);
    const QImage view = drawnByTheView(fonts, layout, size);
    const QImage alone = drawnAlone(font, text, size, layout.columns[0].centre);
    long inked = 0, differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int a = view.constScanLine(y)[x], b = alone.constScanLine(y)[x];
            inked += b > 128;
            differing += std::abs(a - b) > 128;
        }
    ASSERT_GT(inked, 1000);
    // Hinting may move an edge by a pixel: no more differs.
    EXPECT_LT(differing, inked / 20) << differing << " of " << inked;
}

INSTANTIATE_TEST_SUITE_P(Vertical, VerticalDrawing, testing::Values(TateMincho, YokoGothic),
                         [](const testing::TestParamInfo<FontFile>& info) {
                             return info.index == 0 ? std::string("VerticalForms") : std::string("NoVerticalForms");
                         });

TEST(VerticalLayoutTest, SidewaysGlyphsTurnAndColumnsRunFromTheRight)
{
    FontFiles fonts;
    // Two columns of three ems: the second starts again at the top, left of the first.
    const VerticalLayout layout = layOutVertical(fonts.faces(), TateMincho, "あいあいあA", Pixels, 3 * Pixels);
    ASSERT_EQ(layout.columns.size(), 2u);
    EXPECT_FLOAT_EQ(layout.columns[0].centre, 1.5f * Pixels);
    EXPECT_FLOAT_EQ(layout.columns[1].centre, 0.5f * Pixels);
    EXPECT_FLOAT_EQ(layout.width, 2 * Pixels);
    const VerticalGlyph& second = layout.text.glyphs[layout.columns[1].first];
    EXPECT_FLOAT_EQ(second.pen + layout.columns[1].shift, 0);

    // "A" (a box 50 to 550 units along, 0 to 700 up) turned a quarter clockwise:
    // down the column from its pen, its top to the right of its baseline, its
    // em box (880 up, 120 down) centred on the column's centre line.
    const QImage drawn = drawnByTheView(fonts, layout, QSize(static_cast<int>(layout.width), 4 * static_cast<int>(Pixels)));
    const float pen = layout.text.glyphs.back().pen + layout.columns[1].shift;
    int left = drawn.width(), right = -1, top = drawn.height(), bottom = -1;
    for (int y = static_cast<int>(pen); y < drawn.height(); ++y)
        for (int x = 0; x < static_cast<int>(Pixels); ++x)
            if (drawn.constScanLine(y)[x] > 128) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    const double centre = layout.columns[1].centre, baseline = centre - 0.38 * Pixels;
    EXPECT_NEAR(top, pen + 0.05 * Pixels, 1.5);
    EXPECT_NEAR(bottom, pen + 0.55 * Pixels, 1.5);
    EXPECT_NEAR(left, baseline, 1.5);
    EXPECT_NEAR(right, baseline + 0.7 * Pixels, 1.5);
}

TEST(VerticalSupportTest, TellsTheFontsMadeForVerticalText)
{
    FontFiles fonts;
    DeclaredLayouts declared;
    const struct {
        FontFile font;
        VerticalSupport support;
    } cases[] = {{TateMincho, {true, true}},
                 {YokoGothic, {false, false}},
                 {{"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0}, {true, true}},
                 {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}, {false, false}}};
    for (const auto& c : cases) {
        if (!QFile::exists(QString::fromStdString(c.font.path)))
            continue;
        SCOPED_TRACE(c.font.path);
        FontFace* face = fonts.faces().open(c.font);
        ASSERT_TRUE(face);
        EXPECT_EQ(verticalSupportOf(*face), c.support);
        EXPECT_EQ(declared.vertical(c.font), c.support);
    }
    EXPECT_EQ(declared.vertical({TEST_TYPESET_FONTS "/fonts.conf", 0}), VerticalSupport{});
}

} // namespace
