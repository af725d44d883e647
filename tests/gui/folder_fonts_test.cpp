// Fonts that are not installed, through the window: a folder opened from the
// 操作 menu through its folder dialog, or dropped on the window, read on its
// own thread and sorted into the list beside the installed fonts, each marked;
// one source shown alone; the folder closed; a font installed from the entry
// menu into a home of the test's own; the export and the PDF listing them.
#include "window_fixture.h"

#include "listing/folder_catalogue.h"
#include "listing/html_document.h"
#include "listing/sample_list.h"
#include "platform/text.h"
#include "support/file_bytes.h"
#include "support/temp_env.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <map>

using namespace glyphane;
using glyphane::platform::toQString;

namespace {

QStringList visibleItems(QMenu* menu)
{
    QStringList items;
    for (QAction* item : menu->actions())
        if (item->isVisible())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return items;
}

const std::string Woff = folderEntryName("Fixture Woff");
const std::string Woff2 = folderEntryName("Fixture Woff2");
const std::string TwiceSans = folderEntryName("a@b");

// A folder of fonts: the web fonts in a subfolder, a second copy of an
// installed family ("a@b"), a file that is no font and a FIFO.
class FolderFonts : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && fonts.isValid());
        env.set("HOME", QFile::encodeName(home.path()));
        env.set("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share"));
        ASSERT_TRUE(QDir().mkpath(fonts.filePath("web")));
        for (const char* name : {"web-sans.woff", "web-sans.woff2"})
            ASSERT_TRUE(QFile::copy(QString(GLYPHANE_WEB_FONTS "/") + name, fonts.filePath("web/") + name));
        ASSERT_TRUE(QFile::copy(GLYPHANE_FIXTURE_FONTS "/fixture-00002.ttf", fonts.filePath("twice.ttf")));
        ASSERT_TRUE(putFileBytes(fonts.filePath("readme.txt"), "not a font"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fonts.filePath("fifo.ttf")).constData(), 0644), 0);
        MainWindowTest::SetUp();
    }

    void list(const QString& sample)
    {
        box->setText(sample);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // 操作 > フォルダのフォントを表示 by its access key, the folder typed into its dialog.
    void openFolderFromMenu(const QString& folder)
    {
        ModalWatcher dialog("FolderDlg", [&](QWidget* w) {
            auto* dlg = static_cast<QFileDialog*>(w);
            typeFileNameAndAccept(dlg, folder);
        });
        auto* menu = window->findChild<QMenu*>("OperationMnu");
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }));
        QTest::keyClick(menu, Qt::Key_F);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.seen == 1; }));
        waitForFolder();
    }

    void waitForFolder() { ASSERT_TRUE(QTest::qWaitFor([&] { return !window->readingFolder(); }, 20000)); }

    std::vector<std::string> listed() const { return window->listedEntries(); }
    std::ptrdiff_t indexOf(const std::string& name) const
    {
        const auto names = listed();
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : it - names.begin();
    }

    void drop(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &dropped);
        waitForFolder();
    }

    // The folder's fonts written by an output command (the HTML export, the
    // PDF) into a file of the home, named in the command's dialog.
    QString writeWithFolder(const char* command, const char* dialogName, const QString& name)
    {
        openFolderFromMenu(fonts.path());
        return writeWith(command, dialogName, name);
    }

    QString writeWith(const char* command, const char* dialogName, const QString& name)
    {
        const QString file = home.filePath(name);
        ModalWatcher dialog(dialogName, [&](QWidget* w) {
            typeFileNameAndAccept(w, file);
        });
        ModalWatcher done("MessageBox", [](QWidget* w) { static_cast<QMessageBox*>(w)->accept(); });
        action(command)->trigger();
        EXPECT_EQ(done.seen, 1);
        return file;
    }

    QTemporaryDir home;
    QTemporaryDir fonts;
    ScopedEnv env;
};

