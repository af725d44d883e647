// The sample view: drawing with one font file alone, scrolling, selection and
// copying, reflow, and bounded caches. Runs with the fixture fonts.
#include "gui/window_fixture.h"
#include "view/widget/font_list_view_test_peer.h"

#include "listing/catalogue.h"
#include "listing/entry_lines.h"
#include "platform/font_families.h"
#include "view/fonts/font_faces.h"
#include "view/render/font_files.h"
#include "platform/text.h"
#include "view/render/secondary_text.h"

#include <QClipboard>
#include <QMenu>
#include <QFile>
#include <QCoreApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>

using namespace glyphane;
using glyphane::platform::toQString;

namespace {

platform::FontFile fileOf(const std::string& family)
{
    const auto files = platform::fontFilesByName(platform::installedFontFamilies());
    auto it = files.find(family);
    return it == files.end() ? platform::FontFile{} : it->second;
}

TEST(FontFiles, NoOtherFontIsBorrowedForMissingCharacters)
{
    view::FontFiles fonts;
    const auto latin = fonts.shape(fileOf("Fixture Sans"), "Ab かな", 20);
    ASSERT_TRUE(latin.loaded);
    ASSERT_EQ(latin.glyphs.size(), 5u);
    EXPECT_NE(latin.glyphs[0].id, 0u);
    EXPECT_NE(latin.glyphs[1].id, 0u);
    EXPECT_EQ(latin.glyphs[3].missing, U'か') << "kana must show the missing-glyph mark";
    EXPECT_EQ(latin.glyphs[4].id, 0u);
    EXPECT_EQ(latin.glyphs[3].cluster, 3u);

    const auto japanese = fonts.shape(fileOf("IPAGothic"), "かな", 20);
    ASSERT_TRUE(japanese.loaded);
    ASSERT_EQ(japanese.glyphs.size(), 2u);
    EXPECT_NE(japanese.glyphs[0].id, 0u);
    EXPECT_GT(japanese.glyphs[1].x, 0.f);
}

// Large faces are closed by the memory FreeType holds for them, not only by
// their count: twenty faces of Noto CJK's collections (megabytes each) never
// stay open together, and each face opened is whole and usable.
TEST(FontFiles, OpenFacesStayWithinTheirMemory)
{
    std::vector<view::FontFile> large;
    for (const char* file : {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc", "NotoSerifCJK-Regular.ttc",
                             "NotoSerifCJK-Bold.ttc"})
        for (int index = 0; index < 5; ++index)
            if (QFile::exists(QString("/usr/share/fonts/opentype/noto/") + file))
                large.push_back({std::string("/usr/share/fonts/opentype/noto/") + file, index});
    if (large.size() < 10)
        GTEST_SKIP() << "needs Debian's fonts-noto-cjk";
    view::FontFaces faces(nullptr, view::FontFaces::MaxOpenFaces);
    std::size_t mostBytes = 0;
    std::size_t mostFaces = 0;
    for (const view::FontFile& font : large) {
        view::FontFace* face = faces.open(font);
        ASSERT_NE(face, nullptr) << font.path << ":" << font.faceIndex;
        EXPECT_TRUE(faces.covers(font, U'\u6f22'));
        mostBytes = std::max(mostBytes, faces.freeTypeBytes());
        mostFaces = std::max(mostFaces, faces.openFaces());
    }
    EXPECT_LT(mostFaces, large.size());
    // Within the bound, give or take the face just opened (a few megabytes).
    EXPECT_LE(mostBytes, view::FontFaces::MaxFaceBytes + (6u << 20));
    EXPECT_GT(mostBytes, 0u);
}

// With room for one face, the face before is closed before the next is opened:
// two of Noto CJK's faces (megabytes each) are never held at once, not even
// while the second is being opened.
TEST(FontFiles, OneFaceAtATimeNeverHoldsTwo)
{
    std::vector<view::FontFile> large;
    for (const char* file : {"NotoSansCJK-Regular.ttc", "NotoSerifCJK-Regular.ttc"})
        for (int index = 0; index < 2; ++index)
            if (QFile::exists(QString("/usr/share/fonts/opentype/noto/") + file))
                large.push_back({std::string("/usr/share/fonts/opentype/noto/") + file, index});
    if (large.size() < 4)
        GTEST_SKIP() << "needs Debian's fonts-noto-cjk";
    view::FontFaces faces(nullptr, 1);
    std::size_t largestFace = 0;
    for (const view::FontFile& font : large) {
        ASSERT_TRUE(faces.covers(font, U'\u6f22')) << font.path << ":" << font.faceIndex;
        EXPECT_EQ(faces.openFaces(), 1u);
        largestFace = std::max(largestFace, faces.freeTypeBytes());
    }
    ASSERT_GT(largestFace, 1u << 20);
    EXPECT_LT(faces.mostFreeTypeBytes(), largestFace * 3 / 2);
}

TEST(FontFiles, UnreadableFileIsReportedNotFatal)
{
    view::FontFiles fonts;
    EXPECT_FALSE(fonts.shape({"/nonexistent/font.ttf", 0}, "abc", 20).loaded);
    EXPECT_FALSE(fonts.shape({"/etc/hostname", 0}, "abc", 20).loaded);
    EXPECT_EQ(fonts.glyph({"/nonexistent/font.ttf", 0}, 1, 20, 1, Qt::black), nullptr);
}

// A list appended in one go holds the lines each entry appended alone gives,
// list after list, while the catalogue's places change names and faces under
// it (a filter, a folder's fonts sorted in, another catalogue).
TEST(ViewEntries, InOneGoAsEachEntryAlone)
{
    const auto entry = [](const char* name, const char* face, std::size_t place, int step) {
        ListEntry e;
        e.name = name;
        e.face = face;
        e.cataloguePlace = place;
        e.sizeStep = step;
        return e;
    };
    const std::vector<ListEntries> lists{
        {entry("Alpha", "Alpha", 0, 12), entry("Beta", "Beta", 1, 12), entry("Default", "Default", 2, 30)},
        {entry("Gamma", "Gamma", 0, 12), entry("Beta", "Other Face", 1, 4), entry("Alpha", "Alpha", 2, 12)},
        {entry("Beta", "Beta", 1, 84)},
        {},
        {entry("Alpha", "Alpha", 0, 12), entry("Beta", "Beta", 5, 12)},
    };
    view::FontListView inOneGo;
    view::FontListView oneByOne;
    for (std::size_t k = 0; k < lists.size(); ++k) {
        inOneGo.clear();
        oneByOne.clear();
        inOneGo.appendEntries(lists[k], "sample", "Base Face");
        for (const ListEntry& e : lists[k])
            appendEntry(oneByOne, e, "sample", "Base Face");
        EXPECT_EQ(inOneGo.lines(), oneByOne.lines()) << "list " << k;
        EXPECT_EQ(inOneGo.insertionFaceName(), oneByOne.insertionFaceName()) << "list " << k;
        EXPECT_EQ(inOneGo.insertionPointSize(), oneByOne.insertionPointSize()) << "list " << k;
    }
}

// Notes by line: each line keeps the note last set on it, whichever of a
// few texts the list's other lines share, and a new list starts with none.
TEST(ViewNotes, EachLineKeepsItsOwnNote)
{
    view::FontListView notes;
    for (int k = 0; k < 12; ++k)
        notes.appendLine("line");
    const std::vector<std::pair<std::size_t, std::string>> set{
        {0, "（3文字なし）"}, {3, "（1文字なし）"}, {6, "（3文字なし）"}, {9, "（1文字なし）"},
        {3, ""}, {9, "palt なし"}, {11, "（1文字なし）"}, {20, "（2文字なし）"},
    };
    for (const auto& [line, note] : set)
        notes.setLineAnnotation(line, note);
    const std::vector<std::pair<std::size_t, std::string>> expected{
        {0, "（3文字なし）"}, {1, ""}, {3, ""}, {6, "（3文字なし）"}, {9, "palt なし"}, {11, "（1文字なし）"},
        {20, "（2文字なし）"}, {30, ""},
    };
    for (const auto& [line, note] : expected)
        EXPECT_EQ(notes.lineAnnotation(line), note) << "line " << line;
    notes.clear();
    notes.appendLine("line");
    for (const std::size_t line : {0u, 6u, 20u})
        EXPECT_EQ(notes.lineAnnotation(line), "") << "line " << line;
    notes.setLineAnnotation(0, "（1文字なし）");
    EXPECT_EQ(notes.lineAnnotation(0), "（1文字なし）");
}

class View : public MainWindowTest {
protected:
    void listWith(const char* sample)
    {
        QTest::keyClicks(box, sample);
        QTest::keyClick(box, Qt::Key_Return);
        view->viewport()->repaint();
    }
    QScrollBar* bar() { return view->verticalScrollBar(); }
};

TEST_F(View, KeysScrollByPixelsALineOfTextOrAPage)
{
    window->resize(443, 200);
    listWith("abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc");
    const std::int64_t viewHeight = view->viewport()->height();
    ASSERT_GT(view->contentHeight(), 2 * viewHeight);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->scrollPixels(), view->lineStep());
    // A page is the view's height less one line of text, then back to where
    // the row cut at the top starts: the first row shown is whole, and the
    // bottom of the last page is still in view. The last page ends the list.
    // The sample wraps into rows; with the line it starts, a row is whole when
    // the top of the view is at the top of one.
    auto rowWhole = [&] {
        const auto line = static_cast<std::size_t>(view->firstVisibleLine());
        const std::string text = view->lines()[line].text;
        for (std::size_t byte = 0; byte <= text.size(); ++byte)
            if (view->positionRect({line, byte}).top() == 0)
                return true;
        return false;
    };
    auto atEnd = [&] { return view->scrollPixels() + viewHeight >= view->contentHeight(); };
    int pages = 0;
    for (; !atEnd() && pages < 50; ++pages) {
        const std::int64_t before = view->scrollPixels();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        if (!atEnd()) {
            EXPECT_TRUE(rowWhole()) << "page " << pages << ", " << view->firstLineOffset() << " px into line "
                                    << view->firstVisibleLine();
            EXPECT_GT(view->scrollPixels(), before + view->lineStep()) << "page " << pages;
            EXPECT_LE(view->scrollPixels(), before + viewHeight - view->lineStep()) << "page " << pages;
        }
    }
    EXPECT_GE(pages, 2);
    for (int page = 0; view->scrollPixels() > 0 && page < 50; ++page) {
        const std::int64_t before = view->scrollPixels();
        QTest::keyClick(view, Qt::Key_PageUp);
        view->viewport()->repaint();
        EXPECT_TRUE(rowWhole()) << "up, page " << page;
        EXPECT_LT(view->scrollPixels(), before) << "up, page " << page;
        EXPECT_GE(view->scrollPixels(), before - viewHeight + view->lineStep()) << "up, page " << page;
    }
    EXPECT_EQ(view->scrollPixels(), 0);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    view->viewport()->repaint();
    EXPECT_EQ(view->scrollPixels(), view->contentHeight() - viewHeight) << "the last line ends at the bottom";
    EXPECT_EQ(bar()->value(), bar()->maximum()) << "the thumb at the end";
    EXPECT_EQ(bar()->maximum() + bar()->pageStep(), view->contentHeight());
    // Up moves what is shown by a line of text (the position in the whole list
    // may move more, as lines above are measured).
    const auto topLine = static_cast<std::size_t>(view->lineAt(QPoint(1, 1)));
    const int topBefore = view->positionRect({topLine, 0}).top();
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->positionRect({topLine, 0}).top(), topBefore + view->lineStep());
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->scrollPixels(), 0);
    EXPECT_EQ(view->firstVisibleLine(), 0);
}

