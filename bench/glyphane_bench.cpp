// Drives the real main window on the offscreen platform and prints what it
// measured as one JSON line. With GLYPHANE_BENCH_ONE_THREAD=1 the view makes
// every line itself (no second thread); with GLYPHANE_BENCH_FRAMES=1 the
// big-window mode prints each frame's time to stderr.
//   glyphane_bench empty-window   an empty Qt window shown (the start-up baseline)
//   glyphane_bench startup        the main window shown
//   glyphane_bench session SAMPLE Enter until the list is done and the first
//                                 screen painted; the whole list page by page;
//                                 peak memory; the export of the whole list
//   glyphane_bench finding SAMPLE the finding commands on a listed sample: the
//                                 missing-character marks of the whole list,
//                                 keystrokes in the name filter, switching the
//                                 coverage filter, tooltips; peak memory
//   glyphane_bench filters SAMPLE the name and coverage filters alone (no scroll
//                                 between them), with the heap after each step:
//                                 a quick run to profile them
//   glyphane_bench shortlist SAMPLE [unmarked]
//                                 the shortlist on a listed sample: an entry on
//                                 the first screen marked and unmarked by Space
//                                 until repainted; 1,000 entries marked, and
//                                 "印を付けたフォントのみ" switched on and off
//                                 until its first screen is painted; peak memory
//                                 of the whole list scrolled before the marks
//                                 and with them, and after the switches; the
//                                 heap the steps leave (with "unmarked", the
//                                 same steps with no mark set: the difference
//                                 is what the marks hold)
//   glyphane_bench features SAMPLE
//                                 the glyph settings in a 1920x1080 window: a
//                                 feature switched until the first screen is
//                                 painted with it, the feature filter off and on
//   glyphane_bench held INPUT SAMPLE
//                                 input as a person gives it, in real time, in a
//                                 1920x1080 window (the pixel ratio from
//                                 QT_SCALE_FACTOR): INPUT is wheel, arrows, pages
//                                 or drag (see heldInput); every frame's time
#include "forms/mainUnit/mainUnit.h"
#include "listing/coverage.h"
#include "listing/html_document.h"
#include "listing/sample_text.h"
#include "platform/files.h"
#include "platform/font_families.h"
#include "platform/font_finder.h"
#include "view/widget/font_list_view.h"
#include "platform/text.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include "platform/status_line.h"
#include "held_input.h"
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using glyphane::bench::PacedFrames;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The heap in use, in kilobytes: what the program holds, where peak memory
// also counts what a pass held for a moment.
long heapInUseKb()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

// The main window at a size, shown, with the sample in its box and its view
// found; `ready` is false when it could not be shown.
struct ShownWindow {
    TmainFrm window;
    QLineEdit* box = nullptr;
    glyphane::view::FontListView* view = nullptr;
    bool ready = false;