TEST_F(FolderFonts, MenuOpensAFolderWhoseFontsAreSortedInMarkedAndClosedAgain)
{
    list("abc");
    const std::vector<std::string> installedOnly = listed();
    auto* viewMenu = window->findChild<QMenu*>("ViewMnu");
    const QStringList viewItems = visibleItems(viewMenu);

    openFolderFromMenu(fonts.path());
    // The folder's families among the installed ones, a family in both listed
    // once for each, the installed one first; the rest of the list as it was.
    for (const std::string& name : {Woff, Woff2, TwiceSans})
        EXPECT_GE(indexOf(name), 0) << name;
    EXPECT_EQ(indexOf(TwiceSans), indexOf("a@b") + 1);
    std::vector<std::string> rest = listed();
    std::erase_if(rest, [](const std::string& n) { return n == Woff || n == Woff2 || n == TwiceSans; });
    EXPECT_EQ(rest, installedOnly);
    EXPECT_EQ(listed().size(), installedOnly.size() + 3);
    EXPECT_EQ(status->simpleText().toStdString(), folderStatusText({3, 3, 2, 0, 0}));
    // Its name line carries the mark: the view's own line, as drawn.
    EXPECT_EQ(std::string(view->lineText(static_cast<std::size_t>(indexOf(Woff)) * LinesPerEntry)), Woff);

    // One source alone, from 表示.
    EXPECT_EQ(visibleItems(viewMenu).size(), viewItems.size() + 2);
    action("FolderOnlyMnu")->trigger();
    EXPECT_EQ(listed(), (std::vector<std::string>{TwiceSans, Woff, Woff2}));
    action("InstalledOnlyMnu")->trigger();
    EXPECT_FALSE(action("FolderOnlyMnu")->isChecked());
    EXPECT_EQ(listed(), installedOnly);
    action("InstalledOnlyMnu")->trigger();
    EXPECT_EQ(listed().size(), installedOnly.size() + 3);

    // Closed: the list, the catalogue and the menus as they were.
    action("CloseFolderMnu")->trigger();
    EXPECT_EQ(listed(), installedOnly);
    EXPECT_EQ(visibleItems(viewMenu), viewItems);
    EXPECT_FALSE(action("CloseFolderMnu")->isVisible());
}

// The missing-character marks belong to the fonts: with the folder's fonts
// sorted in among the installed ones, each installed entry keeps its own.
TEST_F(FolderFonts, MissingMarksFollowTheFontsAsTheFolderSortsIn)
{
    list("abcあ");
    std::map<std::string, std::string> before;
    std::set<std::string> notes;
    const std::vector<std::string> installed = listed();
    for (std::size_t k = 0; k < installed.size(); ++k) {
        before[installed[k]] = view->lineAnnotation(k * LinesPerEntry);
        notes.insert(before[installed[k]]);
    }
    ASSERT_GE(notes.size(), 2u) << "entries with a mark and without";

    openFolderFromMenu(fonts.path());
    const std::vector<std::string> names = listed();
    ASSERT_EQ(names.size(), before.size() + 3);
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        EXPECT_EQ(view->lineAnnotation(k * LinesPerEntry), window->entries()[k].note) << name;
        if (const auto it = before.find(name); it != before.end())
            EXPECT_EQ(window->entries()[k].note, it->second) << name;
    }
    ASSERT_GE(indexOf(Woff), 0);
    EXPECT_EQ(window->entries()[static_cast<std::size_t>(indexOf(Woff))].note, "（1文字なし）");
}

// Files and folders dropped on the window are read as a folder is; a second
// drop adds to the first; a folder gone before it is read is said in one message.
TEST_F(FolderFonts, DroppedFilesAndFoldersAddTheirFonts)
{
    drop({fonts.filePath("web/web-sans.woff")});
    EXPECT_GE(indexOf(Woff), 0) << "listed at once, the list made for them";
    EXPECT_LT(indexOf(Woff2), 0);
    drop({fonts.filePath("web/web-sans.woff2"), fonts.filePath("readme.txt")});
    EXPECT_GE(indexOf(Woff), 0);
    EXPECT_GE(indexOf(Woff2), 0);

    QString message;
    ModalWatcher box("MessageBox", [&](QWidget* w) {
        message = static_cast<QMessageBox*>(w)->text();
        static_cast<QMessageBox*>(w)->accept();
    });
    drop({fonts.filePath("gone")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.seen == 1; }));
    EXPECT_EQ(message.toStdString(), unreadableFilesMessage({2, 0, 0, 1, 0}));
}

// "インストール" from the entry menu, by its access key: copied into the
// user's fonts folder and listed as installed from then on; over a different
// file of that name only when the user says so.
TEST_F(FolderFonts, EntryMenuInstallsAFontOfTheFolder)
{
    const QString userFonts = home.path() + "/.local/share/fonts";
    ASSERT_TRUE(QDir().mkpath(userFonts));
    ASSERT_TRUE(putFileBytes(userFonts + "/web-sans.woff", "another font of that name"));
    openFolderFromMenu(fonts.path());

    const auto install = [&](QMessageBox::StandardButton answer) {
        const auto entry = static_cast<std::size_t>(indexOf(Woff));
        int asked = 0;
        ModalWatcher replace("ReplaceBox", [&](QWidget* w) {
            ++asked;
            static_cast<QMessageBox*>(w)->done(answer);
        });
        PopupWatcher menu("EntryMenu", [](QWidget* popup) { QTest::keyClick(popup, Qt::Key_I); });
        auto shown = window->entryMenuOf(entry);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(shown->findChild<QAction*>("InstallMnu"));
        shown->exec(view->viewport()->mapToGlobal(QPoint(10, 10)));
        EXPECT_EQ(asked, 1);
    };
    install(QMessageBox::No);
    EXPECT_EQ(fileBytes(userFonts + "/web-sans.woff"), "another font of that name");
    EXPECT_GE(indexOf(Woff), 0);

    install(QMessageBox::Yes);
    EXPECT_EQ(fileBytes(userFonts + "/web-sans.woff"), fileBytes(fonts.filePath("web/web-sans.woff")));
    EXPECT_LT(indexOf(Woff), 0);
    const auto installed = indexOf("Fixture Woff");
    ASSERT_GE(installed, 0) << "listed as installed";
    auto menu = window->entryMenuOf(static_cast<std::size_t>(installed));
    EXPECT_FALSE(menu->findChild<QAction*>("InstallMnu"));
    EXPECT_GE(indexOf(Woff2), 0) << "the folder's other fonts stay as they were";
}

