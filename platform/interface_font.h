#pragma once
// The form fonts name Windows families that a Linux desktop rarely has, and Qt
// would look each missing name up against every installed family. So the
// interface uses one installed family that covers Japanese, found once at
// start-up, ahead of the names the form gives.
#include "font_families.h"
#include "font_file.h"

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include <QFont>
#include <QWidget>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace glyphane::platform {

// The font the interface is drawn with.
struct InterfaceFont {
    QString family; // empty when there is none
    FontFile file;  // its plainest face, for the view
    std::vector<std::string> faces; // the files of its plainest and its bold face, for Qt
};

// The installed family that fontconfig's configuration prefers for Japanese
// sans-serif text (on Windows, the first installed of the forms' own ＭＳ Ｐゴシック
// and Windows' other Japanese interface fonts), that covers Japanese and whose
// Latin letters are proportional; else, of the families that cover Japanese, one made for
// Japanese (the JP face of a pan-CJK collection, not its Chinese or Korean
// faces, whose kanji take other forms) before any other, and a gothic before a
// Mincho; a family with fixed-pitch Latin (VL Gothic, IPAGothic) only when no
// other is installed. Empty when there is none. Chosen once per process.
InterfaceFont japaneseInterfaceFont();
#ifndef _WIN32
// The same choice from a given configuration.
InterfaceFont chooseJapaneseInterfaceFont(FcConfig* config);
#endif

// Whether the face's Latin letters differ in width ("i" narrower than "M"), as
// in a proportional gothic, rather than all being one width, as in a terminal
// font. fontconfig's spacing cannot tell: it reports VL Gothic as proportional
// and IPAGothic as dual, from their kana and kanji.
bool latinIsProportional(const FontFile& font);

// A font file that has the code point, for text that the interface font lacks:
// the first that has it in fontconfig's order of preference for Japanese
// sans-serif text (on Windows, the families made for Japanese, then the rest,
// in DirectWrite's order, each asked of DirectWrite). That order is taken once per process, with one sort trimmed to
// the fonts that add characters, so each look-up only reads character sets in
// memory, however many characters and fonts there are.
std::optional<FontFile> fontFileCovering(char32_t codePoint);

// Starts taking that order on a second thread, ahead of the first look-up.
void prepareFallbackFonts();
// Waits until that order is taken (starting it if need be).
void waitForFallbackFonts();

// Makes the application's default font `installedFamily`, without Qt's
// per-character font merging: Qt works out its fallback fonts by comparing every
// installed family with every other, which takes seconds with thousands of
// fonts. The interface font covers Japanese and Latin text. Call before
// creating widgets.
void preferInstalledFamily(const QString& installedFamily);

// Applies the font a form description gives a widget as the dynamic properties
// "faceName" and "fontHeight" (negative: character height in pixels), with the
// installed family, when given, taken ahead of the face name.
void applyFormFont(QWidget* widget, const QString& installedFamily);

} // namespace glyphane::platform
