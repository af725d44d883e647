// The HTML export and the fonts-folder command driven through the window on the
// offscreen platform: the save dialog answered as a user would, the messages
// read and closed, the file checked. The test binary's folder is the program
// folder, so the templates are written beside it.
#include "window_fixture.h"

#include "forms/qt_translation.h"
#include "listing/catalogue.h"
#include "listing/error.h"
#include "listing/html_document.h"
#include "listing/sample_text.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_env.h"
#include "browser_probe.h"

#include <QDir>
#include <QWindow>
#include <QScrollBar>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStyle>
#include <QProcess>
#include <QTemporaryDir>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPushButton>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace glyphane;
using glyphane::platform::toStdString;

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

bool isFifo(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Ends the test program with a message when what it guards has not finished in
// time: a step that blocks then fails the run instead of hanging it.
class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds limit)
        : thread_([this, what = std::move(what), limit] {
              std::unique_lock lock(mutex_);
              if (!finished_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n", what.c_str(),
                               static_cast<long long>(limit.count()));
                  std::_Exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

constexpr std::chrono::seconds HangLimit{60};

class Export : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        env.set("HOME", home.path().toUtf8());
        env.set("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        desktop = home.filePath("Desktop");
        QDir().mkpath(desktop);
        programDir = QCoreApplication::applicationDirPath();
        writeTemplates("<head>\n", "</foot>");
        QDir::setCurrent(home.path());
        MainWindowTest::SetUp();
    }

    void TearDown() override
    {
        for (const char* name : {"defhead", "deffoot"}) {
            QFile::remove(programDir + "/" + name);
            QDir().rmdir(programDir + "/" + name);
        }
    }

    void writeTemplates(const QByteArray& head, const QByteArray& foot)
    {
        writeFile(programDir + "/defhead", head);
        writeFile(programDir + "/deffoot", foot);
    }

    std::size_t listedCount() const
    {
        const auto& fonts = window->fontList();
        return static_cast<std::size_t>(std::count_if(fonts.begin(), fonts.end(),
                                                      [](const auto& n) { return !isVerticalName(n); }));
    }

    // Runs the export, choosing `target` in the dialog; `afterAccept` runs once
    // the dialog has been accepted, before the export writes.
    void exportTo(const QString& target, const std::function<void()>& afterAccept = {})
    {
        ModalWatcher dialog("SaveDlg", [&](QWidget* w) {
            auto* dlg = static_cast<QFileDialog*>(w);
            dialogDir = dlg->directory().absolutePath();
            dialogName = QFileInfo(dlg->selectedFiles().value(0)).fileName();
            typeFileNameAndAccept(dlg, target);
            if (afterAccept)
                afterAccept();
        });
        ModalWatcher done("MessageBox", [&](QWidget* w) {
            doneText = static_cast<QMessageBox*>(w)->text();
            static_cast<QMessageBox*>(w)->accept();
        });
        ModalWatcher error("ErrorBox", [&](QWidget* w) {
            errorText = static_cast<QMessageBox*>(w)->text();
            static_cast<QMessageBox*>(w)->accept();
        });
        action("SaveAsMnu")->trigger();
        dialogSeen = dialog.seen;
        doneSeen = done.seen;
        errorSeen = error.seen;
    }

    QTemporaryDir home;
    ScopedEnv env;
    QString desktop;
    QString programDir;
    QString dialogDir, dialogName, doneText, errorText;
    int dialogSeen = 0, doneSeen = 0, errorSeen = 0;
};

TEST_F(Export, AcceptWritesTheDocumentAndReportsCompletion)
{
    QTest::keyClicks(box, "abc <b>x</b>");
    const QString target = desktop + "/out.html";
    exportTo(target);

    EXPECT_EQ(dialogSeen, 1);
    EXPECT_EQ(dialogDir, desktop);
    EXPECT_EQ(dialogName, "SmplList.html");
    EXPECT_EQ(doneSeen, 1);
    EXPECT_EQ(doneText, "出力が完了しました");
    EXPECT_EQ(errorSeen, 0);

    const QByteArray document = readAll(target);
    EXPECT_TRUE(document.startsWith("<head>\r\n" + QByteArray::fromStdString(TableStartLine) + "\r\n"));
    EXPECT_TRUE(document.endsWith("</TABLE>\r\n</foot>\r\n"));
    EXPECT_EQ(static_cast<std::size_t>(document.count("<TR>")), listedCount());
    EXPECT_EQ(static_cast<std::size_t>(document.count(">abc <b>x</b></TD></TR>\r\n")), listedCount());
    EXPECT_TRUE(document.contains("<TR><TD nowrap>Default</TD>"));
    EXPECT_FALSE(document.contains("<TD nowrap>@"));
    EXPECT_EQ(QDir::currentPath(), programDir) << "the working directory moves to the program's folder";
}

// The completion box is as wide as a title bar needs for its title "Glyphane"
// in the title bar's font (bold, as window managers draw it) with an icon,
// three buttons and the title's padding beside it, each a title bar high (the
// text's height and 8 pixels at least) and as wide; a window manager cuts a
// title that does not fit ("G...ne"). Qt's own width is the title and 50 pixels.
TEST_F(Export, CompletionBoxIsWideEnoughForItsTitle)
{
    int width = 0;
    QString title;
    ModalWatcher dialog("SaveDlg", [&](QWidget* w) {
        typeFileNameAndAccept(w, desktop + "/wide.html");
    });
    ModalWatcher done("MessageBox", [&](QWidget* w) {
        width = w->width();
        title = w->windowTitle();
        static_cast<QMessageBox*>(w)->accept();
    });
    action("SaveAsMnu")->trigger();
    ASSERT_EQ(done.seen, 1);
    EXPECT_EQ(title, "Glyphane");
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_GE(width, metrics.horizontalAdvance(title) + 5 * (metrics.height() + 8))
        << "title " << metrics.horizontalAdvance(title) << " px";
}

TEST_F(Export, CancelWritesNothingAndShowsNothing)
{
    ModalWatcher dialog("SaveDlg", [](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
    ModalWatcher done("MessageBox", [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
    action("SaveAsMnu")->trigger();
    EXPECT_EQ(dialog.seen, 1);
    EXPECT_EQ(done.seen, 0);
    EXPECT_TRUE(QDir(desktop).entryList(QDir::Files).isEmpty());
}

TEST_F(Export, EmptyBoxExportsTheDefaultSampleAndStaysEmpty)
{
    exportTo(desktop + "/default.html");
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(window->sampleText(), DefSmplStr);
    EXPECT_EQ(static_cast<std::size_t>(readAll(desktop + "/default.html").count(QByteArray::fromStdString(DefSmplStr))),
              listedCount());
}

TEST_F(Export, PresetIsExportedWithoutAListRunning)
{
    action("InAlphabetMnu")->trigger();
    exportTo(desktop + "/preset.html");
    EXPECT_EQ(static_cast<std::size_t>(readAll(desktop + "/preset.html").count(QByteArray::fromStdString(AlphabetPreset))),
              listedCount());
}

// With the coverage filter on, the file lists what the window lists: only the
// fonts that have every character of the sample, and "Default". Turned off
// again, the export is whole and byte for byte what it was before.
TEST_F(Export, CoverageFilterNarrowsTheFileAsItNarrowsTheList)
{
    box->setText(QStringLiteral("あ漢"));
    exportTo(desktop + "/whole.html");
    const QByteArray whole = readAll(desktop + "/whole.html");
    // The dialog starts with the last name; were that file still there, the
    // dialog would select it as its folder loads, over the name typed next.
    QFile::remove(desktop + "/whole.html");

    window->findChild<QAction*>("CoveredOnlyMnu")->trigger();
    exportTo(desktop + "/covered.html");
    const QByteArray covered = readAll(desktop + "/covered.html");
    ASSERT_EQ(errorSeen, 0) << errorText.toStdString();
    ASSERT_FALSE(covered.isEmpty());
    QFile::remove(desktop + "/covered.html");
    EXPECT_TRUE(covered.contains("<TR><TD nowrap>Default</TD>"));
    EXPECT_TRUE(covered.contains("<TR><TD nowrap>IPAGothic</TD>"));
    EXPECT_FALSE(covered.contains("<TR><TD nowrap>Fixture Sans</TD>"));
    EXPECT_LT(covered.count("<TR>"), whole.count("<TR>"));
    EXPECT_TRUE(covered.endsWith("</TABLE>\r\n</foot>\r\n"));

    window->findChild<QAction*>("CoveredOnlyMnu")->trigger();
    exportTo(desktop + "/again.html");
    EXPECT_EQ(readAll(desktop + "/again.html"), whole);
}

// The export follows its own sample: a sample typed after the list was made
// (and not listed) is the one the coverage filter asks of each font.
TEST_F(Export, CoverageFilterFollowsASampleTypedSinceTheList)
{
    box->setText(QStringLiteral("abc"));
    QTest::keyClick(box, Qt::Key_Return);
    window->findChild<QAction*>("CoveredOnlyMnu")->trigger();
    const auto listed = window->listedEntries();
    ASSERT_NE(std::find(listed.begin(), listed.end(), "Fixture Sans"), listed.end());

    box->setText(QStringLiteral("あ漢"));
    exportTo(desktop + "/typed.html");
    const QByteArray typed = readAll(desktop + "/typed.html");
    ASSERT_EQ(errorSeen, 0) << errorText.toStdString();
    QFile::remove(desktop + "/typed.html");
    EXPECT_TRUE(typed.contains("<TR><TD nowrap>IPAGothic</TD>"));
    EXPECT_FALSE(typed.contains("<TR><TD nowrap>Fixture Sans</TD>"));
    EXPECT_TRUE(typed.contains("あ漢</TD></TR>"));
}

// The marked fonts handed over as a file: with only the marked shown, the
// export writes their rows alone, in list order; marks alone change nothing.
TEST_F(Export, ShortlistNarrowsTheFileToTheMarkedFonts)
{
    box->setText(QStringLiteral("abc"));
    exportTo(desktop + "/whole.html");
    const QByteArray whole = readAll(desktop + "/whole.html");
    QFile::remove(desktop + "/whole.html");

    QTest::keyClick(box, Qt::Key_Return);
    view->setFocus();
    const auto listed = window->listedEntries();
    const std::vector<std::string> marked{"Fixture Sans", "IPAGothic"};
    for (const std::string& name : marked) {
        view->setCurrentEntryLine(nameLineOf(static_cast<std::size_t>(std::find(listed.begin(), listed.end(), name) - listed.begin())));
        QTest::keyClick(view, Qt::Key_Space);
    }
    exportTo(desktop + "/marks.html");
    ASSERT_EQ(errorSeen, 0) << errorText.toStdString();
    ASSERT_EQ(doneSeen, 1) << "dialog " << dialogSeen << " in " << dialogDir.toStdString() << " as " << dialogName.toStdString();
    EXPECT_EQ(readAll(desktop + "/marks.html"), whole) << "marks alone narrow nothing; " << QDir(desktop).entryList().join(' ').toStdString();
    QFile::remove(desktop + "/marks.html");

    window->findChild<QAction*>("MarkedOnlyMnu")->trigger();
    exportTo(desktop + "/shortlist.html");
    const QByteArray shortlist = readAll(desktop + "/shortlist.html");
    ASSERT_EQ(errorSeen, 0) << errorText.toStdString();
    QFile::remove(desktop + "/shortlist.html");
    QByteArray expected = "<head>\r\n<TABLE WIDTH=95% BORDER=1 CELLPADDING=5>\r\n";
    for (const std::string& name : listed)
        if (std::find(marked.begin(), marked.end(), name) != marked.end())
            expected += QByteArray::fromStdString(rowLine(name, "abc")) + "\r\n";
    expected += "</TABLE>\r\n</foot>\r\n";
    EXPECT_EQ(shortlist, expected);
}

TEST_F(Export, DialogStartsOnTheDesktopEveryTimeWithTheLastName)
{
    QDir().mkpath(home.filePath("elsewhere"));
    exportTo(home.filePath("elsewhere/first.html"));
    ASSERT_TRUE(QFile::exists(home.filePath("elsewhere/first.html")));
    exportTo(desktop + "/second.html");
    EXPECT_EQ(dialogDir, desktop);
    EXPECT_EQ(dialogName, "first.html");
}

TEST_F(Export, ReplacesAnEarlierFileWithoutAsking)
{
    writeFile(desktop + "/same.html", "earlier");
    exportTo(desktop + "/same.html");
    EXPECT_EQ(doneSeen, 1);
    EXPECT_TRUE(readAll(desktop + "/same.html").startsWith("<head>\r\n"));
}

TEST_F(Export, TemplateThatCannotBeReadStopsTheExportAndKeepsTheEarlierFile)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
    };
    const std::vector<Case> cases{
        {"defhead", [](const QString& path) { QFile::remove(path); }},
        {"deffoot", [](const QString& path) { QFile::remove(path); }},
        {"defhead", [](const QString& path) { QFile::remove(path); QDir().mkdir(path); }},
        {"deffoot", [](const QString& path) { QFile::remove(path); QFile::link("/nonexistent/deffoot", path); }},
        // Must neither block (a FIFO with no writer) nor read without end.
        {"defhead", [](const QString& path) { QFile::remove(path); ::mkfifo(QFile::encodeName(path), 0600); }},
        {"deffoot", [](const QString& path) { QFile::remove(path); QFile::link("/dev/zero", path); }},
        {"defhead", [](const QString& path) { QFile(path).resize((qint64{64} << 20) + 1); }},
    };
    const Watchdog watchdog("templates that are not regular files", HangLimit);
    for (const auto& c : cases) {
        TearDown();
        writeTemplates("<head>\n", "</foot>");
        c.spoil(programDir + "/" + c.name);
        writeFile(desktop + "/kept.html", "earlier");
        exportTo(desktop + "/kept.html");
        EXPECT_EQ(errorSeen, 1) << c.name;
        EXPECT_EQ(errorText, QString("ファイル %1 は開けません.").arg(c.name));
        EXPECT_EQ(doneSeen, 0) << c.name;
        EXPECT_EQ(readAll(desktop + "/kept.html"), "earlier") << c.name;
        EXPECT_EQ(QDir(desktop).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.html"});
        EXPECT_EQ(QDir::currentPath(), programDir);
    }
}

// A disk too small for the document: the earlier file stays as it was, byte for
// byte, and no half-written or temporary file is left.
TEST_F(Export, FullDiskKeepsTheEarlierFileAndLeavesNothingBehind)
{
    const QString disk = home.filePath("small disk");
    QDir().mkpath(disk);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    struct Unmount {
        QString path;
        ~Unmount() { QProcess::execute("umount", {path}); }
    } unmount{disk};

    const QByteArray earlier = "earlier \x00\xff bytes";
    writeFile(disk + "/list.html", earlier);
    box->setText(QString(20000, u'x')); // each row larger than a third of the disk
    exportTo(disk + "/list.html");
    EXPECT_EQ(errorSeen, 1);
    EXPECT_EQ(errorText, "ファイル " + disk + "/list.html を作成できません.");
    EXPECT_EQ(doneSeen, 0);
    EXPECT_EQ(readAll(disk + "/list.html"), earlier);
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"list.html"});
}

// An existing target that is not a regular file gets the creation error and is
// left as it is: not written to (a FIFO would block), not replaced by a file.
TEST_F(Export, TargetThatIsNotARegularFileIsLeftAlone)
{
    const QString fifo = desktop + "/pipe.html";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0600), 0);
    QStringList targets{fifo};
    // A device of the test's own (a null device made with mknod, as root only),
    // reached through a link: never a system device, which a fault would replace.
    const QString device = home.filePath("null-device");
    const QString deviceLink = desktop + "/device.html";
    const bool haveDevice = ::mknod(QFile::encodeName(device), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (haveDevice) {
        ASSERT_TRUE(QFile::link(device, deviceLink));
        targets << deviceLink;
    }
    const Watchdog watchdog("an export over a FIFO", HangLimit);
    for (const QString& target : targets) {
        errorText.clear();
        exportTo(target);
        EXPECT_EQ(errorSeen, 1) << target.toStdString();
        EXPECT_EQ(errorText, "ファイル " + target + " を作成できません.");
        EXPECT_EQ(doneSeen, 0) << target.toStdString();
    }
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_EQ(QDir(desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (haveDevice ? QStringList{"device.html", "pipe.html"} : QStringList{"pipe.html"}));
    if (haveDevice) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(deviceLink), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
    } else {
        std::printf("[ NOTE     ] no device case: mknod needs root\n");
    }
}

// A zero character cannot get into the sample box, however it comes: the export
// then writes every row, the table's end and the footer.
TEST_F(Export, ZeroCharacterNeverReachesTheSample)
{
    box->setText(QString::fromUtf8("x\0y", 3));
    EXPECT_EQ(box->text(), "xy");
    box->insert(QString::fromUtf8("\0z", 2));
    EXPECT_EQ(box->text(), "xyz");

    box->clear();
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\0b\0", 4));
    ASSERT_EQ(QGuiApplication::clipboard()->text().size(), 4) << "the clipboard must hold the zero characters";
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "ab");
    EXPECT_EQ(box->cursorPosition(), 2);

    const QString target = desktop + "/zero.html";
    exportTo(target);
    EXPECT_EQ(doneSeen, 1);
    const QByteArray document = readAll(target);
    EXPECT_EQ(static_cast<std::size_t>(document.count("\">ab</TD></TR>\r\n")), listedCount());
    EXPECT_TRUE(document.endsWith("</TABLE>\r\n</foot>\r\n"));
}

