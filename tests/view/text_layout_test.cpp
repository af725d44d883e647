// Runs, line breaking, wrapping and display order of a line, on the plain
// functions the view lays its lines out with.
#include "view/text/bidi_paragraph.h"
#include "view/text/line_breaks.h"
#include "view/text/text_runs.h"
#include "view/text/visual_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace glyphane::view {
namespace {

// One unit per character: what a monospaced font would give.
double characters(const std::string& text, std::size_t begin, std::size_t end)
{
    // Each byte that is not a UTF-8 continuation byte (10xxxxxx) counts one, so "あ", three bytes
    // long, measures 1. Invalid bytes such as \xFF count too. An end past the text is clipped.
    double n = 0;
    for (std::size_t i = begin; i < end && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            n += 1;
    return n;
}

// The callable keeps a reference to the text, so the string must outlive it: pass a named string,
// not a temporary.
MeasureBytes byCharacters(const std::string& text)
{
    return [&text](std::size_t begin, std::size_t end) { return characters(text, begin, end); };
}

std::vector<std::string> rowTexts(const std::string& text, const std::vector<ByteRange>& rows)
{
    std::vector<std::string> out;
    for (const ByteRange& r : rows)
        out.push_back(text.substr(r.begin, r.end - r.begin));
    return out;
}

// Rows cover the text exactly once, in order, none empty unless the text is.
void expectCovers(const std::string& text, const std::vector<ByteRange>& rows)
{
    // A fatal assertion in a helper leaves only the helper; the calling test goes on with the rows
    // it has.
    ASSERT_FALSE(rows.empty());
    std::size_t next = 0;
    for (const ByteRange& r : rows) {
        // Starting exactly where the previous row ended rules out both gaps and overlaps, and the
        // check after the loop catches a lost tail.
        EXPECT_EQ(r.begin, next);
        EXPECT_TRUE(r.end > r.begin || text.empty());
        next = r.end;
    }
    EXPECT_EQ(next, text.size());
}

// The width is in the units of characters(), and the expected rows joined together must give the
// text again, trailing spaces and line feeds included.
struct WrapCase {
    const char* name;
    std::string text;
    double width;
    std::vector<std::string> rows;
};

class Wrap : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksAtTheLastOpportunityThatFits)
{
    const WrapCase& c = GetParam();
    const auto rows = wrapLine(c.text, c.width, byCharacters(c.text));
    expectCovers(c.text, rows);
    EXPECT_EQ(rowTexts(c.text, rows), c.rows);
}

const std::string kJapaneseThenLatin = "あいうえおかきくけこ。The quick brown fox";
// Five code points joined into one grapheme cluster. It measures 5, wider than the rows of 3 and 1
// it is wrapped into below, and must still come out whole.
const std::string kFamily = "👩\u200D👩\u200D👧";

// Trailing spaces do not count against the width. At 12, the Japanese part takes 11 and "The"
// would make 14, so it moves down; "The quick" takes 9 and "brown" would make 15. At 5, the second
// row stops after four characters, because "。" may not start a row and so takes "こ" along with it.
// A word is cut only when it is too wide for a row of its own, as "quic" and "k" at 4.
INSTANTIATE_TEST_SUITE_P(Cases, Wrap, testing::Values(
    WrapCase{"JapaneseThenLatinWide", kJapaneseThenLatin, 12,
             {"あいうえおかきくけこ。", "The quick ", "brown fox"}},
    WrapCase{"JapaneseThenLatinNarrow", kJapaneseThenLatin, 5,
             {"あいうえお", "かきくけ", "こ。The ", "quick ", "brown ", "fox"}},
    WrapCase{"FullStopThenWordNeverSplitsTheWord", "ぬ。The quick", 6, {"ぬ。The ", "quick"}},
    WrapCase{"FullStopStaysWithTheCharacterBefore", "ぬ。The quick", 4, {"ぬ。", "The ", "quic", "k"}},
    WrapCase{"SpacesHangAtTheRowEnd", "ab    cd", 2, {"ab    ", "cd"}},
    WrapCase{"WordWiderThanTheRowIsCutBetweenClusters", "abcdefg hi", 3, {"abc", "def", "g ", "hi"}},
    WrapCase{"ZeroWidthJoinerSequenceStaysWhole", "ab " + kFamily + " cd", 3, {"ab ", kFamily + " ", "cd"}},
    WrapCase{"ZeroWidthJoinerSequenceInARowOfOne", kFamily + kFamily, 1, {kFamily, kFamily}},
    WrapCase{"CombiningMarksStayWithTheirBase", "xe\u0301\u0301y z", 1, {"x", "e\u0301\u0301", "y ", "z"}},
    WrapCase{"FitsOnOneRow", "The quick", 100, {"The quick"}},
    WrapCase{"ZeroWidthGivesOneClusterPerRow", "ab", 0, {"a", "b"}},
    WrapCase{"LineFeedIsAMandatoryBreak", "ab\ncd", 100, {"ab\n", "cd"}},
    WrapCase{"NegativeWidthIsZeroWidth", "a  b", -1, {"a  ", "b"}},
    WrapCase{"LeadingSpacesAtNegativeWidth", "  a", -1, {"  ", "a"}},
    WrapCase{"MarkAfterASpaceWhereTheRulesAllowABreak", "a \u0301b", 0, {"a ", "\u0301", "b"}},
    WrapCase{"EmptyLineIsOneEmptyRow", "", 10, {""}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(Wrap, NoWidthEverCutsAWordThatFitsOrAGraphemeCluster)
{
    const std::string text = "ぬ。The quick " + kFamily + " e\u0301\u0308 مرحبا";
    // The binary search below needs these offsets in ascending order, with the end of the text
    // among them, since the last row ends there.
    const auto clusters = graphemeBoundaries(text);
    // The text measures 27, so the range runs from rows of a single cluster to widths that hold
    // everything on one row.
    for (int width = 0; width <= 30; ++width) {
        SCOPED_TRACE(width);
        const auto rows = wrapLine(text, width, byCharacters(text));
        expectCovers(text, rows);
        for (const ByteRange& r : rows) {
            // Checking the ends is enough: each row begins where the one before it ended.
            EXPECT_TRUE(std::binary_search(clusters.begin(), clusters.end(), r.end)) << r.end;
            // "The" and "quick" are never cut when the row has room for them.
            const std::string row = text.substr(r.begin, r.end - r.begin);
            // "quick" measures 5; in a narrower row it may rightly be cut.
            if (width >= 5) {
                EXPECT_TRUE(row.find("qu") == std::string::npos || row.find("quick") != std::string::npos) << row;
            }
            if (width >= 3) {
                EXPECT_TRUE(row.find("Th") == std::string::npos || row.find("The") != std::string::npos) << row;
            }
        }
    }
}

TEST(LineBreaks, OpportunitiesAndTheirKinds)
{
    // Between Japanese characters, not before "。", after a space; the line feed
    // makes a mandatory one.
    const std::string text = "あい。A b\nc";
    // Offsets are in bytes, each just after the character that allows the break: 3 follows "あ", 6
    // is absent because "。" comes next, 9 follows "。", 11 the space and 13 the line feed. The end
    // of the text, 14, is listed as an ordinary opportunity.
    const std::vector<BreakOpportunity> expected{
        {3, false}, {9, false}, {11, false}, {13, true}, {14, false}};
    EXPECT_EQ(lineBreakOpportunities(text), expected);
    // An empty text has no opportunity, not even at its end, though wrapping it still gives one
    // empty row.
    EXPECT_TRUE(lineBreakOpportunities("").empty());
}

struct RunCase {
    const char* name;
    std::string text;
    BaseDirection base;
    std::vector<TextRun> runs;
};

// The first letter goes into the highest byte, so "Latn" becomes 0x4C61746E. The array size admits
// only four-letter literals, and the casts to an unsigned byte keep a negative char from spreading
// its sign bits.
constexpr std::uint32_t tag(const char (&s)[5])
{
    return std::uint32_t(std::uint8_t(s[0])) << 24 | std::uint32_t(std::uint8_t(s[1])) << 16
        | std::uint32_t(std::uint8_t(s[2])) << 8 | std::uint32_t(std::uint8_t(s[3]));
}

// The direction is derived from the level, odd being right to left, so an expected run cannot
// contradict itself.
TextRun run(std::size_t begin, std::size_t end, std::uint8_t level, UScriptCode script, const char (&name)[5])
{
    return TextRun{begin, end, (level & 1) ? Direction::RightToLeft : Direction::LeftToRight, level,
                   static_cast<std::int32_t>(script), tag(name)};
}

class Runs : public testing::TestWithParam<RunCase> {};

TEST_P(Runs, SplitByDirectionAndScript)
{
    const RunCase& c = GetParam();
    EXPECT_EQ(textRuns(c.text, c.base), c.runs);
}

// A run ends where either the level or the script changes. In the first case the space after the
// Arabic word takes that word's script but the paragraph's level 0, which makes it a run of its
// own. Latin in a right-to-left paragraph gets level 2, the next even level above the base of 1.
INSTANTIATE_TEST_SUITE_P(Cases, Runs, testing::Values(
    // "abc " + five Arabic letters (10 bytes) + " def"
    RunCase{"ArabicInsideLatin", "abc مرحبا def", BaseDirection::Auto,
            {run(0, 4, 0, USCRIPT_LATIN, "Latn"), run(4, 14, 1, USCRIPT_ARABIC, "Arab"),
             run(14, 15, 0, USCRIPT_ARABIC, "Arab"), run(15, 18, 0, USCRIPT_LATIN, "Latn")}},
    RunCase{"DigitsInArabicAreLeftToRightInsideTheArabicRun", "عدد 12", BaseDirection::Auto,
            {run(0, 7, 1, USCRIPT_ARABIC, "Arab"), run(7, 9, 2, USCRIPT_ARABIC, "Arab")}},
    RunCase{"KanaAndKanjiEachTheirOwnScriptPunctuationJoinsThePrevious", "カナーかな。漢字",
            BaseDirection::Auto,
            {run(0, 9, 0, USCRIPT_KATAKANA, "Kana"), run(9, 18, 0, USCRIPT_HIRAGANA, "Hira"),
             run(18, 24, 0, USCRIPT_HAN, "Hani")}},
    RunCase{"LeadingPunctuationJoinsTheFirstScript", "「漢」", BaseDirection::Auto,
            {run(0, 9, 0, USCRIPT_HAN, "Hani")}},
    RunCase{"CombiningMarksStayWithTheirBase", "e\u0301\u0308x", BaseDirection::Auto,
            {run(0, 6, 0, USCRIPT_LATIN, "Latn")}},
    RunCase{"RightToLeftBaseWithLatin", "abc", BaseDirection::RightToLeft,
            {run(0, 3, 2, USCRIPT_LATIN, "Latn")}},
    RunCase{"OnlyCommonCharacters", "12 !", BaseDirection::Auto,
            {run(0, 4, 0, USCRIPT_COMMON, "Zyyy")}},
    RunCase{"InvalidBytesAreReplacementCharacters", "a\xFF\xC3(b\xE2\x82", BaseDirection::Auto,
            {run(0, 7, 0, USCRIPT_LATIN, "Latn")}},
    RunCase{"EmptyLine", "", BaseDirection::Auto, {}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(VisualRows, WrappedArabicParagraphStartsWithItsFirstWordsReadRightToLeft)
{
    // Four Arabic words and a Latin one: "مرحبا abc عالم جميل جدا".
    const std::string first = "مرحبا";
    const std::string text = first + " abc عالم جميل جدا";
    // At width 15 the first three words with their inner spaces take 14 and the space after them
    // hangs; the fourth word would make 19, so it starts the second row.
    const auto rows = layoutRows(text, 15, byCharacters(text));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].bytes.begin, 0u);
    EXPECT_EQ(text.substr(0, rows[0].bytes.end), first + " abc عالم ");
    for (const VisualRow& row : rows) {
        EXPECT_EQ(row.direction, Direction::RightToLeft);
        ASSERT_FALSE(row.runs.empty());
        // Left to right on screen is end to start in the text: the row's first
        // words are at its right.
        EXPECT_EQ(row.runs.back().begin, row.bytes.begin);
        // Strictly falling offsets hold here because the only left-to-right stretch is a single
        // run; several such runs side by side would rise among themselves.
        for (std::size_t i = 1; i < row.runs.size(); ++i)
            EXPECT_GT(row.runs[i - 1].begin, row.runs[i].begin);
    }
    // The first row: Arabic, then the Latin word left to right inside it.
    const auto& runs = rows[0].runs;
    // From the left: the third word with its space, the space after "abc", "abc", and the first
    // word with its space. The space after "abc" stands alone because it has the Latin script but
    // the paragraph's level.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(text.substr(runs[2].begin, runs[2].end - runs[2].begin), "abc");
    EXPECT_EQ(runs[2].direction, Direction::LeftToRight);
    EXPECT_EQ(runs[3].direction, Direction::RightToLeft);
}

TEST(VisualRows, LatinParagraphKeepsArabicWordsRightToLeft)
{
    const std::string text = "one واحد اثنان two";
    const auto rows = layoutRows(text, 100, byCharacters(text));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].direction, Direction::LeftToRight);
    std::vector<std::string> shown;
    for (const TextRun& r : rows[0].runs)
        shown.push_back(text.substr(r.begin, r.end - r.begin));
    // Both Arabic words are one right-to-left run between the Latin ones.
    EXPECT_EQ(shown, (std::vector<std::string>{"one ", "واحد اثنان", " ", "two"}));
    // The space between the two words lies inside this run, while the one after them falls back to
    // the paragraph's level and is shown separately.
    EXPECT_EQ(rows[0].runs[1].direction, Direction::RightToLeft);
}

TEST(VisualRows, RowsOfAnyBytesAreCoveredExactlyOnceByTheirRuns)
{
    // Some literals are split because a hex escape would otherwise swallow the following letter as
    // another digit. The string with a NUL is given its length, or it would end at the NUL.
    const std::vector<std::string> texts{
        "", "\xFF", "a\xC3", "\xF0\x9F\x91", "abc \xE2\x80\xAE def \xE2\x80\xAC ghi", "a\x1C" "b\nمرحبا\x1D" "c",
        std::string("x\0y", 3), "\xED\xA0\x80\xED\xB0\x80 surrogates"};
    for (const std::string& text : texts) {
        for (double width : {0.0, 1.0, 3.0, 1e9}) {
            // PrintToString escapes unprintable bytes, so a failure names its text readably.
            SCOPED_TRACE(testing::Message() << "width " << width << " text " << testing::PrintToString(text));
            const auto rows = layoutRows(text, width, byCharacters(text));
            std::vector<ByteRange> ranges;
            for (const VisualRow& row : rows) {
                ranges.push_back(row.bytes);
                std::vector<ByteRange> pieces;
                for (const TextRun& r : row.runs)
                    pieces.push_back({r.begin, r.end});
                // Runs come in display order, so they are put back into text order before being
                // checked for gaps and overlaps.
                std::sort(pieces.begin(), pieces.end(),
                          [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
                std::size_t next = row.bytes.begin;
                for (const ByteRange& p : pieces) {
                    EXPECT_EQ(p.begin, next);
                    EXPECT_GT(p.end, p.begin);
                    next = p.end;
                }
                // For the empty text the row has no runs, and this holds with both offsets at 0.
                EXPECT_EQ(next, row.bytes.end);
            }
            expectCovers(text, ranges);
        }
    }
}

} // namespace
} // namespace glyphane::view
