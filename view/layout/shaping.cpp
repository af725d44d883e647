#include "view/layout/shaping.h"

#include "view/fonts/font_faces.h"

#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace glyphane::view {

namespace {

// The code point at `pos` and the byte after it; malformed bytes read as U+FFFD.
std::pair<char32_t, std::size_t> decodeUtf8(const std::string& s, std::size_t pos)
{
    const auto b = static_cast<unsigned char>(s[pos]);
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || pos + static_cast<std::size_t>(length) > s.size())
        return {0xFFFD, pos + 1};
    char32_t cp = length == 1 ? b : (b & (0x7F >> length));
    for (int i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        if ((c >> 6) != 2)
            return {0xFFFD, pos + 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, pos + static_cast<std::size_t>(length)};
}

// Characters that draw nothing in any font: no mark for them either.
bool invisible(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F)
        || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFE00 && cp <= 0xFE0F)
        || cp == 0xFEFF || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// How far a glyph's outline reaches above and below the baseline at the face's
// size, unhinted. Bitmaps are not loaded: a colour bitmap is drawn one em of
// the line high, within the line, and decoding one here would cost what the
// size checks before drawing it avoid.
std::pair<float, float> outlineReach(FT_Face face, std::uint32_t glyph)
{
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {0.f, 0.f};
    FT_BBox box{};
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    return {static_cast<float>(box.yMax / 64.0), static_cast<float>(-box.yMin / 64.0)};
}

} // namespace

std::u32string drawnCharacters(const std::string& text)
{
    std::u32string chars;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto [cp, next] = decodeUtf8(text, pos);
        pos = next;
        if (!invisible(cp) && chars.find(cp) == std::u32string::npos)
            chars.push_back(cp);
    }
    return chars;
}

void boundMetrics(ShapedText& out, double pixelSize)
{
    out.ascent = std::max(0.f, out.ascent);
    out.descent = std::max(0.f, out.descent);
    const float most = static_cast<float>(pixelSize * MaxLineHeight);
    if (!(out.ascent + out.descent > 0) || !std::isfinite(out.ascent + out.descent)) {
        out.ascent = static_cast<float>(pixelSize * 0.8);
        out.descent = static_cast<float>(pixelSize * 0.2);
    } else if (out.ascent + out.descent > most) {
        const float shrink = most / (out.ascent + out.descent);
        out.ascent *= shrink;
        out.descent *= shrink;
    }
}


