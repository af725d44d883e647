// How the view lays out a line: shaped run by run in each run's direction and
// script, wrapped at Unicode line-break opportunities, each row in display order
// (right-to-left rows aligned right); and what assistive technology reads of the
// lines through Qt's accessibility. Uses Debian's IPA Gothic, DejaVu Sans and
// Noto Color Emoji as installed, named by file.
#include "platform/font_headers.h"
#include "view/fonts/font_faces.h"
#include "view/layout/line_layouter.h"
#include "view/layout/shaping.h"
#include "view/render/font_files.h"
#include "view/widget/font_list_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

using namespace glyphane;
using view::FontFile;
using view::FontFiles;

namespace {

const FontFile IpaGothic{"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0};
const FontFile DejaVuSans{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};
const FontFile ColorEmoji{"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 0};

constexpr int SamplePoints = 22;

bool installed(const FontFile& font)
{
    return QFile::exists(QString::fromStdString(font.path));
}

// Every byte offset where `word` occurs in `text`.
std::vector<std::size_t> occurrences(const std::string& text, const std::string& word)
{
    std::vector<std::size_t> at;
    for (std::size_t i = text.find(word); i != std::string::npos; i = text.find(word, i + 1))
        at.push_back(i);
    return at;
}

// A bare view with one sample line in a font of its own.
class LaidOutLine : public testing::Test {
protected:
    void SetUp() override
    {
        view.resize(600, 300);
        view.show();
    }
    // Lists `text` in `font`, in a text area `width` pixels wide.
    void show(const FontFile& font, const std::string& text, int width)
    {
        view.resize(view.width() - view.textArea().width() + width, 300);
        view.setFontFiles({{"Sample Face", font}});
        view.clear();
        view.setInsertionFaceName("Sample Face");
        view.setInsertionPointSize(SamplePoints);
        view.appendLine(text);
        view.viewport()->repaint();
        ASSERT_EQ(view.textArea().width(), width);
    }
    int rowTop(std::size_t byte) { return view.positionRect({0, byte}).top(); }
    // From the text area's left edge.
    int caretX(std::size_t byte) { return view.positionRect({0, byte}).left() - view.textArea().left(); }
    double pixels() const { return SamplePoints * view.logicalDpiY() / 72.0; }

    view::FontListView view;
};

// The width of `prefix` in `font` at the sample size, and of the character after it.
std::pair<double, double> widthsOf(const FontFile& font, const std::string& prefix, const std::string& text, double pixels)
{
    FontFiles fonts;
    const auto shaped = fonts.shape(font, text, pixels);
    double before = 0;
    double next = 0;
    for (const auto& g : shaped.glyphs) {
        if (g.cluster < prefix.size())
            before += g.advance;
        else if (next == 0)
            next = g.advance;
    }
    return {before, next};
}

struct WrapCase {
    const char* name;
    const FontFile* font;
    std::string text;
    // The view is as wide as this start of the text and half the next
    // character: a wrap by glyphs would cut just there.
    std::string fits;
    std::vector<std::string> whole;     // each on one row wherever it occurs
    std::vector<std::string> rowStarts; // each starts a row
};

class Wrap : public LaidOutLine, public testing::WithParamInterface<WrapCase> {};

TEST_P(Wrap, RowsBreakOnlyAtLineBreakOpportunities)
{
    const WrapCase& c = GetParam();
    if (!installed(*c.font))
        GTEST_SKIP() << c.font->path << " is not installed";
    const auto [fits, next] = widthsOf(*c.font, c.fits, c.text, pixels());
    ASSERT_GT(next, 0);
    show(*c.font, c.text, static_cast<int>(fits + next / 2));

    EXPECT_GT(rowTop(c.text.size()), rowTop(0)) << "the line wraps";
    for (const std::string& word : c.whole)
        for (std::size_t at : occurrences(c.text, word))
            for (std::size_t byte = at; byte < at + word.size(); ++byte)
                EXPECT_EQ(rowTop(byte), rowTop(at)) << "\"" << word << "\" cut at byte " << byte - at;
    for (const std::string& start : c.rowStarts) {
        const std::size_t at = c.text.find(start);
        ASSERT_NE(at, std::string::npos);
        EXPECT_GT(rowTop(at), rowTop(at - 1)) << "a row starts with \"" << start << "\"";
        EXPECT_LE(caretX(at), 1) << "at the left edge";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Wrap,
    testing::Values(
        WrapCase{"JapaneseThenLatin", &IpaGothic, "ぬ。The quick brown fox", "ぬ。Th",
                 {"The", "quick", "brown", "fox"}, {"The"}},
        WrapCase{"BetweenJapaneseCharacters", &IpaGothic, "あいうえおかきくけこさしすせそ", "あいう", {}, {"え", "き"}},
        WrapCase{"LatinWordsInJapanese", &IpaGothic, "日本語のfontを選ぶ", "日本語のfo", {"font"}, {"font"}},
        WrapCase{"ZeroWidthJoinerSequence", &ColorEmoji,
                 "\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F468\u200D\U0001F469\u200D\U0001F467",
                 "\U0001F468\u200D\U0001F469",
                 {"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
                 {}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(LaidOutLine, WordWiderThanTheViewAloneIsCutBetweenCharacters)
{
    const std::string word = "Pneumonoultramicroscopic";
    const auto [fits, next] = widthsOf(DejaVuSans, "Pneumono", word, pixels());
    show(DejaVuSans, "ab " + word, static_cast<int>(fits + next / 2));
    EXPECT_GT(rowTop(3), rowTop(0)) << "the long word starts its own row";
    EXPECT_GT(rowTop(3 + 8), rowTop(3)) << "and is cut where the row is full";
    EXPECT_EQ(rowTop(3 + 7), rowTop(3));
}

// An Arabic paragraph, and Arabic inside a Latin one, wrapped: rows read from
// the paragraph's start, and Arabic words run right to left.
struct BidiCase {
    const char* name;
    std::string text;
    std::string firstWord; // of the paragraph: on the first row, at its start edge
    std::string lastWord;  // on a later row
    std::string arabicPair; // two Arabic words on one row: the first to the right
    bool rightToLeft;
};

class Bidi : public LaidOutLine, public testing::WithParamInterface<BidiCase> {};

TEST_P(Bidi, WrappedRowsStartWithTheFirstWordsAndRunRightToLeft)
{
    const BidiCase& c = GetParam();
    if (!installed(DejaVuSans))
        GTEST_SKIP() << "needs Debian's fonts-dejavu-core";
    show(DejaVuSans, c.text, 260);
    const int width = view.textArea().width();
    const std::size_t first = c.text.find(c.firstWord);
    const std::size_t last = c.text.rfind(c.lastWord);
    EXPECT_EQ(rowTop(first), rowTop(0));
    EXPECT_GT(rowTop(last), rowTop(first)) << "the line wraps, its last word below its first";
    // The first character's start edge: its right edge when right to left.
    if (c.rightToLeft)
        EXPECT_GE(caretX(first), width - 2) << "a right-to-left row is aligned right";
    else
        EXPECT_LE(caretX(first), 1);

    const std::size_t space = c.arabicPair.find(' ');
    const std::size_t one = c.text.find(c.arabicPair);
    const std::size_t two = one + space + 1;
    ASSERT_EQ(rowTop(one), rowTop(two)) << "pick a pair that shares a row";
    EXPECT_GT(caretX(one), caretX(two)) << "the first Arabic word is to the right of the second";
    EXPECT_GT(caretX(one), caretX(one + space - 2)) << "the word itself runs right to left";
}

INSTANTIATE_TEST_SUITE_P(
    Paragraphs, Bidi,
    testing::Values(BidiCase{"Arabic", "مرحبا بالعالم الجميل في هذا اليوم المشمس والجميل جدا", "مرحبا", "جدا",
                             "مرحبا بالعالم", true},
                    BidiCase{"ArabicInLatin", "Say مرحبا بك to greet a friend in Arabic every day", "Say", "day",
                             "مرحبا بك", false}),
    [](const testing::TestParamInfo<BidiCase>& info) { return std::string(info.param.name); });

TEST_F(LaidOutLine, SelectingARightToLeftRowStartsAtItsRightEdge)
{
    if (!installed(DejaVuSans))
        GTEST_SKIP() << "needs Debian's fonts-dejavu-core";
    const std::string text = "مرحبا بالعالم الجميل في هذا اليوم المشمس";
    show(DejaVuSans, text, 260);
    const QRect first = view.positionRect({0, 0});
    const std::size_t second = text.find(' ') + 1;
    const QPoint start(first.left() - 2, first.center().y());
    const QPoint end(view.positionRect({0, second}).left(), first.center().y());
    ASSERT_LT(end.x(), start.x());
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(end), view.viewport()->mapToGlobal(QPointF(end)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, end);
    EXPECT_EQ(view.selectedText(), QString::fromStdString(text.substr(0, second))) << "the first word and its space";
}

TEST(RunShaping, ArabicInLatinIsJoinedAndRightToLeft)
{
    if (!installed(DejaVuSans))
        GTEST_SKIP() << "needs Debian's fonts-dejavu-core";
    FontFiles fonts;
    const std::string beh = "ب";
    const auto alone = fonts.shape(DejaVuSans, beh, 30);
    ASSERT_EQ(alone.glyphs.size(), 1u);
    // "abc ببب": three behs joined, initial, medial and final forms.
    const auto mixed = fonts.shape(DejaVuSans, "abc " + beh + beh + beh, 30);
    ASSERT_EQ(mixed.glyphs.size(), 7u);
    ASSERT_EQ(mixed.runs.size(), 2u) << "a Latin run and an Arabic one";
    EXPECT_EQ(mixed.runs[1].direction, view::Direction::RightToLeft);
    const auto& g = mixed.glyphs;
    for (int i = 4; i < 7; ++i)
        EXPECT_NE(g[i].id, alone.glyphs[0].id) << "glyph " << i << " is a joined form";
    EXPECT_NE(g[4].id, g[6].id) << "initial and final forms differ";
    // Display order: the last beh (cluster 8) first, at the left.
    EXPECT_EQ(g[4].cluster, 8u);
    EXPECT_EQ(g[6].cluster, 4u);
    EXPECT_LT(g[4].x, g[6].x);
}

TEST(RunShaping, MarksKeepBothOffsetsFromShaping)
{
    if (!installed(DejaVuSans))
        GTEST_SKIP() << "needs Debian's fonts-dejavu-core";
    FontFiles fonts;
    // Beh with shadda and fatha: DejaVu Sans places the marks' glyph above the
    // beh, moved both ways; the view draws a glyph at its x, and y above the baseline.
    const auto shaped = fonts.shape(DejaVuSans, "\u0628\u0651\u064E", 40);
    const auto mark = std::find_if(shaped.glyphs.begin(), shaped.glyphs.end(),
                                   [](const view::PlacedGlyph& g) { return g.advance == 0 && g.id != 0; });
    ASSERT_NE(mark, shaped.glyphs.end());
    const auto beh = std::find_if(shaped.glyphs.begin(), shaped.glyphs.end(),
                                  [](const view::PlacedGlyph& g) { return g.advance > 0; });
    ASSERT_NE(beh, shaped.glyphs.end());
    EXPECT_NE(mark->y, 0.f) << "the vertical offset is kept";
    EXPECT_NE(mark->xOffset, 0.f);
    EXPECT_FLOAT_EQ(mark->x - mark->xOffset, beh->x - beh->xOffset) << "a mark's pen is its base's";
}

// --- Accessibility --------------------------------------------------------------

class AccessibleView : public testing::Test {
protected:
    void SetUp() override
    {
        view.resize(500, 300);
        view.show();
        for (const char* line : {"ぬ。かな", "abc", "\U00020BB7野家 kanji"})
            view.appendLine(line);
        view.viewport()->repaint();
        accessible = QAccessible::queryAccessibleInterface(&view);
        ASSERT_NE(accessible, nullptr);
        text = accessible->textInterface();
        ASSERT_NE(text, nullptr);
    }
    std::pair<int, int> selection()
    {
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        return {start, end};
    }

    view::FontListView view;
    QAccessibleInterface* accessible = nullptr;
    QAccessibleTextInterface* text = nullptr;
};

TEST_F(AccessibleView, TextOfTheLinesInUtf16)
{
    const QString all = QStringLiteral("ぬ。かな\nabc\n\U00020BB7野家 kanji");
    EXPECT_EQ(text->characterCount(), all.size());
    EXPECT_EQ(text->text(0, text->characterCount()), all);

    struct LineCase {
        int offset;
        QString line;
        int start;
    };
    // The third line starts at 9; its first character is two UTF-16 units.
    for (const LineCase& c : {LineCase{0, "ぬ。かな\n", 0}, LineCase{6, "abc\n", 5}, LineCase{10, "\U00020BB7野家 kanji", 9}}) {
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(c.offset, QAccessible::LineBoundary, &start, &end), c.line) << c.offset;
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.start + c.line.size());
    }
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(9, QAccessible::CharBoundary, &start, &end), QStringLiteral("\U00020BB7"));
    EXPECT_EQ(end - start, 2);

    // Lines appended and cleared are seen at once.
    view.appendLine("新しい");
    EXPECT_EQ(text->characterCount(), all.size() + 4);
    view.clear();
    EXPECT_EQ(text->characterCount(), 0);
}

TEST_F(AccessibleView, SelectionAndCaretFollowTheView)
{
    EXPECT_EQ(text->selectionCount(), 0);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(text->selectionCount(), 1);
    EXPECT_EQ(selection(), std::make_pair(0, 5)) << "the first line and its break";
    EXPECT_EQ(text->cursorPosition(), 5);

    view.selectAll();
    EXPECT_EQ(selection(), std::make_pair(0, text->characterCount()));

    // A selection set by the screen reader is the view's own.
    text->setSelection(0, 1, 7);
    EXPECT_EQ(view.selectedText(), QStringLiteral("。かな\nab"));
    EXPECT_EQ(text->cursorPosition(), 7);
}

TEST_F(AccessibleView, CharacterRectsAndPointsMatchTheDrawing)
{
    // The first character of the second line, where the view draws it, and back.
    const QRect drawn = view.positionRect({1, 0});
    const QRect rect = text->characterRect(5);
    ASSERT_FALSE(rect.isEmpty());
    EXPECT_EQ(rect.topLeft(), view.viewport()->mapToGlobal(drawn.topLeft()));
    EXPECT_EQ(text->offsetAtPoint(rect.center() - QPoint(rect.width() / 4, 0)), 5);
}

} // namespace

// A line's height as the face's headers give it, before the face is opened,
// is the height the line is laid out at, for every scalable face installed and
// at the sizes the list shows: for a line whose glyphs stay within the declared
// metrics (the empty line after each sample) from the metrics alone, and for a
// sample whose glyphs may reach past them from the glyph boxes the headers
// store, where the face stores them (TrueType outlines). A file that is no such
// face gives none. A wrong height here is a line that jumps when it is finished.
TEST(DeclaredHeights, AgreeWithTheLaidOutLine)
{
    std::vector<view::FontFile> faces;
    for (const char* folder : {"/usr/share/fonts", TEST_FIXTURE_FONTS, TEST_HOSTILE_FONTS}) {
        QDirIterator files(QString::fromUtf8(folder), {"*.ttf", "*.otf", "*.ttc", "*.otc"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext() && faces.size() < 2400) {
            const std::string path = files.next().toStdString();
            for (int index = 0; index < 4; ++index)
                faces.push_back({path, index});
        }
    }
    ASSERT_FALSE(faces.empty());
    view::FontFaces open;
    std::size_t compared = 0;
    std::vector<std::string> wrong;
    const std::string empty;
    const std::string sample = "Glyphane かなカナ 漢字 0123 ÅÉ gjpq Ωπ";
    std::size_t comparedWithInk = 0;
    for (const view::FontFile& font : faces) {
        const auto declared = platform::declaredLineMetrics(font);
        if (!open.open(font)) {
            EXPECT_FALSE(declared) << font.path << ":" << font.faceIndex << " is no face FreeType opens";
            continue;
        }
        if (!declared)
            continue; // bitmap-only faces: their lines are measured when made
        for (const double pixels : {13.0, 16.0, 22.0 * 96 / 72, 29.0, 37.5, 57.5, 64.0}) {
            view::LineToLayOut line{empty, {font}, pixels, [] { return QFont(); }};
            const auto laidOut = view::layOutLine(open, std::move(line), 400);
            ++compared;
            const std::int64_t expected = view::oneRowHeight(*declared, pixels);
            if (laidOut->height != expected)
                wrong.push_back(font.path + ":" + std::to_string(font.faceIndex) + " at " + std::to_string(pixels)
                                + " px: " + std::to_string(expected) + " declared, " + std::to_string(laidOut->height)
                                + " laid out");
            const auto ink = platform::declaredInk(font, view::drawnCharacters(sample));
            if (!ink)
                continue;
            view::LineToLayOut sampleLine{sample, {font}, pixels, [] { return QFont(); }};
            const auto laidOutSample = view::layOutLine(open, std::move(sampleLine), 1 << 20);
            ++comparedWithInk;
            const std::int64_t expectedSample = view::oneRowHeight(*declared, pixels, ink);
            if (laidOutSample->height != expectedSample)
                wrong.push_back(font.path + ":" + std::to_string(font.faceIndex) + " at " + std::to_string(pixels)
                                + " px, the sample: " + std::to_string(expectedSample) + " declared, "
                                + std::to_string(laidOutSample->height) + " laid out");
        }
    }
    EXPECT_GT(compared, 20u);
    EXPECT_GT(comparedWithInk, 20u);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << compared << " differ, first: " << wrong.front();
}