// Qt's own texts in the save dialog are Japanese under the C locale too.
TEST_F(Export, SaveDialogSpeaksJapaneseWhateverTheLocale)
{
    ASSERT_EQ(qgetenv("LANG"), "C");
    QTranslator* japanese = installJapaneseQtTexts(*QCoreApplication::instance());
    ASSERT_NE(japanese, nullptr) << "Qt's Japanese translation (Debian's qt6-translations-l10n) is not installed";
    struct Uninstall {
        QTranslator* translator;
        ~Uninstall()
        {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    } uninstall{japanese};

    QString title;
    QStringList buttons;
    ModalWatcher dialog("SaveDlg", [&](QWidget* w) {
        title = w->windowTitle();
        for (const auto* button : w->findChild<QDialogButtonBox*>()->buttons())
            buttons << button->text();
        static_cast<QFileDialog*>(w)->reject();
    });
    action("SaveAsMnu")->trigger();
    ASSERT_EQ(dialog.seen, 1);
    EXPECT_EQ(title, "名前を付けて保存");
    EXPECT_TRUE(buttons.contains("保存")) << buttons.join(" | ").toStdString();
    EXPECT_TRUE(buttons.contains("キャンセル")) << buttons.join(" | ").toStdString();
}

TEST_F(Export, FolderGoneBeforeTheWriteIsReportedWithTheFullPath)
{
    const QString folder = desktop + "/gone";
    QDir().mkpath(folder);
    const QString target = folder + "/x.html";
    exportTo(target, [&] { QDir(folder).removeRecursively(); });
    EXPECT_EQ(errorSeen, 1);
    // With the system's own separators, as the user writes the path there.
    EXPECT_EQ(errorText, "ファイル " + QDir::toNativeSeparators(target) + " を作成できません.");
    EXPECT_EQ(doneSeen, 0);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(window->isVisible()) << "the window stays open after an error";
}

TEST_F(Export, ShortcutsWorkFromTheBoxAndFromTheView)
{
    for (QWidget* from : {static_cast<QWidget*>(box), static_cast<QWidget*>(view)}) {
        // The offscreen platform leaves a closed dialog active; a desktop's
        // window manager gives the activation back, as this does.
        window->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
        from->setFocus();

        ScopedEnv local;
        FakeOpener opener(local);
        QDir().mkpath(home.filePath("fonts data/fonts"));
        local.set("XDG_DATA_HOME", home.filePath("fonts data").toUtf8());
        QTest::keyClick(from, Qt::Key_F9);
        const auto args = opener.waitForArguments();
        ASSERT_TRUE(args.has_value()) << from->objectName().toStdString();
        EXPECT_EQ(*args, std::vector<std::string>{home.filePath("fonts data/fonts").toStdString()});

        ModalWatcher dialog("SaveDlg", [](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
        QTest::keyClick(from, Qt::Key_F4);
        EXPECT_EQ(dialog.seen, 1) << from->objectName().toStdString();
    }
}

// Replacing a file that the user may write, in a folder where the user may not
// create files: the temporary file of the atomic write cannot be made there, so
// the file is written in place. A new file there still cannot be created, with
// the creation error. Runs as an unprivileged user; as root (CI) the test runs
// itself again through setpriv as nobody.
TEST(ExportFile, ReplacesAWritableFileInAFolderTheUserCannotWrite)
{
    const QByteArray lockedFolder = qgetenv("GLYPHANE_LOCKED_FOLDER");
    const std::string newBytes = "<new document>\r\n";
    auto writeAsThisUser = [&](const std::string& folder) {
        ASSERT_NE(::access(folder.c_str(), W_OK), 0) << "the folder must not be writable by this user";
        EXPECT_NO_THROW(platform::writeFileAtomically(folder + "/list.html", newBytes));
        try {
            platform::writeFileAtomically(folder + "/new.html", newBytes);
            ADD_FAILURE() << "a new file was created in a folder the user may not write";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), cannotCreateMessage(folder + "/new.html"));
        }
    };
    if (!lockedFolder.isEmpty()) { // the unprivileged run
        writeAsThisUser(lockedFolder.toStdString());
        return;
    }

    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString folder = parent.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(folder));
    writeFile(folder + "/list.html", "an earlier and longer document than the new one\n");
    QFile::setPermissions(folder + "/list.html", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                     | QFileDevice::ReadOther | QFileDevice::WriteOther);
    const auto readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (::geteuid() == 0) {
        // Root may write anywhere: the folder is root's (mode 0755), the run is nobody's.
        QFile::setPermissions(parent.path(), readOnlyFolder);
        QFile::setPermissions(folder, readOnlyFolder | QFileDevice::WriteOwner);
        const QStringList dropPrivileges{"--reuid=65534", "--regid=65534", "--clear-groups"};
        if (QProcess::execute("setpriv", dropPrivileges + QStringList{"true"}) != 0)
            GTEST_SKIP() << "cannot drop to an unprivileged user with setpriv here";
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("GLYPHANE_LOCKED_FOLDER", folder);
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start("setpriv", dropPrivileges + QStringList{QCoreApplication::applicationFilePath(),
                                                          "--gtest_filter=ExportFile.*"});
        ASSERT_TRUE(run.waitForFinished(120000));
        const QByteArray output = run.readAll();
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    } else {
        QFile::setPermissions(folder, readOnlyFolder);
        writeAsThisUser(folder.toStdString());
        QFile::setPermissions(folder, readOnlyFolder | QFileDevice::WriteOwner);
    }
    EXPECT_EQ(readAll(folder + "/list.html").toStdString(), newBytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"list.html"});
}

