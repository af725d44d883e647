// The list in vertical writing, measured.
//
//   glyphane_vertical_bench [--text T] [--pixels P]
//       Every installed family's sample set horizontally and then vertically,
//       the way the list makes a line: shaped, laid out (a 1080-pixel column
//       height for the vertical line, a 1920-pixel width for the horizontal
//       one) and painted, one FontFiles for the run as the view keeps one, on
//       one thread and without a window: the floor of the vertical list.
//       Prints the time of each pass in milliseconds, how many families have
//       vertical forms and vertical metrics, and the time to read every file's
//       layout tables' feature lists from its headers.
//   glyphane_vertical_bench held wheel|arrows|pages|drag SAMPLE
//       The real window at 1920x1080 (the pixel ratio from QT_SCALE_FACTOR)
//       with 縦書き on, held input in real time through the window's own event
//       path, as glyphane_bench's held input in the horizontal list: 40 wheel
//       notches, 20 a second; Down or Page Down held (a press, half a second,
//       60 auto-repeats at 30 a second); the scroll bar's slider dragged from
//       its start at the right to the left end in one second. Prints every
//       frame's worst and median time, how many took over 16 ms, how far the
//       list moved, peak memory, and how many entries the second threads made
//       ahead and how many the view made at once. With GLYPHANE_BENCH_FRAMES
//       set, each frame's time on stderr.
//   glyphane_vertical_bench whole SAMPLE
//       The same window paged with Page Down from the first entry to the last:
//       the whole list's scroll, its worst frame and peak memory.
//   glyphane_vertical_bench switch SAMPLE
//       The list shown horizontally, then 縦書き turned on, off and on again:
//       each time from the command to its first screen painted.
//   glyphane_vertical_bench shot FILE SAMPLE [--dark] [WIDTHxHEIGHT]
//       A picture of the window with 縦書き on (at QT_SCALE_FACTOR), in a
//       dark palette with --dark.
#include "forms/mainUnit/mainUnit.h"
#include "platform/font_families.h"
#include "view/fonts/face_features.h"
#include "view/layout/line_layouter.h"
#include "view/layout/vertical_text.h"
#include "view/render/font_files.h"
#include "view/render/line_renderer.h"
#include "view/render/vertical_renderer.h"
#include "view/widget/font_list_view.h"
#include "view/widget/vertical_list_view.h"

#include "dark_palette.h"
#include "held_input.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
using glyphane::bench::PacedFrames;
using glyphane::view::VerticalListView;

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

// The main window at 1920x1080, shown, with the sample listed; with 縦書き
// on unless `vertical` is false. `ready` is false when it could not be shown.
struct VerticalWindow {
    TmainFrm window;
    QLineEdit* box = nullptr;
    QAction* mode = nullptr;
    VerticalListView* view = nullptr;
    bool ready = false;

    VerticalWindow(const QString& sample, bool vertical = true)
    {
        window.resize(1920, 1080);
        window.show();
        ready = QTest::qWaitForWindowExposed(&window);
        box = window.findChild<QLineEdit*>("SmplEbx");
        mode = window.findChild<QAction*>("VerticalMnu");
        if (!ready || !box || !mode) {
            ready = false;
            return;
        }
        box->setText(sample);
        QTest::keyClick(box, Qt::Key_Return);
        window.findChild<glyphane::view::FontListView*>("MainEdit")->viewport()->repaint();
        if (vertical)
            turnOn();
    }
    void turnOn()
    {
        mode->trigger();
        view = window.findChild<VerticalListView*>("VerticalList");
        ready = view && view->isVisible();
        if (ready) {
            view->viewport()->repaint();
            view->setFocus();
        }
    }
};

int heldInput(const QString& input, const QString& sample)
{
    VerticalWindow shown(sample);
    if (!shown.ready)
        return 1;
    TmainFrm& window = shown.window;
    VerticalListView* view = shown.view;
    QScrollBar* bar = view->horizontalScrollBar();
    QApplication::setWheelScrollLines(3);
    PacedFrames::waitUntil(Clock::now() + std::chrono::milliseconds(200));

    bool atEnd = true;
    const std::vector<double> frames = glyphane::bench::heldInputFrames(input, window, view->viewport(), bar, atEnd);
    if (frames.empty())
        return 2;
    if (bar->value() <= 0)
        return 1; // the input never reached the view
    const glyphane::bench::FrameSummary summary = glyphane::bench::summarise(frames);
    const VerticalListView::AheadStats made = view->aheadStats();
    std::printf("{\"input\": \"%s\", \"fonts\": %zu, \"ratio\": %.2f, \"frames\": %zu, \"worst_frame_ms\": %.3f, "
                "\"median_frame_ms\": %.3f, \"frames_over_16ms\": %td, \"moved_px\": %d, \"at_end\": %s, "
                "\"rss_kb\": %ld, \"entries_made_ahead\": %zu, \"entries_made_at_once\": %zu}\n",
                qPrintable(input), window.fontList().count(), view->devicePixelRatioF(), frames.size(), summary.worst,
                summary.median, summary.over16, bar->value(), atEnd ? "true" : "false", peakRssKb(), made.madeAhead,
                made.madeAtOnce);
    if (qEnvironmentVariableIsSet("GLYPHANE_BENCH_FRAMES"))
        for (const double frame : frames)
            std::fprintf(stderr, "frame %.1f\n", frame);
    return 0;
}

