/*
 * Finds a dim text colour that still stands out enough from its background, by stepping from the
 * secondary colour towards the text colour and testing the contrast ratio of each step.
 */
#include "view/render/secondary_text.h"

#include <algorithm>
#include <cmath>

namespace glyphane::view {

namespace {

double luminance(const QColor& colour)
{
    // Undoes the sRGB transfer curve, because the weights below apply to linear light.
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

QColor mix(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // Black on white gives 1.05 / 0.05 = 21; the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legibleSecondary(const QColor& secondary, const QColor& text, const QColor& base)
{
    const QColor shown = mix(base, QColor(secondary.rgb()), secondary.alphaF());
    const QColor opaqueText(text.rgb());
    // In small steps, so the colour stays as far from the text as it can.
    constexpr int Steps = 64;
    // Step 0 is the blended colour itself, so one that is already legible comes back unmoved.
    for (int step = 0; step <= Steps; ++step) {
        const QColor colour = mix(shown, opaqueText, static_cast<double>(step) / Steps);
        if (contrastRatio(colour, base) >= LeastSecondaryContrast)
            return colour;
    }
    // Reached when even the full text colour has too little contrast on base.
    return opaqueText;
}

} // namespace glyphane::view
