// The list written as a PDF through the window's own command, on the offscreen
// platform, timed from the save dialog's acceptance to the completion message;
// prints one JSON line: the time, the file's size and pages, the peak memory.
//   glyphane_print_bench SAMPLE [KEEP]   KEEP: where to keep the PDF written
#include "forms/mainUnit/mainUnit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: glyphane_print_bench SAMPLE\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString target = dir.filePath("list.pdf");
    TmainFrm window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    auto* box = window.findChild<QLineEdit*>("SmplEbx");
    box->setText(QString::fromUtf8(argv[1]));
    QTest::keyClick(box, Qt::Key_Return);

    using Clock = std::chrono::steady_clock;
    Clock::time_point accepted, done;
    QString message;
    // Answers the save dialog and the completion message as a user would.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (modal->objectName() == "PdfDlg") {
            modal->findChild<QLineEdit*>("fileNameEdit")->setText(target);
            accepted = Clock::now();
            static_cast<QDialog*>(modal)->accept();
        } else if (modal->objectName() == "MessageBox" || modal->objectName() == "ErrorBox") {
            done = Clock::now();
            message = static_cast<QMessageBox*>(modal)->text();
            static_cast<QDialog*>(modal)->accept();
        }
    });
    answer.start();
    window.findChild<QAction*>("PdfMnu")->trigger();
    answer.stop();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QProcess info;
    info.start("pdfinfo", {target});
    info.waitForFinished();
    const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    std::printf("{\"pdf_ms\": %.1f, \"pdf_bytes\": %lld, \"pages\": %d, \"entries\": %zu, \"rss_kb\": %ld, "
                "\"message\": \"%s\"}\n",
                std::chrono::duration<double, std::milli>(done - accepted).count(),
                static_cast<long long>(QFileInfo(target).size()), pages.hasMatch() ? pages.captured(1).toInt() : -1,
                window.listedEntries().size(), usage.ru_maxrss, message.toUtf8().constData());
    if (argc > 2)
        QFile::copy(target, QString::fromLocal8Bit(argv[2]));
    return QFileInfo::exists(target) ? 0 : 1;
}
