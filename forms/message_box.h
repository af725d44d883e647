#pragma once
// The program's message boxes, sized for their title as well as their text: a
// box with a short text ("出力が完了しました") is narrower than a title bar
// needs, and the window system then cuts the title ("G...ne").
#include <QMessageBox>

namespace glyphane {

// The width a title bar needs for `title`: the title in the title bar's font,
// bold as many window managers draw it, and room for the icon and three
// buttons a title bar may show.
int titleBarWidth(const QWidget& window, const QString& title);

// Makes `box` at least titleBarWidth wide for its window title. Call once its
// text, icon and buttons are set (QMessageBox lays itself out anew on each).
void fitTitle(QMessageBox& box);

} // namespace glyphane
