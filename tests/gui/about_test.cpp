// The about box, opened from the menu on the offscreen platform.
#include "window_fixture.h"

#include "forms/about/about.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QPushButton>

#include <cstdlib>

namespace {

// Each test triggers the menu action through openAbout, which hands the live dialog to a callback
// for inspection. That callback also has to end the dialog, by a key, a click, accept() or
// close(), because the code after openAbout already reads how it ended. Result codes, sightings
// and destructions add up in the fixture's members, so a test that opens the box several times
// checks running totals rather than values per opening.
class About : public MainWindowTest {
protected:
    // Opens the about box from the menu; `act` runs on it while it is shown.
    void openAbout(const std::function<void(TAboutBox*)>& act)
    {
        // Set up before the action is triggered, since the dialog is handled while trigger() is
        // still running. The cast below relies on the object name alone to identify the type.
        ModalWatcher watcher("AboutBox", [&](QWidget* w) {
            auto* box = static_cast<TAboutBox*>(w);
            QObject::connect(box, &QDialog::finished, box, [this](int r) { results.push_back(r); });
            // The window is the context here, so the connection does not depend on the object that
            // is being destroyed.
            QObject::connect(box, &QObject::destroyed, window.get(), [this] { ++destroyed; });
            act(box);
        });
        action("AboutMnu")->trigger();
        // Added rather than assigned: two openings give 2, and an opening that showed no box
        // leaves the total behind.
        seen += watcher.seen;
    }

    // The name must belong to a QLabel somewhere below the box, as the pointer found is used
    // directly.
    static QString label(QWidget* box, const char* name) { return box->findChild<QLabel*>(name)->text(); }

