#pragma once
// The form fonts name Windows families that a Linux desktop rarely has. Qt would
// look each missing name up against every installed family, and then try
// fallback fonts one by one for each character; with thousands of fonts that is
// slow. So each form font also names one installed family that covers Japanese,
// found once at start-up, and Qt takes that one directly.
#include <QFont>
#include <QWidget>
#include <QString>
#include <QStringList>

namespace glyphane::platform {

// The installed family fontconfig picks for Japanese text, or empty.
QString japaneseInterfaceFamily();

// Applies the font a form description gives a widget as the dynamic properties
// "faceName" and "fontHeight" (negative: character height in pixels), with the
// installed family, when given, taken ahead of the face name.
void applyFormFont(QWidget* widget, const QString& installedFamily);

} // namespace glyphane::platform
