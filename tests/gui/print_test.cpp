// Printing and the PDF file, driven through the window on the offscreen
// platform as a user drives them: the menu items and Ctrl+P, the save and print
// dialogs answered, the progress dialog cancelled. The PDF is read back with
// poppler's tools: its text (names, the header, the page numbers), its pages
// and its fonts.
#include "window_fixture.h"

#include "listing/error.h"
#include "listing/html_document.h"
#include "listing/sample_list.h"
#include "platform/interface_font.h"
#include "platform/text.h"
#include "support/temp_env.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

using namespace glyphane;
using glyphane::platform::toQString;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QString output(const QString& program, const QStringList& arguments)
{
    QProcess run;
    run.start(program, arguments);
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(run.readAllStandardError()));
    return QString::fromUtf8(run.readAllStandardOutput());
}

int pageCount(const QString& pdf)
{
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(output("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of one page (from 1), or of every page.
QString pageText(const QString& pdf, int page = 0)
{
    QStringList arguments{"-enc", "UTF-8"};
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    return output("pdftotext", arguments << pdf << "-");
}

// The names in the order they come in the text, each line that starts with one.
QStringList namesIn(const QString& text, const std::vector<std::string>& names)
{
    QStringList found;
    for (const QString& line : text.split('\n'))
        for (const auto& name : names)
            if (line.trimmed().startsWith(toQString(name)) && (line.trimmed().size() == toQString(name).size()
                                                               || line.trimmed().at(toQString(name).size()) == u' '
                                                               || line.trimmed().at(toQString(name).size()) == u'（'))
                found << toQString(name);
    return found;
}

QStringList qNames(const std::vector<std::string>& names)
{
    QStringList list;
    for (const auto& n : names)
        list << toQString(n);
    return list;
}

class Printing : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        env.set("HOME", home.path().toUtf8());
        env.set("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        desktop = home.filePath("Desktop");
        QDir().mkpath(desktop);
        MainWindowTest::SetUp();
    }

    void list(const QString& sample)
    {
        box->setText(sample);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The PDF command from the 操作 menu, the save dialog answered with
    // `target`; `onProgress` acts on the progress dialog when it shows.
    void writePdf(const QString& target, const std::function<void(QProgressDialog*)>& onProgress = {})
    {
        ModalWatcher dialog("PdfDlg", [&](QWidget* w) {
            auto* dlg = static_cast<QFileDialog*>(w);
            dialogDir = dlg->directory().absolutePath();
            dialogName = QFileInfo(dlg->selectedFiles().value(0)).fileName();
            typeFileNameAndAccept(dlg, target);
        });
        ModalWatcher progress("PrintProgress", [&](QWidget* w) {
            ++progressSeen;
            if (onProgress)
                onProgress(static_cast<QProgressDialog*>(w));
        });
        watchMessages();
        menuItem("PdfMnu")->trigger();
        dialogSeen = dialog.seen;
        doneSeen = done->seen;
        errorSeen = error->seen;
    }

    void watchMessages()
    {
        done = std::make_unique<ModalWatcher>("MessageBox", [&](QWidget* w) {
            doneText = static_cast<QMessageBox*>(w)->text();
            static_cast<QMessageBox*>(w)->accept();
        });
        error = std::make_unique<ModalWatcher>("ErrorBox", [&](QWidget* w) {
            errorText = static_cast<QMessageBox*>(w)->text();
            static_cast<QMessageBox*>(w)->accept();
        });
    }

    // An item of the 操作 menu, as the menu holds it.
    QAction* menuItem(const char* name)
    {
        auto* menu = window->findChild<QMenu*>("OperationMnu");
        for (QAction* item : menu->actions())
            if (item->objectName() == name)
                return item;
        ADD_FAILURE() << name << " is not in the menu";
        return action(name);
    }

    QStringList files() const
    {
        return QDir(desktop).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir home;
    ScopedEnv env;
    QString desktop;
    QString dialogDir, dialogName, doneText, errorText;
    int dialogSeen = 0, doneSeen = 0, errorSeen = 0, progressSeen = 0;
    std::unique_ptr<ModalWatcher> done, error;
};

TEST_F(Printing, MenuKeepsItsItemsAndAddsThePrintCommandsAfterTheHtmlExport)
{
    QStringList items;
    for (QAction* item : window->findChild<QMenu*>("OperationMnu")->actions())
        items << (item->isSeparator() ? QStringLiteral("-")
                                      : item->text() + "|" + item->shortcut().toString(QKeySequence::PortableText));
    EXPECT_EQ(items, (QStringList{"リスト出力(&L)|", "HTML形式で出力(&H)...|F4", "印刷(&P)...|Ctrl+P",
                                  "印刷プレビュー(&V)...|", "PDFに書き出す(&D)...|", "フォントフォルダを開く(&O)|F9",
                                  "フォルダのフォントを表示(&F)...|", "フォルダのフォントを閉じる|", "-", "終了(&X)|"}));
}

// The list as shown, entry by entry in order under a header with the sample and
// the date, every entry whole on one page, and only the interface font embedded.
TEST_F(Printing, PdfHoldsEveryEntryInOrderOnWholePagesUnderTheHeader)
{
    list("Print あア, print あア, print あア");
    for (int i = 0; i < 6; ++i)
        action("LargerMnu")->trigger(); // tall entries: a few to a page
    const std::vector<std::string> names = window->listedEntries();
    ASSERT_GE(names.size(), 5u);
    const QString target = desktop + "/list.pdf";
    writePdf(target);
    EXPECT_EQ(dialogSeen, 1);
    EXPECT_EQ(dialogDir, desktop);
    EXPECT_EQ(dialogName, "SmplList.pdf");
    EXPECT_EQ(doneSeen, 1);
    EXPECT_EQ(doneText, toQString(ExportDoneText));
    EXPECT_EQ(errorSeen, 0) << errorText.toStdString();
    EXPECT_EQ(progressSeen, 1);
    ASSERT_EQ(files(), QStringList{"list.pdf"});

    const int pages = pageCount(target);
    ASSERT_GE(pages, 2) << "entries this tall need more than one page";
    EXPECT_LT(static_cast<std::size_t>(pages), names.size()) << "several entries share a page";
    QStringList inOrder;
    const QString date = QDate::currentDate().toString("yyyy年M月d日");
    for (int page = 1; page <= pages; ++page) {
        const QString text = pageText(target, page);
        const QStringList onPage = namesIn(text, names);
        EXPECT_FALSE(onPage.isEmpty()) << "page " << page;
        inOrder << onPage;
        const int header = text.indexOf("Print あア, print あア, print あア");
        EXPECT_GE(header, 0) << text.toStdString();
        EXPECT_LT(header, text.indexOf(onPage.value(0))) << "the header comes first";
        EXPECT_TRUE(text.contains(date)) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1 ?/ ?%2\\b").arg(page).arg(pages))))
            << text.toStdString();
    }
    EXPECT_EQ(inOrder, qNames(names)) << "each name once, in the list's order";
    EXPECT_TRUE(pageText(target).contains("（2文字なし）")) << "the coverage marks, as text";

    // Samples are outlines: the only font in the file is the interface font.
    const QStringList fontRows = output("pdffonts", {target}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontRows.isEmpty());
    const QString family = platform::japaneseInterfaceFont().family;
    for (const QString& row : fontRows) {
        const QString name = row.section(' ', 0, 0).section('+', -1);
        EXPECT_EQ(name, QString(family).remove(' ')) << row.toStdString();
        EXPECT_TRUE(row.contains(" yes ")) << "embedded: " << row.toStdString();
    }
}

// The name filter and the coverage filter narrow the PDF as they narrow the list.
TEST_F(Printing, FiltersNarrowThePdfAsTheyNarrowTheList)
{
    list("あ");
    action("FindMnu")->trigger();
    window->findChild<QLineEdit*>("FindEbx")->setText("ipa");
    const std::vector<std::string> found = window->listedEntries();
    ASSERT_FALSE(found.empty());
    writePdf(desktop + "/found.pdf");
    EXPECT_EQ(namesIn(pageText(desktop + "/found.pdf"), found), qNames(found));
    EXPECT_FALSE(pageText(desktop + "/found.pdf").contains("Fixture Sans"));

    QTest::keyClick(window->findChild<QLineEdit*>("FindEbx"), Qt::Key_Escape);
    action("CoveredOnlyMnu")->trigger();
    const std::vector<std::string> covered = window->listedEntries();
    ASSERT_FALSE(covered.empty());
    writePdf(desktop + "/covered.pdf");
    EXPECT_EQ(namesIn(pageText(desktop + "/covered.pdf"), covered), qNames(covered));
    EXPECT_FALSE(pageText(desktop + "/covered.pdf").contains("Fixture Sans"));
}

// With 縦書き on, the PDF holds the vertical list: each name down its column,
// the first entry's on the right; turned off again, the PDF reads as before.
TEST_F(Printing, VerticalWritingPrintsTheListInColumnsFromTheRight)
{
    list("あア");
    const std::vector<std::string> names = window->listedEntries();
    ASSERT_GE(names.size(), 2u);
    writePdf(desktop + "/across.pdf");
    action("VerticalMnu")->trigger();
    writePdf(desktop + "/down.pdf");
    action("VerticalMnu")->trigger();
    writePdf(desktop + "/again.pdf");
    EXPECT_EQ(errorSeen, 0) << errorText.toStdString();
    EXPECT_EQ(pageText(desktop + "/again.pdf"), pageText(desktop + "/across.pdf"));

    // Each name's last word and its box on the first page, in points.
    const QString boxes = output("pdftotext", {"-enc", "UTF-8", "-bbox", "-f", "1", "-l", "1", desktop + "/down.pdf", "-"});
    const auto boxOf = [&boxes](const std::string& name) {
        const QString word = toQString(name).section(' ', -1).toHtmlEscaped();
        const auto m = QRegularExpression(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                                         "yMax=\"([\\d.]+)\">%1</word>")
                                              .arg(QRegularExpression::escape(word)))
                           .match(boxes);
        return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                            : QRectF();
    };
    ASSERT_NE(toQString(names[0]).section(' ', -1), toQString(names[1]).section(' ', -1));
    const QRectF first = boxOf(names[0]), second = boxOf(names[1]);
    ASSERT_FALSE(first.isNull() || second.isNull()) << boxes.toStdString();
    EXPECT_GT(first.height(), first.width()) << "down the column";
    EXPECT_GT(second.height(), second.width()) << "down the column";
    EXPECT_GT(first.left(), second.right()) << "the first entry on the right";
}

// Cancelled while it writes: no new file, the earlier one as it was, no message.
TEST_F(Printing, CancelledPdfLeavesTheEarlierFileAndNothingElse)
{
    list(QString(3000, u'W')); // long enough to be cancelled half-way
    const QString target = desktop + "/list.pdf";
    const QByteArray earlier = "an earlier file";
    writeFile(target, earlier);
    writePdf(target, [](QProgressDialog* progress) { progress->cancel(); });
    EXPECT_EQ(progressSeen, 1);
    EXPECT_EQ(doneSeen, 0);
    EXPECT_EQ(errorSeen, 0);
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(files(), QStringList{"list.pdf"});

    QFile::remove(target);
    writePdf(target, [](QProgressDialog* progress) { progress->cancel(); });
    EXPECT_TRUE(files().isEmpty());
}

// Ctrl+P, from the sample box: the system's print dialog, here printing to a
// file (the offscreen machine has no printer); the preview shows the same pages.
TEST_F(Printing, CtrlPPrintsTheListThroughThePrintDialog)
{
    list("Print me");
    const QString target = desktop + "/printed.pdf";
    int printDialogSeen = 0;
    ModalWatcher dialog("PrintDlg", [&](QWidget* w) {
        ++printDialogSeen;
        auto* printers = w->findChild<QComboBox*>("printers");
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->findText("PDF", Qt::MatchContains));
        w->findChild<QLineEdit*>("filename")->setText(target);
        static_cast<QDialog*>(w)->accept();
    });
    watchMessages();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printDialogSeen, 1);
    EXPECT_EQ(error->seen, 0) << errorText.toStdString();
    const std::vector<std::string> names = window->listedEntries();
    EXPECT_EQ(namesIn(pageText(target), names), qNames(names));
    EXPECT_EQ(files(), QStringList{"printed.pdf"});

    int previewPages = -1;
    ModalWatcher preview("PrintPreviewDlg", [&](QWidget* w) {
        previewPages = w->findChild<QPrintPreviewWidget*>()->pageCount();
        static_cast<QDialog*>(w)->reject();
    });
    menuItem("PrintPreviewMnu")->trigger();
    EXPECT_EQ(previewPages, pageCount(target));
}

// The print dialog and the preview's print offer the job's name as the file to
// print to: the katakana preset's "/" and its last "." (taken for an
// extension and cut) made no file name.
TEST_F(Printing, PrintDialogsOfferTheSampleAsAFileName)
{
    action("InKatakanaMnu")->trigger();
    QTest::keyClick(box, Qt::Key_Return);
    const QString expected = QStringLiteral("Glyphane - 3e456tgh'bxdrpcqazwsui1,kfv2_-jn]_m789ol_;_0)y");
    QString printName, previewName;
    ModalWatcher dialog("PrintDlg", [&](QWidget* w) {
        printName = static_cast<QPrintDialog*>(w)->printer()->docName();
        static_cast<QDialog*>(w)->reject();
    });
    QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printName.toStdString(), expected.toStdString());
    ModalWatcher preview("PrintPreviewDlg", [&](QWidget* w) {
        previewName = w->findChild<QPrintPreviewWidget*>() ? static_cast<QPrintPreviewDialog*>(w)->printer()->docName()
                                                           : QString();
        static_cast<QDialog*>(w)->reject();
    });
    menuItem("PrintPreviewMnu")->trigger();
    EXPECT_EQ(previewName.toStdString(), expected.toStdString());
}

