// How the view draws fonts, with fixture fonts made for it: font files changed
// or replaced while open, glyphs far larger than a line, absurd line metrics,
// the missing-glyph mark, colour glyphs, palette colours, device pixel ratio,
// fontconfig rendering settings, and scrolling by pixels.
#include "view/render/font_files.h"
#include "view/widget/font_list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_LCD_FILTER_H

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

using namespace glyphane;
using view::FontFile;
using view::FontFiles;

namespace {

// The fixture directory comes from the environment. The font constants below call this while the
// program is still initialising, so GLYPHANE_DRAWING_FONTS must be set before the process starts;
// setting it in main would come too late. When it is unset the result is "/" followed by the file
// name.
std::string fixture(const char* file)
{
    return qEnvironmentVariable("GLYPHANE_DRAWING_FONTS").toStdString() + "/" + file;
}

const FontFile LatinFont{fixture("fixture-00000.ttf"), 0};
const FontFile EmptyNotdef{fixture("empty-notdef.ttf"), 0};
const FontFile SymbolOnly{fixture("symbol-only.ttf"), 0};
const FontFile HugeGlyphs{fixture("huge-glyphs.ttf"), 0};
const FontFile AbsurdMetrics{fixture("absurd-metrics.ttf"), 0};
const FontFile ColourFont{fixture("colour.ttf"), 0};
const FontFile SbixFont{fixture("sbix.ttf"), 0};
const FontFile InkPastMetrics{fixture("ink-past-metrics.ttf"), 0};
const FontFile ManyLayers{fixture("colr-many-layers.ttf"), 0};

// 22 points at 96 dots per inch is 2112 / 72 = 29.33 pixels. The 72.0 keeps the division in
// floating point; with 72 it would give 29.
constexpr double SamplePixels = 22 * 96 / 72.0; // a 22-point sample line

// A file that cannot be opened reads as an empty array, the same as an empty file, so a caller
// that needs the bytes has to check for that.
QByteArray readAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rewrites the file in place (same inode), as `cp new.ttf installed.ttf` does.
void overwriteInPlace(const QString& path, const QByteArray& bytes)
{
    // Truncating keeps the inode, so a descriptor already open on the file sees the new bytes. A
    // failed ASSERT here leaves only this helper, not the test that called it. The QFile flushes
    // and closes as it goes out of scope, so the new content is in the file when the call returns.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A bare view listing `sample` in each family, as the list command does.
class DrawnList : public testing::Test {
protected:
    void list(const std::vector<std::pair<std::string, FontFile>>& families, const std::string& sample)
    {
        // The map keeps the first file given for a name; emplace ignores a second entry with the
        // same name.
        std::unordered_map<std::string, FontFile> files;
        for (const auto& [name, file] : families)
            files.emplace(name, file);
        // The view gets the map from names to files before any line is appended with a family's
        // name as its face.
        view.setFontFiles(files);
        view.clear();
        const std::string base = view.baseFaceName();
        for (const auto& [name, file] : families) {
            view.setInsertionFaceName(base);
            view.appendLine(name);
            view.setInsertionFaceName(name);
            view.setInsertionPointSize(view.insertionPointSize() + 12);
            view.appendLine(sample);
            view.setInsertionPointSize(view.insertionPointSize() - 12);
            view.appendLine("");
        }
        view.setInsertionFaceName(base);
        // repaint() paints before it returns, so the fonts have been opened and drawn from by the
        // time a test goes on to change their files.
        view.viewport()->repaint();
    }
    void SetUp() override
    {
        // A fresh view is built for each test. It has to be shown, since repaint() does nothing on
        // a hidden widget.
        view.resize(420, 260);
        view.show();
    }
    // The rows of the viewport's grab between two lines' tops.
    QImage grabLines(int first, int last)
    {
        // `last` is exclusive and must name an existing line. Line tops are in logical pixels and
        // the grab in device pixels, so tops of 20 and 60 at ratio 2 select device rows 40 up to
        // 120.
        const QRect top = view.positionRect({static_cast<std::size_t>(first), 0});
        const QRect bottom = view.positionRect({static_cast<std::size_t>(last), 0});
        // RGB32 pixels read back with full alpha, as QColor::rgb() gives its colours, so the tests
        // can compare a pixel with the palette's background by plain equality.
        const QImage whole = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = whole.devicePixelRatio();
        // Both lines should lie inside the viewport: QImage::copy fills what is outside the image
        // with zero pixels, and a test for "not the background" would count those as ink.
        return whole.copy(QRect(0, static_cast<int>(top.top() * ratio), whole.width(),
                                static_cast<int>((bottom.top() - top.top()) * ratio)));
    }
    view::FontListView view;
};

// QImage::pixel() gives the plain colour even for a premultiplied image, so the tests passed in
// need not undo the alpha. A null image has no rows and counts 0, which fails a "more than" check
// but satisfies a check for none.
int countPixels(const QImage& image, const std::function<bool(QRgb)>& test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// --- Font files that change or are not files -------------------------------

TEST(FontFileChanges, OverwrittenInPlaceBySmallerFileNeverFaults)
{
    // One path holds three contents in turn: the whole Latin font, its first quarter, and the
    // symbol font. The same FontFiles lives through all three, so its open face outlasts the bytes
    // it was opened on until reopenChanged() is called.
    QTemporaryDir dir;
    const QString path = dir.filePath("changing.ttf");
    const QByteArray latin = readAll(LatinFont.path);
    ASSERT_FALSE(latin.isEmpty());
    overwriteInPlace(path, latin);
    const FontFile font{path.toStdString(), 0};

    FontFiles fonts;
    // Shaping and drawing once make sure a face is open before the file is cut; without that the
    // rest would test only the opening of a damaged file.
    ASSERT_TRUE(fonts.shape(font, "AB", SamplePixels).loaded);
    ASSERT_NE(fonts.glyph(font, 2, SamplePixels, 1, Qt::black), nullptr);

    // Cut to a quarter under the open face: reads past the end are errors now,
    // where a mapped file gave a bus error.
    overwriteInPlace(path, latin.left(latin.size() / 4));
    // Glyph 2 was drawn above and may still be cached, so the loop starts at 3 to ask for glyphs
    // that have to be read from the cut file. The results are ignored: what matters is that each
    // call returns.
    for (std::uint32_t id = 3; id < 60; ++id)
        fonts.glyph(font, id, SamplePixels, 1, Qt::black);
    // Shaped without reopening, so this still goes through the face opened on the whole file. Each
    // glyph must have either a real id or the character it stands for in `missing`; id 0 with no
    // mark would draw as nothing.
    const auto stale = fonts.shape(font, "Sphinx of black quartz", SamplePixels);
    for (const auto& g : stale.glyphs)
        EXPECT_TRUE(g.id != 0 || g.missing != 0) << "a glyph that cannot be read is marked";

    // A new list reads the changed file again: what is left of it draws, or marks.
    fonts.reopenChanged();
    // reopenChanged() closes the changed face and leaves it to the next use to open the file
    // again, so no face is open at this point.
    EXPECT_EQ(fonts.openFaces(), 0u);
    // `loaded` is not checked, because a quarter of a font may or may not open. Both outcomes are
    // accepted as long as the glyphs that come back are real or marked.
    for (const auto& g : fonts.shape(font, "Sphinx", SamplePixels).glyphs) {
        EXPECT_TRUE(g.id != 0 || g.missing != 0);
        fonts.glyph(font, g.id, SamplePixels, 1, Qt::black);
    }

    // Replaced by another font: its own glyphs show, and marks for what it lacks.
    overwriteInPlace(path, readAll(SymbolOnly.path));
    // The path and face index are the same as before, so without this call the Latin face would
    // still answer for the symbol font.
    fonts.reopenChanged();
    const auto symbols = fonts.shape(font, "A\u2600", SamplePixels);
    ASSERT_TRUE(symbols.loaded);
    ASSERT_EQ(symbols.glyphs.size(), 2u);
    // The symbol font has U+2600 but no "A", so the first glyph carries 'A' as missing and the
    // second has a real id.
    EXPECT_EQ(symbols.glyphs[0].missing, U'A');
    EXPECT_NE(symbols.glyphs[1].id, 0u);
}

TEST_F(DrawnList, FontOverwrittenWhileShownIsListedAgainWithoutFault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("changing.ttf");
    const QByteArray latin = readAll(LatinFont.path);
    overwriteInPlace(path, latin);
    const FontFile font{path.toStdString(), 0};
    list({{"Changing Sans", font}}, "Sphinx of black quartz");
    overwriteInPlace(path, latin.left(latin.size() / 3));
    view.viewport()->repaint(); // drawn from the open face: short reads, no fault
    // The new text needs letters the first did not have, such as j, d, g and w, so they cannot be
    // served from images made before the file was cut.
    list({{"Changing Sans", font}}, "judge my vow");
    EXPECT_EQ(view.fontFiles().openFaces() <= FontFiles::MaxOpenFaces, true);
    // list() clears the view first, so the second listing leaves three lines, not six.
    EXPECT_EQ(view.lineCount(), 3u);
}

TEST(FontFileChanges, FifoInPlaceOfAFontDoesNotBlockAndIsNoFont)
{
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("fifo.ttf").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The three calls are made on the same path because each can be the first to open a font:
    // shape() reports it as not loaded, covers() as lacking the character, and glyph() returns
    // null.
    FontFiles fonts;
    // With no writer, a blocking open would never return.
    EXPECT_FALSE(fonts.shape({fifo, 0}, "abc", SamplePixels).loaded);
    EXPECT_FALSE(fonts.covers({fifo, 0}, U'a'));
    EXPECT_EQ(fonts.glyph({fifo, 0}, 1, SamplePixels, 1, Qt::black), nullptr);
    // A device file opens without trouble but never ends, so reading it to the end would not
    // finish.
    EXPECT_FALSE(fonts.shape({"/dev/zero", 0}, "abc", SamplePixels).loaded);
}

// --- Hostile sizes ---------------------------------------------------------

TEST(HostileSizes, HugeGlyphsAreNeverRasterised)
{
    FontFiles fonts;
    // Shaping still finds the three glyphs and gives them real ids. The size is refused when they
    // are drawn: glyph() returns an image with `tooLarge` set, not null, so the caller can tell
    // this from a font that did not load.
    const auto shaped = fonts.shape(HugeGlyphs, "ABC", SamplePixels);
    ASSERT_TRUE(shaped.loaded);
    ASSERT_EQ(shaped.glyphs.size(), 3u);
    for (const auto& g : shaped.glyphs) {
        ASSERT_NE(g.id, 0u);
        const auto* image = fonts.glyph(HugeGlyphs, g.id, SamplePixels, 2, Qt::black);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->tooLarge) << "drawn as the missing-glyph mark";
    }
    // A glyph's image is at most a few lines tall and wide, whatever the font says.
    const double most = SamplePixels * 2 * FontFiles::MaxGlyphExtent;
    // `most` is the longest side allowed in device pixels at ratio 2, and each pixel takes four
    // bytes.
    EXPECT_LE(fonts.largestGlyphBytes(), static_cast<std::size_t>(most * most * 4));
}

// The view and the thread that makes lines ahead each keep at most 8 MB of
// glyph images, the most that leaves a list of 50,000 families scrolled
// through at ratio 2 within its memory: glyphs made past it push out the
// least recently drawn.
TEST(GlyphCacheBound, KeptWithinEightMegabytes)
{
    // 62 characters at four sizes make up to 248 images. At ratio 2 the em is 320 to 380 device
    // pixels, so together they come to more than the cache may hold.
    FontFiles fonts;
    const auto shaped = fonts.shape(LatinFont, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 160);
    ASSERT_TRUE(shaped.loaded);
    // Adds up the bytes of each image as it is returned, whether or not it stays cached. The size
    // is read at once because a later glyph() call can push the image out.
    std::size_t made = 0;
    for (const double pixels : {160.0, 170.0, 180.0, 190.0})
        for (const auto& g : shaped.glyphs)
            if (const auto* image = fonts.glyph(LatinFont, g.id, pixels, 2, Qt::black))
                made += static_cast<std::size_t>(image->image.sizeInBytes());
    ASSERT_GT(made, std::size_t{8} << 20) << "more glyph images made than the bound";
    EXPECT_LE(fonts.cachedGlyphBytes(), std::size_t{8} << 20);
    // The lower limit shows that old images are pushed out as needed; a cache that emptied itself
    // on reaching its bound could fall below half of it.
    EXPECT_GT(fonts.cachedGlyphBytes(), std::size_t{4} << 20);
}

TEST_F(DrawnList, HugeGlyphsListAndScrollWithBoundedImages)
{
    list({{"Huge Glyphs", HugeGlyphs}, {"Fixture Sans", LatinFont}}, "Sphinx of black quartz");
    // Asks for 20 * 37 = 740 pixels in all, painting after each step so that glyphs are made along
    // the way and not just at the two ends.
    for (int i = 0; i < 20; ++i) {
        view.scrollByPixels(37);
        view.viewport()->repaint();
    }
    EXPECT_LE(view.fontFiles().cachedGlyphBytes(), FontFiles::MaxGlyphBytes);
    // 1 MB at four bytes a pixel is 262,144 pixels, a square of 512 by 512.
    EXPECT_LE(view.fontFiles().largestGlyphBytes(), std::size_t{1} << 20);
    // The huge font's row is not blank: its marks are drawn.
    const QImage row = grabLines(1, 2);
    const QRgb background = view.palette().color(QPalette::Base).rgb();
    EXPECT_GT(countPixels(row, [&](QRgb p) { return p != background; }), 50);
}

TEST(HostileSizes, AbsurdMetricsGiveALineOfSaneHeight)
{
    FontFiles fonts;
    const auto shaped = fonts.shape(AbsurdMetrics, std::string(20000, 'A'), SamplePixels);
    ASSERT_TRUE(shaped.loaded);
    // The half pixel allows for rounding. The two checks after it rule out a limit met by a zero
    // or negative height, which would put lines on top of each other.
    EXPECT_LE(shaped.ascent + shaped.descent, SamplePixels * FontFiles::MaxLineHeight + 0.5);
    EXPECT_GT(shaped.ascent, 0.f);
    EXPECT_GE(shaped.descent, 0.f);
}

TEST_F(DrawnList, AbsurdMetricsWithALongSampleLayOutPaintAndScroll)
{
    // A view this narrow breaks the 20,000-character sample into a great many rows, which is where
    // a height added up from absurd metrics could overflow.
    view.resize(120, 300);
    list({{"Absurd Metrics", AbsurdMetrics}, {"Fixture Sans", LatinFont}}, std::string(20000, 'W'));
    // Ctrl+End and then Ctrl+Home, with a paint after each, make the view lay out and draw both
    // ends before the heights are checked.
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    view.viewport()->repaint();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    view.viewport()->repaint();
    // Every line laid out by now; the sample lines wrap to many rows, each of a
    // sane height: no overflow, no row thousands of screens tall.
    const std::int64_t rowLimit = static_cast<std::int64_t>(std::ceil(SamplePixels * FontFiles::MaxLineHeight)) + 1;
    EXPECT_GT(view.contentHeight(), 2 * view.viewport()->height());
    // At worst each character has a row to itself: two samples of 20,000 rows, with six more rows
    // to cover the names and empty lines. The sum is done in 64 bits because rowLimit is an int64.
    EXPECT_LE(view.contentHeight(), 2 * 20000 * rowLimit + 6 * rowLimit);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    view.viewport()->repaint();
    // At the very end the scroll position is the content's height less one viewport; anything else
    // would cut off the last row or leave a gap under it.
    EXPECT_EQ(view.scrollPixels(), view.contentHeight() - view.viewport()->height());
    EXPECT_LE(view.verticalScrollBar()->maximum(), INT32_MAX);
}

// --- The missing-glyph mark --------------------------------------------------

struct MissingCase {
    const char* name;
    // Points at one of the font constants above, which last as long as the program.
    const FontFile* font;
    const char* sample;
    // The characters that must be marked, in the order of the text; empty when the font has them
    // all.
    std::vector<char32_t> missing;
};

class MissingMark : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingMark, EveryLackingCharacterIsMarkedWithRoom)
{
    const MissingCase& c = GetParam();
    FontFiles fonts;
    const auto shaped = fonts.shape(*c.font, c.sample, SamplePixels);
    ASSERT_TRUE(shaped.loaded);
    std::vector<char32_t> marked;
    for (const auto& g : shaped.glyphs)
        if (g.missing) {
            marked.push_back(g.missing);
            // Half an em, 14.67 pixels here.
            EXPECT_GE(g.advance, SamplePixels / 2) << "the mark takes room, never an invisible gap";
        }
    EXPECT_EQ(marked, c.missing);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, MissingMark,
    testing::Values(MissingCase{"EmptyNotdef", &EmptyNotdef, "A\u304B\u306A", {U'\u304B', U'\u306A'}},
                    MissingCase{"SymbolOnly", &SymbolOnly, "Ab\u2600", {U'A', U'b'}},
                    MissingCase{"LatinLacksKanji", &LatinFont, "x\u6F22", {U'\u6F22'}},
                    MissingCase{"NothingLacking", &LatinFont, "Quartz", {}}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(DrawnList, RowsOfFontsLackingTheSampleAreNeverBlank)
{
    list({{"Empty Notdef", EmptyNotdef}, {"Symbol Only", SymbolOnly}}, "\u304B\u306AAb");
    const QRgb background = view.palette().color(QPalette::Base).rgb();
    // The sample lines of the first and second family; three lines are listed for each.
    for (int sampleLine : {1, 4}) {
        const QImage row = grabLines(sampleLine, sampleLine + 1);
        // Ink in each of the first four character cells.
        const int cell = static_cast<int>(FontFiles::missingMarkAdvance(U'\u304B', SamplePixels) * row.devicePixelRatio());
        // Cells 0 and 1 are the places of the two kana. A cell is as wide as the mark's advance in
        // device pixels, so each mark must leave ink in its own cell; one wide mark followed by a
        // gap would fail.
        for (int c = 0; c < 2; ++c)
            EXPECT_GT(countPixels(row.copy(c * cell, 0, cell, row.height()), [&](QRgb p) { return p != background; }), 20)
                << "line " << sampleLine << " cell " << c;
    }
}

// --- Colour glyphs ------------------------------------------------------------

bool colourful(QRgb p)
{
    // Colour is told from grey by the distance between the largest and smallest channel: (200, 40,
    // 40) has 160 and counts, (90, 90, 90) has 0 and does not. The alpha limit leaves out the
    // faint pixels at antialiased edges.
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return qAlpha(p) > 200 && std::max({r, g, b}) - std::min({r, g, b}) > 120;
}

TEST(ColourGlyphs, ColrLayersInTheirColoursAndTheLineFollowsThePointSize)
{
    FontFiles fonts;
    const auto shaped = fonts.shape(ColourFont, "A", SamplePixels);
    ASSERT_TRUE(shaped.loaded);
    ASSERT_EQ(shaped.glyphs.size(), 1u);
    EXPECT_LE(shaped.ascent + shaped.descent, SamplePixels * 1.5);
    // The text colour given is black, so a strong colour in the image can only have come from the
    // font's own layers.
    const auto* image = fonts.glyph(ColourFont, shaped.glyphs[0].id, SamplePixels, 1, Qt::black);
    ASSERT_NE(image, nullptr);
    ASSERT_FALSE(image->image.isNull());
    const QImage pixels = image->image;
    EXPECT_GT(countPixels(pixels, [](QRgb p) { return colourful(p) && qRed(p) > qBlue(p); }), 20) << "red layer";
    EXPECT_GT(countPixels(pixels, [](QRgb p) { return colourful(p) && qBlue(p) > qRed(p); }), 20) << "blue layer";
}

TEST(ColourGlyphs, BitmapEmojiScaledToTheLine)
{
    const FontFile emoji{"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 0};
    // This font belongs to the system and not to the fixtures, so the test is skipped where it is
    // not installed.
    if (!QFile::exists(QString::fromStdString(emoji.path)))
        GTEST_SKIP() << "needs Debian's fonts-noto-color-emoji";
    FontFiles fonts;
    const auto shaped = fonts.shape(emoji, "\U0001F600", SamplePixels);
    ASSERT_TRUE(shaped.loaded);
    ASSERT_EQ(shaped.glyphs.size(), 1u);
    // The line's height, the advance and, at ratio 1, the image's height share one limit, 29.33 *
    // 1.5 = 44 pixels. A bitmap strike used at its own size would have to be that small by chance.
    EXPECT_LE(shaped.ascent + shaped.descent, SamplePixels * 1.5) << "as tall as other 22-point lines";
    EXPECT_LE(shaped.glyphs[0].advance, SamplePixels * 1.5);
    const auto* image = fonts.glyph(emoji, shaped.glyphs[0].id, SamplePixels, 1, Qt::black);
    ASSERT_NE(image, nullptr);
    EXPECT_LE(image->image.height(), SamplePixels * 1.5);
    EXPECT_GT(countPixels(image->image, colourful), 20);
}

// PNG strikes over empty outlines: the strike is drawn, scaled to the line, at
// either ratio (the strike is 64 pixels, larger than the line at ratio 1 and
// smaller at ratio 3).
TEST(ColourGlyphs, SbixStrikesScaledToTheLine)
{
    FontFiles fonts;
    const auto shaped = fonts.shape(SbixFont, "A", SamplePixels);
    ASSERT_TRUE(shaped.loaded);
    ASSERT_EQ(shaped.glyphs.size(), 1u);
    // The glyph's outline is empty, but the font does have the character, so it must not be taken
    // for a missing one.
    EXPECT_EQ(shaped.glyphs[0].missing, 0u);
    EXPECT_LE(shaped.ascent + shaped.descent, SamplePixels * 1.5);
    for (const double ratio : {1.0, 3.0}) {
        const auto* image = fonts.glyph(SbixFont, shaped.glyphs[0].id, SamplePixels, ratio, Qt::black);
        ASSERT_NE(image, nullptr) << ratio;
        ASSERT_FALSE(image->image.isNull()) << "an empty outline drawn instead of the strike, ratio " << ratio;
        // One em is 29 device pixels at ratio 1 and 88 at ratio 3, so the 64-pixel strike has to
        // be scaled down in the first round and up in the second.
        EXPECT_NEAR(image->image.height(), SamplePixels * ratio, 2) << "the 64-pixel strike scaled to an em of the line";
        EXPECT_GT(countPixels(image->image, [](QRgb p) { return colourful(p) && qGreen(p) > qRed(p); }), 20) << ratio;
        EXPECT_GT(countPixels(image->image, [](QRgb p) { return colourful(p) && qRed(p) > qGreen(p); }), 20) << ratio;
    }
}

// A PNG whose header declares 30,000 x 30,000 pixels (3.6 GB decoded) in a strike
// of 64 pixels, in sbix and in CBDT under each CBLC index format: the header is
// read from the font's tables before anything is decoded, and the glyph is the
// missing-glyph mark. Its neighbour in the same strike, a real 64-pixel square,
// still draws.
class ColourBitmapDeclaredHuge : public testing::TestWithParam<const char*> {};

// Linux gives ru_maxrss in kilobytes. It is the highest value the process has reached and does not
// fall when memory is freed, so a buffer that was allocated, filled and released again still
// shows.
std::size_t peakMemoryBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

TEST_P(ColourBitmapDeclaredHuge, IsTheMarkAndIsNeverDecoded)
{
    const FontFile font{fixture(GetParam()), 0};
    FontFiles fonts;
    const auto shaped = fonts.shape(font, "AB", SamplePixels);
    ASSERT_TRUE(shaped.loaded);
    ASSERT_EQ(shaped.glyphs.size(), 2u);
    ASSERT_NE(shaped.glyphs[0].id, 0u);
    for (const double ratio : {1.0, 3.0}) {
        // Taken right before the call, so that only this glyph's work is measured. The peak cannot
        // go down, so the unsigned subtraction below cannot wrap.
        const std::size_t before = peakMemoryBytes();
        const auto* huge = fonts.glyph(font, shaped.glyphs[0].id, SamplePixels, ratio, Qt::black);
        ASSERT_NE(huge, nullptr) << ratio;
        EXPECT_TRUE(huge->tooLarge) << "drawn as the missing-glyph mark, ratio " << ratio;
        EXPECT_TRUE(huge->image.isNull()) << ratio;
        EXPECT_LT(peakMemoryBytes() - before, std::size_t{256} << 20) << "the PNG was decoded, ratio " << ratio;

        // Asked for after the huge glyph, from the same FontFiles and the same strike: refusing
        // one glyph must not spoil the face for the next.
        const auto* square = fonts.glyph(font, shaped.glyphs[1].id, SamplePixels, ratio, Qt::black);
        ASSERT_NE(square, nullptr) << ratio;
        EXPECT_FALSE(square->tooLarge) << ratio;
        EXPECT_GT(countPixels(square->image, [](QRgb p) { return colourful(p) && qGreen(p) > qRed(p); }), 20) << ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ColourBitmapDeclaredHuge,
                         testing::Values("sbix-huge-header.ttf", "cbdt-index1.ttf", "cbdt-index2.ttf",
                                         "cbdt-index3.ttf", "cbdt-index4.ttf", "cbdt-index5.ttf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain dots or dashes, so "cbdt-index1.ttf"
                             // becomes "cbdtindex1".
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

// A COLR glyph of 65,000 layers is drawn as its plain outline in the text's
// colour, not layer by layer; a glyph of two layers in the same font keeps its
// colours.
TEST(ColourGlyphs, GlyphOfTooManyLayersIsDrawnAsItsPlainOutline)
{
    FontFiles fonts;
    const auto shaped = fonts.shape(ManyLayers, "AB", SamplePixels);
    ASSERT_TRUE(shaped.loaded);
    ASSERT_EQ(shaped.glyphs.size(), 2u);
    // "A" is the glyph with far too many layers and "B" the one with two. Both are asked for in
    // black, so colour shows whether layers were drawn.
    const auto* many = fonts.glyph(ManyLayers, shaped.glyphs[0].id, SamplePixels, 1, Qt::black);
    ASSERT_NE(many, nullptr);
    ASSERT_FALSE(many->image.isNull());
    // Too many layers is not the same as too large: the character must still be readable, not
    // replaced by the mark.
    EXPECT_FALSE(many->tooLarge);
    EXPECT_EQ(countPixels(many->image, colourful), 0) << "one colour: the layers were not drawn";
    EXPECT_GT(countPixels(many->image, [](QRgb p) { return qAlpha(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }), 100)
        << "the outline, in the text's colour";
    const auto* two = fonts.glyph(ManyLayers, shaped.glyphs[1].id, SamplePixels, 1, Qt::black);
    ASSERT_NE(two, nullptr);
    EXPECT_GT(countPixels(two->image, [](QRgb p) { return colourful(p) && qRed(p) > qBlue(p); }), 20);
    EXPECT_GT(countPixels(two->image, [](QRgb p) { return colourful(p) && qBlue(p) > qRed(p); }), 20);
}

// --- Rows as tall as their ink ----------------------------------------------

// Pixels FreeType inks for the text's glyphs rendered alone, each glyph once.
int inkAlone(const FontFile& font, const char* text, double devicePixels)
{
    // A pixel counts as ink from coverage 128 up. Returns -1 when FreeType does not start and 0
    // when the font does not open; the caller's minimum of 100 catches both.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return -1;
    FT_Face face = nullptr;
    int ink = 0;
    if (FT_New_Face(library, font.path.c_str(), font.faceIndex, &face) == 0) {
        // FreeType takes sizes in 64ths of a point, and at 72 dots per inch a point is a pixel:
        // 29.33 pixels become 1877.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(devicePixels * 64)), 72, 72);
        // The text must be plain ASCII, since each byte is taken as one character. Loading the
        // next one overwrites the glyph's bitmap, so its pixels are counted before going on.
        for (const char* c = text; *c; ++c)
            if (FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_RENDER) == 0) {
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                for (unsigned y = 0; y < bitmap.rows; ++y)
                    for (unsigned x = 0; x < bitmap.width; ++x)
                        ink += bitmap.buffer[y * bitmap.pitch + x] >= 128 ? 1 : 0;
            }
        // The face is released before the library that made it.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ink;
}

// A font that declares a shallow descent and a low ascent, with glyphs reaching
// past both ("g" below, "A" above): lines of it one under another, and above
// and below a line of another font, lose none of their ink.
TEST_F(DrawnList, RowsHoldGlyphsThatReachPastTheDeclaredMetrics)
{
    std::unordered_map<std::string, FontFile> files{{"Ink", InkPastMetrics}, {"Fixture Sans", LatinFont}};
    view.setFontFiles(files);
    view.clear();
    // The size is set outright, not relative to the view's own, so that it matches the 22 points
    // at which the glyphs are rendered alone.
    view.setInsertionPointSize(22);
    // The lines cover the three neighbourhoods that matter: "Ag" under "Ag" (0 and 1), above
    // another font (1 and 2), and below it (2 and 3).
    for (const char* face : {"Ink", "Ink", "Fixture Sans", "Ink"}) {
        view.setInsertionFaceName(face);
        view.appendLine(face == std::string("Ink") ? "Ag" : "xxxx");
    }
    view.viewport()->repaint();
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shown.devicePixelRatio();
    const double devicePixels = 22 * 96 / 72.0 * ratio;
    const int alone = inkAlone(InkPastMetrics, "Ag", devicePixels);
    ASSERT_GT(alone, 100);
    // The ink of the three lines of "Ag", apart from the "xxxx" line between them.
    const QRect between = view.positionRect({2, 0});
    const QRect after = view.positionRect({3, 0});
    const int xTop = static_cast<int>(between.top() * ratio);
    const int xBottom = static_cast<int>(after.top() * ratio);
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((y < xTop || y >= xBottom) && qGray(shown.pixel(x, y)) < 128)
                ++ink;
    // Works in both directions: with 1000 inked pixels expected, between 970 and 1030 pass, so ink
    // drawn twice fails as well as ink cut off.
    EXPECT_NEAR(ink, 3 * alone, 3 * alone * 0.03) << "ink lost where rows cut the glyphs off";
    // The line is laid out taller than the font declares.
    EXPECT_GE(view.positionRect({1, 0}).top() - view.positionRect({0, 0}).top(), std::lround(22 * 96 / 72.0 * 1.5));
}

// --- Palette and resolution -----------------------------------------------------

TEST_F(DrawnList, DarkPaletteDrawsLightGlyphsOnTheDarkBase)
{
    QPalette dark = view.palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x24));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEC));
    // Set before listing, so the glyphs are made with these colours from the first paint.
    view.setPalette(dark);
    list({{"Fixture Sans", LatinFont}}, "Sphinx");
    const QImage row = grabLines(1, 2);
    // The base has grey 32, so a light pixel must exceed 182, which the text's grey of 237 does,
    // and nothing may be darker than 24. Glyphs drawn in black, or with a dark fringe, would fail
    // the second check.
    const int background = qGray(dark.color(QPalette::Base).rgb());
    EXPECT_GT(countPixels(row, [&](QRgb p) { return qGray(p) > background + 150; }), 100) << "light glyph pixels";
    EXPECT_EQ(countPixels(row, [&](QRgb p) { return qGray(p) < background - 8; }), 0) << "nothing darker than the base";
}

TEST(Resolution, GlyphsAtRatioTwoHaveTwiceThePixels)
{
    FontFiles fonts;
    const auto shaped = fonts.shape(LatinFont, "A", SamplePixels);
    const auto* single = fonts.glyph(LatinFont, shaped.glyphs[0].id, SamplePixels, 1, Qt::black);
    ASSERT_NE(single, nullptr);
    // The size is copied before the next glyph() call, after which `single` is not used again,
    // because that call may change the cache that owns the image.
    const QSize one = single->image.size();
    const auto* twice = fonts.glyph(LatinFont, shaped.glyphs[0].id, SamplePixels, 2, Qt::black);
    ASSERT_NE(twice, nullptr);
    // Not exactly double: at each size the outline is widened to whole pixels, which can add up to
    // a pixel on either side.
    EXPECT_NEAR(twice->image.width(), 2 * one.width(), 2);
    EXPECT_NEAR(twice->image.height(), 2 * one.height(), 2);
    // The image carries its ratio, so a painter draws it at the same logical size as the one made
    // at ratio 1.
    EXPECT_EQ(twice->image.devicePixelRatio(), 2.0);
}

// Run with QT_SCALE_FACTOR=2: the view's own grab has device-pixel detail, not
// pixels doubled from a logical-size drawing.
TEST_F(DrawnList, ScaledScreenGrabIsNotAScaledCopy)
{
    if (view.devicePixelRatioF() < 2)
        GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    list({{"Fixture Sans", LatinFont}}, "Sphinx of black quartz");
    const QImage row = grabLines(1, 2);
    ASSERT_EQ(row.devicePixelRatio(), 2.0);
    int uneven = 0;
    // Looks at 2 by 2 blocks starting on even pixels and counts those with more than one colour. A
    // drawing doubled from logical size would have none, as each of its pixels fills one such
    // block. The "+ 1" limits leave out an odd last row or column.
    for (int y = 0; y + 1 < row.height(); y += 2)
        for (int x = 0; x + 1 < row.width(); x += 2) {
            const QRgb p = row.pixel(x, y);
            uneven += (row.pixel(x + 1, y) != p || row.pixel(x, y + 1) != p || row.pixel(x + 1, y + 1) != p) ? 1 : 0;
        }
    EXPECT_GT(uneven, 50) << "2x2 blocks of one colour everywhere would be a scaled-up drawing";
}

// --- Rendering settings from fontconfig ------------------------------------------
// (Windows has no fontconfig: every face is drawn one way there.)

#ifndef _WIN32
struct ConfigDeleter {
    // The tests hand FontFiles the bare pointer and declare the config first, so that it is
    // destroyed after the FontFiles using it.
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// Builds a configuration holding nothing but the given edits. FcConfigCreate() starts empty, so
// the settings of the machine running the test do not mix in.
std::unique_ptr<FcConfig, ConfigDeleter> configWith(const QTemporaryDir& dir, const char* name, const char* edits)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("<?xml version=\"1.0\"?>\n<fontconfig><match target=\"font\">") + edits + "</match></fontconfig>\n");
    // Closed before parsing, since fontconfig opens the file by its path and would miss bytes
    // still in QFile's buffer.
    f.close();
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcConfigCreate());
    FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(path.toUtf8().constData()), FcTrue);
    return config;
}

// What FreeType itself renders with the given load flags, as alpha.
QImage freetypeMask(const FontFile& font, char32_t c, double pixels, FT_Int32 flags)
{
    // The image stays null when the font does not open or the glyph does not load or render, and a
    // null image does not equal a drawn one in the callers' comparisons.
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    QImage mask;
    if (FT_New_Face(library, font.path.c_str(), font.faceIndex, &face) == 0) {
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64)), 72, 72);
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), flags) == 0
            && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& b = face->glyph->bitmap;
            mask = QImage(static_cast<int>(b.width), static_cast<int>(b.rows), QImage::Format_Grayscale8);
            // Copied row by row because the two pad their rows differently: FreeType steps by
            // `pitch`, QImage aligns rows to four bytes.
            for (unsigned int y = 0; y < b.rows; ++y)
                std::copy_n(b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch, b.width, mask.scanLine(static_cast<int>(y)));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return mask;
}