// The exported document opened in Chromium: one row per listed font, each sample
// cell's computed font-family naming that font, and the sample's markup parsed.
TEST_F(Export, BrowserReadsOneRowPerFontInThatFont)
{
    writeTemplates(BrowserProbeHead, BrowserProbeFoot);
    QTest::keyClicks(box, "Sample <b>bold</b>");
    const QString target = desktop + "/browser.html";
    exportTo(target);
    ASSERT_EQ(doneSeen, 1);
    expectBrowserRows(target, window->fontList(), 1);
}

// Fonts whose names or files are hostile: markup, quotes, a thousand bytes,
// shell characters, a truncated file, and a file removed after start-up. Runs
// with the hostile fixture (GLYPHANE_HOSTILE=1).
class HostileFonts : public Export {
protected:
    void SetUp() override
    {
        if (qgetenv("GLYPHANE_HOSTILE") != "1")
            GTEST_SKIP() << "runs with the hostile-fonts fixture";
        Export::SetUp();
    }
};

TEST_F(HostileFonts, ListScrollAndExportFinishWithNamesShownAsText)
{
    const auto& fonts = window->fontList();
    auto has = [&](const std::string& n) { return std::find(fonts.begin(), fonts.end(), n) != fonts.end(); };
    for (const std::string& name : std::vector<std::string>{"<script>alert('x')</script>", "He said \"hi\" & <b>bye</b>",
                                   std::string(1000, 'L'), std::string("semi;colon $(touch pwned) `id`"),
                                   std::string("Removed After Start")})
        EXPECT_TRUE(has(name)) << name;

    // The removable font goes away after start-up, as a user might delete it.
    const QString removable = QString::fromLocal8Bit(qgetenv("GLYPHANE_REMOVABLE_FONT"));
    const QByteArray kept = readAll(removable);
    ASSERT_FALSE(kept.isEmpty());
    struct Restore {
        QString path;
        QByteArray bytes;
        ~Restore() { writeFile(path, bytes); }
    } restore{removable, kept};
    ASSERT_TRUE(QFile::remove(removable));

    QTest::keyClicks(box, "Sample <b>bold</b>");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(status->simpleText(), "出力完了");
    std::vector<std::string> names;
    const auto lines = view->lines();
    for (std::size_t i = 0; i < lines.size(); i += 3)
        names.push_back(lines[i].text);
    std::vector<std::string> listed;
    for (const auto& n : fonts)
        if (!isVerticalName(n))
            listed.push_back(n);
    EXPECT_EQ(names, listed);

    view->setFocus();
    view->viewport()->repaint();
    for (std::int64_t before = -1; view->scrollPixels() != before;) {
        before = view->scrollPixels();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
    }

    writeTemplates(BrowserProbeHead, BrowserProbeFoot);
    const QString target = desktop + "/hostile.html";
    exportTo(target);
    ASSERT_EQ(doneSeen, 1);
    expectBrowserRows(target, fonts, 1);
    EXPECT_FALSE(QFile::exists(programDir + "/pwned"));
    EXPECT_FALSE(QFile::exists(home.filePath("pwned")));
}

