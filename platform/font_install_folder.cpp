#include "font_install.h"

#include "text.h"

#include <QStandardPaths>

namespace glyphane::platform {

// fontconfig's own user folder: $XDG_DATA_HOME/fonts, ~/.local/share/fonts
// where that is not set.
std::string userFontsFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? std::string() : toStdString(data + QStringLiteral("/fonts"));
}

// fontconfig sees the folder changed and reads the new file at the next start.
void registerUserFont(const std::string&) {}

} // namespace glyphane::platform
