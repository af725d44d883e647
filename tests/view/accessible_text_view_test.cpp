// The view's accessible text, asked through Qt's accessibility as a screen reader
// asks it, over a small widget that keeps its lines as the view does: UTF-8
// lines, positions as (line, byte), drawn on a grid of 10 × 20 pixel cells.
#include "view/accessible/accessibility_events.h"
#include "view/accessible/accessible_text_view.h"
#include "view/accessible/text_source.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace glyphane::view {
namespace {

// Stands in for the real view: the accessible interface reads its lines and moves its selection
// through AccessibleTextSource, while the tests set and inspect the public members directly. Each
// character takes one cell whatever its byte length, so the expected rectangles and hits can be
// worked out by hand.
class GridTextWidget : public QWidget, public AccessibleTextSource {
public:
    static constexpr int CellWidth = 10;
    static constexpr int CellHeight = 20;

    explicit GridTextWidget(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // The generation has to change with every change of the text or a suffix, as it is how a
    // reader that keeps line offsets learns that they are out of date.
    void append(std::string line)
    {
        lines_.push_back(std::move(line));
        ++generation_;
    }

    void setSuffix(std::size_t line, std::string suffix)
    {
        suffixes_[line] = std::move(suffix);
        ++generation_;
    }

    std::uint64_t textGeneration() const override { return generation_; }
    std::size_t lineCount() const override { return lines_.size(); }
    std::string_view lineSuffix(std::size_t line) const override
    {
        const auto it = suffixes_.find(line);
        return it == suffixes_.end() ? std::string_view() : std::string_view(it->second);
    }
    std::string_view lineText(std::size_t line) const override
    {
        // Counted so that a test can tell whether the offsets are kept or worked out again from
        // all the lines.
        ++lineReads;
        return lines_.at(line);
    }
    TextPosition selectionAnchor() const override { return anchor; }
    TextPosition caretPosition() const override { return caret; }
    void setSelection(TextPosition a, TextPosition c) override
    {
        anchor = a;
        caret = c;
    }
    QRect characterRect(TextPosition p) const override
    {
        // The column counts characters, not bytes: position {1, 6} lies after two kana of three
        // bytes each, so its cell starts at x = 20, y = 20.
        return {column(p) * CellWidth, static_cast<int>(p.line) * CellHeight, CellWidth, CellHeight};
    }
    std::optional<TextPosition> positionAt(QPoint point) const override
    {
        const auto line = static_cast<std::size_t>(point.y() / CellHeight);
        if (point.x() < 0 || point.y() < 0 || line >= lines_.size())
            return std::nullopt;
        // The byte of the n-th character of the line.
        const std::string& text = lines_[line];
        int wanted = point.x() / CellWidth;
        std::size_t byte = 0;
        // Steps over one whole character at a time, so the result never falls inside a UTF-8
        // sequence. A point to the right of the text stops at the line's end.
        while (byte < text.size() && wanted > 0) {
            ++byte;
            // Bytes of the form 10xxxxxx continue a character; the emoji's four bytes are passed
            // in one step.
            while (byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80)
                ++byte;
            --wanted;
        }
        return TextPosition{line, byte};
    }
    void ensureVisible(TextPosition p) override { scrolledTo = p; }

    TextPosition anchor;
    TextPosition caret;
    std::optional<TextPosition> scrolledTo;
    mutable int lineReads = 0;

private:
    int column(TextPosition p) const
    {
        int n = 0;
        const std::string& text = lines_.at(p.line);
        // Counts the bytes before the position that begin a character. A position past the line's
        // end gives the column of the end.
        for (std::size_t i = 0; i < p.byte && i < text.size(); ++i)
            n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        return n;
    }

    std::vector<std::string> lines_;
    std::map<std::size_t, std::string> suffixes_;
    std::uint64_t generation_ = 1;
};

// "Glyphane" (8 units), "かなカナ漢字" (6 units, 18 bytes), "😀 emoji" (8 units: the
// emoji is a surrogate pair, 4 bytes): 8 + 1 + 6 + 1 + 8 = 24 units.
const std::vector<std::string> kLines{"Glyphane", "かなカナ漢字", "😀 emoji"};
const QString kText = QStringLiteral("Glyphane\nかなカナ漢字\n😀 emoji");

class AccessibleText : public testing::Test {
protected:
    void SetUp() override
    {
        // The factory has to be in place before the first query, since Qt keeps the interface it
        // makes for an object and hands out the same one afterwards.
        installAccessibleTextFactory();
        accessible = QAccessible::queryAccessibleInterface(&widget);
        ASSERT_NE(accessible, nullptr);
        text = accessible->textInterface();
        ASSERT_NE(text, nullptr);
    }