// A frame of scrolling learns from its own paint how long drawing the screen
// takes, so that the next frame stops making lines in time to draw; a paint
// that no input started (nothing to cut short) teaches it nothing.
TEST_F(View, FramesLearnWhatDrawingTheScreenTakes)
{
    window->resize(443, 200);
    listWith("abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc");
    view->setFrameBudget(std::chrono::milliseconds(6));
    const view::FrameTime& frame = view::FontListViewTestPeer::frameTime(*view);
    view->viewport()->repaint();
    EXPECT_EQ(frame.expectedDrawing().count(), 0) << "learnt from a paint outside a frame";
    view->setFocus();
    const double paintedBefore = view->statistics().paintMs;
    QTest::keyClick(view, Qt::Key_PageDown);
    view->viewport()->repaint();
    EXPECT_GT(frame.expectedDrawing().count(), 0);
    EXPECT_LE(frame.expectedDrawing().count() / 1000.0, view->statistics().paintMs - paintedBefore)
        << "more than the paint took";
}

// A paint fills each row only as far as ink may lie in it, and clears the last
// focus frame where it was: what it leaves of the screens before is background,
// so each screen on the way, in the window's own pixels, is the screen a whole
// paint gives. Lines of several widths (marks are wider than kana), scrolled
// down a line at a time with the focus frame moving up, then page by page.
TEST_F(View, PaintsLeaveNothingOfEarlierScreens)
{
    window->resize(900, 300);
    box->setText(QString::fromUtf8("Ag \u304b\u306a \u6f22 0123"));
    QTest::keyClick(box, Qt::Key_Return);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    view->setFocus();
    ASSERT_TRUE(view->hasFocus()) << "the focus frame is drawn only with the focus";
    // The entry under the middle of the view becomes the current one, framed.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, view->viewport()->height() / 2));
    view->viewport()->repaint();
    const QPoint at = view->viewport()->mapTo(window.get(), QPoint(0, 0));
    const QSize size = view->viewport()->size();
    const auto screen = [&] {
        return window->screen()->grabWindow(window->winId(), at.x(), at.y(), size.width(), size.height()).toImage();
    };
    int screens = 0;
    const auto step = [&](Qt::Key key) {
        QTest::keyClick(view, key);
        view->viewport()->repaint();
        const QImage left = screen();
        view::FontListViewTestPeer::repaintWhole(*view);
        EXPECT_EQ(left, screen()) << "screen " << screens << " kept pixels of the screens before";
        ++screens;
    };
    for (int k = 0; k < 6; ++k)
        step(Qt::Key_Down);
    for (std::int64_t before = -1; view->scrollPixels() != before && !HasFailure();) {
        before = view->scrollPixels();
        step(Qt::Key_PageDown);
    }
    for (std::int64_t before = -1; view->scrollPixels() != before && !HasFailure();) {
        before = view->scrollPixels();
        step(Qt::Key_PageUp);
    }
    EXPECT_GT(screens, 8);
}

