#include "view/layout/vertical_text.h"

#include "view/fonts/font_faces.h"
#include "view/layout/shaped_text.h"

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace glyphane::view {

namespace {

// Whether a character is set sideways in vertical text: Unicode's rotated
// orientation. Upright, transformed-upright and transformed-rotated
// characters are shaped upright, where the font's vertical forms turn or move
// those it has forms for.
bool setSideways(UChar32 c)
{
    return u_getIntPropertyValue(c, UCHAR_VERTICAL_ORIENTATION) == U_VO_ROTATED;
}

bool invisible(UChar32 c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

struct Run {
    std::size_t begin, end;
    bool sideways;
};

// The text cut where the orientation changes; marks and spaces stay with the
// character before them.
std::vector<Run> orientationRuns(const std::string& text)
{
    std::vector<Run> runs;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        const bool follows = c == ' ' || u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY_MASK) & U_GC_M_MASK;
        const bool sideways = c >= 0 && setSideways(c);
        if (!runs.empty() && (follows || runs.back().sideways == sideways))
            runs.back().end = static_cast<std::size_t>(i);
        else
            runs.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(i), sideways});
    }
    return runs;
}

} // namespace

VerticalText shapeVertical(FontFaces& faces, const FontFile& font, const std::string& text, double pixelSize,
                           const FontFeatures& features)
{
    VerticalText out;
    FontFace* f = faces.sized(font, pixelSize);
    if (!f)
        return out;
    out.loaded = true;
    hb_font_t* hbFont = harfBuzzFont(*f);
    const float scale = static_cast<float>(f->scale / 64.0);
    // The face's ascender and descender as designed, not rounded to pixels as
    // FreeType's size metrics are: a column is an em wide for a CJK face.
    const double em = f->ft->units_per_EM > 0 ? f->ft->units_per_EM : 1000;
    const auto ascent = static_cast<float>(f->ft->ascender / em * pixelSize);
    const auto descent = static_cast<float>(-f->ft->descender / em * pixelSize);
    out.columnWidth = std::max(static_cast<float>(pixelSize), ascent + descent);
    // A sideways run's em box, ascent to descent, centred on the column.
    const float sidewaysBaseline = (descent - ascent) / 2;

    std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
    float pen = 0;
    for (const Run& run : orientationRuns(text)) {
        hb_buffer_clear_contents(buffer.get());
        hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), static_cast<unsigned int>(run.begin),
                           static_cast<int>(run.end - run.begin));
        hb_buffer_set_direction(buffer.get(), run.sideways ? HB_DIRECTION_LTR : HB_DIRECTION_TTB);
        hb_buffer_guess_segment_properties(buffer.get());
        shapeWithFeatures(hbFont, buffer.get(), features);
        unsigned int count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
        for (unsigned int i = 0; i < count; ++i) {
            VerticalGlyph g;
            g.id = info[i].codepoint;
            g.cluster = info[i].cluster;
            g.sideways = run.sideways;
            g.pen = pen;
            if (run.sideways) {
                // Along the column as along a horizontal line; its baseline
                // across, so that its em box is centred.
                g.x = sidewaysBaseline - static_cast<float>(pos[i].y_offset) * scale;
                g.y = pen + static_cast<float>(pos[i].x_offset) * scale;
                g.advance = static_cast<float>(pos[i].x_advance) * scale;
            } else {
                // HarfBuzz's offsets take the glyph from its vertical origin to
                // its horizontal one; its y runs up, the column's down.
                g.x = static_cast<float>(pos[i].x_offset) * scale;
                g.y = pen - static_cast<float>(pos[i].y_offset) * scale;
                g.advance = -static_cast<float>(pos[i].y_advance) * scale;
            }
            if (g.id == 0 && g.cluster < text.size()) {
                UChar32 c = 0;
                std::int32_t at = static_cast<std::int32_t>(g.cluster);
                U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), at, static_cast<std::int32_t>(text.size()), c);
                if (c < 0 || invisible(c)) {
                    g.advance = 0;
                } else {
                    // The mark upright, an em down the column.
                    g.missing = static_cast<char32_t>(c);
                    g.sideways = false;
                    g.advance = static_cast<float>(pixelSize);
                    g.x = -missingMarkAdvance(g.missing, pixelSize) / 2;
                    g.y = pen + static_cast<float>(pixelSize * MissingMarkAbove);
                }
            }
            if (!std::isfinite(g.advance) || std::abs(g.advance) > 1e6f)
                g.advance = 0;
            out.glyphs.push_back(g);
            pen += g.advance;
        }
    }
    return out;
}

std::string verticalNote(const std::string& note, bool madeForVertical)
{
    if (madeForVertical)
        return note;
    return note + (note.empty() ? "" : " ") + NotMadeForVerticalText;
}

VerticalLayout layOutVertical(FontFaces& faces, const FontFile& font, const std::string& text, double pixelSize,
                              double height, const FontFeatures& features)
{
    VerticalLayout layout;
    layout.file = font;
    layout.pixelSize = pixelSize;
    layout.text = shapeVertical(faces, font, text, pixelSize, features);
    const auto& glyphs = layout.text.glyphs;
    // The length of any bytes of the line down the column, as the horizontal
    // layout measures widths.
    std::vector<double> before(text.size() + 1, 0.0);
    for (const VerticalGlyph& glyph : glyphs)
        if (glyph.cluster < text.size())
            before[glyph.cluster + 1] += glyph.advance;
    std::partial_sum(before.begin(), before.end(), before.begin());
    const MeasureBytes measure = [&before, &text](std::size_t begin, std::size_t end) {
        return before[std::min(end, text.size())] - before[std::min(begin, text.size())];
    };
    const float pitch = std::ceil(layout.text.columnWidth);
    for (const ByteRange& bytes : wrapLine(text, height, measure)) {
        VerticalLayout::Column column;
        column.bytes = bytes;
        // The glyphs of a column are those of its bytes, in the order they run.
        std::uint32_t k = 0;
        while (k < glyphs.size() && glyphs[k].cluster < bytes.begin)
            ++k;
        column.first = k;
        while (k < glyphs.size() && glyphs[k].cluster < bytes.end)
            ++k;
        column.last = k;
        if (column.first < column.last)
            column.shift = -glyphs[column.first].pen;
        float length = 0;
        for (std::uint32_t g = column.first; g < column.last; ++g)
            length += glyphs[g].advance;
        column.length = length;
        layout.height = std::max(layout.height, length);
        layout.columns.push_back(column);
    }
    // The first column on the right.
    const auto count = static_cast<float>(layout.columns.size());
    layout.width = count * pitch;
    for (std::size_t c = 0; c < layout.columns.size(); ++c)
        layout.columns[c].centre = (count - static_cast<float>(c) - 0.5f) * pitch;
    return layout;
}

} // namespace glyphane::view
