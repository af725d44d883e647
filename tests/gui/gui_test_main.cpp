// GoogleTest main for the tests that need a QApplication. CMake runs them on
// Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphane"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