TEST_F(View, LastPositionShowsTheLastLinesFillingTheView)
{
    window->resize(443, 200);
    listWith("abc");
    bar()->setValue(bar()->maximum());
    const int before = bar()->maximum();
    window->resize(443, 400);
    view->viewport()->repaint();
    EXPECT_LT(bar()->maximum(), before) << "a taller view needs fewer positions";
}

TEST_F(View, LongSampleReflowsWithTheWidth)
{
    listWith("Sphinx of black quartz judge my vow Sphinx of black quartz judge my vow");
    window->resize(1200, 300);
    view->viewport()->repaint();
    const int wide = bar()->maximum();
    window->resize(250, 300);
    view->viewport()->repaint();
    EXPECT_GT(bar()->maximum(), wide) << "wrapped lines are taller, so fewer fit";
}

TEST_F(View, SelectAllAndCopyGiveNameSampleAndEmptyLinePerFont)
{
    listWith("abc");
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QString expected;
    for (const auto& name : window->fontList())
        if (!isVerticalName(name))
            expected += toQString(name) + "\nabc\n\n";
    expected.chop(1); // no break after the last line
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST_F(View, MouseDragAndShiftKeysSelect)
{
    window->resize(600, 400);
    listWith("abc");
    const std::string first = view->lines()[0].text;
    // Drag from the start of the first line to the left edge of the second.
    const QPoint start(0, 2);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(0, 25), view->viewport()->mapToGlobal(QPointF(0, 25)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(0, 25));
    EXPECT_EQ(view->selectedText(), toQString(first) + "\n");

    // Shift+Down from there takes in the next line; Shift+End the rest of it.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), toQString(first) + "\nabc\n");
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), toQString(first) + "\nabc\n\n" + toQString(view->lines()[3].text));
}

