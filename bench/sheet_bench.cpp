// The font sheet of one family, on whatever fonts the machine has (a Noto CJK
// family by default), driven on the platform Qt is given; prints one JSON line.
//   glyphane_sheet_bench [FAMILY]
// measures, in a 1920x1080 sheet (the pixel ratio from QT_SCALE_FACTOR): the
// time from asking for the sheet to its first screen painted; a feature
// toggled until the ladder is painted again; for a variable font, an axis
// stepped a page of its slider at a time, each step until the ladder is
// painted in the face at the new coordinates; the glyph grid
// scrolled top to bottom three rows a frame, as the wheel scrolls it, each
// frame's time, and the same at the wheel's pace (a step each 1/60 s, idle
// between steps), with the window thread's processor time for each, and how
// many frames of each left cells empty for glyphs the grid's thread had not
// made yet; the memory the process holds with the main window listed, with
// the sheet open and scrolled, and after it is closed.
//   glyphane_sheet_bench --shot DIR [FAMILY] [--dark]
// saves each tab of a 900x640 sheet as DIR/sheet-TAB.png, for looking at.
#include "forms/fontSheet/fontSheet.h"
#include "forms/mainUnit/mainUnit.h"
#include "platform/font_families.h"
#include "platform/font_finder.h"
#include "platform/interface_font.h"
#include "view/sheet/glyph_grid.h"
#include "view/sheet/sample_column.h"

#include "dark_palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The window thread's processor time, in ms: what a frame costs whatever
// else the machine runs.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What the process holds now, in MB.
double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

