// Glyphane's entry: sets the application up, creates the main window and runs the
// event loop. An error while starting is shown in the error box; the program then
// ends normally.
#include "forms/error_box.h"
#include "forms/mainUnit/mainUnit.h"
#include "forms/qt_translation.h"
#include "platform/display.h"
#include "platform/font_config.h"
#include "platform/interface_font.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    if (!glyphane::platform::displayAvailable()) {
        std::fprintf(stderr, "%s\n", glyphane::platform::NoDisplayMessage);
        return 1;
    }
    // Qt is given only the interface font before it can read any font list; an
    // error here shows again, in the error box, when the window is created.
    try {
        glyphane::platform::confineToolkitFonts(glyphane::platform::japaneseInterfaceFont().faces);
    } catch (const std::exception&) {
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphane"));
    QApplication::setApplicationVersion(QStringLiteral(GLYPHANE_VERSION));
    glyphane::installJapaneseQtTexts(app);

    std::unique_ptr<TmainFrm> mainFrm;
    glyphane::runGuarded(nullptr, [&] {
        mainFrm = std::make_unique<TmainFrm>();
        mainFrm->show();
        QApplication::exec();
    });
    return 0;
}
