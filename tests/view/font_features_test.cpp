// OpenType features through the line's layout: the features asked for change
// the glyphs and their places (on a line made at once and on one made ahead
// on the second thread), a value of 0 or no set at all draws the fonts'
// defaults, and a face is asked which features it has.
#include "view/fonts/face_features.h"
#include "view/layout/line_layouter.h"
#include "view/print/list_printer.h"
#include "view/print/pdf_file.h"
#include "view/render/font_files.h"
#include "view/render/line_preparer.h"
#include "view/text/bidi_paragraph.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace glyphane::view;

namespace {

const FontFile TateMincho{TEST_TYPESET_FONTS "/tate-mincho.ttf", 0};
const FontFile YokoGothic{TEST_TYPESET_FONTS "/yoko-gothic.ttf", 0};
// 1000 units to the em at 20 pixels: 50 units a pixel.
constexpr double Pixels = 20;

struct Shaping {
    const char* name;
    FontFile font;
    std::string text;
    FontFeatures features;
    std::vector<float> pens; // each glyph's pen, in pixels
    std::vector<float> xs;   // where each glyph is drawn
    float width;             // of the line's one row
};

std::string nameOf(const testing::TestParamInfo<Shaping>& info) { return info.param.name; }
void PrintTo(const Shaping& c, std::ostream* os) { *os << c.name; }

class FeatureShaping : public testing::TestWithParam<Shaping> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(QString::fromStdString(TateMincho.path))) << TateMincho.path;
    }
    FontFiles fonts;
};

TEST_P(FeatureShaping, PlacesTheGlyphsAsTheFeaturesSay)
{
    const Shaping& c = GetParam();
    const auto layout =
        layOutLine(fonts.faces(), {c.text, {c.font}, Pixels, [] { return QFont(); }}, 1000, c.features);
    ASSERT_TRUE(layout->shaped.loaded);
    ASSERT_EQ(layout->rows.size(), 1u);
    ASSERT_EQ(layout->shaped.glyphs.size(), c.pens.size());
    for (std::uint32_t i = 0; i < c.pens.size(); ++i) {
        EXPECT_FLOAT_EQ(layout->penOf(i), c.pens[i]) << "glyph " << i;
        EXPECT_FLOAT_EQ(layout->shaped.glyphs[i].x, c.xs[i]) << "glyph " << i;
    }
    EXPECT_FLOAT_EQ(layout->rows[0].width, c.width);
    EXPECT_EQ(layout->features, c.features);
}

// あいあ「: 1000 units each by default; with 'palt' 800, 900, 800 and 500, each
// drawn 100, 50, 100 and 500 units left of its pen.
INSTANTIATE_TEST_SUITE_P(
    LineLayout, FeatureShaping,
    testing::Values(
        Shaping{"Defaults", TateMincho, "あいあ「", {}, {0, 20, 40, 60}, {0, 20, 40, 60}, 80},
        Shaping{"Palt", TateMincho, "あいあ「", {{featureTag("palt")}}, {0, 16, 34, 50}, {-2, 15, 32, 40}, 60},
        Shaping{"PaltOff", TateMincho, "あいあ「", {{featureTag("palt"), 0}}, {0, 20, 40, 60}, {0, 20, 40, 60}, 80},
        // A feature the font lacks changes nothing.
        Shaping{"PaltInAFontWithout", YokoGothic, "あいあ「", {{featureTag("palt")}}, {0, 20, 40, 60}, {0, 20, 40, 60}, 80},
        // The legacy 'kern' table kerns by default (HarfBuzz takes half the
        // pair's 2 pixels off the first advance and moves the second glyph by
        // the other half), and not with 'kern' off.
        Shaping{"LegacyKern", YokoGothic, "AV", {}, {0, 11}, {0, 10}, 22},
        Shaping{"LegacyKernOff", YokoGothic, "AV", {{featureTag("kern"), 0}}, {0, 12}, {0, 12}, 24}),
    nameOf);

TEST_F(FeatureShaping, AStylisticSetGivesItsGlyphAndOnlyWhenAskedFor)
{
    const std::string text = "ab";
    const ShapedText plain = fonts.shape(TateMincho, text, Pixels, textRuns(text));
    const ShapedText set = fonts.shape(TateMincho, text, Pixels, textRuns(text), {{featureTag("ss01")}});
    ASSERT_EQ(plain.glyphs.size(), 2u);
    ASSERT_EQ(set.glyphs.size(), 2u);
    EXPECT_NE(set.glyphs[0].id, plain.glyphs[0].id);
    EXPECT_EQ(set.glyphs[1].id, plain.glyphs[1].id);
}