    GridTextWidget widget{kLines};
    // Owned by Qt's accessibility cache, so the fixture never deletes it; `text` is a part of it.
    QAccessibleInterface* accessible = nullptr;
    QAccessibleTextInterface* text = nullptr;
};

TEST_F(AccessibleText, IsReadOnlyMultiLineTextOfTheLinesJoined)
{
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_FALSE(accessible->state().editable);
    EXPECT_EQ(text->characterCount(), kText.size());
    EXPECT_EQ(text->text(0, text->characterCount()), kText);
    // From after the first kana up to the end of the surrogate pair: offset 10 is 9 + 1, and 18 is
    // 16 + 2.
    EXPECT_EQ(text->text(10, 18), QStringLiteral("なカナ漢字\n😀"));
    // An end past the text is cut to 24, and a negative start, as in the next check, to 0.
    EXPECT_EQ(text->text(20, 1000), QStringLiteral("moji"));
    EXPECT_EQ(text->text(-5, 3), QStringLiteral("Gly"));
}

// One place in the text told both ways: `offset` in UTF-16 units over the joined lines, `position`
// as a line and a byte in it.
struct OffsetCase {
    const char* name;
    int offset;
    TextPosition position;
};

class Offsets : public AccessibleText, public testing::WithParamInterface<OffsetCase> {};

// Qt counts UTF-16 units, the view UTF-8 bytes: both ways, caret and selection.
TEST_P(Offsets, MapToLineAndByteBothWays)
{
    const OffsetCase& c = GetParam();
    text->setCursorPosition(c.offset);
    EXPECT_EQ(widget.caret, c.position);
    EXPECT_EQ(widget.anchor, c.position);
    EXPECT_EQ(text->cursorPosition(), c.offset);
    EXPECT_EQ(text->selectionCount(), 0);

    // The anchor is at offset 2, so a case can put the caret before it or after it. The interface
    // reports the range in ascending order either way: for the caret at 0 it is 0 to 2.
    widget.setSelection(TextPosition{0, 2}, c.position);
    int start = -1;
    int end = -1;
    // A caret on the anchor would select nothing, and there would be no range to ask for.
    ASSERT_EQ(text->selectionCount(), c.offset == 2 ? 0 : 1);
    if (c.offset != 2) {
        text->selection(0, &start, &end);
        EXPECT_EQ(start, std::min(2, c.offset));
        EXPECT_EQ(end, std::max(2, c.offset));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Offsets, testing::Values(
    OffsetCase{"TextStart", 0, {0, 0}},
    OffsetCase{"FirstLineEnd", 8, {0, 8}},
    OffsetCase{"SecondLineStart", 9, {1, 0}},
    OffsetCase{"AfterTwoKana", 11, {1, 6}},
    OffsetCase{"SecondLineEnd", 15, {1, 18}},
    OffsetCase{"ThirdLineStart", 16, {2, 0}},
    OffsetCase{"AfterTheSurrogatePair", 18, {2, 4}},
    OffsetCase{"TextEnd", 24, {2, 10}}),
    [](const testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

TEST_F(AccessibleText, SettingTheSelectionMovesTheViewsSelection)
{
    // The first offset becomes the anchor and the second the caret.
    text->setSelection(0, 11, 18);
    EXPECT_EQ(widget.anchor, (TextPosition{1, 6}));
    EXPECT_EQ(widget.caret, (TextPosition{2, 4}));
    // The view has one selection, so adding one replaces it.
    text->addSelection(0, 3);
    EXPECT_EQ(widget.anchor, (TextPosition{0, 0}));
    EXPECT_EQ(widget.caret, (TextPosition{0, 3}));
    // Removing the selection leaves the caret where it was, at offset 3, and brings the anchor to
    // it.
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(text->cursorPosition(), 3);
    // Offsets outside the text are clamped to it.
    text->setSelection(0, -4, 999);
    // -4 becomes 0 and 999 becomes 24, the end of the last line at byte 10.
    EXPECT_EQ(widget.anchor, (TextPosition{0, 0}));
    EXPECT_EQ(widget.caret, (TextPosition{2, 10}));
}

// A piece of text asked for at, before or after an offset, with the range it should be reported
// at. An empty `expected` still has a definite range, which differs with the reason nothing was
// found.
struct BoundaryCase {
    const char* name;
    enum { At, Before, After } which;
    int offset;
    QAccessible::TextBoundaryType boundary;
    QString expected;
    int start;
    int end;
};

class Boundaries : public AccessibleText, public testing::WithParamInterface<BoundaryCase> {};

TEST_P(Boundaries, GiveThePieceAndItsOffsets)
{
    const BoundaryCase& c = GetParam();
    // No case expects -2, so an offset that the call leaves unset fails the comparison.
    int start = -2;
    int end = -2;
    QString got;
    switch (c.which) {
    case BoundaryCase::At: got = text->textAtOffset(c.offset, c.boundary, &start, &end); break;
    case BoundaryCase::Before: got = text->textBeforeOffset(c.offset, c.boundary, &start, &end); break;
    case BoundaryCase::After: got = text->textAfterOffset(c.offset, c.boundary, &start, &end); break;
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Cases, Boundaries, testing::Values(
    BoundaryCase{"CharacterIsTheWholeSurrogatePair", BoundaryCase::At, 16, QAccessible::CharBoundary,
                 QStringLiteral("😀"), 16, 18},
    BoundaryCase{"CharacterAtALineEndIsTheLineFeed", BoundaryCase::At, 8, QAccessible::CharBoundary,
                 QStringLiteral("\n"), 8, 9},
    BoundaryCase{"CharacterAfterTheEmoji", BoundaryCase::After, 16, QAccessible::CharBoundary,
                 QStringLiteral(" "), 18, 19},
    BoundaryCase{"CharacterBeforeALineStart", BoundaryCase::Before, 9, QAccessible::CharBoundary,
                 QStringLiteral("\n"), 8, 9},
    BoundaryCase{"WordAtItsMiddle", BoundaryCase::At, 3, QAccessible::WordBoundary,
                 QStringLiteral("Glyphane"), 0, 8},
    BoundaryCase{"WordAfterTheSpace", BoundaryCase::After, 18, QAccessible::WordBoundary,
                 QStringLiteral("emoji"), 19, 24},
    BoundaryCase{"LineAtJapaneseText", BoundaryCase::At, 11, QAccessible::LineBoundary,
                 QStringLiteral("かなカナ漢字\n"), 9, 16},
    BoundaryCase{"LineAtTheTextEndIsTheLastLine", BoundaryCase::At, 24, QAccessible::LineBoundary,
                 QStringLiteral("😀 emoji"), 16, 24},
    BoundaryCase{"LineBefore", BoundaryCase::Before, 11, QAccessible::LineBoundary,
                 QStringLiteral("Glyphane\n"), 0, 9},
    BoundaryCase{"LineAfter", BoundaryCase::After, 3, QAccessible::LineBoundary,
                 QStringLiteral("かなカナ漢字\n"), 9, 16},
    BoundaryCase{"NoLineAfterTheLast", BoundaryCase::After, 20, QAccessible::LineBoundary, QString(), 24, 24},
    BoundaryCase{"NoLineBeforeTheFirst", BoundaryCase::Before, 4, QAccessible::LineBoundary, QString(), 0, 0},
    BoundaryCase{"WholeText", BoundaryCase::At, 5, QAccessible::NoBoundary, kText, 0, 24},
    BoundaryCase{"OffsetPastTheEnd", BoundaryCase::At, 25, QAccessible::CharBoundary, QString(), -1, -1}),
    [](const testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.name); });

TEST_F(AccessibleText, GeometryInScreenCoordinates)
{
    // Moved away from the screen's corner, so that coordinates left relative to the widget would
    // not match.
    widget.move(100, 50);
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    // Offset 11 is the third character of the second line: cell (2, 1).
    EXPECT_EQ(text->characterRect(11), QRect(origin + QPoint(20, 20), QSize(10, 20)));
    EXPECT_EQ(text->offsetAtPoint(origin + QPoint(25, 25)), 11);
    EXPECT_EQ(text->offsetAtPoint(origin + QPoint(5, 45)), 16);
    EXPECT_EQ(text->offsetAtPoint(origin + QPoint(5, 500)), -1);
    text->scrollToSubstring(19, 24);
    // The start of the substring is what gets shown: offset 19 is 3 units into the last line,
    // after the emoji's 4 bytes and the space, at byte 5.
    EXPECT_EQ(widget.scrolledTo, (TextPosition{2, 5}));
}

TEST_F(AccessibleText, FollowsTheLinesWhenTheirGenerationChanges)
{
    // Asked before the line is added, so that offsets kept from this call would show up as a wrong
    // count below.
    EXPECT_EQ(text->characterCount(), 24);
    widget.append("ﾊﾝｶｸ");
    // 24 + 1 for the new line feed + 4 half-width kana, each of one unit; the new line therefore
    // starts at 25.
    EXPECT_EQ(text->characterCount(), 29);
    int start = -2;
    int end = -2;
    EXPECT_EQ(text->textAtOffset(26, QAccessible::LineBoundary, &start, &end), QStringLiteral("ﾊﾝｶｸ"));
    EXPECT_EQ(start, 25);
    EXPECT_EQ(end, 29);
}

// What a line shows besides its text is read after the text, as part of the
// line: it moves the offsets after it, no position of the widget lies in it,
// and its coming and going are told at the end of the line's text.
TEST_F(AccessibleText, ALineSuffixIsReadWithItsLineAndIsNoPosition)
{
    // The suffix has 5 units. It takes 15 to 20, the line feed follows at 20, and the last line
    // moves from 16 to 21.
    widget.setSuffix(1, "（印付き）");
    EXPECT_EQ(text->characterCount(), 29);
    EXPECT_EQ(text->text(0, 29), QStringLiteral("Glyphane\nかなカナ漢字（印付き）\n😀 emoji"));
    int start = -2;
    int end = -2;
    EXPECT_EQ(text->textAtOffset(11, QAccessible::LineBoundary, &start, &end), QStringLiteral("かなカナ漢字（印付き）\n"));
    EXPECT_EQ(std::pair(start, end), std::pair(9, 21));
    EXPECT_EQ(text->textAtOffset(16, QAccessible::CharBoundary, &start, &end), QStringLiteral("印"));
    EXPECT_EQ(std::pair(start, end), std::pair(16, 17));
    EXPECT_EQ(text->textAtOffset(25, QAccessible::LineBoundary, &start, &end), QStringLiteral("😀 emoji"));
    EXPECT_EQ(std::pair(start, end), std::pair(21, 29));

    // An offset in the suffix is the end of the line's text; the positions
    // after it keep their offsets past it.
    text->setCursorPosition(17);
    // Offset 17 is the third unit of the suffix. It goes back to byte 18, the end of the line's
    // own text, so reading the cursor gives 15 and not the 17 that was set.
    EXPECT_EQ(widget.caret, (TextPosition{1, 18}));
    EXPECT_EQ(text->cursorPosition(), 15);
    text->setSelection(0, 12, 23);
    EXPECT_EQ(widget.anchor, (TextPosition{1, 9}));
    EXPECT_EQ(widget.caret, (TextPosition{2, 4}));
    EXPECT_EQ(text->cursorPosition(), 23);

    // The last argument is the suffix before the change, while the new one is read from the
    // widget, so the widget has to be changed first.
    const auto inserted = lineSuffixChangedEvent(&widget, 1, "");
    ASSERT_NE(inserted, nullptr);
    // The type has to be certain before the casts below, which check nothing themselves.
    ASSERT_EQ(inserted->type(), QAccessible::TextInserted);
    EXPECT_EQ(static_cast<QAccessibleTextInsertEvent&>(*inserted).changePosition(), 15);
    EXPECT_EQ(static_cast<QAccessibleTextInsertEvent&>(*inserted).textInserted(), QStringLiteral("（印付き）"));
    EXPECT_EQ(lineSuffixChangedEvent(&widget, 1, "（印付き）"), nullptr) << "told though nothing changed";

    widget.setSuffix(1, "");
    EXPECT_EQ(text->text(0, text->characterCount()), kText);
    // The removed text can only come from the argument, as the widget no longer holds it.
    const auto removed = lineSuffixChangedEvent(&widget, 1, "（印付き）");
    ASSERT_NE(removed, nullptr);
    ASSERT_EQ(removed->type(), QAccessible::TextRemoved);
    EXPECT_EQ(static_cast<QAccessibleTextRemoveEvent&>(*removed).changePosition(), 15);
    EXPECT_EQ(static_cast<QAccessibleTextRemoveEvent&>(*removed).textRemoved(), QStringLiteral("（印付き）"));
}

// With no lines, caret {0, 0} names a line that does not exist, and reading it would throw from
// `lines_.at`. The calls here have to answer without reading any line.
TEST(AccessibleTextEmpty, NoLinesIsAnEmptyText)
{
    installAccessibleTextFactory();
    GridTextWidget widget{{}};
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&widget)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 0);
    EXPECT_EQ(text->text(0, 10), QString());
    EXPECT_EQ(text->cursorPosition(), 0);
    EXPECT_EQ(text->selectionCount(), 0);
    int start = -2;
    int end = -2;
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), QString());
    // Offset 0 is both start and end of this text, so it gives an empty range at 0, not the -1 of
    // an offset outside the text.
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    text->setCursorPosition(3);
    EXPECT_EQ(widget.caret, TextPosition{});
}

TEST(AccessibleTextLong, OffsetsOfThirtyThousandLinesAreReadOnceAndStayRight)
{
    installAccessibleTextFactory();
    std::vector<std::string> lines;
    for (int i = 0; i < 30000; ++i)
        lines.push_back(i % 2 ? "フォント " + std::to_string(i) : "Font " + std::to_string(i));
    // Each line adds one for a line feed, but the last line has none, so the count starts one
    // short.
    int expectedCount = -1;
    // Measured as QString because the offsets are UTF-16 units: "フォント" counts 4, though it has 12
    // bytes.
    for (const std::string& line : lines)
        expectedCount += static_cast<int>(QString::fromStdString(line).size()) + 1;
    GridTextWidget widget{lines};
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&widget)->textInterface();
    ASSERT_NE(text, nullptr);

