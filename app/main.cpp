// Glyphane's entry: sets the application up, creates the main window and runs the
// event loop. An error while starting is shown in the error box; the program then
// ends normally.
#include "forms/error_box.h"
#include "forms/mainUnit/mainUnit.h"
#include "forms/qt_translation.h"
#include "platform/font_config.h"
#include "platform/interface_font.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Qt's own message for a missing display is a page of plugin diagnostics; say it
// in one line instead.
bool displayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool needsDisplay = !platform || !*platform || std::string(platform).rfind("xcb", 0) == 0
                              || std::string(platform).rfind("wayland", 0) == 0;
    auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    return !needsDisplay || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[])
{
    if (!displayAvailable()) {
        std::fprintf(stderr, "glyphane: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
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