// With no printer installed, Windows' print dialog shows nothing and gives
// nothing back: the command says why it cannot print.
TEST_F(Printing, PrintWithNoPrinterInstalledSaysSo)
{
#ifndef Q_OS_WIN
    GTEST_SKIP() << "Qt's own print dialog always offers a PDF file";
#else
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    list("Print me");
    watchMessages();
    menuItem("PrintMnu")->trigger();
    EXPECT_EQ(error->seen, 1);
    EXPECT_EQ(errorText.toStdString(), "プリンタがインストールされていないため、印刷できません.");
#endif
}

// One entry that runs over many pages of glyphs slow to draw (4 em tall, some
// 12,000 points each, at the largest sample size), on the printing fixture.
class PrintingLongEntry : public Printing {};

// The PDF export takes Cancel, clicked on the progress dialog, and the window
// goes on painting, while that one entry is written; the earlier file stays.
TEST_F(PrintingLongEntry, CancelIsTakenAndTheWindowPaintsWithinOneEntry)
{
    list(QString(300, u'W'));
    action("FindMnu")->trigger();
    window->findChild<QLineEdit*>("FindEbx")->setText("Dense");
    ASSERT_EQ(window->listedEntries(), std::vector<std::string>{"Dense Outlines"});
    while (window->sampleSizeStep() < MaxSampleSizeStep)
        action("LargerMnu")->trigger();
    const QString target = desktop + "/list.pdf";
    const QByteArray earlier = "an earlier file";
    writeFile(target, earlier);

    // Seen from the event loop while the export runs: the progress dialog
    // shown, the window asked to paint and painting, then Cancel clicked.
    int sightings = 0, windowPaints = 0;
    bool repainted = false, clicked = false;
    QProgressDialog* shown = nullptr;
    QElapsedTimer sinceClick;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(windowPaints);
    view->viewport()->installEventFilter(&counter);
    QTimer watch;
    watch.setInterval(5);
    int paintsBefore = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!progress || progress->objectName() != "PrintProgress" || !progress->isVisible() || clicked)
            return;
        shown = progress;
        if (++sightings == 2) {
            paintsBefore = windowPaints;
            view->viewport()->update();
        } else if (sightings > 2 && windowPaints > paintsBefore) {
            repainted = true;
        }
        if (sightings == 8) {
            clicked = true;
            sinceClick.start();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    watch.start();
    QElapsedTimer whole;
    whole.start();
    writePdf(target);
    const qint64 afterClick = clicked ? sinceClick.elapsed() : -1;
    std::printf("the export ran %lld ms; Cancel was taken %lld ms after its click\n",
                static_cast<long long>(whole.elapsed()), static_cast<long long>(afterClick));
    watch.stop();
    (void)shown;

    EXPECT_TRUE(clicked) << "the event loop ran " << sightings << " times while the export ran";
    EXPECT_TRUE(repainted) << "the window did not paint while the export ran";
    EXPECT_EQ(doneSeen, 0) << "the export was not cancelled";
    EXPECT_EQ(errorSeen, 0) << errorText.toStdString();
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(files(), QStringList{"list.pdf"});
}

} // namespace