// The rows of the viewport's left column painted in the current entry's frame
// colour, in logical pixels.
std::vector<int> framedRows(view::FontListView& view)
{
    const QImage shown = view.viewport()->grab().toImage();
    const double ratio = shown.devicePixelRatio();
    const QRgb frame = view.entryFrameColour().rgb();
    std::vector<int> rows;
    for (int y = 0; y < view.viewport()->height(); ++y)
        if (shown.pixel(0, static_cast<int>(y * ratio)) == frame)
            rows.push_back(y);
    return rows;
}

// A right click on another entry: where, and the entry's first line.
struct RightClickCase {
    const char* name;
    std::size_t entry;
    std::size_t lineOfEntry;    // 0 the name, 1 the sample, 2 the empty line
    bool nameAboveTheTop;       // the list scrolled so that the entry's name line is cut at the top
    friend void PrintTo(const RightClickCase& c, std::ostream* os) { *os << c.name; }
};

class RightClick : public View, public testing::WithParamInterface<RightClickCase> {};

// The entry clicked is the current one, framed, while its menu is open, and
// nothing scrolled under the pointer.
TEST_P(RightClick, MakesTheEntryCurrentBeforeItsMenuOpens)
{
    const RightClickCase& c = GetParam();
    listWith("abc");
    const std::size_t first = c.entry * LinesPerEntry;
    ASSERT_LT(first + 2, view->lineCount());
    if (c.nameAboveTheTop) {
        view->scrollToLine(first);
        view->scrollByPixels(view->positionRect({first + 1, 0}).top() / 2);
        view->viewport()->repaint();
        ASSERT_EQ(static_cast<std::size_t>(view->firstVisibleLine()), first);
        ASSERT_GT(view->firstLineOffset(), 0);
    }
    ASSERT_EQ(view->currentEntryLine(), 0u);
    const std::size_t line = first + c.lineOfEntry;
    const QPoint at(view->textArea().left() + 4, view->positionRect({line, 0}).center().y());
    ASSERT_EQ(view->lineAt(at), static_cast<std::int64_t>(line));
    const std::int64_t scrolled = view->scrollPixels();

    std::optional<std::size_t> currentWhileOpen;
    std::vector<int> framedWhileOpen;
    PopupWatcher watcher("EntryMenu", [&](QWidget* menu) {
        currentWhileOpen = view->currentEntryLine();
        framedWhileOpen = framedRows(*view);
        menu->close();
    });
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, view->viewport()->mapTo(window.get(), at));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.seen > 0; })) << "no menu opened";
    EXPECT_EQ(currentWhileOpen, first);
    EXPECT_EQ(view->scrollPixels(), scrolled) << "the list scrolled under the pointer";
    ASSERT_FALSE(framedWhileOpen.empty()) << "no frame while the menu is open";
    // The frame's left edge runs beside the entry's name and sample lines, and
    // past them at most into the empty lines either side.
    std::set<std::int64_t> framedLines;
    for (const int y : framedWhileOpen)
        framedLines.insert(view->lineAt(QPoint(view->textArea().left() + 1, y)));
    const auto line0 = static_cast<std::int64_t>(first);
    EXPECT_TRUE(framedLines.count(line0) && framedLines.count(line0 + 1)) << "the frame is not beside the entry";
    EXPECT_GE(*framedLines.begin(), line0 - 1) << "the frame reaches the entry above";
    EXPECT_LE(*framedLines.rbegin(), line0 + 2) << "the frame reaches the entry below";
}

