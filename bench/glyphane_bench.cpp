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
    std::fprintf(stderr, "usage: glyphane_bench empty-window | startup | session SAMPLE\n");
    return 2;
}