// A PDF that cannot be written (a folder the user may not write, a file the user
// may not replace) gets the creation error, and the earlier file stays as it
// was with nothing beside it. Root may write anywhere: as root the test runs
// itself again through setpriv as nobody.
TEST(PdfFile, WriteThatIsNotAllowedKeepsTheEarlierFile)
{
    const QByteArray lockedFolder = qgetenv("GLYPHANE_LOCKED_FOLDER");
    const QByteArray earlier = "an earlier file";
    if (!lockedFolder.isEmpty()) { // the unprivileged run
        TmainFrm window;
        window.show();
        for (const QString& name : {QStringLiteral("locked/list.pdf"), QStringLiteral("open/read-only.pdf")}) {
            const QString target = QString::fromLocal8Bit(lockedFolder) + "/" + name;
            QString errorText;
            ModalWatcher dialog("PdfDlg", [&](QWidget* w) {
                typeFileNameAndAccept(w, target);
            });
            ModalWatcher error("ErrorBox", [&](QWidget* w) {
                errorText = static_cast<QMessageBox*>(w)->text();
                static_cast<QMessageBox*>(w)->accept();
            });
            ModalWatcher done("MessageBox", [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
            window.findChild<QAction*>("PdfMnu")->trigger();
            EXPECT_EQ(error.seen, 1) << name.toStdString();
            EXPECT_EQ(errorText, toQString(cannotCreateMessage(target.toStdString())) + ".");
            EXPECT_EQ(done.seen, 0);
        }
        return;
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root, dropping to nobody with setpriv";
    const QStringList dropPrivileges{"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    if (QProcess::execute("setpriv", dropPrivileges + QStringList{"true"}) != 0)
        GTEST_SKIP() << "cannot drop to an unprivileged user with setpriv here";

    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    QFile::setPermissions(parent.path(), QFile::permissions(parent.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    const QString locked = parent.filePath("locked"), open = parent.filePath("open");
    ASSERT_TRUE(QDir().mkdir(locked) && QDir().mkdir(open));
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                     | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto exe = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // A folder nobody may not write, holding a file nobody may write (the HTML
    // export writes that one in place); a folder nobody may write, holding a
    // file nobody may only read.
    writeFile(locked + "/list.pdf", earlier);
    QFile::setPermissions(locked + "/list.pdf", all);
    QFile::setPermissions(locked, readOnly | exe);
    writeFile(open + "/read-only.pdf", earlier);
    QFile::setPermissions(open + "/read-only.pdf", readOnly);
    QFile::setPermissions(open, all | exe);

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GLYPHANE_LOCKED_FOLDER", parent.path());
    environment.insert("HOME", parent.path());
    // The unprivileged run checks files, not leaks (this run checks those), and
    // under the sanitizers nobody may not be able to read their suppressions.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("setpriv", dropPrivileges + QStringList{QCoreApplication::applicationFilePath(), "--gtest_filter=PdfFile.*"});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QByteArray log = run.readAll();
    EXPECT_EQ(run.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.toStdString();
    EXPECT_EQ(readAll(locked + "/list.pdf"), earlier);
    EXPECT_EQ(readAll(open + "/read-only.pdf"), earlier);
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"list.pdf"});
    EXPECT_EQ(QDir(open).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"read-only.pdf"});
    QFile::setPermissions(locked, all | exe);
}