// Fonts named with characters Windows' Japanese code page lacks or holds only as
// others, between templates saved in that code page and in UTF-8. Runs with the
// wide-names fixture (GLYPHANE_WIDE_NAMES=1).
class WideNames : public Export {
protected:
    void SetUp() override
    {
        if (qgetenv("GLYPHANE_WIDE_NAMES") != "1")
            GTEST_SKIP() << "runs with the wide-names fixture";
        Export::SetUp();
        for (const auto& [name, inCodePage] : names) {
            const auto& fonts = window->fontList();
            ASSERT_NE(std::find(fonts.begin(), fonts.end(), name), fonts.end()) << name;
        }
        box->setText(sample);
    }

    // Each name, and its cell in code page 932: a character the code page lacks,
    // or would give back as another ("〜" as "～", "¥" as "\"), as a reference.
    const std::vector<std::pair<std::string, QByteArray>> names{
        {"Wide 𠮷野家", "Wide &#134071;\x96\xec\x89\xc6"},
        {"Wide 한글", "Wide &#54620;&#44544;"},
        {"Wide 〜¥", "Wide &#12316;&#165;"},
        {"Wide ゴシック", "Wide \x83\x53\x83\x56\x83\x62\x83\x4e"},
    };
    const QString sample = QStringLiteral("漢字 <b>𠮷</b> 😀 ก ～");
    const QByteArray sampleInCodePage = "\x8a\xbf\x8e\x9a <b>&#134071;</b> &#128512; &#3585; \x81\x60";
    // "フォント一覧" and "以上" in code page 932.
    const QByteArray title932 = "\x83\x74\x83\x48\x83\x93\x83\x67\x88\xea\x97\x97";
    const QByteArray end932 = "\x88\xc8\x8f\xe3";
};

