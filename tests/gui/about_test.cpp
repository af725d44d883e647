// The about box, opened from the menu on the offscreen platform.
#include "window_fixture.h"

#include "forms/about/about.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QPushButton>

namespace {

class About : public MainWindowTest {
protected:
    // Opens the about box from the menu; `act` runs on it while it is shown.
    void openAbout(const std::function<void(TAboutBox*)>& act)
    {
        // The watcher has to be in place before the action is triggered, and `act` has to end the
        // dialog itself: the tests read the results as soon as openAbout returns.
        ModalWatcher watcher("AboutBox", [&](QWidget* w) {
            auto* box = static_cast<TAboutBox*>(w);
            // Both signals are connected before `act` runs, because `act` closes the box and a
            // later connection would miss the result.
            QObject::connect(box, &QDialog::finished, box, [this](int r) { results.push_back(r); });
            QObject::connect(box, &QObject::destroyed, window.get(), [this] { ++destroyed; });
            act(box);
        });
        action("AboutMnu")->trigger();
        seen += watcher.seen;
    }

    // findChild gives null for an unknown name, so `name` must be that of a label the box has.
    static QString label(QWidget* box, const char* name) { return box->findChild<QLabel*>(name)->text(); }

    // These add up over all openings within one test; googletest builds a new fixture for each
    // test, so they start empty and at zero.
    std::vector<int> results;
    int seen = 0;
    int destroyed = 0;
};

TEST_F(About, NotCreatedUntilAskedFor)
{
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

        // QDialog rejects on Esc by default, so the box must hold that key back. If it did not,
        // the first result would be Rejected and the Return would come too late.
        QTest::keyClick(about, Qt::Key_Escape);
        EXPECT_TRUE(about->isVisible()) << "Esc must not close the about box";
        QTest::keyClick(about, Qt::Key_Return);
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(results, std::vector<int>{QDialog::Accepted});
    EXPECT_EQ(destroyed, 1);
    // The box is a child of the window, which would keep a merely hidden dialog alive; an empty
    // list shows it was deleted.
    EXPECT_TRUE(window->findChildren<TAboutBox*>().isEmpty());
}

TEST_F(About, EachOpeningBuildsANewDialogWithTheSameTexts)
{
    std::vector<QStringList> texts;
    auto record = [&](TAboutBox* about) {
        // The texts are copied while the dialog is open, as both dialogs are gone by the time they
        // are compared.
        texts.push_back({label(about, "ProductName"), label(about, "Version"), label(about, "Copyright"),
                         label(about, "Comments")});
        about->findChild<QPushButton*>("OKButton")->click();
    };
    openAbout(record);
    EXPECT_EQ(destroyed, 1) << "the first dialog is gone before the second opens";
    openAbout(record);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(destroyed, 2);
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
        // Positions are relative to the parent, hence the check that it is the panel. The rows are
        // 24 pixels apart, from 16 to 88.
        const std::vector<std::pair<const char*, QPoint>> labels{
            {"ProductName", {88, 16}}, {"Version", {88, 40}}, {"Copyright", {88, 64}}, {"Comments", {88, 88}}};
        for (const auto& [name, place] : labels) {
            auto* label = about->findChild<QLabel*>(name);
            ASSERT_TRUE(label) << name;
            EXPECT_EQ(label->parentWidget(), panel) << name;
            EXPECT_EQ(label->pos(), place) << name;
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            // Measured on the contents rectangle, since a frame or margin would take room from the
            // text.
            EXPECT_GE(label->contentsRect().width(), textWidth) << name;
            EXPECT_TRUE(panel->contentsRect().contains(label->geometry())) << name << " is cut by the panel";
            EXPECT_GE(label->height(), label->fontMetrics().height()) << name;
        }
        // pixelSize() is -1 for a font sized in points, so this also requires a size set in
        // pixels.
        EXPECT_EQ(about->font().pixelSize(), 12);
        EXPECT_EQ(about->findChild<QLabel*>("Copyright")->font(), about->font());

        const QRect screen = about->screen()->availableGeometry();
        // QRect centres are whole pixels: a box 298 wide at x 0 spans 0 to 297 and its centre is
        // 148, not 148.5. One pixel in total over both axes is therefore allowed.
        EXPECT_LE((about->frameGeometry().center() - screen.center()).manhattanLength(), 1)
            << "about box at " << about->frameGeometry().x() << "," << about->frameGeometry().y();
        EXPECT_EQ(about->size(), QSize(298, 177));
        about->accept();
    });
    EXPECT_EQ(seen, 1);
}

// Unlike Esc, closing the window must end the dialog, with Rejected as its single result.
TEST_F(About, CloseBoxEndsIt)
{
    openAbout([](TAboutBox* about) { about->close(); });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(results, std::vector<int>{QDialog::Rejected});
    EXPECT_EQ(destroyed, 1);
}

} // namespace