ShapedText shapeText(FontFaces& faces, const std::vector<FontFile>& chain, const std::string& text, double pixelSize,
                     const std::vector<TextRun>& textRuns, const FontFeatures& features)
{
    ShapedText out;
    if (chain.empty())
        return out;
    // Each run of the text split further by the font each character comes
    // from; marks, joiners and spaces stay with the character before them.
    struct Run {
        std::size_t begin, end;
        std::uint32_t font;
        const TextRun* text;
    };
    std::vector<Run> runs;
    runs.reserve(textRuns.size());
    for (const TextRun& textRun : textRuns) {
        const std::size_t end = std::min(textRun.end, text.size());
        if (textRun.begin >= end)
            continue;
        if (chain.size() == 1) {
            runs.push_back({textRun.begin, end, 0, &textRun});
            continue;
        }
        bool first = true;
        for (std::size_t pos = textRun.begin; pos < end;) {
            const auto [cp, decodedNext] = decodeUtf8(text, pos);
            const std::size_t next = std::min(decodedNext, end);
            std::uint32_t chosen = 0;
            const bool neutral = cp == ' ' || (cp >= 0x300 && cp < 0x370) || cp == 0x200D || (cp >= 0xFE00 && cp < 0xFE10);
            if (neutral && !first) {
                chosen = runs.back().font;
            } else {
                for (std::uint32_t i = 0; i < chain.size(); ++i)
                    if (faces.covers(chain[i], cp)) {
                        chosen = i;
                        break;
                    }
            }
            if (!first && runs.back().font == chosen)
                runs.back().end = next;
            else
                runs.push_back({pos, next, chosen, &textRun});
            first = false;
            pos = next;
        }
    }

    float x = 0;
    bool anyLoaded = false;
    auto addMetrics = [&](FontFace* f) {
        const FT_Size_Metrics& m = f->ft->size->metrics;
        out.ascent = std::max(out.ascent, static_cast<float>(m.ascender / 64.0 * f->scale));
        out.descent = std::max(out.descent, static_cast<float>(-m.descender / 64.0 * f->scale));
    };
    if (runs.empty()) {
        if (FontFace* f = faces.sized(chain.front(), pixelSize)) {
            addMetrics(f);
            anyLoaded = true;
        }
    }
    out.glyphs.reserve(text.size());
    out.runs.reserve(runs.size());
    float inkAbove = 0, inkBelow = 0;
    // One buffer for every run of the line.
    std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
    for (const Run& run : runs) {
        FontFace* f = faces.sized(chain[run.font], pixelSize);
        if (!f)
            continue;
        anyLoaded = true;
        addMetrics(f);
        hb_font_t* hbFont = harfBuzzFont(*f);
        hb_buffer_clear_contents(buffer.get());
        // The whole line is the context (for joining across a run's edges);
        // clusters are byte offsets of the line.
        hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), static_cast<unsigned int>(run.begin),
                           static_cast<int>(run.end - run.begin));
        const bool rtl = run.text->direction == Direction::RightToLeft;
        hb_buffer_set_direction(buffer.get(), rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer.get(), hb_script_from_iso15924_tag(run.text->scriptTag));
        hb_buffer_guess_segment_properties(buffer.get()); // the language only: the rest is set
        shapeWithFeatures(hbFont, buffer.get(), features);
        unsigned int count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
        const float scale = static_cast<float>(f->scale / 64.0);
        ShapedRun shapedRun{run.begin, run.end, static_cast<std::uint32_t>(out.glyphs.size()), 0, run.text->direction};
        for (unsigned int i = 0; i < count; ++i) {
            const float xOffset = static_cast<float>(pos[i].x_offset) * scale;
            PlacedGlyph g{info[i].codepoint, run.font, x + xOffset, static_cast<float>(pos[i].y_offset) * scale,
                          xOffset, static_cast<float>(pos[i].x_advance) * scale, info[i].cluster, 0};
            if (g.id == 0 && info[i].cluster < text.size()) {
                // Lacking: the same visible mark in every font, however the font's
                // own missing glyph looks (a box, nothing at all, or something else).
                const char32_t cp = decodeUtf8(text, info[i].cluster).first;
                if (invisible(cp)) {
                    g.advance = 0;
                } else {
                    g.missing = cp;
                    g.x = x;
                    g.y = 0;
                    g.xOffset = 0;
                    g.advance = missingMarkAdvance(cp, pixelSize);
                }
            }
            if (!std::isfinite(g.advance) || std::abs(g.advance) > 1e6f)
                g.advance = 0;
            if (g.missing) {
                inkAbove = std::max(inkAbove, static_cast<float>(pixelSize * MissingMarkAbove));
                inkBelow = std::max(inkBelow, static_cast<float>(pixelSize * MissingMarkBelow));
            } else if (g.advance != 0 || g.id != 0) {
                if (f->inkSize64 != f->size64 || f->ink.size() > 8192) {
                    f->ink.clear();
                    f->inkSize64 = f->size64;
                }
                auto [reach, added] = f->ink.try_emplace(g.id);
                if (added)
                    reach->second = outlineReach(f->ft, g.id);
                const float above = reach->second.first * static_cast<float>(f->scale) + g.y;
                const float below = reach->second.second * static_cast<float>(f->scale) - g.y;
                if (std::isfinite(above) && std::isfinite(below)) {
                    inkAbove = std::max(inkAbove, above);
                    inkBelow = std::max(inkBelow, below);
                }
            }
            out.glyphs.push_back(g);
            x += g.advance;
        }
        shapedRun.lastGlyph = static_cast<std::uint32_t>(out.glyphs.size());
        out.runs.push_back(shapedRun);
    }
    out.loaded = anyLoaded;
    boundMetrics(out, pixelSize);
    // Glyphs larger than a line can show are drawn as the mark: their reach
    // counts only as far as the largest glyph that is drawn.
    const auto most = static_cast<float>(pixelSize * MaxGlyphExtent);
    out.inkAscent = std::min(inkAbove, most);
    out.inkDescent = std::min(inkBelow, most);
    return out;
}

} // namespace glyphane::view
