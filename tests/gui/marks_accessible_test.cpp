// A screen reader hears an entry's mark with its name: Space on the current
// entry marks it, and the line at the caret, as Qt's accessibility gives it,
// reads the name with the mark after it; Space again, and the name alone. The
// mark is read, never copied.
#include "window_fixture.h"

#include "listing/entry_lines.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QTest>

using namespace glyphane;

namespace {

class AccessibleMarks : public MainWindowTest {
protected:
    // The view's lines joined as a screen reader reads them, `marked` (a line)
    // with the mark after its text.
    QString readWith(std::optional<std::size_t> marked) const
    {
        QString out;
        for (std::size_t line = 0; line < view->lineCount(); ++line) {
            if (line > 0)
                out += QLatin1Char('\n');
            out += QString::fromUtf8(view->lineText(line));
            if (line == marked)
                out += QString::fromUtf8(view::FontListView::MarkedSuffix);
        }
        return out;
    }

    // The whole list, selected and copied by keys.
    QString copiedWhole()
    {
        QApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
};

TEST_F(AccessibleMarks, SpaceMarksAndTheNameLineAtTheCaretSaysSo)
{
    listAndPaint("abc");
    const std::size_t entry = entryIndex("Fixture Sans");
    ASSERT_LT(entry, window->listedEntries().size());
    ASSERT_GT(entry, 0u) << "the entry is to be reached by keys";
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    const auto lineAtCaret = [&] {
        int start = -1;
        int end = -1;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    };
    const QString whole = [&] { return text->text(0, text->characterCount()); }();
    ASSERT_EQ(whole, readWith(std::nullopt));

    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); })) << "the view never took the focus";
    view->setCurrentEntryLine(0);
    for (std::size_t k = 0; k < entry; ++k)
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(view->currentEntryLine(), nameLineOf(entry));
    const QString name = QString::fromUtf8(view->lineText(nameLineOf(entry)));
    EXPECT_EQ(lineAtCaret(), name + QLatin1Char('\n'));
    const QString copiedUnmarked = copiedWhole();
    view->setCurrentEntryLine(nameLineOf(entry));

    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_TRUE(view->entryMarked(entry));
    EXPECT_EQ(lineAtCaret(), name + QStringLiteral("（印付き）\n"));
    EXPECT_EQ(text->text(0, text->characterCount()), readWith(nameLineOf(entry)))
        << "the mark is read after the marked entry's name alone";

    EXPECT_EQ(copiedWhole(), copiedUnmarked);

    view->setCurrentEntryLine(nameLineOf(entry));
    QTest::keyClick(view, Qt::Key_Space);
    ASSERT_FALSE(view->entryMarked(entry));
    EXPECT_EQ(lineAtCaret(), name + QLatin1Char('\n'));
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
}

} // namespace