INSTANTIATE_TEST_SUITE_P(
    Places, RightClick,
    testing::Values(RightClickCase{"NameLine", 2, 0, false}, RightClickCase{"SampleLine", 1, 1, false},
                    RightClickCase{"EmptyLine", 1, 2, false},
                    RightClickCase{"SampleLineWithItsNameCutAtTheTop", 1, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The current entry's frame, as painted, stands at 3:1 or more against the
// base colour it runs over, in light and dark palettes.
struct FramePalette {
    const char* name;
    std::function<QPalette(QPalette)> make; // from the style's own palette
    friend void PrintTo(const FramePalette& p, std::ostream* os) { *os << p.name; }
};

class EntryFrame : public View, public testing::WithParamInterface<FramePalette> {};

TEST_P(EntryFrame, StandsOutAgainstTheBase)
{
    view->setPalette(GetParam().make(view->palette()));
    listWith("abc");
    const std::size_t first = 2 * LinesPerEntry;
    const QPoint at(view->textArea().left() + 4, view->positionRect({first, 0}).center().y());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, view->viewport()->mapTo(window.get(), at));
    ASSERT_TRUE(view->hasFocus());
    ASSERT_EQ(view->currentEntryLine(), first);
    view->viewport()->repaint();
    const QImage shown = view->viewport()->grab().toImage();
    const double ratio = shown.devicePixelRatio();
    const QColor base = view->palette().color(QPalette::Base);
    // The frame's left and right edges, at the middle of the name line, and the
    // background just inside them.
    const int y = static_cast<int>(at.y() * ratio);
    const int right = shown.width() - 1;
    for (const auto& [edge, inside] : {std::pair{0, 1}, std::pair{right, right - 1}}) {
        const QColor painted = shown.pixelColor(edge, y);
        EXPECT_EQ(shown.pixelColor(inside, y), base) << "x " << inside;
        EXPECT_GE(view::contrastRatio(painted, base), 3.0) << "x " << edge << ": " << painted.name().toStdString() << " on "
                                                     << base.name().toStdString();
    }
}

QPalette dark(QPalette palette)
{
    palette.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Highlight, QColor(0x21, 0x5d, 0x9c)); // 2.4:1 on the base
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, EntryFrame,
    testing::Values(FramePalette{"LightAsTheStyleHasIt", [](QPalette p) { return p; }},
                    FramePalette{"LightWithAPaleHighlight",
                                 [](QPalette p) {
                                     p.setColor(QPalette::Base, Qt::white);
                                     p.setColor(QPalette::Text, Qt::black);
                                     p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9)); // 2.5:1 on white
                                     return p;
                                 }},
                    FramePalette{"Dark", dark}),
    [](const auto& info) { return std::string(info.param.name); });

