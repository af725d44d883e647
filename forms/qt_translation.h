#pragma once
// Qt's own texts (the save dialog's labels and buttons, the message boxes'
// buttons) in Japanese whatever the locale, as the rest of the interface is.
#include <QCoreApplication>
#include <QTranslator>

namespace glyphane {

// Loads Qt's Japanese translation from Qt's translations folder and installs it
// in `app`, which owns it. Returns it, or nullptr when it is not installed on
// this system (Qt's texts then stay in English).
QTranslator* installJapaneseQtTexts(QCoreApplication& app);

} // namespace glyphane
