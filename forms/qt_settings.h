#pragma once
// The program keeps no settings, but Qt keeps some of its own for every
// program: its file dialog reads the user's "QtProject" settings when it is
// made and writes its history, sidebar and view back when it is destroyed
// (~/.config/QtProject.conf on Linux, HKCU\Software\QtProject on Windows).
#include <QFileDialog>

namespace glyphane {

// On Linux, Qt's settings files, the user's and the system's, are looked for
// in a folder that cannot exist: nothing is read, and writing them fails
// quietly. Windows' settings are the registry, which Qt gives no such switch
// for: see keepUndestroyed. Call before any dialog is made.
void keepQtSettingsOff();

// On Windows, takes `dialog` from its parent so that it is never destroyed:
// its destructor is what writes the registry, and the process's end frees it.
// Elsewhere the parent destroys it as usual.
void keepUndestroyed(QFileDialog* dialog);

} // namespace glyphane
