#pragma once
// Qt is given the interface font alone (font_config.h), so a text box could
// draw nothing of what that font lacks. A box that holds the user's own text
// falls back as the rest of the desktop does, without giving Qt the whole font
// list at start-up: the fonts its text needs are handed to Qt when the text
// first needs them, one file per missing character found in fontconfig's
// order of preference (fontFileCovering), each file once per process.
#include <QLineEdit>

namespace glyphane::platform {

// Lets `box` draw any character with a font that has it: its font merges
// fallbacks, and each text it is given hands Qt the files its characters need.
// The text it holds already is seen to at once. Call after applyFormFont.
void fallBackForTypedText(QLineEdit* box);

} // namespace glyphane::platform
