// The style a QApplication gets when it starts from the program's folder, as
// glyphane.exe does: Qt takes the first style the Windows platform's theme
// names that a plugin or Qt itself provides, and the folder's qt.conf points Qt
// at the plugins beside it. Run from inside the unpacked zip with no plugin
// path of its own, so a style plugin missing from the folder (or one that does
// not load there) shows as Qt's plain "windows" style.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>

namespace {

TEST(NativeStyle, IsWindowsOwnOnTheWindowsPlatform)
{
    EXPECT_EQ(QGuiApplication::platformName().toStdString(), "windows");
    EXPECT_EQ(QApplication::style()->name().toStdString(), "windowsvista");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