    std::vector<int> results;
    int seen = 0;
    int destroyed = 0;
};

TEST_F(About, NotCreatedUntilAskedFor)
{
    // `box` is the fixture's own widget here, not an about box.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(window->findChildren<TAboutBox*>().isEmpty());
}

TEST_F(About, ShowsItsTextsAndEnterPressesOk)
{
    openAbout([&](TAboutBox* about) {
        EXPECT_EQ(about->parent(), window.get());
        EXPECT_TRUE(about->isModal());
        EXPECT_EQ(about->windowTitle(), "バージョン情報");
        EXPECT_EQ(label(about, "ProductName"), "Glyphane");
        EXPECT_EQ(label(about, "Version"), "Version 1.1");
        EXPECT_FALSE(label(about, "Copyright").isEmpty());
        EXPECT_FALSE(label(about, "Copyright").contains('\n'));
        EXPECT_EQ(label(about, "Comments"), "本ソフトはフリーウェアです");
        EXPECT_FALSE(about->findChild<QLabel*>("ProgramIcon")->pixmap().isNull());
        EXPECT_TRUE(about->findChild<QPushButton*>("OKButton")->isDefault());

        // QDialog by itself rejects on Esc, so the box has to hold that key back to stay visible.
        QTest::keyClick(about, Qt::Key_Escape);
        EXPECT_TRUE(about->isVisible()) << "Esc must not close the about box";
        QTest::keyClick(about, Qt::Key_Return);
    });
    EXPECT_EQ(seen, 1);
    // Exactly one code: had Esc also finished the dialog, a Rejected would stand in the list too.
    EXPECT_EQ(results, std::vector<int>{QDialog::Accepted});
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(window->findChildren<TAboutBox*>().isEmpty());
}

TEST_F(About, EachOpeningBuildsANewDialogWithTheSameTexts)
{
    std::vector<QStringList> texts;
    auto record = [&](TAboutBox* about) {
        texts.push_back({label(about, "ProductName"), label(about, "Version"), label(about, "Copyright"),
                         label(about, "Comments")});
        about->findChild<QPushButton*>("OKButton")->click();
    };
    openAbout(record);
    EXPECT_EQ(destroyed, 1) << "the first dialog is gone before the second opens";
    openAbout(record);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(destroyed, 2);
    // Stops the test before the indexing below if an opening recorded nothing.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], texts[1]);
}

// Each label at its designed place, as wide as its text at the form's font and
// inside the panel, so that every line shows whole; the box centred on the
// screen, not on the main window.
TEST_F(About, LabelsShowTheirWholeTextAndTheBoxIsCentredOnTheScreen)
{
    openAbout([&](TAboutBox* about) {
        auto* panel = about->findChild<QFrame*>("Panel1");
        ASSERT_TRUE(panel);
        const std::vector<std::pair<const char*, QPoint>> labels{
            {"ProductName", {88, 16}}, {"Version", {88, 40}}, {"Copyright", {88, 64}}, {"Comments", {88, 88}}};
        for (const auto& [name, place] : labels) {
            auto* label = about->findChild<QLabel*>(name);
            ASSERT_TRUE(label) << name;
            // pos() is relative to the parent, so this makes the places below panel coordinates.
            EXPECT_EQ(label->parentWidget(), panel) << name;
            EXPECT_EQ(label->pos(), place) << name;
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_GE(label->contentsRect().width(), textWidth) << name;
            EXPECT_TRUE(panel->contentsRect().contains(label->geometry())) << name << " is cut by the panel";
            EXPECT_GE(label->height(), label->fontMetrics().height()) << name;
        }
        EXPECT_EQ(about->font().pixelSize(), 12);
        EXPECT_EQ(about->findChild<QLabel*>("Copyright")->font(), about->font());

        const QRect screen = about->screen()->availableGeometry();
        // Leaves room for integer rounding of the centres: one pixel off along one axis passes,
        // one pixel off along both gives 2 and fails.
        EXPECT_LE((about->frameGeometry().center() - screen.center()).manhattanLength(), 1)
            << "about box at " << about->frameGeometry().x() << "," << about->frameGeometry().y();
        EXPECT_EQ(about->size(), QSize(298, 177));
        about->accept();
    });
    EXPECT_EQ(seen, 1);
}

// With the form's font the box has its designed size; with a wider font (a
// fallback wider than the designed face) the panel and the box widen so that
// every line shows whole inside the panel, with the designed margins, and the
// OK button stays centred.
TEST_F(About, LongLinesWidenThePanelAndTheBox)
{
    const QFont original = QApplication::font();
    // The application font is shared by the whole process; the destructor puts it back even when
    // an assertion leaves the test early.
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{original};
    struct Case {
        const char* what;
        qreal spacing; // percent
    };
    for (const Case c : {Case{"the form's font", 100}, Case{"a font half as wide again", 150},
                         Case{"a font twice as wide", 200}}) {
        SCOPED_TRACE(c.what);
        QFont font = original;
        // Percentage spacing scales each character's advance: a text 100 pixels wide at 100 takes
        // about 150 at 150.
        font.setLetterSpacing(QFont::PercentageSpacing, c.spacing);
        // Has to come before the opening, because the dialog is built anew then and takes its font
        // at that time.
        QApplication::setFont(font);
        openAbout([&](TAboutBox* about) {
            auto* panel = about->findChild<QFrame*>("Panel1");
            auto* ok = about->findChild<QPushButton*>("OKButton");
            ASSERT_TRUE(panel && ok);
            for (const char* name : {"ProductName", "Version", "Copyright", "Comments"}) {
                auto* label = about->findChild<QLabel*>(name);
                EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
                EXPECT_TRUE(panel->contentsRect().contains(label->geometry())) << name << " is cut by the panel";
            }
            EXPECT_EQ(panel->pos(), QPoint(8, 8));
            // QRect::right() is the last column inside the rectangle, hence the 1 taken off the
            // width: in a box 298 wide, the panel may reach column 289 at most, as 297 - 289 = 8.
            EXPECT_GE(about->width() - 1 - panel->geometry().right(), 8) << "the panel's right margin";
            EXPECT_LE(std::abs(ok->geometry().center().x() - about->rect().center().x()), 1) << "OK centred";
            EXPECT_EQ(about->minimumSize(), about->maximumSize()) << "a fixed size";
            if (c.spacing == 100)
                EXPECT_EQ(about->size(), QSize(298, 177));
            else
                EXPECT_GT(about->width(), 298);
            // Wider text stretches the box sideways only.
            EXPECT_EQ(about->height(), 177);
            about->accept();
        });
    }
    EXPECT_EQ(seen, 3);
}

TEST_F(About, CloseBoxEndsIt)
{
    openAbout([](TAboutBox* about) { about->close(); });
    EXPECT_EQ(seen, 1);
    // Closing the window ends the dialog as a rejection, although Esc does not end it at all.
    EXPECT_EQ(results, std::vector<int>{QDialog::Rejected});
    EXPECT_EQ(destroyed, 1);
}

} // namespace