TEST_F(WideNames, RowsFollowTheTemplatesEncodingAndLoseNoCharacter)
{
    struct Case {
        const char* name;
        QByteArray head;
        QByteArray foot;
        bool inCodePage;
    };
    const std::vector<Case> cases{
        {"shift-jis", "<html><head><meta charset=\"Shift_JIS\"><title>" + title932 + "</title></head><body>\r\n",
         "<p>" + end932 + "</p></body></html>\r\n", true},
        {"code-page-undeclared", "<title>" + title932 + "</title>\r\n", "</html>\r\n", true},
        {"ascii-declaring-shift-jis",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n", "</html>\r\n", true},
        {"utf-8", "<meta charset=\"UTF-8\"><title>フォント一覧</title>\r\n", "<p>以上</p>\r\n", false},
        {"ascii", "<head>\r\n", "</foot>\r\n", false},
    };
    for (const auto& c : cases) {
        writeTemplates(c.head, c.foot);
        const QString target = desktop + "/" + c.name + ".html";
        exportTo(target);
        ASSERT_EQ(errorSeen, 0) << c.name << ": " << errorText.toStdString();
        const QByteArray document = readAll(target);
        // The dialog would select an earlier file of the last name over the one typed next.
        QFile::remove(target);
        EXPECT_TRUE(document.startsWith(c.head + QByteArray::fromStdString(TableStartLine))) << c.name;
        EXPECT_TRUE(document.endsWith("</TABLE>\r\n" + c.foot)) << c.name;
        const QByteArray sampleCell = c.inCodePage ? sampleInCodePage : sample.toUtf8();
        EXPECT_EQ(static_cast<std::size_t>(document.count("\">" + sampleCell + "</TD></TR>\r\n")), listedCount())
            << c.name;
        EXPECT_EQ(static_cast<std::size_t>(document.count("<TR>")), listedCount()) << c.name;
        for (const auto& [name, inCodePage] : names) {
            const QByteArray cell = c.inCodePage ? inCodePage : QByteArray::fromStdString(name);
            EXPECT_TRUE(document.contains("<TR><TD nowrap>" + cell + "</TD><TD><font style=\"font-size: x-large; "
                                          "font-family:" + cell + "\">"))
                << c.name << ": " << name;
        }
    }
}

// The export between Shift_JIS templates read in Chromium: every name as it was
// written (the references read back as their characters), each sample in its font.
TEST_F(WideNames, BrowserReadsTheShiftJisExportAsWritten)
{
    QByteArray head = BrowserProbeHead;
    head.replace("<meta charset=\"UTF-8\">", "<meta charset=\"Shift_JIS\"><title>" + title932 + "</title>");
    ASSERT_NE(head, BrowserProbeHead);
    writeTemplates(head, BrowserProbeFoot);
    const QString target = desktop + "/shift-jis.html";
    exportTo(target);
    ASSERT_EQ(doneSeen, 1);
    ASSERT_TRUE(readAll(target).contains(sampleInCodePage));
    expectBrowserRows(target, window->fontList(), 1);
}

} // namespace