TEST_F(FeatureShaping, ALineMadeAheadIsShapedWithItsFeatures)
{
    LinePreparer preparer;
    preparer.setFeatures({{featureTag("palt")}});
    preparer.prepare({{7, "あいあ「", TateMincho, Pixels, 1, qRgb(0, 0, 0), qRgb(255, 255, 255), true}});
    preparer.waitUntilIdle();
    auto prepared = preparer.take(7);
    ASSERT_TRUE(prepared);
    const ShapedText& shaped = prepared->layout->shaped;
    ASSERT_EQ(shaped.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(shaped.glyphs[0].advance, 16);
    EXPECT_FLOAT_EQ(shaped.glyphs[3].x, 40);
}

struct Lacking {
    const char* name;
    FontFile font;
    std::vector<std::string> wanted;
    std::vector<std::string> lacking;
    bool hasAll;
};

std::string lackingName(const testing::TestParamInfo<Lacking>& info) { return info.param.name; }
void PrintTo(const Lacking& c, std::ostream* os) { *os << c.name; }

class FaceFeatures : public testing::TestWithParam<Lacking> {
protected:
    FontFiles fonts;
};

TEST_P(FaceFeatures, TellsTheFeaturesAFaceLacks)
{
    const Lacking& c = GetParam();
    std::vector<FeatureTag> wanted;
    for (const std::string& tag : c.wanted)
        wanted.push_back(featureTag(tag));
    std::vector<std::string> lacking;
    for (const FeatureTag tag : featuresLacking(fonts.faces(), c.font, wanted))
        lacking.push_back(featureText(tag));
    EXPECT_EQ(lacking, c.lacking);
    EXPECT_EQ(hasFeatures(fonts.faces(), c.font, wanted), c.hasAll);
    // Read from the file's headers without opening the face: the same.
    DeclaredLayouts declared;
    lacking.clear();
    for (const FeatureTag tag : declared.lacking(c.font, wanted))
        lacking.push_back(featureText(tag));
    EXPECT_EQ(lacking, c.lacking);
    EXPECT_EQ(declared.hasAll(c.font, wanted), c.hasAll);
}

// Both ways of reading a face's features agree on real fonts (a collection's
// faces among them), and only the font made for vertical text has vertical metrics.
TEST_F(FaceFeatures, HeadersAndTheOpenFaceAgree)
{
    const std::vector<std::pair<FontFile, bool>> cases{
        {TateMincho, true},
        {YokoGothic, false},
        {{"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0}, true},
        {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 1}, true},
        {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}, false}};
    DeclaredLayouts declared;
    int seen = 0;
    for (const auto& [font, vertical] : cases) {
        if (!QFile::exists(QString::fromStdString(font.path)))
            continue;
        ++seen;
        FontFace* face = fonts.faces().open(font);
        ASSERT_TRUE(face) << font.path;
        const glyphane::platform::DeclaredLayout* layout = declared.of(font);
        ASSERT_TRUE(layout) << font.path;
        EXPECT_EQ(layout->features, featureTagsOf(*face)) << font.path;
        EXPECT_FALSE(layout->features.empty()) << font.path;
        EXPECT_EQ(layout->verticalMetrics, vertical) << font.path;
    }
    EXPECT_GE(seen, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FaceFeatures,
    testing::Values(
        // GSUB's and GPOS's features both count; the order asked for is kept.
        Lacking{"GsubAndGpos", TateMincho, {"ss02", "vert", "palt", "ss01", "kern", "vpal", "vrt2"}, {"ss02", "kern"}, false},
        Lacking{"EveryOne", TateMincho, {"palt", "vert"}, {}, true},
        // A legacy kern table is 'kern'; no layout tables, no other feature.
        Lacking{"LegacyKern", YokoGothic, {"kern", "palt", "vert"}, {"palt", "vert"}, false},
        Lacking{"NoneAsked", YokoGothic, {}, {}, true},
        // No font: nothing to mark as lacking, and it has none of them.
        Lacking{"NoFont", FontFile{TEST_TYPESET_FONTS "/fonts.conf", 0}, {"palt"}, {}, false}),
    lackingName);

// The printed list draws its samples with the features the view draws them
// with: Tate Mincho's sample as wide as 'palt' makes it, in the PDF rendered
// back with poppler's pdftoppm. (Named for the printing tests, which may start
// other programs.)
TEST(PrintedPdfFeatures, SamplesAreDrawnWithTheFeatures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto inkWidth = [&dir](const FontFeatures& features) {
        PrintedList list;
        list.interfaceFont = {QStringLiteral("Yoko Gothic"), YokoGothic, {YokoGothic.path}};
        list.files.emplace("Tate Mincho", TateMincho);
        list.lines = {{"", "Default", 10, {}}, {"あいあ「", "Tate Mincho", 60, {}}, {"", "Tate Mincho", 60, {}}};
        list.sample = "A";
        list.features = features;
        ListPrinter printer(std::move(list));
        QFile file(dir.filePath("list.pdf"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const PdfSettings settings{QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 300,
                                   QStringLiteral("A"), QStringLiteral("Glyphane")};
        EXPECT_EQ(writeListPdf(printer, file, settings, {}), ListPrinter::Outcome::Printed);
        file.close();
        QProcess::execute("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", file.fileName(),
                                       dir.filePath("page")});
        const QImage page(dir.filePath("page.png"));
        EXPECT_FALSE(page.isNull()) << "pdftoppm rendered no page";
        // The body of the page, between the header and the footer: the sample alone.
        int left = page.width(), right = -1;
        for (int y = page.height() / 10; y < page.height() * 9 / 10; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        return right - left;
    };
    const int plain = inkWidth({});
    const int proportional = inkWidth({{featureTag("palt")}});
    ASSERT_GT(plain, 100);
    // 3.8 ems of ink without 'palt', 2.9 with it.
    EXPECT_NEAR(static_cast<double>(proportional) / plain, 2.9 / 3.8, 0.02) << proportional << " of " << plain;
}

} // namespace