QImage alphaOf(const QImage& image)
{
    // Gives the glyph's coverage in the same format as freetypeMask(), so that the two can be
    // compared with ==, which looks at size and format as well as pixels.
    QImage mask(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.scanLine(y)[x] = static_cast<uchar>(qAlpha(image.pixel(x, y)));
    return mask;
}

TEST(RenderSettings, HintingFromFontconfigDecidesTheMask)
{
    QTemporaryDir dir;
    const auto none = configWith(dir, "none.conf", "<edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>");
    const auto full = configWith(dir, "full.conf",
                                 "<edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>"
                                 "<edit name=\"hintstyle\" mode=\"assign\"><const>hintfull</const></edit>"
                                 "<edit name=\"autohint\" mode=\"assign\"><bool>true</bool></edit>");
    const double pixels = 13.3; // edges between pixels unless hinting moves them
    FontFiles unhinted(none.get());
    FontFiles hinted(full.get());
    // A glyph's id belongs to the font file and not to how it is hinted, so the one found here
    // serves both FontFiles.
    const auto id = unhinted.shape(LatinFont, "H", pixels).glyphs.at(0).id;
    EXPECT_NE(unhinted.renderSettings(LatinFont), hinted.renderSettings(LatinFont));

    const QImage a = alphaOf(unhinted.glyph(LatinFont, id, pixels, 1, Qt::black)->image);
    const QImage b = alphaOf(hinted.glyph(LatinFont, id, pixels, 1, Qt::black)->image);
    EXPECT_NE(a, b) << "hinting changes the mask";
    // The two masks differing is not enough, as both could be wrong; each must equal what FreeType
    // renders with the flags its settings stand for. Full hinting with autohint on stands for the
    // normal target with the autohinter forced.
    EXPECT_EQ(a, freetypeMask(LatinFont, U'H', pixels, FT_LOAD_NO_HINTING));
    EXPECT_EQ(b, freetypeMask(LatinFont, U'H', pixels, FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT));
}

// Subpixel rendering where fontconfig asks for it: each channel of a glyph drawn
// over the view's background takes its own coverage, as FreeType gives it for
// the subpixel order.
struct SubpixelCase {
    const char* rgba;
    // Whether red and blue trade places when compared with FreeType's coverage, which is in RGB
    // order.
    bool bgr;
    QColor text;
    QColor background;
};

class Subpixel : public testing::TestWithParam<SubpixelCase> {};

TEST_P(Subpixel, EachChannelTakesItsOwnCoverage)
{
    const SubpixelCase& c = GetParam();
    QTemporaryDir dir;
    // The filter and the lack of hinting here must agree with the filter and load flag given to
    // FreeType below, or the two coverages could not match.
    const std::string edits = std::string("<edit name=\"rgba\" mode=\"assign\"><const>") + c.rgba
        + "</const></edit><edit name=\"lcdfilter\" mode=\"assign\"><const>lcddefault</const></edit>"
          "<edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>";
    const auto config = configWith(dir, "lcd.conf", edits.c_str());
    const double pixels = 13.3;
    FontFiles fonts(config.get());
    const auto id = fonts.shape(LatinFont, "H", pixels).glyphs.at(0).id;
    // An image has one alpha for each pixel and cannot hold three coverages, so the background is
    // passed in as well, and the result is right only over that colour.
    const view::GlyphImage* glyph = fonts.glyph(LatinFont, id, pixels, 1, c.text, c.background);
    ASSERT_NE(glyph, nullptr);

    // FreeType's own subpixel coverage for the glyph, unhinted, default filter.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryOwner(library, FT_Done_FreeType);
    FT_Library_SetLcdFilter(library, FT_LCD_FILTER_DEFAULT);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, LatinFont.path.c_str(), LatinFont.faceIndex, &face), 0);
    // The owners are destroyed in reverse order, face before library, also when an ASSERT leaves
    // the test early.
    const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, FT_Done_Face);
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64)), 72, 72);
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'H'), FT_LOAD_NO_HINTING), 0);
    ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LCD), 0);
    const FT_Bitmap& b = face->glyph->bitmap;
    // FreeType's bitmap has one byte for each subpixel, three to a pixel, so it is three times as
    // wide as the glyph image.
    ASSERT_EQ(glyph->image.width() * 3, static_cast<int>(b.width));
    ASSERT_EQ(glyph->image.height(), static_cast<int>(b.rows));

    // The glyph drawn over its background as the view draws it.
    QImage drawn(glyph->image.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(c.background);
    {
        QPainter painter(&drawn);
        painter.drawImage(0, 0, glyph->image);
    }
    int fringes = 0;
    int worst = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // The three coverages of pixel x: with x = 4 they are bytes 12, 13 and 14 of the row.
            const unsigned char* k = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch + x * 3;
            const int first = c.bgr ? k[2] : k[0], last = c.bgr ? k[0] : k[2];
            // Plain linear mixing. Black text over white at coverage 51 gives (0 * 51 + 255 * 204)
            // / 255 = 204.
            const auto expected = [](int text, int back, int coverage) { return (text * coverage + back * (255 - coverage)) / 255.0; };
            const QRgb p = drawn.pixel(x, y);
            worst = std::max({worst,
                              static_cast<int>(std::lround(std::abs(qRed(p) - expected(c.text.red(), c.background.red(), first)))),
                              static_cast<int>(std::lround(std::abs(qGreen(p) - expected(c.text.green(), c.background.green(), k[1])))),
                              static_cast<int>(std::lround(std::abs(qBlue(p) - expected(c.text.blue(), c.background.blue(), last))))});
            // Counts pixels whose three coverages are not equal. Without some of them, ordinary
            // grey rendering would pass the comparison too.
            fringes += (k[0] != k[1] || k[1] != k[2]) ? 1 : 0;
        }
    EXPECT_GT(fringes, 10) << "an unhinted H at 13.3 px has edges between subpixels";
    // Two steps of 255 leave room for rounding when the glyph is made and again when it is
    // painted.
    EXPECT_LE(worst, 2) << "a channel off its own coverage";
}

