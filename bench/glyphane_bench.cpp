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
#include "forms/mainUnit/mainUnit.h"
#include "listing/coverage.h"
#include "listing/html_document.h"
#include "listing/sample_text.h"
#include "platform/files.h"
#include "platform/font_families.h"
#include "platform/font_finder.h"
#include "view/font_list_view.h"
#include "platform/text.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include "platform/status_line.h"
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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
                view->linesPreparedAhead());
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
        marked += view->lineAnnotation(k * glyphane::LinesPerEntry).empty() ? 0 : 1;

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
    findCommand->trigger();
    QApplication::processEvents(); // the find bar takes its place below the view
    view->viewport()->repaint();
    std::vector<double> keystrokes;
    for (const char key : std::string("synthetic 0001"))
        keystrokes.push_back(timedUntilPainted(view, [&] { QTest::keyClick(findBox, key); }));
    const std::size_t foundByName = window.listedEntries().size();
    for (int k = 0; k < 4; ++k)
        keystrokes.push_back(timedUntilPainted(view, [&] { QTest::keyClick(findBox, Qt::Key_Backspace); }));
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
                    view->setLineAnnotation(k * glyphane::LinesPerEntry, glyphane::missingMark(*missing));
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
    if (mode == "session" && argc > 2)
        return session(QString::fromUtf8(argv[2]));
    if (mode == "finding" && argc > 2)
        return finding(QString::fromUtf8(argv[2]));
    if (mode == "big-window" && argc > 2)
        return bigWindowScroll(QString::fromUtf8(argv[2]));
    if (mode == "wheel" && argc > 2)
        return wheelScroll(QString::fromUtf8(argv[2]));
    if (mode == "many-blocks")
        return firstScreen(manyBlocksSample());
    std::fprintf(stderr, "usage: glyphane_bench empty-window | startup | session SAMPLE | finding SAMPLE | "
                         "big-window SAMPLE | wheel SAMPLE | many-blocks\n");
    return 2;
}
