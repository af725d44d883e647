// Drives the real main window on the offscreen platform and prints what it
// measured as one JSON line.
//   glyphane_bench empty-window   an empty Qt window shown (the start-up baseline)
//   glyphane_bench startup        the main window shown
//   glyphane_bench session SAMPLE Enter until the list is done and the first
//                                 screen painted; the whole list page by page;
//                                 peak memory; the export of the whole list
#include "forms/mainUnit/mainUnit.h"
#include "listing/html_document.h"
#include "listing/sample_text.h"
#include "platform/files.h"
#include "view/font_list_view.h"
#include "platform/text.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include "platform/status_line.h"
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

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

int session(const QString& sample)
{
    TmainFrm window;
    window.resize(443, 314);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* box = window.findChild<QLineEdit*>("SmplEbx");
    auto* view = window.findChild<glyphane::view::FontListView*>("MainEdit");
    auto* status = window.findChild<glyphane::platform::StatusLine*>("StatusBar1");
    box->setText(sample);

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
                "\"steps\": %d, \"rss_kb\": %ld, \"export_ms\": %.3f}\n",
                window.fontList().count(), listMs, scrollMs, worstStepMs, steps, rssKb, exportMs);
    return 0;
}

// Scrolling a big window through the whole list by pages; the device pixel ratio
// comes from QT_SCALE_FACTOR. Prints the worst frame.
int bigWindowScroll(const QString& sample)
{
    TmainFrm window;
    window.resize(1920, 1080);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* box = window.findChild<QLineEdit*>("SmplEbx");
    auto* view = window.findChild<glyphane::view::FontListView*>("MainEdit");
    box->setText(sample);
    QTest::keyClick(box, Qt::Key_Return);
    view->viewport()->repaint();
    view->setFocus();
    double total = 0;
    double worst = 0;
    int frames = 0;
    for (std::int64_t before = -1; view->scrollPixels() != before;) {
        before = view->scrollPixels();
        const auto start = Clock::now();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        const double frame = msSince(start);
        total += frame;
        worst = std::max(worst, frame);
        ++frames;
    }
    std::printf("{\"fonts\": %zu, \"ratio\": %.2f, \"scroll_ms\": %.3f, \"worst_frame_ms\": %.3f, \"frames\": %d}\n",
                window.fontList().count(), view->devicePixelRatioF(), total, worst, frames);
    return 0;
}

// Wheel scrolling through the first 1,000 entries in touchpad pixel steps.
int wheelScroll(const QString& sample)
{
    TmainFrm window;
    window.resize(443, 314);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* box = window.findChild<QLineEdit*>("SmplEbx");
    auto* view = window.findChild<glyphane::view::FontListView*>("MainEdit");
    box->setText(sample);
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
    TmainFrm window;
    window.resize(443, 314);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* box = window.findChild<QLineEdit*>("SmplEbx");
    auto* view = window.findChild<glyphane::view::FontListView*>("MainEdit");
    box->setText(sample);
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
    if (mode == "big-window" && argc > 2)
        return bigWindowScroll(QString::fromUtf8(argv[2]));
    if (mode == "wheel" && argc > 2)
        return wheelScroll(QString::fromUtf8(argv[2]));
    if (mode == "many-blocks")
        return firstScreen(manyBlocksSample());
    std::fprintf(stderr, "usage: glyphane_bench empty-window | startup | session SAMPLE | big-window SAMPLE | "
                         "wheel SAMPLE | many-blocks\n");
    return 2;
}