// The text keeps a margin from the view's border on every side, scrolled to
// any pixel: no ink within three pixels of the border, and the margin in the
// base colour.
TEST_F(View, TextKeepsAMarginFromTheBorder)
{
    window->resize(443, 300);
    listWith("Wg abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc abc");
    ASSERT_FALSE(view->hasFocus()) << "no frame: only the text is ink";
    const int border = view->frameWidth();
    const int barLeft = view->verticalScrollBar()->mapTo(view, QPoint(0, 0)).x();
    for (const int offset : {0, 3, 7, 11}) {
        SCOPED_TRACE(offset);
        view->scrollToLine(0);
        view->scrollByPixels(offset);
        view->viewport()->repaint();
        const QImage shown = view->grab().toImage();
        const double ratio = shown.devicePixelRatio();
        const QRgb base = view->palette().color(QPalette::Base).rgb();
        QRect ink;
        for (int y = border; y < view->height() - border; ++y)
            for (int x = border; x < barLeft; ++x)
                if (shown.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) != base)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left() - border, 3);
        EXPECT_GE(ink.top() - border, 3);
        EXPECT_GE(view->height() - border - 1 - ink.bottom(), 3);
        EXPECT_GE(barLeft - 1 - ink.right(), 3);
        EXPECT_GT(ink.right(), barLeft - 30) << "the sample wraps near the right edge";
        EXPECT_GT(ink.bottom(), view->height() - 30) << "lines reach the bottom";
    }
}

// A press in the margin beside the text acts on the text at the nearest point:
// it focuses the view and puts the caret there.
TEST_F(View, PressInTheMarginActsOnTheNearestText)
{
    listWith("abc");
    struct Case {
        const char* where;
        std::function<QPoint()> at; // in the view's own coordinates
        view::FontListView::TextPosition caret;
    };
    const auto lineMiddle = [&](std::size_t line) {
        return view->viewport()->mapTo(view, view->positionRect({line, 0}).center()).y();
    };
    const std::vector<Case> cases{
        {"left of the fourth line", [&] { return QPoint(view->frameWidth(), lineMiddle(4)); }, {4, 0}},
        {"above the first line", [&] { return QPoint(view->viewport()->x() + 1, view->frameWidth()); }, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        box->setFocus();
        ASSERT_FALSE(view->hasFocus());
        const QPoint at = c.at();
        ASSERT_EQ(view->childAt(at), nullptr) << "the point is on the view itself";
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, view->mapTo(window.get(), at));
        EXPECT_TRUE(view->hasFocus());
        EXPECT_EQ(view->cursorPosition(), c.caret);
    }
}

// The main window at the size the caches' tests page through, over the
// many-fonts fixture, which lists more families than the caches may hold.
class ViewCaches : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("GLYPHANE_MANY_FONTS") != "1")
            GTEST_SKIP() << "runs with the many-fonts fixture";
        window_ = std::make_unique<TmainFrm>();
        window_->resize(443, 314);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        view = window_->findChild<view::FontListView*>("MainEdit");
        ASSERT_NE(view, nullptr);
    }

    TmainFrm& window() { return *window_; }

    // The screens `pages` shows with lines made on the second thread (each
    // made before it is shown), then with the view making every line itself:
    // at least `leastScreens` of them, the same pixel for pixel.
    void expectAheadShowsAsAlone(const std::function<std::vector<QImage>()>& pages, std::size_t leastScreens)
    {
        ASSERT_TRUE(view->preparingAhead());
        view->setFrameBudget(std::chrono::microseconds(0));
        const std::vector<QImage> ahead = pages();
        EXPECT_GT(view->statistics().linesPreparedAhead, 0u) << "the second thread made none of the lines shown";
        view->setPreparingAhead(false);
        const std::vector<QImage> alone = pages();
        ASSERT_EQ(ahead.size(), alone.size());
        ASSERT_GE(ahead.size(), leastScreens);
        for (std::size_t k = 0; k < ahead.size(); ++k)
            EXPECT_EQ(ahead[k], alone[k]) << "screen " << k << " differs";
    }

    view::FontListView* view = nullptr;

