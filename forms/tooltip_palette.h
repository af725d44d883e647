#pragma once
// Tooltips in the colours of the windows they appear over. Qt's styles keep
// their own tooltip colours whatever the palette (pale yellow with black text
// under a dark palette; grey text on white in Windows' style): every tooltip
// of the program (an entry's details, the sample box's hint) takes the
// application palette's window colours instead, now and whenever the palette
// changes.
#include <QPalette>

namespace glyphane {

// The palette tooltips are drawn with: `palette` with ToolTipBase and
// ToolTipText, in every colour group, from its Window and WindowText; where
// those two are too close to read (under 4.5:1), black or white on the window
// colour, whichever reads better.
QPalette toolTipPaletteOf(const QPalette& palette);

// Applies toolTipPaletteOf(QApplication::palette()) to tooltips, and again on
// each change of the application palette. Once per application; later calls
// do nothing.
void followPaletteInToolTips();

} // namespace glyphane
