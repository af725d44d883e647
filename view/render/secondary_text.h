#pragma once
// The colour of text that is secondary to the list (the missing-character marks,
// the note of an empty list): dimmer than the text, but still legible.
#include <QColor>

namespace glyphane::view {

// WCAG's contrast ratio of two opaque colours, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// The least contrast secondary text may have on its background.
inline constexpr double LeastSecondaryContrast = 4.5;

// `secondary` as it shows on `base` (its alpha blended in), moved just as far
// towards `text` as it takes to read at LeastSecondaryContrast on `base`.
QColor legibleSecondary(const QColor& secondary, const QColor& text, const QColor& base);

} // namespace glyphane::view