private:
    std::unique_ptr<TmainFrm> window_;
};

TEST_F(ViewCaches, StayBoundedWhileScrollingTheWholeList)
{
    TmainFrm& window = this->window();
    window.findChild<QAction*>("NewMnu")->trigger();
    view->viewport()->repaint();
    ASSERT_GT(window.fontList().count(), view::FontFiles::MaxOpenFaces * 2);
    std::size_t mostFaces = 0;
    for (std::int64_t before = -1; view->scrollPixels() != before;) {
        before = view->scrollPixels();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        mostFaces = std::max(mostFaces, view->fontFiles().openFaces());
        EXPECT_LE(view->fontFiles().cachedGlyphBytes(), view::FontFiles::MaxGlyphBytes);
    }
    EXPECT_EQ(view->scrollPixels(), view->contentHeight() - view->viewport()->height())
        << "the whole list was scrolled through, every line laid out on the way";
    EXPECT_GT(mostFaces, 0u);
    EXPECT_LE(mostFaces, view::FontFiles::MaxOpenFaces);
}

// Lines made ready on the second thread show exactly as the lines the view
// makes itself: the whole list, page by page, both ways.
TEST_F(ViewCaches, LinesMadeAheadShowAsTheViewMakesThem)
{
    TmainFrm& window = this->window();
    auto* box = window.findChild<QLineEdit*>("SmplEbx");
    // Letters the fonts have, an accent, kana and Arabic they lack.
    box->setText(QString::fromUtf8("Ag \u00e9 \u304b\u306a \u0627\u0644\u0661\u0662 0123"));
    // Each page shown once the second thread has made what it was asked for
    // on the page before, so it has lines to give however busy the machine is.
    const auto pages = [&] {
        window.findChild<QAction*>("NewMnu")->trigger();
        view->viewport()->repaint();
        view::FontListViewTestPeer::waitForLinesAhead(*view);
        std::vector<QImage> shown{view->viewport()->grab().toImage()};
        for (std::int64_t before = -1; view->scrollPixels() != before;) {
            before = view->scrollPixels();
            QTest::keyClick(view, Qt::Key_PageDown);
            view->viewport()->repaint();
            view::FontListViewTestPeer::waitForLinesAhead(*view);
            shown.push_back(view->viewport()->grab().toImage());
        }
        for (std::int64_t before = -1; view->scrollPixels() != before;) {
            before = view->scrollPixels();
            QTest::keyClick(view, Qt::Key_PageUp);
            view->viewport()->repaint();
            view::FontListViewTestPeer::waitForLinesAhead(*view);
            shown.push_back(view->viewport()->grab().toImage());
        }
        return shown;
    };
    expectAheadShowsAsAlone(pages, 5);
}

// Lines the second thread made before the view was narrowed are shown wrapped
// at the new width, exactly as the lines the view makes at that width.
TEST_F(ViewCaches, LinesMadeAheadThenNarrowedShowAsTheViewMakesThem)
{
    TmainFrm& window = this->window();
    // One row in most fonts before, two once narrowed.
    window.findChild<QLineEdit*>("SmplEbx")->setText(
        QString::fromUtf8("Ag \u00e9 \u304b\u306a 0123 Sphinx of black quartz"));
    const auto pages = [&] {
        window.resize(900, 314);
        window.findChild<QAction*>("NewMnu")->trigger();
        view->viewport()->repaint();
        view::FontListViewTestPeer::waitForLinesAhead(*view);
        window.resize(443, 314);
        view->viewport()->repaint();
        std::vector<QImage> shown{view->viewport()->grab().toImage()};
        for (int k = 0; k < 3; ++k) {
            QTest::keyClick(view, Qt::Key_PageDown);
            view->viewport()->repaint();
            shown.push_back(view->viewport()->grab().toImage());
        }
        return shown;
    };
    expectAheadShowsAsAlone(pages, 4);
}