    ShownWindow(QSize size, const QString& sample)
    {
        window.resize(size);
        window.show();
        ready = QTest::qWaitForWindowExposed(&window);
        box = window.findChild<QLineEdit*>("SmplEbx");
        view = window.findChild<glyphane::view::FontListView*>("MainEdit");
        ready = ready && box && view;
        // GLYPHANE_BENCH_ONE_THREAD=1: every line made by the view itself, to
        // measure what the second thread brings.
        if (view && qEnvironmentVariableIntValue("GLYPHANE_BENCH_ONE_THREAD") == 1)
            view->setPreparingAhead(false);
        // GLYPHANE_BENCH_FOLDER=DIR: DIR opened as a folder of fonts once the
        // window is up, so that a mode measures the folder's fonts beside the
        // installed ones.
        if (const QString folder = qEnvironmentVariable("GLYPHANE_BENCH_FOLDER"); ready && !folder.isEmpty()) {
            window.showFolderFonts({glyphane::platform::toStdString(folder)});
            while (window.readingFolder())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        if (box)
            box->setText(sample);
    }
};

int session(const QString& sample)
{
    ShownWindow shown(QSize(443, 314), sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    QLineEdit* box = shown.box;
    glyphane::view::FontListView* view = shown.view;
    auto* status = window.findChild<glyphane::platform::StatusLine*>("StatusBar1");

    auto start = Clock::now();
    QTest::keyClick(box, Qt::Key_Return);
    view->viewport()->repaint();
    const double listMs = msSince(start);
    if (status->simpleText() != QStringLiteral("出力完了"))
        return 1;

    view->setFocus();
    double scrollMs = 0;
    double worstStepMs = 0;
    int steps = 0;
    for (std::int64_t before = -1; view->scrollPixels() != before;) {
        before = view->scrollPixels();
        start = Clock::now();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        // A page counts as shown once every line on it is finished: the view
        // repaints as the second thread makes the lines it showed unfinished.
        while (view->statistics().unfinishedOnScreen)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double step = msSince(start);
        scrollMs += step;
        worstStepMs = std::max(worstStepMs, step);
        ++steps;
    }
    const long rssKb = peakRssKb();

    QTemporaryDir dir;
    glyphane::StringList head;
    glyphane::StringList foot;
    const std::string folder = glyphane::platform::programFolder();
    head.loadFromFile(folder + "/defhead", "defhead");
    foot.loadFromFile(folder + "/deffoot", "deffoot");
    start = Clock::now();
    const auto table = glyphane::tableLines(window.fontList(), glyphane::platform::toStdString(sample));
    glyphane::platform::writeFileAtomically(dir.filePath("list.html").toStdString(),
                                            glyphane::documentText(head, table, foot));
    const double exportMs = msSince(start);

    std::printf("{\"fonts\": %zu, \"list_ms\": %.3f, \"scroll_ms\": %.3f, \"worst_step_ms\": %.3f, "
                "\"steps\": %d, \"rss_kb\": %ld, \"export_ms\": %.3f, \"lines_made_ahead\": %zu}\n",
                window.fontList().count(), listMs, scrollMs, worstStepMs, steps, rssKb, exportMs,
                view->statistics().linesPreparedAhead);
    return 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// One action or keystroke until the list it changes has its first screen painted.
template <typename Action>
double timedUntilPainted(glyphane::view::FontListView* view, Action action)
{
    const auto start = Clock::now();
    action();
    view->viewport()->repaint();
    return msSince(start);
}

// Ctrl+F, then a name typed into the name filter key by key (`typed` told when
// it is whole) and `takenBack` keys taken back, each until the first screen is
// painted.
std::vector<double> typedIntoTheNameFilter(glyphane::view::FontListView* view, QAction* findCommand, QLineEdit* findBox,
                                           int takenBack, const std::function<void()>& typed)
{
    findCommand->trigger();
    QApplication::processEvents(); // the find bar takes its place below the view
    view->viewport()->repaint();
    std::vector<double> keystrokes;
    for (const char key : std::string("synthetic 0001"))
        keystrokes.push_back(timedUntilPainted(view, [&] { QTest::keyClick(findBox, key); }));
    typed();
    for (int k = 0; k < takenBack; ++k)
        keystrokes.push_back(timedUntilPainted(view, [&] { QTest::keyClick(findBox, Qt::Key_Backspace); }));
    return keystrokes;
}

// The finding commands on a listed sample, in a window of the standard size.
int finding(const QString& sample)
{
    ShownWindow shown(QSize(443, 314), sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    QLineEdit* box = shown.box;
    glyphane::view::FontListView* view = shown.view;
    auto* findBox = window.findChild<QLineEdit*>("FindEbx");
    auto* findCommand = window.findChild<QAction*>("FindMnu");
    auto* coveredOnly = window.findChild<QAction*>("CoveredOnlyMnu");
    auto* status = window.findChild<glyphane::platform::StatusLine*>("StatusBar1");
    if (!box || !view || !findBox || !findCommand || !coveredOnly || !status)
        return 1;

    // Enter: the list with its marks, until the first screen is painted.
    const double listMs = timedUntilPainted(view, [&] { QTest::keyClick(box, Qt::Key_Return); });
    if (status->simpleText() != QStringLiteral("出力完了"))
        return 1;
    const long listedRssKb = peakRssKb();
    const std::size_t entries = window.listedEntries().size();
    std::size_t marked = 0;
    for (std::size_t k = 0; k < entries; ++k)
        marked += view->lineAnnotation(glyphane::nameLineOf(k)).empty() ? 0 : 1;

    // The whole list page by page, with the marks drawn on every name line.
    view->setFocus();
    double scrollMs = 0;
    for (std::int64_t before = -1; view->scrollPixels() != before;) {
        before = view->scrollPixels();
        scrollMs += timedUntilPainted(view, [&] { QTest::keyClick(view, Qt::Key_PageDown); });
    }
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    view->viewport()->repaint();
    const long scrolledRssKb = peakRssKb();

    // Tooltips of the name lines on the first screen (each reads its font's name
    // table once).
    int toolTips = 0;
    for (int y = 1; y < view->viewport()->height(); y += 4)
        toolTips += window.entryToolTip(QPoint(10, y)).isEmpty() ? 0 : 1;

    // The name filter: Ctrl+F, then a name typed key by key and partly taken back.
    std::size_t foundByName = 0;
    const std::vector<double> keystrokes = typedIntoTheNameFilter(view, findCommand, findBox, 4, [&] {
        foundByName = window.listedEntries().size();
    });
    // Esc hides the bar and lifts the filter: the whole list again.
    const double escapeMs = timedUntilPainted(view, [&] { QTest::keyClick(findBox, Qt::Key_Escape); });
    QApplication::processEvents();
    view->viewport()->repaint();

    // The coverage filter switched on (a short list) and off (the whole list).
    std::vector<double> switchesOn;
    std::vector<double> switchesOff;
    std::size_t covered = 0;
    for (int k = 0; k < 3; ++k) {
        switchesOn.push_back(timedUntilPainted(view, [&] { coveredOnly->trigger(); }));
        covered = window.listedEntries().size();
        switchesOff.push_back(timedUntilPainted(view, [&] { coveredOnly->trigger(); }));
    }
    if (window.listedEntries().size() != entries)
        return 1;
    const long rssKb = peakRssKb();

    // Last, so that the bench's own finder is not in the window's peak memory:
    // the marks pass alone, as the window runs it after each list: the sample's
    // counted characters, each entry's missing count from fontconfig's character
    // sets, the note on its name line; then the first screen painted with them.
    const auto sampleText = glyphane::platform::toStdString(sample);
    // The same families the window reads at start-up.
    const glyphane::platform::FontFinder finder(glyphane::platform::installedFontFamilies());
    const std::vector<std::string>& listed = window.listedEntries();
    std::vector<double> marksPasses;
    for (int pass = 0; pass < 3; ++pass)
        marksPasses.push_back(timedUntilPainted(view, [&] {
            const std::vector<char32_t> counted = glyphane::countedCharacters(sampleText);
            for (std::size_t k = 0; k < listed.size(); ++k)
                if (const auto missing = finder.missing(listed[k], counted); missing && *missing > 0)
                    view->setLineAnnotation(glyphane::nameLineOf(k), glyphane::missingMark(*missing));
        }));
    // The first screen painted alone, to tell the pass from the paint.
    std::vector<double> paints;
    for (int pass = 0; pass < 3; ++pass)
        paints.push_back(timedUntilPainted(view, [] {}));

    const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("{\"fonts\": %zu, \"entries\": %zu, \"marked\": %zu, \"list_ms\": %.3f, "
                "\"marks_ms\": %.3f, \"marks_worst_ms\": %.3f, \"paint_ms\": %.3f, \"scroll_ms\": %.3f, "
                "\"tooltips\": %d, \"found_by_name\": %zu, \"keystroke_ms\": %.3f, \"keystroke_worst_ms\": %.3f, "
                "\"escape_ms\": %.3f, \"covered\": %zu, \"coverage_on_worst_ms\": %.3f, "
                "\"coverage_off_worst_ms\": %.3f, \"rss_listed_kb\": %ld, \"rss_scrolled_kb\": %ld, \"rss_kb\": %ld}\n",
                window.fontList().count(), entries, marked, listMs, median(marksPasses), worst(marksPasses),
                median(paints), scrollMs, toolTips, foundByName, median(keystrokes), worst(keystrokes), escapeMs,
                covered, worst(switchesOn), worst(switchesOff), listedRssKb, scrolledRssKb, rssKb);
    return 0;
}

// The filters alone, for profiling them: Enter, then a name typed into the
// name filter key by key and taken back, and the coverage filter switched on
// and off; the heap and peak memory after each step. No scroll between them.
int filtersOnly(const QString& sample)
{
    const long startHeapKb = heapInUseKb();
    ShownWindow shown(QSize(443, 314), sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    glyphane::view::FontListView* view = shown.view;
    auto* findBox = window.findChild<QLineEdit*>("FindEbx");
    auto* findCommand = window.findChild<QAction*>("FindMnu");
    auto* coveredOnly = window.findChild<QAction*>("CoveredOnlyMnu");
    if (!findBox || !findCommand || !coveredOnly)
        return 1;
    const long shownHeapKb = heapInUseKb();
    const long shownRssKb = peakRssKb();
    const double listMs = timedUntilPainted(view, [&] { QTest::keyClick(shown.box, Qt::Key_Return); });
    const long listedHeapKb = heapInUseKb();
    const long listedRssKb = peakRssKb();
    const std::vector<double> keystrokes = typedIntoTheNameFilter(view, findCommand, findBox, 14, [] {});
    QTest::keyClick(findBox, Qt::Key_Escape);
    QApplication::processEvents();
    std::vector<double> switches;
    for (int k = 0; k < 6; ++k)
        switches.push_back(timedUntilPainted(view, [&] { coveredOnly->trigger(); }));
    const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("{\"fonts\": %zu, \"list_ms\": %.3f, \"keystroke_ms\": %.3f, \"keystroke_worst_ms\": %.3f, "
                "\"coverage_worst_ms\": %.3f, \"heap_start_kb\": %ld, \"heap_shown_kb\": %ld, "
                "\"heap_listed_kb\": %ld, \"heap_kb\": %ld, \"rss_shown_kb\": %ld, \"rss_listed_kb\": %ld, "
                "\"rss_kb\": %ld}\n",
                window.fontList().count(), listMs, median(keystrokes), worst(keystrokes), worst(switches), startHeapKb,
                shownHeapKb, listedHeapKb, heapInUseKb(), shownRssKb, listedRssKb, peakRssKb());
    return 0;
}

// The whole list page by page from the top, each page painted; back at the top.
void scrollThrough(glyphane::view::FontListView* view)
{
    for (std::int64_t before = -1; view->scrollPixels() != before;) {
        before = view->scrollPixels();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
    }
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    view->viewport()->repaint();
}

// The shortlist, in a window of the standard size, each step through the
// window's own event path.
int shortlist(const QString& sample, bool marking)
{
    ShownWindow shown(QSize(443, 314), sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    glyphane::view::FontListView* view = shown.view;
    auto* markedOnly = window.findChild<QAction*>("MarkedOnlyMnu");
    auto* status = window.findChild<glyphane::platform::StatusLine*>("StatusBar1");
    if (!markedOnly || !status)
        return 1;
    QTest::keyClick(shown.box, Qt::Key_Return);
    view->viewport()->repaint();
    if (status->simpleText() != QStringLiteral("出力完了"))
        return 1;
    const std::size_t entries = window.entries().size();
    view->setFocus();
    // 1,000 entries spread over the list, each made the current one (by
    // `press`, after) and the whole list scrolled: done once without marking,
    // as the baseline, so that what the marks add is all that is left.
    const std::size_t marks = std::min<std::size_t>(1000, entries);
    const std::size_t every = std::max<std::size_t>(1, entries / std::max<std::size_t>(1, marks));
    const auto visitSpread = [&](const std::function<void()>& press) {
        std::size_t visited = 0;
        for (std::size_t k = 0; k < entries && visited < marks; k += every, ++visited) {
            view->setCurrentEntryLine(glyphane::nameLineOf(k));
            press();
        }
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        view->viewport()->repaint();
        scrollThrough(view);
    };
    scrollThrough(view);
    visitSpread([] {});
    const long unmarkedRssKb = peakRssKb();
    const long unmarkedHeapKb = heapInUseKb();

    // Space on the current entry, on the first screen, until the view has
    // repainted: marked, unmarked, the next entry, 10 times each.
    std::vector<double> toggles;
    for (int k = 0; k < 20; ++k) {
        if (k % 2 == 0 && k > 0)
            QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
        view->viewport()->repaint();
        toggles.push_back(timedUntilPainted(view, [&] { QTest::keyClick(view, Qt::Key_Space); }));
    }

    // The same with Space on each: 1,000 marked, and the list scrolled with them drawn.
    visitSpread([&] {
        if (marking)
            QTest::keyClick(view, Qt::Key_Space);
    });
    const long markedRssKb = peakRssKb();
    const long markedHeapKb = heapInUseKb();
    std::size_t shownMarks = 0;
    for (const glyphane::ListEntry& entry : window.entries())
        shownMarks += entry.marked ? 1 : 0;

    std::vector<double> switchesOn;
    std::vector<double> switchesOff;
    std::size_t listedOn = 0;
    for (int k = 0; k < 3; ++k) {
        switchesOn.push_back(timedUntilPainted(view, [&] { markedOnly->trigger(); }));
        listedOn = window.entries().size();
        switchesOff.push_back(timedUntilPainted(view, [&] { markedOnly->trigger(); }));
    }
    if (window.entries().size() != entries || listedOn != shownMarks || (marking && shownMarks != marks))
        return 1;
    // And with the marked compared at the largest size.
    const long comparedRssKb = peakRssKb();

    const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("{\"fonts\": %zu, \"entries\": %zu, \"marked\": %zu, \"mark_ms\": %.3f, \"mark_worst_ms\": %.3f, "
                "\"marked_only_on_worst_ms\": %.3f, \"marked_only_off_worst_ms\": %.3f, "
                "\"rss_unmarked_kb\": %ld, \"rss_marked_kb\": %ld, \"rss_compared_kb\": %ld, \"heap_marks_kb\": %ld}\n",
                window.fontList().count(), entries, shownMarks, median(toggles), worst(toggles), worst(switchesOn),
                worst(switchesOff), unmarkedRssKb, markedRssKb, comparedRssKb, markedHeapKb - unmarkedHeapKb);
    return 0;
}

// The glyph settings at 1920x1080: a feature ticked and cleared, until the
// first screen is painted with it (the samples shaped anew, every entry's
// mark from its file's headers), with the feature filter off and then on.
int features(const QString& sample)
{
    ShownWindow shown(QSize(1920, 1080), sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    glyphane::view::FontListView* view = shown.view;
    auto* settingsCommand = window.findChild<QAction*>("GlyphSettingsMnu");
    auto* featuredOnly = window.findChild<QAction*>("FeaturedOnlyMnu");
    if (!settingsCommand || !featuredOnly)
        return 1;
    QTest::keyClick(shown.box, Qt::Key_Return);
    view->viewport()->repaint();
    settingsCommand->trigger();
    auto* palt = window.findChild<QCheckBox*>("feature_palt");
    auto* set1 = window.findChild<QCheckBox*>("feature_ss01");
    if (!palt || !set1)
        return 1;
    const auto switched = [&](QCheckBox* box) { return timedUntilPainted(view, [&] { box->click(); }); };
    // The first feature turned on reads every file's feature lists.
    const double firstMs = switched(palt);
    const std::size_t marked = window.listedEntries().empty()
        ? 0
        : static_cast<std::size_t>(!view->lineAnnotation(0).empty());
    std::vector<double> on, off;
    off.push_back(switched(palt));
    for (int k = 0; k < 3; ++k) {
        on.push_back(switched(k % 2 ? palt : set1));
        off.push_back(switched(k % 2 ? palt : set1));
    }
    // The filter on: each feature narrows the whole list.
    featuredOnly->trigger();
    std::vector<double> filtered;
    std::size_t kept = 0;
    for (int k = 0; k < 3; ++k) {
        filtered.push_back(switched(palt));
        kept = window.listedEntries().size();
        filtered.push_back(switched(palt));
    }
    const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("{\"entries\": %zu, \"first_marked\": %zu, \"first_switch_ms\": %.3f, \"switch_on_worst_ms\": %.3f, "
                "\"switch_off_worst_ms\": %.3f, \"filtered_kept\": %zu, \"filtered_switch_worst_ms\": %.3f, "
                "\"rss_kb\": %ld}\n",
                window.listedEntries().size(), marked, firstMs, worst(on), worst(off), kept, worst(filtered),
                peakRssKb());
    return 0;
}

// Scrolling a big window through the whole list by pages; the device pixel ratio
// comes from QT_SCALE_FACTOR. Prints the worst frame.
int bigWindowScroll(const QString& sample)
{
    ShownWindow shown(QSize(1920, 1080), sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    QLineEdit* box = shown.box;
    glyphane::view::FontListView* view = shown.view;
    QTest::keyClick(box, Qt::Key_Return);
    view->viewport()->repaint();
    view->setFocus();
    std::vector<double> frameTimes;
    for (std::int64_t before = -1; view->scrollPixels() != before;) {
        before = view->scrollPixels();
        frameTimes.push_back(timedUntilPainted(view, [&] { QTest::keyClick(view, Qt::Key_PageDown); }));
    }
    const double total = std::accumulate(frameTimes.begin(), frameTimes.end(), 0.0);
    const double worst = frameTimes.empty() ? 0 : *std::max_element(frameTimes.begin(), frameTimes.end());
    // Printed after the scroll, so that printing takes no time between frames.
    if (qEnvironmentVariableIntValue("GLYPHANE_BENCH_FRAMES") == 1)
        for (std::size_t k = 0; k < frameTimes.size(); ++k)
            std::fprintf(stderr, "frame %zu %.3f\n", k + 1, frameTimes[k]);
    std::printf("{\"fonts\": %zu, \"ratio\": %.2f, \"scroll_ms\": %.3f, \"worst_frame_ms\": %.3f, \"frames\": %zu}\n",
                window.fontList().count(), view->devicePixelRatioF(), total, worst, frameTimes.size());
    return 0;
}

// Wheel scrolling through the first 1,000 entries in touchpad pixel steps.
int wheelScroll(const QString& sample)
{
    ShownWindow shown(QSize(443, 314), sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    QLineEdit* box = shown.box;
    glyphane::view::FontListView* view = shown.view;
    QTest::keyClick(box, Qt::Key_Return);
    view->viewport()->repaint();
    double worst = 0;
    int frames = 0;
    const int lastLine = 3 * 1000;
    for (std::int64_t before = -1; view->firstVisibleLine() < lastLine && view->scrollPixels() != before;) {
        before = view->scrollPixels();
        const auto start = Clock::now();
        QWheelEvent wheel(QPointF(20, 20), view->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(0, -40),
                          QPoint(0, -40), Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        view->viewport()->repaint();
        worst = std::max(worst, msSince(start));
        ++frames;
    }
    std::printf("{\"fonts\": %zu, \"lines\": %d, \"worst_frame_ms\": %.3f, \"frames\": %d}\n",
                window.fontList().count(), view->firstVisibleLine(), worst, frames);
    return 0;
}

// The view's count of lines it showed before they were finished, the worst
// time one took to be finished, and how many were made in another height.
std::string unfinishedFields(const glyphane::view::FontListView& view)
{
    const auto statistics = view.statistics();
    return ", \"lines_shown_unfinished\": " + std::to_string(statistics.linesShownUnfinished)
        + ", \"worst_finish_ms\": " + std::to_string(statistics.worstFinishMs)
        + ", \"lines_resized_when_finished\": " + std::to_string(statistics.linesResizedWhenFinished);
}

// Where each frame of held input goes, told by the events themselves: the
// input's arrival at its widget, the viewport's paint event, the view's own
// time in that paint (its statistics) and the scroll bar's paint event. What
// lies between the input and the viewport's paint is the input's handling (the
// scroll model, lines made there); between the two paint events and outside
// the view's paint, Qt's painting of the window round it; after the bar's
// paint event, the bar's paint and Qt's flush of the backing store.
class FrameParts : public QObject {
public:
    struct Parts {
        double input = 0;
        double viewPaint = 0;
        double qtAroundView = 0;
        double barAndFlush = 0;
    };

    FrameParts(const glyphane::view::FontListView& view, const QScrollBar& bar) : view_(view), bar_(bar)
    {
        qApp->installEventFilter(this);
    }
    ~FrameParts() override { qApp->removeEventFilter(this); }

    // The parts of each of `frames` (the last frames seen, one each).
    std::vector<Parts> of(const std::vector<double>& frames) const
    {
        std::vector<Parts> parts;
        std::vector<const Seen*> complete;
        for (const Seen& seen : seen_)
            if (seen.viewport && seen.bar)
                complete.push_back(&seen);
        if (complete.size() < frames.size())
            return parts;
        complete.erase(complete.begin(), complete.end() - static_cast<std::ptrdiff_t>(frames.size()));
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const Seen& seen = *complete[k];
            const auto ms = [](Clock::time_point from, Clock::time_point to) {
                return std::chrono::duration<double, std::milli>(to - from).count();
            };
            Parts p;
            p.input = ms(seen.input, *seen.viewport);
            p.viewPaint = seen.viewPaintMs;
            p.qtAroundView = ms(*seen.viewport, *seen.bar) - seen.viewPaintMs;
            p.barAndFlush = frames[k] - ms(seen.input, *seen.bar);
            parts.push_back(p);
        }
        return parts;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const auto now = Clock::now();
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (!open_) {
                seen_.push_back({now, {}, {}, 0});
                open_ = true;
            }
            break;
        case QEvent::Paint:
            if (!open_)
                break;
            if (object == view_.viewport()) {
                seen_.back().viewport = now;
                paintedBefore_ = view_.statistics().paintMs;
            } else if (object == &bar_ && seen_.back().viewport) {
                seen_.back().bar = now;
                seen_.back().viewPaintMs = view_.statistics().paintMs - paintedBefore_;
                open_ = false;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Seen {
        Clock::time_point input;
        std::optional<Clock::time_point> viewport;
        std::optional<Clock::time_point> bar;
        double viewPaintMs;
    };
    const glyphane::view::FontListView& view_;
    const QScrollBar& bar_;
    std::vector<Seen> seen_;
    bool open_ = false;
    double paintedBefore_ = 0;
};

// Held input in a 1920x1080 window, in real time, each event through the
// window's own path (the window system's for keys and the mouse, the top-level
// window's for the wheel) as the platform would deliver it:
//   wheel   40 notches of a mouse wheel, 20 a second, 3 lines a notch
//   arrows  Down held: a press, and after half a second auto-repeated presses
//           at 30 a second, 60 of them, then the release
//   pages   the same with Page Down
//   drag    the scroll bar's slider pressed and dragged from the top to the
//           bottom in one second, 60 moves, then released
// Prints every frame's worst and median time, how many took over 16 ms, how far
// the list moved, and peak memory.
int heldInput(const QString& input, const QString& sample)
{
    ShownWindow shown(QSize(1920, 1080), sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    glyphane::view::FontListView* view = shown.view;
    QScrollBar* bar = view->verticalScrollBar();
    QTest::keyClick(shown.box, Qt::Key_Return);
    view->viewport()->repaint();
    view->setFocus();
    QApplication::setWheelScrollLines(3);
    // The window as a person finds it: settled after the list came up.
    PacedFrames::waitUntil(Clock::now() + std::chrono::milliseconds(200));

    bool atEnd = true; // for the drag: whether the bar ended at its end
    std::vector<double> frames;
    std::vector<double> cpu;
    std::vector<FrameParts::Parts> parts;
    {
        const FrameParts watch(*view, *bar);
        frames = glyphane::bench::heldInputFrames(input, window, view->viewport(), bar, atEnd, &cpu);
        parts = watch.of(frames);
    }
    // The frames' time by part, summed, and the worst frame's parts.
    FrameParts::Parts sum;
    for (const FrameParts::Parts& p : parts) {
        sum.input += p.input;
        sum.viewPaint += p.viewPaint;
        sum.qtAroundView += p.qtAroundView;
        sum.barAndFlush += p.barAndFlush;
    }
    const auto worst = std::max_element(frames.begin(), frames.end());
    const FrameParts::Parts worstParts
        = parts.size() == frames.size() && worst != frames.end() ? parts[worst - frames.begin()] : FrameParts::Parts{};
    const auto partsJson = [](const FrameParts::Parts& p) {
        char text[160];
        std::snprintf(text, sizeof text, "{\"input\": %.3f, \"view_paint\": %.3f, \"qt_around_view\": %.3f, \"bar_and_flush\": %.3f}",
                      p.input, p.viewPaint, p.qtAroundView, p.barAndFlush);
        return std::string(text);
    };
    const double framesMs = std::accumulate(frames.begin(), frames.end(), 0.0);
    const glyphane::bench::FrameSummary cpuSummary = glyphane::bench::summarise(cpu);
    if (frames.empty())
        return 2;
    if (view->scrollPixels() <= 0)
        return 1; // the input never reached the view
    const glyphane::bench::FrameSummary summary = glyphane::bench::summarise(frames);
    std::printf("{\"input\": \"%s\", \"fonts\": %zu, \"ratio\": %.2f, \"frames\": %zu, \"worst_frame_ms\": %.3f, "
                "\"median_frame_ms\": %.3f, \"frames_over_16ms\": %td, \"moved_px\": %lld, \"at_end\": %s, "
                "\"rss_kb\": %ld, \"frames_ms\": %.3f, \"worst_frame_cpu_ms\": %.3f, \"median_frame_cpu_ms\": %.3f, \"parts_ms\": %s, \"worst_frame_parts_ms\": %s%s}\n",
                qPrintable(input), window.fontList().count(), view->devicePixelRatioF(), frames.size(), summary.worst,
                summary.median, summary.over16, static_cast<long long>(view->scrollPixels()), atEnd ? "true" : "false",
                peakRssKb(), framesMs, cpuSummary.worst, cpuSummary.median, partsJson(sum).c_str(), partsJson(worstParts).c_str(),
                unfinishedFields(*view).c_str());
    return 0;
}

// From Enter to the first screen painted, for a sample whose characters need
// the fallback fonts (the list's first entry is drawn in the view's own face).
int firstScreen(const QString& sample)
{
    ShownWindow shown(QSize(443, 314), sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    QLineEdit* box = shown.box;
    glyphane::view::FontListView* view = shown.view;
    const auto start = Clock::now();
    QTest::keyClick(box, Qt::Key_Return);
    view->viewport()->repaint();
    std::printf("{\"fonts\": %zu, \"first_screen_ms\": %.3f}\n", window.fontList().count(), msSince(start));
    return 0;
}

// One character from each of 200 Unicode blocks that have letters or symbols.
QString manyBlocksSample()
{
    QString sample;
    int blocks = 0;
    for (char32_t start = 0x100; blocks < 200 && start < 0x30000; start += 0x80) {
        if (start >= 0xD800 && start < 0xF900)
            continue; // surrogates and private use
        const char32_t c = start + 0x21;
        if (!QChar::isPrint(c))
            continue;
        sample += QString::fromUcs4(&c, 1);
        ++blocks;
    }
    return sample;
}

} // namespace

// The face each entry of the list is drawn from, a line each ("INDEX\tPATH"),
// in the list's order: what the floor opens, so that it does the work of the
// same entries as the view.
int listedFaces()
{
    TmainFrm window;
    const auto families = glyphane::platform::installedFontFamilies();
    const auto files = glyphane::platform::fontFilesByName(families);
    for (std::size_t i = 0; i < window.fontList().count(); ++i)
        if (const auto file = files.find(window.fontList()[i]); file != files.end())
            std::printf("%d\t%s\n", file->second.faceIndex, file->second.path.c_str());
    return 0;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphane"));
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == "empty-window") {
        QWidget window;
        window.resize(443, 314);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        std::printf("shown\n");
        return 0;
    }
    if (mode == "startup") {
        TmainFrm window;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        std::printf("shown\n");
        return 0;
    }
    if (mode == "faces")
        return listedFaces();
    if (mode == "session" && argc > 2)
        return session(QString::fromUtf8(argv[2]));
    if (mode == "finding" && argc > 2)
        return finding(QString::fromUtf8(argv[2]));
    if (mode == "filters" && argc > 2)
        return filtersOnly(QString::fromUtf8(argv[2]));
    if (mode == "shortlist" && argc > 2)
        return shortlist(QString::fromUtf8(argv[2]), !(argc > 3 && QByteArray(argv[3]) == "unmarked"));
    if (mode == "features" && argc > 2)
        return features(QString::fromUtf8(argv[2]));
    if (mode == "big-window" && argc > 2)
        return bigWindowScroll(QString::fromUtf8(argv[2]));
    if (mode == "wheel" && argc > 2)
        return wheelScroll(QString::fromUtf8(argv[2]));
    if (mode == "held" && argc > 3)
        return heldInput(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]));
    if (mode == "many-blocks")
        return firstScreen(manyBlocksSample());
    std::fprintf(stderr, "usage: glyphane_bench empty-window | startup | session SAMPLE | finding SAMPLE | filters SAMPLE | shortlist SAMPLE [unmarked] | "
                         "features SAMPLE | big-window SAMPLE | wheel SAMPLE | held wheel|arrows|pages|drag SAMPLE | many-blocks\n");
    return 2;
}