// The last background has three different channels, so a coverage applied to the wrong channel
// also shows there. The index keeps the names apart, as "rgb" occurs three times: 0_rgb, 1_bgr,
// 2_rgb, 3_rgb.
INSTANTIATE_TEST_SUITE_P(Fontconfig, Subpixel,
                         testing::Values(SubpixelCase{"rgb", false, Qt::black, Qt::white},
                                         SubpixelCase{"bgr", true, Qt::black, Qt::white},
                                         SubpixelCase{"rgb", false, QColor(230, 230, 230), QColor(30, 32, 40)},
                                         SubpixelCase{"rgb", false, Qt::white, QColor(48, 140, 198)}),
                         [](const auto& info) { return std::to_string(info.index) + "_" + info.param.rgba; });
#endif

// --- Scrolling by pixels ---------------------------------------------------------

struct WheelCase {
    const char* name;
    // Set by devices that report exact pixels; when it is null the angle decides, where 120 is one
    // notch. A negative y moves towards the end of the list.
    QPoint pixelDelta;
    QPoint angleDelta;
    int lineSteps; // expected movement in lines of text (angle) ...
    int pixels;    // ... plus pixels
};

class WheelScroll : public testing::TestWithParam<WheelCase> {};

TEST_P(WheelScroll, MovesByPixelsNotByEntries)
{
    const WheelCase& c = GetParam();
    view::FontListView view;
    view.resize(300, 200);
    view.show();
    for (int i = 0; i < 300; ++i)
        view.appendLine("line " + std::to_string(i));
    view.viewport()->repaint();
    // Starts away from the top so that the upward cases have room to move; at 0 they would be
    // stopped there.
    view.scrollByPixels(100);
    const std::int64_t start = view.scrollPixels();
    ASSERT_EQ(start, 100);
    QWheelEvent wheel(QPointF(10, 10), view.viewport()->mapToGlobal(QPointF(10, 10)), c.pixelDelta, c.angleDelta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    // A notch down with three wheel lines set ends at 100 + 3 * lineStep(). The touchpad cases end
    // at 107 and 67: they carry an angle too, which must not be added to the pixels.
    const std::int64_t expected = start + static_cast<std::int64_t>(c.lineSteps) * QApplication::wheelScrollLines() * view.lineStep() + c.pixels;
    EXPECT_EQ(view.scrollPixels(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Deltas, WheelScroll,
    testing::Values(WheelCase{"NotchDown", {}, {0, -120}, 1, 0}, WheelCase{"NotchUp", {}, {0, 120}, -1, 0},
                    WheelCase{"TouchpadPixels", {0, -7}, {0, -20}, 0, 7},
                    WheelCase{"TouchpadPixelsUp", {0, 33}, {0, 90}, 0, -33}),
    [](const testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

TEST_F(DrawnList, ResizeKeepsTheTopEntryAtTheTop)
{
    std::vector<std::pair<std::string, FontFile>> families;
    // 40 families on one font file give 120 lines, enough to scroll 900 pixels down.
    for (int i = 0; i < 40; ++i)
        families.push_back({"Family " + std::to_string(i), LatinFont});
    list(families, "Sphinx of black quartz judge my vow");
    view.scrollByPixels(900);
    const int top = view.firstVisibleLine();
    ASSERT_GT(top, 0);
    // Going from 420 to 180 pixels wide wraps the samples into more rows, so the old pixel offset
    // would now point at an earlier line; the view has to find the position from the line instead.
    view.resize(180, 260);
    view.viewport()->repaint();
    EXPECT_EQ(view.firstVisibleLine(), top);
    // Checks through the hit test as well, so that the line the view names as first is also the
    // one laid out at its top edge.
    EXPECT_EQ(view.lineAt(QPoint(5, 0)), top);
}

} // namespace