// A font marked while in the folder keeps its mark once installed, under the
// name it is listed by from then on; the folder's other marks stay.
TEST_F(FolderFonts, AMarkStaysOnTheFontOnceInstalled)
{
    list("abc");
    openFolderFromMenu(fonts.path());
    for (const std::string& name : {Woff, Woff2}) {
        view->setFocus();
        view->setCurrentEntryLine(nameLineOf(static_cast<std::size_t>(indexOf(name))));
        QTest::keyClick(view, Qt::Key_Space);
    }
    PopupWatcher menu("EntryMenu", [](QWidget* popup) { QTest::keyClick(popup, Qt::Key_I); });
    auto shown = window->entryMenuOf(static_cast<std::size_t>(indexOf(Woff)));
    ASSERT_TRUE(shown && shown->findChild<QAction*>("InstallMnu"));
    shown->exec(view->viewport()->mapToGlobal(QPoint(10, 10)));
    ASSERT_LT(indexOf(Woff), 0);

    const auto installed = indexOf("Fixture Woff");
    ASSERT_GE(installed, 0);
    EXPECT_TRUE(view->entryMarked(static_cast<std::size_t>(installed)));
    EXPECT_EQ(view->markedCount(), 2u);
    action("MarkedOnlyMnu")->trigger();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Fixture Woff", Woff2}));
}

// The export and the PDF list the folder's fonts as the window does, marked.
class FolderExport : public FolderFonts {
protected:
    void SetUp() override
    {
        FolderFonts::SetUp();
        // The templates beside the program, as the export reads them.
        for (const char* name : {"defhead", "deffoot"}) {
            ASSERT_TRUE(putFileBytes(QCoreApplication::applicationDirPath() + "/" + name,
                                     name == std::string("defhead") ? "<head>\n" : "</foot>"));
        }
    }
    void TearDown() override
    {
        for (const char* name : {"defhead", "deffoot"})
            QFile::remove(QCoreApplication::applicationDirPath() + "/" + name);
    }
};

TEST_F(FolderExport, HtmlListsTheFoldersFonts)
{
    const QString file = writeWithFolder("SaveAsMnu", "SaveDlg", "list.html");
    const QString html = QString::fromUtf8(fileBytes(file));
    for (const std::string& name : {Woff, Woff2, TwiceSans, std::string("a@b")})
        EXPECT_TRUE(html.contains(toQString(name))) << name;
}

// The shortlist handed over with a folder open: the marked fonts of both
// sources, a folder's under its own name, and with a source chosen, only its own.
TEST_F(FolderExport, HtmlListsTheMarkedFontsOfTheChosenSource)
{
    list(QStringLiteral("abc"));
    openFolderFromMenu(fonts.path());
    const std::vector<std::string> marked{"a@b", Woff};
    for (const std::string& name : marked) {
        ASSERT_GE(indexOf(name), 0) << name;
        view->setFocus();
        view->setCurrentEntryLine(nameLineOf(static_cast<std::size_t>(indexOf(name))));
        QTest::keyClick(view, Qt::Key_Space);
    }
    const auto table = [](const std::vector<std::string>& names) {
        QByteArray rows = "<head>\r\n<TABLE WIDTH=95% BORDER=1 CELLPADDING=5>\r\n";
        for (const std::string& name : names)
            rows += QByteArray::fromStdString(rowLine(name, "abc")) + "\r\n";
        return rows + "</TABLE>\r\n</foot>\r\n";
    };
    action("MarkedOnlyMnu")->trigger();
    EXPECT_EQ(fileBytes(writeWith("SaveAsMnu", "SaveDlg", "shortlist.html")), table(marked));
    action("FolderOnlyMnu")->trigger();
    EXPECT_EQ(fileBytes(writeWith("SaveAsMnu", "SaveDlg", "folder.html")), table({Woff}));
}

} // namespace

class FolderPdf : public FolderFonts {};

TEST_F(FolderPdf, ThePdfListsTheFoldersFonts)
{
    const QString file = writeWithFolder("PdfMnu", "PdfDlg", "list.pdf");
    ASSERT_TRUE(QFile::exists(file));
    QProcess text;
    text.start("pdftotext", {"-enc", "UTF-8", file, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    for (const std::string& name : {Woff, Woff2, TwiceSans})
        EXPECT_TRUE(pages.contains(toQString(name))) << name << "\n" << pages.toStdString();
}
