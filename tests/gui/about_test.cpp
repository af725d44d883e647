// The about box, opened from the menu on the offscreen platform.
#include "window_fixture.h"

#include "forms/about/about.h"

#include <QLabel>
#include <QPushButton>

namespace {

class About : public MainWindowTest {
protected:
    // Opens the about box from the menu; `act` runs on it while it is shown.
    void openAbout(const std::function<void(TAboutBox*)>& act)
    {
        ModalWatcher watcher("AboutBox", [&](QWidget* w) {
            auto* box = static_cast<TAboutBox*>(w);
            QObject::connect(box, &QDialog::finished, box, [this](int r) { results.push_back(r); });
            QObject::connect(box, &QObject::destroyed, window.get(), [this] { ++destroyed; });
            act(box);
        });
        action("AboutMnu")->trigger();
        seen += watcher.seen;
    }

    static QString label(QWidget* box, const char* name) { return box->findChild<QLabel*>(name)->text(); }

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

        QTest::keyClick(about, Qt::Key_Escape);
        EXPECT_TRUE(about->isVisible()) << "Esc must not close the about box";
        QTest::keyClick(about, Qt::Key_Return);
    });
    EXPECT_EQ(seen, 1);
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
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], texts[1]);
}

TEST_F(About, CloseBoxEndsIt)
{
    openAbout([](TAboutBox* about) { about->close(); });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(results, std::vector<int>{QDialog::Rejected});
    EXPECT_EQ(destroyed, 1);
}

} // namespace
