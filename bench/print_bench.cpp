// The list put on paper through the window's own commands, on the offscreen
// platform, answering the dialogs as a user would; prints one JSON line.
//   glyphane_print_bench [OPTIONS] SAMPLE [KEEP]
// Without options, the list written as a PDF, timed from the save dialog's
// acceptance to the completion message: the time, the file's size and pages,
// the peak memory; KEEP is where to keep the PDF written.
//   --largest          the sample at the largest size
//   --preview          the print preview instead, timed from the command to the
//                      preview shown with its pages: its pages and peak memory
//   --cancel-after MS  the PDF's Cancel clicked MS after its progress shows:
//                      how long the export took to stop after the click
// Each PDF case also gives the longest the window went without taking events
// while the progress showed (worst_gap_ms).
// SAMPLE "kanji:N" is N kanji from U+4E00 on, "cjk:N" N ideographs from
// CJK Extension A (U+3400) on, past most Japanese fonts' sets.
#include "forms/mainUnit/mainUnit.h"
#include "listing/sample_list.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString sampleOf(const QString& argument)
{
    const auto generated = QRegularExpression("^(kanji|cjk):(\\d+)$").match(argument);
    if (!generated.hasMatch())
        return argument;
    const char32_t first = generated.captured(1) == "kanji" ? 0x4E00 : 0x3400;
    QString sample;
    for (char32_t c = first, n = 0; n < generated.captured(2).toUInt(); ++c, ++n)
        sample += QString::fromUcs4(&c, 1);
    return sample;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool largest = false, preview = false;
    int cancelAfter = -1;
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--largest"))
            largest = true;
        else if (!std::strcmp(argv[i], "--preview"))
            preview = true;
        else if (!std::strcmp(argv[i], "--cancel-after") && i + 1 < argc)
            cancelAfter = std::atoi(argv[++i]);
        else
            positional << QString::fromLocal8Bit(argv[i]);
    }
    if (positional.isEmpty()) {
        std::fprintf(stderr, "usage: glyphane_print_bench [--largest] [--preview] [--cancel-after MS] SAMPLE [KEEP]\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString target = dir.filePath("list.pdf");
    TmainFrm window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* box = window.findChild<QLineEdit*>("SmplEbx");
    box->setText(sampleOf(positional.first()));
    QTest::keyClick(box, Qt::Key_Return);
    while (largest && window.sampleSizeStep() < glyphane::MaxSampleSizeStep)
        window.findChild<QAction*>("LargerMnu")->trigger();

    // The window's own peak, the list shown, before anything is put on paper.
    QTest::qWait(200);
    const long listedKilobytes = peakKilobytes();
    Clock::time_point started = Clock::now(), accepted, done, progressShown, clicked;
    QString message;
    int previewPages = -1;
    bool progressSeen = false, cancelClicked = false;
    // The longest the event loop went untended while the progress showed.
    double worstGap = 0;
    std::optional<Clock::time_point> lastSeen;
    // Answers the dialogs as a user would.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (modal->objectName() == "PrintProgress") {
            const Clock::time_point now = Clock::now();
            if (lastSeen)
                worstGap = std::max(worstGap, msBetween(*lastSeen, now));
            lastSeen = now;
        } else {
            lastSeen.reset();
        }
        if (modal->objectName() == "PdfDlg") {
            modal->findChild<QLineEdit*>("fileNameEdit")->setText(target);
            accepted = Clock::now();
            static_cast<QDialog*>(modal)->accept();
        } else if (modal->objectName() == "MessageBox" || modal->objectName() == "ErrorBox") {
            done = Clock::now();
            message = static_cast<QMessageBox*>(modal)->text();
            static_cast<QDialog*>(modal)->accept();
        } else if (modal->objectName() == "PrintProgress" && cancelAfter >= 0 && !cancelClicked) {
            if (!progressSeen) {
                progressSeen = true;
                progressShown = Clock::now();
            } else if (msBetween(progressShown, Clock::now()) >= cancelAfter) {
                cancelClicked = true;
                clicked = Clock::now();
                QTest::mouseClick(modal->findChild<QPushButton*>(), Qt::LeftButton);
            }
        } else if (modal->objectName() == "PrintPreviewDlg") {
            done = Clock::now();
            previewPages = modal->findChild<QPrintPreviewWidget*>()->pageCount();
            static_cast<QDialog*>(modal)->reject();
        }
    });
    answer.start();
    if (preview) {
        window.findChild<QAction*>("PrintPreviewMnu")->trigger();
        answer.stop();
        std::printf("{\"preview_ms\": %.1f, \"pages\": %d, \"entries\": %zu, \"rss_kb\": %ld, \"listed_rss_kb\": %ld}\n",
                    msBetween(started, done), previewPages, window.listedEntries().size(), peakKilobytes(),
                    listedKilobytes);
        return previewPages > 0 ? 0 : 1;
    }
    window.findChild<QAction*>("PdfMnu")->trigger();
    const Clock::time_point returned = Clock::now();
    answer.stop();
    if (cancelAfter >= 0) {
        std::printf("{\"cancel_taken_ms\": %.1f, \"clicked_after_ms\": %.1f, \"worst_gap_ms\": %.1f, \"kept\": %s, "
                    "\"rss_kb\": %ld, \"listed_rss_kb\": %ld}\n",
                    cancelClicked ? msBetween(clicked, returned) : -1.0, msBetween(accepted, clicked), worstGap,
                    QFileInfo::exists(target) ? "false" : "true", peakKilobytes(), listedKilobytes);
        return cancelClicked && !QFileInfo::exists(target) ? 0 : 1;
    }

    QProcess info;
    info.start("pdfinfo", {target});
    info.waitForFinished();
    const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    std::printf("{\"pdf_ms\": %.1f, \"pdf_bytes\": %lld, \"pages\": %d, \"entries\": %zu, \"rss_kb\": %ld, "
                "\"listed_rss_kb\": %ld, \"worst_gap_ms\": %.1f, \"message\": \"%s\"}\n",
                msBetween(accepted, done), static_cast<long long>(QFileInfo(target).size()),
                pages.hasMatch() ? pages.captured(1).toInt() : -1, window.listedEntries().size(), peakKilobytes(),
                listedKilobytes, worstGap, message.toUtf8().constData());
    if (positional.size() > 1)
        QFile::copy(target, positional.at(1));
    return QFileInfo::exists(target) ? 0 : 1;
}