    EXPECT_EQ(text->characterCount(), expectedCount);
    // The caret is at the start of the last line, so its offset depends on the lengths of all the
    // lines before it.
    widget.setSelection({29999, 0}, {29999, 0});
    const int lastLineStart = expectedCount - static_cast<int>(QString::fromStdString(lines.back()).size());
    EXPECT_EQ(text->cursorPosition(), lastLineStart);

    // Asking again reads only the lines asked about, not every line.
    widget.lineReads = 0;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(text->cursorPosition(), lastLineStart);
        EXPECT_EQ(text->characterCount(), expectedCount);
    }
    // 200 calls may read one line for each cursor request and none for the counts. Working the
    // offsets out again even once would read 30,000.
    EXPECT_LE(widget.lineReads, 100);
    EXPECT_EQ(text->text(lastLineStart, expectedCount), QString::fromStdString(lines.back()));
}

TEST_F(AccessibleText, EventsCarryUtf16OffsetsAndTheChangedText)
{
    widget.setSelection({1, 3}, {2, 4});
    const auto caret = caretMovedEvent(&widget);
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->cursorPosition(), 18);

    const auto selection = selectionChangedEvent(&widget);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->selectionStart(), 10);
    EXPECT_EQ(selection->selectionEnd(), 18);
    EXPECT_EQ(selection->cursorPosition(), 18);

    widget.append("ﾊﾝｶｸ");
    widget.append("last");
    // 3 is the index of the first new line. The event is made after both lines are in the widget,
    // and one event covers them.
    const auto inserted = linesAppendedEvent(&widget, 3);
    ASSERT_NE(inserted, nullptr);
    // The insertion starts at the old end of the text, so the line feed that now ends the old last
    // line is part of what was inserted.
    EXPECT_EQ(inserted->changePosition(), 24);
    EXPECT_EQ(inserted->textInserted(), QStringLiteral("\nﾊﾝｶｸ\nlast"));

    // Made while the widget still has its lines: it is the only argument, so the removed text has
    // to be had from it before they go.
    const auto removed = clearEvent(&widget);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->changePosition(), 0);
    EXPECT_EQ(removed->textRemoved(), kText + QStringLiteral("\nﾊﾝｶｸ\nlast"));
}

TEST(AccessibleTextEvents, FirstLinesAppendedStartAtZeroAndOtherWidgetsGetNone)
{
    installAccessibleTextFactory();
    GridTextWidget widget{{"one", "two"}};
    // With no line before the new ones there is nothing to join them to, so the inserted text has
    // no leading line feed.
    const auto inserted = linesAppendedEvent(&widget, 0);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->changePosition(), 0);
    EXPECT_EQ(inserted->textInserted(), QStringLiteral("one\ntwo"));
    QWidget plain;
    // A widget that is no AccessibleTextSource gives a null event, so a caller has to check before
    // sending it.
    EXPECT_EQ(caretMovedEvent(&plain), nullptr);
}

} // namespace
} // namespace glyphane::view