int wholeList(const QString& sample)
{
    VerticalWindow shown(sample);
    if (!shown.ready)
        return 1;
    VerticalListView* view = shown.view;
    QScrollBar* bar = view->horizontalScrollBar();
    std::vector<double> frames;
    while (bar->value() < bar->maximum()) {
        const auto start = Clock::now();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        bar->repaint();
        frames.push_back(msSince(start));
    }
    const double total = std::accumulate(frames.begin(), frames.end(), 0.0);
    const double worst = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    std::printf("{\"fonts\": %zu, \"ratio\": %.2f, \"scroll_ms\": %.3f, \"worst_frame_ms\": %.3f, \"frames\": %zu, "
                "\"rss_kb\": %ld}\n",
                shown.window.fontList().count(), view->devicePixelRatioF(), total, worst, frames.size(), peakRssKb());
    return 0;
}

int switching(const QString& sample)
{
    VerticalWindow shown(sample, false);
    if (!shown.ready)
        return 1;
    auto* horizontal = shown.window.findChild<glyphane::view::FontListView*>("MainEdit");
    auto start = Clock::now();
    shown.turnOn();
    const double onMs = msSince(start);
    if (!shown.ready)
        return 1;
    start = Clock::now();
    shown.mode->trigger();
    horizontal->viewport()->repaint();
    const double offMs = msSince(start);
    start = Clock::now();
    shown.turnOn();
    const double againMs = msSince(start);
    std::printf("{\"fonts\": %zu, \"on_first_ms\": %.3f, \"off_ms\": %.3f, \"on_again_ms\": %.3f, \"rss_kb\": %ld}\n",
                shown.window.fontList().count(), onMs, offMs, againMs, peakRssKb());
    return 0;
}

int shot(const QString& file, const QString& sample, QSize size)
{
    VerticalWindow shown(sample);
    if (!shown.ready)
        return 1;
    shown.window.resize(size);
    QTest::qWait(50); // the resize laid out and painted
    shown.view->viewport()->repaint();
    return shown.window.grab().save(file) ? 0 : 1;
}

int engines(int argc, char** argv)
{
    std::string text = "Aa漢字かなカナ0123 Éé!?あア亜";
    double pixels = 29;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--text") == 0)
            text = argv[i + 1];
        else if (std::strcmp(argv[i], "--pixels") == 0)
            pixels = std::atof(argv[i + 1]);
    }
    using namespace glyphane;
    std::vector<platform::FontFile> files;
    for (const auto& [name, file] : platform::fontFilesByName(platform::installedFontFamilies()))
        files.push_back(file);

    view::DeclaredLayouts declared;
    const auto readStart = Clock::now();
    declared.readAll(files);
    const double readMs = msSince(readStart);
    std::size_t forms = 0, metrics = 0;
    for (const auto& file : files) {
        const view::VerticalSupport support = declared.vertical(file);
        forms += support.forms;
        metrics += support.metrics;
    }

    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const view::LineColours colours{Qt::black, Qt::white, Qt::white, Qt::blue};
    double horizontalMs = 0, verticalMs = 0;
    {
        view::FontFiles fonts;
        view::LineRenderer renderer(fonts);
        const auto start = Clock::now();
        for (const auto& file : files) {
            const auto layout = view::layOutLine(fonts.faces(), {text, {file}, pixels, [] { return QFont(); }},
                                                 1920);
            QPainter painter(&image);
            renderer.paint(painter, *layout, text, 0, colours, 1.0, {}, image.rect());
        }
        horizontalMs = msSince(start);
    }
    {
        view::FontFiles fonts;
        view::VerticalRenderer renderer(fonts);
        const auto start = Clock::now();
        for (const auto& file : files) {
            const view::VerticalLayout layout = view::layOutVertical(fonts.faces(), file, text, pixels, 1080);
            QPainter painter(&image);
            renderer.paint(painter, layout, QPointF(0, 0), Qt::black, Qt::white, 1.0);
        }
        verticalMs = msSince(start);
    }
    std::printf("{\"families\": %zu, \"vertical_forms\": %zu, \"vertical_metrics\": %zu, \"read_layouts_ms\": %.3f, "
                "\"horizontal_ms\": %.3f, \"vertical_ms\": %.3f}\n",
                files.size(), forms, metrics, readMs, horizontalMs, verticalMs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == "held" && argc > 3)
        return heldInput(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]));
    if (mode == "whole" && argc > 2)
        return wholeList(QString::fromUtf8(argv[2]));
    if (mode == "switch" && argc > 2)
        return switching(QString::fromUtf8(argv[2]));
    if (mode == "shot" && argc > 3) {
        QSize size(560, 380);
        for (int i = 4; i < argc; ++i) {
            const QString option = QString::fromLocal8Bit(argv[i]);
            if (option == "--dark") {
                QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
                QApplication::setPalette(glyphane::bench::darkPalette());
            } else if (option.contains('x')) {
                size = QSize(option.section('x', 0, 0).toInt(), option.section('x', 1, 1).toInt());
            }
        }
        return shot(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]), size);
    }
    return engines(argc, argv);
}
