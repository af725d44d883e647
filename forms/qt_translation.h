#pragma once
// Qt's own texts (the save dialog's labels and buttons, the message boxes'
// buttons) in Japanese whatever the locale, as the rest of the interface is.
#include <QCoreApplication>
#include <QTranslator>

namespace glyphane {

// Loads Qt's Japanese translation from Qt's translations folder and installs it
// in `app`, which owns it, with the Japanese of the few words of Qt's dialogs
// that it leaves in English ("Folder" in the file list, "Pages" in the print
// dialog, "Advanced" in the printer's properties). Qt's catalogue for its
// widgets and printing is qtbase_ja; Qt's other catalogues cover modules the
// program does not use. Returns it, or nullptr when it is not installed on
// this system (Qt's texts then stay in English).
QTranslator* installJapaneseQtTexts(QCoreApplication& app);

} // namespace glyphane