int shots(const QString& dir, const std::string& family, const std::string& sample)
{
    glyphane::platform::FontFinder finder(glyphane::platform::installedFontFamilies());
    QPointer<TfontSheetFrm> sheet =
        openFontSheet(nullptr, finder, family, sample, glyphane::platform::japaneseInterfaceFont());
    if (!sheet) {
        std::fprintf(stderr, "no family %s\n", family.c_str());
        return 1;
    }
    sheet->resize(900, 640);
    if (!QTest::qWaitForWindowExposed(sheet.data()))
        return 1;
    auto* tabs = sheet->findChild<QTabWidget*>("SheetTabs");
    const char* names[] = {"sizes", "faces", "glyphs", "details"};
    for (int t = 0; t < tabs->count() && t < 4; ++t) {
        tabs->setCurrentIndex(t);
        if (t == 2) {
            // A kanji selected, the pointer's text below the grid.
            auto* grid = sheet->glyphGrid();
            grid->setFocus();
            if (const auto cell = grid->cellOf(U'漢'))
                grid->scrollToCell(*cell);
            settle();
            if (const auto cell = grid->cellOf(U'漢')) {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(*cell).center());
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                                  grid->cellRect(*cell + 2).center());
            }
        }
        settle();
        QTest::qWait(50);
        sheet->grab().save(QDir(dir).filePath(QStringLiteral("sheet-%1.png").arg(names[t])));
        if (t == 2) {
            // The heading of the first Japanese set the font lacks most of, and
            // its missing characters in place.
            auto* grid = sheet->glyphGrid();
            const auto& groups = grid->groups();
            std::size_t first = 0;
            for (const auto& g : groups) {
                if (g.set && g.missingCount() > 0)
                    break;
                first += g.characters.size();
            }
            QScrollBar* bar = grid->verticalScrollBar();
            bar->setValue(bar->value() + grid->cellRect(first).top() - 3 * grid->cellSize());
            settle();
            QTest::qWait(50);
            sheet->grab().save(QDir(dir).filePath(QStringLiteral("sheet-glyphs-missing.png")));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphane"));
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool dark = std::find(args.begin(), args.end(), "--dark") != args.end();
    args.erase(std::remove(args.begin(), args.end(), "--dark"), args.end());
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(glyphane::bench::darkPalette());
    }
    const std::string sample = "永遠の愛を誓う Aa あア亜 0123";
    if (!args.empty() && args[0] == "--shot")
        return args.size() < 2 ? 2 : shots(QString::fromStdString(args[1]), args.size() > 2 ? args[2] : "Noto Sans CJK JP", sample);
    const std::string family = args.empty() ? "Noto Sans CJK JP" : args[0];

    TmainFrm window;
    window.resize(1920, 1080);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.findChild<QLineEdit*>("SmplEbx")->setText(QString::fromStdString(sample));
    window.NewMnuClick();
    settle();
    // The sheet asks the families of a finder of its own here; the window's is
    // built the same way, so it is made before the list's memory is read.
    glyphane::platform::FontFinder finder(glyphane::platform::installedFontFamilies());
    const auto interfaceFont = glyphane::platform::japaneseInterfaceFont();
    // The list finished: its lines made, nothing left to paint.
    for (int k = 0; k < 20; ++k) {
        settle();
        QTest::qWait(20);
    }
    if (qEnvironmentVariableIsSet("SHEET_BENCH_HIDE_LIST"))
        window.hide();
    malloc_trim(0);
    const double listedMb = residentMb();

    const auto asked = Clock::now();
    QPointer<TfontSheetFrm> sheet = openFontSheet(&window, finder, family, sample, interfaceFont);
    if (!sheet)
        return 1;
    const double madeMs = msSince(asked);
    sheet->resize(1920, 1080);
    if (!QTest::qWaitForWindowExposed(sheet.data()))
        return 1;
    const double exposedMs = msSince(asked);
    sheet->repaint();
    sheet->ladder()->repaint();
    const double firstScreenMs = msSince(asked);
    const double openMb = residentMb();

    // A feature toggled: the ladder laid out again and painted.
    double toggleMs = -1;
    if (auto* palt = sheet->findChild<QCheckBox*>("FeatureChk_palt")) {
        const auto toggled = Clock::now();
        palt->setChecked(!palt->isChecked());
        sheet->ladder()->repaint();
        toggleMs = msSince(toggled);
    }

    // Its first axis stepped by pages, up to its end and back: each step a face
    // at new coordinates, its glyphs drawn anew at every size.
    std::vector<double> axisSteps;
    if (auto* axis = sheet->findChild<QSlider*>()) {
        const int start = axis->value();
        for (int k = 0; k < 20; ++k) {
            const int to = k < 10 ? std::min(axis->maximum(), start + (k + 1) * axis->pageStep())
                                  : std::max(axis->minimum(), start + (19 - k) * axis->pageStep());
            const auto stepped = Clock::now();
            axis->setValue(to);
            sheet->ladder()->repaint();
            axisSteps.push_back(msSince(stepped));
        }
    }
    std::sort(axisSteps.begin(), axisSteps.end());
    const double axisMedian = axisSteps.empty() ? -1 : axisSteps[axisSteps.size() / 2];
    const double axisWorst = axisSteps.empty() ? -1 : axisSteps.back();

    auto* tabs = sheet->findChild<QTabWidget*>("SheetTabs");
    auto* grid = sheet->glyphGrid();
    const auto toGlyphs = Clock::now();
    tabs->setCurrentWidget(grid->parentWidget());
    grid->viewport()->repaint();
    const double glyphTabMs = msSince(toGlyphs);
    std::vector<double> frames;
    std::size_t framesUnfinished = 0, pacedUnfinished = 0;
    QScrollBar* bar = grid->verticalScrollBar();
    const int step = 3 * grid->cellSize();
    // As the wheel scrolls it: the bar moves, the window paints what came into view.
    for (int value = 0; value < bar->maximum(); value += step) {
        const auto start = Clock::now();
        bar->setValue(value + step);
        QCoreApplication::processEvents();
        frames.push_back(msSince(start));
        framesUnfinished += grid->unfinishedRows() > 0;
    }
    const double scrolledMb = residentMb();
    const double storedMb = grid->storedBytes() / (1024.0 * 1024.0);
    // Back up a screen and down again: the glyphs are in the cache now.
    std::vector<double> again;
    for (int value = bar->value(); value > std::max(0, bar->value() - 20 * step); value -= step) {
        const auto start = Clock::now();
        bar->setValue(value - step);
        QCoreApplication::processEvents();
        again.push_back(msSince(start));
    }
    std::sort(again.begin(), again.end());
    const double cachedWorst = again.empty() ? 0 : again.back();
    // The whole screen painted anew, as a change of palette or size paints it.
    double wholeWorst = 0;
    for (int k = 0; k < 20; ++k) {
        const auto start = Clock::now();
        bar->setValue(bar->value() - bar->pageStep());
        grid->viewport()->repaint();
        wholeWorst = std::max(wholeWorst, msSince(start));
    }
    // From the top again at the wheel's pace, a step each 1/60 s with the
    // window idle between steps, as a held wheel gives it: each frame timed
    // from when its step was due until it is painted, so that idle work
    // running late counts against the frame it delays.
    bar->setValue(0);
    grid->viewport()->repaint();
    std::vector<double> paced, pacedCpu;
    auto due = Clock::now();
    for (int value = 0; value < bar->maximum(); value += step) {
        // A frame that ran past its successor's time delays that one alone.
        due = std::max(due + std::chrono::microseconds(16667), Clock::now());
        while (Clock::now() < due)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double cpu = threadCpuMs();
        bar->setValue(value + step);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        paced.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        pacedCpu.push_back(threadCpuMs() - cpu);
        pacedUnfinished += grid->unfinishedRows() > 0;
    }
    std::sort(pacedCpu.begin(), pacedCpu.end());
    const double pacedCpuMedian = pacedCpu.empty() ? 0 : pacedCpu[pacedCpu.size() / 2];
    const double pacedCpuWorst = pacedCpu.empty() ? 0 : pacedCpu.back();
    std::sort(paced.begin(), paced.end());
    const double pacedMedian = paced.empty() ? 0 : paced[paced.size() / 2];
    const double pacedWorst = paced.empty() ? 0 : paced.back();
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.empty() ? 0 : sorted.back();
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    std::size_t glyphs = 0;
    for (const auto& g : grid->groups())
        glyphs += g.presentCount;
    const std::size_t faces = sheet->faces().size();

    sheet->close();
    settle();
    malloc_trim(0);
    const double closedMb = residentMb();
    // Once more, opened, scrolled through and closed: what the first left
    // behind is caches a sheet fills once (Qt's fonts for its texts), not
    // memory each sheet keeps.
    QPointer<TfontSheetFrm> again2 = openFontSheet(&window, finder, family, sample, interfaceFont);
    if (!again2 || !QTest::qWaitForWindowExposed(again2.data()))
        return 1;
    again2->findChild<QTabWidget*>("SheetTabs")->setCurrentIndex(2);
    for (int value = 0; value < again2->glyphGrid()->verticalScrollBar()->maximum(); value += step) {
        again2->glyphGrid()->verticalScrollBar()->setValue(value + step);
        QCoreApplication::processEvents();
    }
    again2->close();
    settle();
    malloc_trim(0);
    const double closedAgainMb = residentMb();
    std::printf("{\"family\": \"%s\", \"faces\": %zu, \"glyphs\": %zu, \"ratio\": %.1f, \"made_ms\": %.1f, \"exposed_ms\": %.1f, \"first_screen_ms\": %.1f, "
                "\"feature_toggle_ms\": %.1f, \"axis_step_median_ms\": %.1f, \"axis_step_worst_ms\": %.1f, \"glyph_tab_ms\": %.1f, \"scroll_frames\": %zu, \"scroll_median_ms\": %.2f, \"scroll_worst_ms\": %.2f, \"scroll_cached_worst_ms\": %.2f, \"whole_screen_worst_ms\": %.2f, \"paced_scroll_median_ms\": %.2f, \"paced_scroll_worst_ms\": %.2f, \"paced_scroll_cpu_median_ms\": %.2f, \"paced_scroll_cpu_worst_ms\": %.2f, "
                "\"frames_unfinished\": %zu, \"paced_unfinished\": %zu, \"grid_stored_mb\": %.1f, "
                "\"listed_mb\": %.1f, \"open_mb\": %.1f, \"scrolled_mb\": %.1f, \"closed_mb\": %.1f, \"closed_again_mb\": %.1f}\n",
                family.c_str(), faces, glyphs, window.devicePixelRatioF(), madeMs, exposedMs, firstScreenMs, toggleMs, axisMedian, axisWorst, glyphTabMs, frames.size(),
                median, worst, cachedWorst, wholeWorst, pacedMedian, pacedWorst, pacedCpuMedian, pacedCpuWorst, framesUnfinished, pacedUnfinished, storedMb, listedMb, openMb, scrolledMb, closedMb, closedAgainMb);
    return 0;
}
