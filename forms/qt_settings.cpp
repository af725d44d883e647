#include "qt_settings.h"

#include <QSettings>

namespace glyphane {

void keepQtSettingsOff()
{
#ifndef Q_OS_WIN
    // Below a file, so no folder can ever be made there.
    const QString nowhere = QStringLiteral("/dev/null/no-settings");
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
#endif
}

void keepUndestroyed([[maybe_unused]] QFileDialog* dialog)
{
#ifdef Q_OS_WIN
    if (dialog)
        dialog->setParent(nullptr, dialog->windowFlags());
#endif
}

} // namespace glyphane
