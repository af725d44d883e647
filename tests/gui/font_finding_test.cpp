// Finding a font through the window, on the fixture fonts (Latin-only fixtures,
// IPA Gothic for Japanese): the missing-character marks, the coverage and name
// filters, the sample size, the paging keys of the sample box, and each entry's
// tooltip and menu, also for a font whose file is no font file any more.
#include "window_fixture.h"

#include "listing/catalogue.h"
#include "listing/sample_list.h"
#include "platform/font_families.h"
#include "platform/font_finder.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <future>

using namespace glyphane;
using glyphane::platform::toQString;
using glyphane::platform::toStdString;

namespace {

// Types text a key at a time, as an input method hands over characters that
// have no key of their own; QTest's key names cover ASCII only.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

class FontFinding : public MainWindowTest {
protected:
    void list(const QString& sample)
    {
        box->selectAll();
        typeText(box, sample);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Every entry the list shows with no filter.
    std::vector<std::string> allEntries() const
    {
        std::vector<std::string> names;
        for (const auto& name : window->fontList())
            if (!isVerticalName(name))
                names.push_back(name);
        return names;
    }

    std::size_t entryIndex(const std::string& name) const
    {
        const auto& listed = window->listedEntries();
        return static_cast<std::size_t>(std::find(listed.begin(), listed.end(), name) - listed.begin());
    }

    // A point on the line, in the view's viewport, after scrolling it into view.
    QPoint pointOnLine(std::size_t line)
    {
        view->scrollToLine(line);
        QApplication::processEvents();
        return view->positionRect({line, 0}).center() + QPoint(2, 0);
    }

    QWidget* findBar() { return window->findChild<QWidget*>("FindBar"); }
    QLineEdit* findBox() { return window->findChild<QLineEdit*>("FindEbx"); }
};

TEST_F(FontFinding, NameLinesMarkWhatTheFontLacksWithoutChangingTheLines)
{
    list("Aあア漢 \t");
    const auto& listed = window->listedEntries();
    ASSERT_EQ(listed, allEntries());
    // Fixture Sans has only ASCII: three of the four counted characters are missing
    // (space and tab do not count); IPA Gothic has them all; Default is no font.
    const std::size_t fixture = entryIndex("Fixture Sans");
    const std::size_t gothic = entryIndex("IPAGothic");
    const std::size_t fallback = entryIndex(DefaultFaceName);
    ASSERT_LT(fixture, listed.size());
    ASSERT_LT(gothic, listed.size());
    EXPECT_EQ(view->lineAnnotation(fixture * LinesPerEntry), "（3文字なし）");
    EXPECT_EQ(view->lineAnnotation(gothic * LinesPerEntry), "");
    EXPECT_EQ(view->lineAnnotation(fallback * LinesPerEntry), "");
    EXPECT_EQ(view->lineAnnotation(fixture * LinesPerEntry + 1), "") << "only name lines are marked";
    // The mark is not text of the line: lines, copies and plain text are as before.
    EXPECT_EQ(view->lines()[fixture * LinesPerEntry].text, "Fixture Sans");
    EXPECT_FALSE(view->toPlainText().contains("文字なし"));
    EXPECT_EQ(status->simpleText(), "出力完了");

    // A sample every font has gives no marks at all.
    list("ABC");
    for (std::size_t k = 0; k < window->listedEntries().size(); ++k)
        EXPECT_EQ(view->lineAnnotation(k * LinesPerEntry), "") << window->listedEntries()[k];
}

TEST_F(FontFinding, CoverageFilterListsOnlyFontsThatHaveEveryCharacter)
{
    action("CoveredOnlyMnu")->trigger();
    ASSERT_TRUE(action("CoveredOnlyMnu")->isChecked());
    QSignalSpy messages(status, &platform::StatusLine::simpleTextChanged);
    list("あ漢");
    const auto& listed = window->listedEntries();
    EXPECT_NE(std::find(listed.begin(), listed.end(), DefaultFaceName), listed.end()) << "Default always stays";
    EXPECT_NE(std::find(listed.begin(), listed.end(), "IPAGothic"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "Fixture Sans"), listed.end());
    EXPECT_EQ(view->lines().size(), listed.size() * LinesPerEntry);
    // Progress still counts the whole catalogue; the end says how many are shown.
    const std::size_t count = window->fontList().count();
    ASSERT_EQ(static_cast<std::size_t>(messages.size()), count + 1);
    EXPECT_EQ(messages.first()[0].toString().toStdString(), "フォント出力中 0/" + std::to_string(count));
    EXPECT_EQ(status->simpleText().toStdString(),
              "出力完了 " + std::to_string(listed.size()) + "/" + std::to_string(allEntries().size()));

    // Turned off, the list follows at once and is whole again, with its
    // completion alone: a list made again has no run's progress to show.
    messages.clear();
    action("CoveredOnlyMnu")->trigger();
    EXPECT_EQ(window->listedEntries(), allEntries());
    EXPECT_EQ(status->simpleText(), "出力完了");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first()[0].toString(), "出力完了");
}

TEST_F(FontFinding, NameFilterFollowsEachKeystrokeAndEscapeLiftsIt)
{
    EXPECT_FALSE(findBar()->isVisible()) << "hidden at start";
    list("abc");
    QTest::keyClick(box, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(findBar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), findBox());

    // Case, full-width forms and kana type are ignored, and every name of a font
    // counts: IPA Gothic is "IPAゴシック" in Japanese.
    struct Case { const char* query; const char* found; const char* notFound; };
    const Case cases[] = {
        {"fixture", "Fixture Sans", "IPAGothic"},
        {"ＦＩＸＴＵＲＥ", "Fixture Sans", "IPAGothic"},
        {"ごしっく", "IPAGothic", "Fixture Sans"},
        {"gothic", "IPAGothic", "Fixture Sans"},
        {"default", DefaultFaceName.c_str(), "Fixture Sans"},
    };
    for (const auto& c : cases) {
        findBox()->clear();
        typeText(findBox(), QString::fromUtf8(c.query));
        const auto& listed = window->listedEntries();
        EXPECT_NE(std::find(listed.begin(), listed.end(), c.found), listed.end()) << c.query;
        EXPECT_EQ(std::find(listed.begin(), listed.end(), c.notFound), listed.end()) << c.query;
        EXPECT_EQ(view->lines().size(), listed.size() * LinesPerEntry) << c.query;
        EXPECT_EQ(window->sampleText(), "abc");
    }
    // Each keystroke narrows the list further.
    findBox()->clear();
    QTest::keyClicks(findBox(), "f");
    const std::size_t afterOne = window->listedEntries().size();
    QTest::keyClicks(findBox(), "ixq");
    EXPECT_LT(window->listedEntries().size(), afterOne);
    EXPECT_TRUE(window->listedEntries().empty());

    QTest::keyClick(findBox(), Qt::Key_Escape);
    EXPECT_FALSE(findBar()->isVisible());
    EXPECT_EQ(window->listedEntries(), allEntries());
    EXPECT_EQ(status->simpleText(), "出力完了");
}

TEST_F(FontFinding, SizeKeysChangeSampleLinesOnlyAndKeepTheTopEntry)
{
    list("abc");
    view->scrollToLine(LinesPerEntry);
    QApplication::processEvents();
    ASSERT_EQ(view->firstVisibleLine(), static_cast<int>(LinesPerEntry));

    auto sizes = [&] {
        std::vector<int> names, samples;
        const auto lines = view->lines();
        for (std::size_t i = 0; i < lines.size(); i += LinesPerEntry) {
            names.push_back(lines[i].pointSize);
            samples.push_back(lines[i + 1].pointSize);
        }
        std::sort(names.begin(), names.end());
        std::sort(samples.begin(), samples.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
        return std::pair{names, samples};
    };
    struct Step { Qt::Key key; int sample; };
    const Step steps[] = {{Qt::Key_Plus, 24}, {Qt::Key_Plus, 28}, {Qt::Key_Minus, 24},
                          {Qt::Key_Minus, 22}, {Qt::Key_Minus, 20}, {Qt::Key_0, 22}};
    for (const auto& step : steps) {
        QTest::keyClick(box, step.key, Qt::ControlModifier);
        const auto [names, samples] = sizes();
        EXPECT_EQ(names, std::vector<int>{10}) << "name lines stay as they are";
        EXPECT_EQ(samples, std::vector<int>{step.sample});
        EXPECT_EQ(view->firstVisibleLine(), static_cast<int>(LinesPerEntry)) << "the top entry stays on top";
    }
    // Ctrl with the wheel over the view, a notch at a time.
    QWheelEvent wheel(QPointF(20, 20), view->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(window->sampleSizeStep(), 14);
    EXPECT_EQ(view->firstVisibleLine(), static_cast<int>(LinesPerEntry)) << "Ctrl+wheel does not scroll";
    // Within bounds, whatever is pressed.
    for (int i = 0; i < 30; ++i)
        action("SmallerMnu")->trigger();
    EXPECT_EQ(window->sampleSizeStep(), MinSampleSizeStep);
    for (int i = 0; i < 30; ++i)
        action("LargerMnu")->trigger();
    EXPECT_EQ(window->sampleSizeStep(), MaxSampleSizeStep);
}

TEST_F(FontFinding, PagingKeysInTheSampleBoxScrollTheList)
{
    list("abc");
    ASSERT_EQ(view->firstVisibleLine(), 0);
    QTest::keyClick(box, Qt::Key_PageDown);
    EXPECT_GT(view->firstVisibleLine(), 0);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    const int end = view->firstVisibleLine();
    EXPECT_GT(end, 0);
    QTest::keyClick(box, Qt::Key_PageUp);
    EXPECT_LT(view->firstVisibleLine(), end);
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->firstVisibleLine(), 0);
    EXPECT_EQ(QApplication::focusWidget(), box) << "the focus stays in the box";
    EXPECT_EQ(box->text(), "abc");
}

TEST_F(FontFinding, NameLineTooltipAndEntryMenu)
{
    list("abc");
    const std::size_t gothic = entryIndex("IPAGothic");
    ASSERT_LT(gothic, window->listedEntries().size());
    const QString tip = window->entryToolTip(pointOnLine(gothic * LinesPerEntry));
    EXPECT_TRUE(tip.contains("IPAゴシック")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("ipag")) << "the file: " << tip.toStdString();
    EXPECT_TRUE(tip.contains("かな")) << tip.toStdString();
    EXPECT_TRUE(window->entryToolTip(pointOnLine(gothic * LinesPerEntry + 1)).isEmpty()) << "sample lines have none";
    EXPECT_TRUE(window->entryToolTip(pointOnLine(entryIndex(DefaultFaceName) * LinesPerEntry)).isEmpty());

    // The menu of an entry, from any of its lines.
    auto menu = window->entryMenu(pointOnLine(gothic * LinesPerEntry + 1));
    ASSERT_TRUE(menu);
    auto* copyName = menu->findChild<QAction*>("CopyNameMnu");
    auto* openFolder = menu->findChild<QAction*>("OpenFolderMnu");
    ASSERT_TRUE(copyName && openFolder);
    EXPECT_EQ(copyName->text(), "フォント名をコピー(&C)");
    EXPECT_EQ(openFolder->text(), "フォントのフォルダを開く(&F)");
    EXPECT_TRUE(openFolder->isEnabled());
    copyName->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "IPAGothic");

    auto defaultMenu = window->entryMenu(pointOnLine(entryIndex(DefaultFaceName) * LinesPerEntry));
    ASSERT_TRUE(defaultMenu);
    EXPECT_FALSE(defaultMenu->findChild<QAction*>("OpenFolderMnu")->isEnabled()) << "Default has no file";
}

// A listed font's file replaced, after the list was made, by something that is no
// font file: the tooltip answers at once with what it knows without the file
// (names, the file, coverage from fontconfig's cache). Asked on a worker thread,
// so that a read that blocks fails the test instead of hanging it.
TEST(FontDetailsOfReplacedFiles, AnswerAtOnceWithWhatIsKnown)
{
    using namespace std::chrono_literals;
    std::vector<platform::FontFamily> families = platform::installedFontFamilies();
    const auto listed = std::find_if(families.begin(), families.end(),
                                     [](const platform::FontFamily& f) { return f.name == "Fixture Sans"; });
    ASSERT_NE(listed, families.end());
    QTemporaryDir dir;
    const std::string pristine = dir.filePath("pristine.ttf").toStdString();
    const std::string copy = dir.filePath("fixture.ttf").toStdString();
    std::filesystem::copy_file(listed->file, pristine);
    listed->file = copy;
    listed->faceIndex = 0;

    struct Case {
        const char* what;
        std::function<bool()> replace; // puts it in the copy's place
    };
    const std::vector<Case> cases{
        {"the font itself", [] { return true; }},
        {"a FIFO with no writer", [&] { return std::filesystem::remove(copy) && ::mkfifo(copy.c_str(), 0600) == 0; }},
        {"a directory", [&] { return std::filesystem::remove(copy) && std::filesystem::create_directory(copy); }},
        {"a link to /dev/zero", [&] {
             std::filesystem::remove(copy);
             std::filesystem::create_symlink("/dev/zero", copy);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(copy);
        std::filesystem::copy_file(pristine, copy);
        ASSERT_TRUE(c.replace());
        platform::FontFinder finder(families); // details are kept once read: a new finder reads anew
        auto tip = std::async(std::launch::async, [&finder] { return finder.detailsText("Fixture Sans"); });
        if (tip.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "the details did not come within 10 s";
            // Let a reader stuck on the FIFO go, so the test ends.
            const int writer = ::open(copy.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            tip.wait();
            continue;
        }
        const std::string text = tip.get();
        EXPECT_NE(text.find("Fixture Sans"), std::string::npos) << text;
        // A link names the file it leads to.
        const bool link = std::string_view(c.what) == "a link to /dev/zero";
        EXPECT_NE(text.find(link ? std::string("/dev/zero") : copy), std::string::npos) << "the file: " << text;
        EXPECT_NE(text.find("かな: 0 / "), std::string::npos) << "coverage from fontconfig's cache: " << text;
        const bool intact = std::string_view(c.what) == "the font itself";
        EXPECT_EQ(text.find("スタイル: Regular") != std::string::npos, intact) << "the name table, from the file: " << text;
    }
}

// A font listed under a link, as Debian lists IPAex Mincho and Takao PGothic
// (/usr/share/fonts/truetype/fonts-japanese-mincho.ttf, through
// /etc/alternatives), or named with "/" where the system's separator is "\\":
// the details name the file itself, as the system writes it.
TEST(FontDetailsOfLinkedFiles, NameTheFileItself)
{
    std::vector<platform::FontFamily> families = platform::installedFontFamilies();
    const auto listed = std::find_if(families.begin(), families.end(),
                                     [](const platform::FontFamily& f) { return f.name == "Fixture Sans"; });
    ASSERT_NE(listed, families.end());
    const std::string original = listed->file;
    const std::string shown = toStdString(QDir::toNativeSeparators(QFileInfo(toQString(original)).canonicalFilePath()));
    QTemporaryDir dir;
    const std::string alias = dir.filePath("truetype/fonts-japanese-mincho.ttf").toStdString();
    const std::string alternative = dir.filePath("alternatives/fonts-japanese-mincho.ttf").toStdString();
    std::filesystem::create_directories(dir.filePath("truetype").toStdString());
    std::filesystem::create_directories(dir.filePath("alternatives").toStdString());

    struct Case {
        const char* what;
        std::function<std::string(std::error_code&)> file; // the name the family is listed under
    };
    const std::vector<Case> cases{
        {"the file itself", [&](std::error_code&) { return original; }},
        {"written with /", [&](std::error_code&) { return toStdString(QDir::fromNativeSeparators(toQString(original))); }},
        {"a link", [&](std::error_code& error) {
             std::filesystem::create_symlink(original, alias, error);
             return alias;
         }},
        {"a link to a link in another folder", [&](std::error_code& error) {
             std::filesystem::remove(alias);
             std::filesystem::create_symlink(original, alternative, error);
             if (!error)
                 std::filesystem::create_symlink(alternative, alias, error);
             return alias;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        listed->file = c.file(error);
        if (error) {
            std::cout << "[ SKIPPED  ] " << c.what << ": no links here (" << error.message() << ")\n";
            continue;
        }
        platform::FontFinder finder(families);
        const std::string text = finder.detailsText("Fixture Sans");
        EXPECT_NE(text.find("ファイル: " + shown + "\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("fonts-japanese-mincho"), std::string::npos) << text;
    }
}

} // namespace