// Paging down, the second thread is asked for the pages below, the way the list
// goes, even where a page ends by stepping back to the top of a row: given the
// time, it has made each page before the page is shown.
TEST_F(ViewCaches, LinesMadeAheadOnTheWayDown)
{
    TmainFrm& window = this->window();
    window.findChild<QLineEdit*>("SmplEbx")->setText(QString::fromUtf8("Ag \u00e9 \u304b\u306a 0123"));
    window.findChild<QAction*>("NewMnu")->trigger();
    view->viewport()->repaint();
    view::FontListViewTestPeer::waitForLinesAhead(*view);
    const std::size_t atTop = view->statistics().linesPreparedAhead;
    view->setFocus();
    for (std::int64_t before = -1; view->scrollPixels() != before;) {
        before = view->scrollPixels();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        view::FontListViewTestPeer::waitForLinesAhead(*view);
    }
    // The sample lines and the empty lines after them are in the families'
    // fonts; all but those of the first screen came into view on the way.
    std::size_t inFamilyFonts = 0;
    for (const auto& line : view->lines())
        inFamilyFonts += line.face != view->lines().front().face;
    ASSERT_GT(inFamilyFonts, 40u);
    EXPECT_GE((view->statistics().linesPreparedAhead - atTop) * 10, inFamilyFonts * 8)
        << "of " << inFamilyFonts << " lines in the families' fonts, the second thread made "
        << view->statistics().linesPreparedAhead - atTop << " on the way down";
}

// Paging faster than lines can be made: lines whose face is not open yet are
// shown unfinished (names drawn, the sample's space empty) and the second
// thread finishes them in the place they were given, so that the screen then
// is the screen of a view that made every line before showing it.
TEST_F(ViewCaches, LinesShownUnfinishedAreFinishedInTheirPlace)
{
    TmainFrm& window = this->window();
    window.findChild<QLineEdit*>("SmplEbx")->setText(QString::fromUtf8("Ag \u00e9 \u304b\u306a 0123"));
    // Each screen of Page Down presses, and whether it was first shown with a
    // line unfinished; every screen grabbed once it is finished.
    const auto pages = [&](std::chrono::microseconds budget, std::vector<bool>* unfinishedShown) {
        view->setFrameBudget(budget);
        // The thread held until the first page is shown, as if it were slow:
        // it has made none of that page's lines ahead.
        view::FontListViewTestPeer::holdLinesAhead(*view, true);
        window.findChild<QAction*>("NewMnu")->trigger();
        view->viewport()->repaint();
        std::vector<QImage> shown;
        for (std::int64_t before = -1; view->scrollPixels() != before;) {
            before = view->scrollPixels();
            QTest::keyClick(view, Qt::Key_PageDown);
            view->viewport()->repaint();
            view::FontListViewTestPeer::holdLinesAhead(*view, false);
            if (unfinishedShown)
                unfinishedShown->push_back(view->statistics().unfinishedOnScreen);
            for (int k = 0; k < 500 && view->statistics().unfinishedOnScreen; ++k) {
                view::FontListViewTestPeer::waitForLinesAhead(*view);
                QCoreApplication::processEvents(); // the repaint the second thread asks for
                view->viewport()->repaint();
            }
            EXPECT_FALSE(view->statistics().unfinishedOnScreen);
            shown.push_back(view->viewport()->grab().toImage());
        }
        return shown;
    };
    std::vector<bool> unfinishedShown;
    // No time at all for making lines in a frame: every line in a face not
    // open yet is left to the second thread.
    const std::vector<QImage> finished = pages(std::chrono::microseconds(1), &unfinishedShown);
    EXPECT_GT(view->statistics().linesShownUnfinished, 0u);
    EXPECT_GT(std::count(unfinishedShown.begin(), unfinishedShown.end(), true), 0);
    EXPECT_EQ(view->statistics().linesResizedWhenFinished, 0u) << "a line came out of another height than the space it was shown in";
    const std::vector<QImage> atOnce = pages(std::chrono::microseconds(0), nullptr);
    ASSERT_EQ(finished.size(), atOnce.size());
    ASSERT_GT(finished.size(), 4u);
    for (std::size_t k = 0; k < finished.size(); ++k)
        EXPECT_EQ(finished[k], atOnce[k]) << "screen " << k << " differs";
}

} // namespace
