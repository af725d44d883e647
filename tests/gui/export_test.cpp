// The HTML export and the fonts-folder command driven through the window on the
// offscreen platform: the save dialog answered as a user would, the messages
// read and closed, the file checked. The test binary's folder is the program
// folder, so the templates are written beside it.
#include "window_fixture.h"

#include "listing/catalogue.h"
#include "listing/html_document.h"
#include "listing/sample_text.h"
#include "platform/text.h"
#include "support/temp_env.h"

#include <QDir>
#include <QWindow>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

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
        QFile::remove(programDir + "/defhead");
        QFile::remove(programDir + "/deffoot");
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
            // Typed into the name field, as a user would, then Save.
            dlg->findChild<QLineEdit*>("fileNameEdit")->setText(target);
            static_cast<QDialog*>(dlg)->accept(); // QFileDialog::accept, as the Save button does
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

TEST_F(Export, MissingTemplateStopsTheExportAndKeepsTheEarlierFile)
{
    for (const char* name : {"defhead", "deffoot"}) {
        writeTemplates("<head>\n", "</foot>");
        QFile::remove(programDir + "/" + name);
        writeFile(desktop + "/kept.html", "earlier");
        exportTo(desktop + "/kept.html");
        EXPECT_EQ(errorSeen, 1) << name;
        EXPECT_EQ(errorText, QString("ファイル %1 は開けません.").arg(name));
        EXPECT_EQ(doneSeen, 0) << name;
        EXPECT_EQ(readAll(desktop + "/kept.html"), "earlier") << name;
        EXPECT_EQ(QDir::currentPath(), programDir);
    }
}

TEST_F(Export, FolderGoneBeforeTheWriteIsReportedWithTheFullPath)
{
    const QString folder = desktop + "/gone";
    QDir().mkpath(folder);
    const QString target = folder + "/x.html";
    exportTo(target, [&] { QDir(folder).removeRecursively(); });
    EXPECT_EQ(errorSeen, 1);
    EXPECT_EQ(errorText, "ファイル " + target + " を作成できません.");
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

// CSS string escapes undone, so a computed family can be compared with a name.
QString unquoteCss(QString family)
{
    if (family.size() >= 2 && (family.front() == '"' || family.front() == '\'') && family.back() == family.front()) {
        family = family.mid(1, family.size() - 2);
        family.replace(QRegularExpression(R"(\\(.))"), "\\1");
    }
    return family;
}

// The exported document opened in Chromium: one row per listed font, each sample
// cell's computed font-family naming that font, and the sample's markup parsed.
TEST_F(Export, BrowserReadsOneRowPerFontInThatFont)
{
    const QString chromium = "/usr/bin/chromium";
    ASSERT_TRUE(QFile::exists(chromium)) << "the set-up installs Debian's chromium";
    writeTemplates(
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><script>\n"
        "document.addEventListener('DOMContentLoaded', () => {\n"
        "  const rows = [...document.querySelectorAll('table tr')].map(tr => {\n"
        "    const cells = tr.querySelectorAll('td');\n"
        "    const font = cells[1].querySelector('font');\n"
        "    return {name: cells[0].textContent, family: font ? getComputedStyle(font).fontFamily : null,\n"
        "            bold: cells[1].querySelectorAll('b').length};\n"
        "  });\n"
        "  const pre = document.createElement('pre');\n"
        "  pre.id = 'result';\n"
        "  pre.textContent = encodeURIComponent(JSON.stringify(rows));\n"
        "  document.body.appendChild(pre);\n"
        "});\n"
        "</script></head><body>\n",
        "</body></html>\n");
    QTest::keyClicks(box, "Sample <b>bold</b>");
    const QString target = desktop + "/browser.html";
    exportTo(target);
    ASSERT_EQ(doneSeen, 1);

    QTemporaryDir profile;
    QProcess browser;
    browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                             "--disable-background-networking", "--disable-component-update", "--disable-sync",
                             "--user-data-dir=" + profile.path(), "--dump-dom",
                             QUrl::fromLocalFile(target).toString()});
    ASSERT_TRUE(browser.waitForFinished(60000)) << "chromium did not finish";
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    const auto match = QRegularExpression(R"(<pre id="result">([^<]*)</pre>)").match(dom);
    ASSERT_TRUE(match.hasMatch()) << browser.readAllStandardError().toStdString();
    const QJsonArray rows =
        QJsonDocument::fromJson(QUrl::fromPercentEncoding(match.captured(1).toUtf8()).toUtf8()).array();

    std::vector<std::string> listed;
    for (const auto& name : window->fontList())
        if (!isVerticalName(name))
            listed.push_back(name);
    ASSERT_EQ(static_cast<std::size_t>(rows.size()), listed.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const auto& name = listed[static_cast<std::size_t>(i)];
        EXPECT_EQ(toStdString(row["name"].toString()), name);
        EXPECT_EQ(toStdString(unquoteCss(row["family"].toString())), name);
        EXPECT_EQ(row["bold"].toInt(), 1) << name;
    }
}

} // namespace
