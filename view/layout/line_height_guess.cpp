/*
 * Foretells a line's height before it is laid out. laidOut records how wide each text came out,
 * fitsOneRow judges from that whether one row will hold it, and oneRow works out the row's height
 * from the face's headers. What the headers said is kept, so repeated calls seldom read them
 * again.
 */
#include "view/layout/line_height_guess.h"

#include "view/fonts/font_faces.h"
#include "view/layout/line_layouter.h"
#include "view/layout/shaping.h"

#include <algorithm>
#include <cmath>

namespace glyphane::view {

std::int64_t LineHeightGuess::estimate(double pixels)
{
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(pixels * 1.3)));
}

bool LineHeightGuess::fitsOneRow(const std::string& text, double pixels, int width) const
{
    if (text.empty())
        return true;
    const auto widest = widestEms_.find(text);
    // Ten ems at 16 pixels need a width of 200: 160 and a quarter more.
    return widest != widestEms_.end() && widest->second * pixels * 1.25 <= width;
}

std::optional<std::int64_t> LineHeightGuess::oneRow(const platform::FontFile& file, const std::string& text,
                                                    double pixels)
{
    auto [declared, added] = declaredMetrics_.try_emplace(FontFaces::keyOf(file));
    if (added)
        declared->second = platform::declaredLineMetrics(file);
    // An empty answer stays in the map too, so the headers are not asked again before forgetFaces.
    if (!declared->second)
        return std::nullopt;
    // How far the line's glyphs reach, where the face stores their boxes: read
    // once per face and text.
    auto [ink, inkAdded] = declaredInk_.try_emplace(FontFaces::keyOf(file) + '\n' + text);
    if (inkAdded) {
        if (declaredInk_.size() > MaxDeclaredInks) {
            // This drops the entry just added as well, so it is made again before it is filled.
            declaredInk_.clear();
            ink = declaredInk_.try_emplace(FontFaces::keyOf(file) + '\n' + text).first;
        }
        ink->second = platform::declaredInk(file, drawnCharacters(text));
    }
    return oneRowHeight(*declared->second, pixels, ink->second);
}

void LineHeightGuess::laidOut(const std::string& text, const LineLayout& layout)
{
    if (!layout.shaped.loaded || text.empty() || layout.pixelSize <= 0)
        return;
    // Summed over the glyphs of all rows, so the wrapping width does not matter.
    double advance = 0;
    for (const PlacedGlyph& glyph : layout.shaped.glyphs)
        advance += glyph.advance;
    double& widest = widestEms_[text];
    widest = std::max(widest, advance / layout.pixelSize);
}

void LineHeightGuess::forgetFaces()
{
    declaredMetrics_.clear();
    declaredInk_.clear();
    widestEms_.clear();
}

} // namespace glyphane::view
