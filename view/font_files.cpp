#include "font_files.h"

#include "platform/font_config.h"
#include "platform/font_file_reader.h"
#include "view/colour_bitmaps.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_LCD_FILTER_H
#include FT_OUTLINE_H
#include FT_FONT_FORMATS_H
#include FT_COLOR_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace glyphane::view {

struct FontFiles::Library {
    FT_Library ft = nullptr;
    Library() { FT_Init_FreeType(&ft); }
    ~Library() { if (ft) FT_Done_FreeType(ft); }
};

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* fcString(const char* s)
{
    return reinterpret_cast<const FcChar8*>(s);
}

// The face's rendering settings as fontconfig gives them to other applications:
// the configuration's edits for a request of this family, prepared against a
// pattern of the face itself. The face's pattern is built from the open face
// rather than matched among the installed fonts, which with thousands of fonts
// would cost a search per face.
RenderSettings settingsFor(FcConfig* config, FT_Face face, const FontFile& file, double pixelSize)
{
    Pattern request(FcPatternCreate());
    if (face->family_name)
        FcPatternAddString(request.get(), FC_FAMILY, fcString(face->family_name));
    FcPatternAddDouble(request.get(), FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(config, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());

    Pattern font(FcPatternCreate());
    FcPatternAddString(font.get(), FC_FILE, fcString(file.path.c_str()));
    FcPatternAddInteger(font.get(), FC_INDEX, file.faceIndex);
    if (face->family_name)
        FcPatternAddString(font.get(), FC_FAMILY, fcString(face->family_name));
    if (face->style_name)
        FcPatternAddString(font.get(), FC_STYLE, fcString(face->style_name));
    FcPatternAddBool(font.get(), FC_SCALABLE, FT_IS_SCALABLE(face) ? FcTrue : FcFalse);
    FcPatternAddBool(font.get(), FC_OUTLINE, FT_IS_SCALABLE(face) ? FcTrue : FcFalse);
    FcPatternAddBool(font.get(), FC_COLOR, FT_HAS_COLOR(face) ? FcTrue : FcFalse);
    if (const char* format = FT_Get_Font_Format(face))
        FcPatternAddString(font.get(), FC_FONTFORMAT, fcString(format));
    Pattern prepared(FcFontRenderPrepare(config, request.get(), font.get()));
    FcPattern* p = prepared ? prepared.get() : request.get();

    FcBool antialias = FcTrue, hinting = FcTrue, autohint = FcFalse, embeddedBitmap = FcTrue;
    int hintStyle = FC_HINT_FULL, rgba = FC_RGBA_UNKNOWN, lcdFilter = FC_LCD_DEFAULT;
    FcPatternGetBool(p, FC_ANTIALIAS, 0, &antialias);
    FcPatternGetBool(p, FC_HINTING, 0, &hinting);
    FcPatternGetInteger(p, FC_HINT_STYLE, 0, &hintStyle);
    FcPatternGetBool(p, FC_AUTOHINT, 0, &autohint);
    FcPatternGetInteger(p, FC_RGBA, 0, &rgba);
    FcPatternGetInteger(p, FC_LCD_FILTER, 0, &lcdFilter);
    FcPatternGetBool(p, FC_EMBEDDED_BITMAP, 0, &embeddedBitmap);

    RenderSettings s;
    const bool subpixel = antialias && (rgba == FC_RGBA_RGB || rgba == FC_RGBA_BGR || rgba == FC_RGBA_VRGB || rgba == FC_RGBA_VBGR);
    const bool vertical = rgba == FC_RGBA_VRGB || rgba == FC_RGBA_VBGR;
    s.bgr = rgba == FC_RGBA_BGR || rgba == FC_RGBA_VBGR;
    s.loadFlags = FT_LOAD_DEFAULT;
    if (!hinting || hintStyle == FC_HINT_NONE) {
        s.loadFlags |= FT_LOAD_NO_HINTING;
    } else if (!antialias) {
        s.loadFlags |= FT_LOAD_TARGET_MONO;
    } else if (hintStyle == FC_HINT_SLIGHT) {
        s.loadFlags |= FT_LOAD_TARGET_LIGHT;
    } else if (subpixel) {
        s.loadFlags |= vertical ? FT_LOAD_TARGET_LCD_V : FT_LOAD_TARGET_LCD;
    } else {
        s.loadFlags |= FT_LOAD_TARGET_NORMAL;
    }
    if (autohint)
        s.loadFlags |= FT_LOAD_FORCE_AUTOHINT;
    if (!embeddedBitmap)
        s.loadFlags |= FT_LOAD_NO_BITMAP;
    s.renderMode = !antialias ? FT_RENDER_MODE_MONO
        : subpixel            ? (vertical ? FT_RENDER_MODE_LCD_V : FT_RENDER_MODE_LCD)
                              : FT_RENDER_MODE_NORMAL;
    s.lcdFilter = lcdFilter == FC_LCD_NONE ? FT_LCD_FILTER_NONE
        : lcdFilter == FC_LCD_LIGHT        ? FT_LCD_FILTER_LIGHT
        : lcdFilter == FC_LCD_LEGACY       ? FT_LCD_FILTER_LEGACY
                                           : FT_LCD_FILTER_DEFAULT;
    return s;
}

} // namespace

struct FontFiles::Face {
    std::unique_ptr<platform::FontFileReader> file;
    FT_Face ft = nullptr; // the file's face, owned by it
    hb_font_t* hb = nullptr;
    int size64 = 0;   // the size set on the face, in 1/64 pixel
    int hbSize64 = 0; // the size HarfBuzz last took from the face
    double scale = 1; // asked size over the strike's size, for faces of fixed sizes
    std::optional<RenderSettings> settings;
    std::unique_ptr<ColourBitmaps> colourBitmaps; // read when a colour bitmap is first drawn
    // Each glyph's reach above and below the baseline at `inkSize64`, as its
    // outline gives it.
    std::unordered_map<std::uint32_t, std::pair<float, float>> ink;
    int inkSize64 = 0;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face()
    {
        if (hb)
            hb_font_destroy(hb); // before the face it reads
    }
};

namespace {
std::string faceKey(const FontFile& font)
{
    return font.path + '\n' + std::to_string(font.faceIndex);
}

int toSize64(double pixelSize)
{
    if (!(pixelSize > 1))
        return 64;
    return static_cast<int>(std::lround(std::min(pixelSize, 4096.0) * 64));
}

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

// Ascent and descent as the line will use them: never negative, and together at
// most a sane multiple of the pixel size, whatever the font's header says.
void boundMetrics(ShapedText& out, double pixelSize)
{
    out.ascent = std::max(0.f, out.ascent);
    out.descent = std::max(0.f, out.descent);
    const float most = static_cast<float>(pixelSize * FontFiles::MaxLineHeight);
    if (!(out.ascent + out.descent > 0) || !std::isfinite(out.ascent + out.descent)) {
        out.ascent = static_cast<float>(pixelSize * 0.8);
        out.descent = static_cast<float>(pixelSize * 0.2);
    } else if (out.ascent + out.descent > most) {
        const float shrink = most / (out.ascent + out.descent);
        out.ascent *= shrink;
        out.descent *= shrink;
    }
}

} // namespace

std::size_t FontFiles::GlyphKeyHash::operator()(const GlyphKey& k) const
{
    // Two 64-bit halves mixed by multiplication, so that neighbouring glyph ids
    // of neighbouring faces spread over the buckets.
    const std::uint64_t a = (std::uint64_t(k.face) << 32) | k.glyph;
    const std::uint64_t b = (std::uint64_t(unsigned(k.size64)) << 32) | k.colour;
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full
        ^ std::uint64_t(k.background) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

namespace {
// What a cached glyph costs: its pixels, and its list and index nodes.
std::size_t glyphEntryBytes(const GlyphImage& image)
{
    return static_cast<std::size_t>(image.image.sizeInBytes()) + sizeof(GlyphImage) + 64;
}
} // namespace

std::uint32_t FontFiles::glyphFaceId(const FontFile& font)
{
    if (font.faceIndex == lastGlyphFaceIndex_ && font.path == lastGlyphPath_)
        return lastGlyphFaceId_;
    const auto next = static_cast<std::uint32_t>(glyphFaceIds_.size());
    lastGlyphFaceId_ = glyphFaceIds_.try_emplace(faceKey(font), next).first->second;
    lastGlyphPath_ = font.path;
    lastGlyphFaceIndex_ = font.faceIndex;
    return lastGlyphFaceId_;
}

const std::array<QRgb, 256>& FontFiles::tintFor(QColor colour)
{
    if (!tintMade_ || colour.rgba() != tintColour_) {
        const int red = colour.red(), green = colour.green(), blue = colour.blue(), alpha = colour.alpha();
        for (int a = 0; a < 256; ++a)
            tint_[static_cast<std::size_t>(a)] = qPremultiply(qRgba(red, green, blue, a * alpha / 255));
        tintColour_ = colour.rgba();
        tintMade_ = true;
    }
    return tint_;
}

FontFiles::FontFiles(FcConfig* config, std::size_t openFaces, std::size_t glyphBytes)
    : library_(std::make_unique<Library>()), config_(config), maxOpenFaces_(std::max<std::size_t>(1, openFaces))
    , maxGlyphBytes_(glyphBytes)
{
}

FontFiles::~FontFiles() = default;

float FontFiles::missingMarkAdvance(char32_t codePoint, double pixelSize)
{
    // Room for the code point's hex digits in two rows.
    const double width = codePoint > 0xFFFF ? 0.9 : 0.7;
    return static_cast<float>(std::max(3.0, std::round(pixelSize * width)));
}

FontFiles::Face* FontFiles::face(const FontFile& font, double pixelSize)
{
    Face* f = open(font);
    if (!f)
        return nullptr;
    const int size64 = toSize64(pixelSize);
    if (f->size64 != size64) {
        if (FT_IS_SCALABLE(f->ft)) {
            if (FT_Set_Char_Size(f->ft, 0, size64, 72, 72) != 0)
                return nullptr;
            f->scale = 1;
        } else {
            // Fixed sizes only (bitmap and colour-bitmap fonts): the smallest strike
            // at least as large as asked, else the largest; drawn scaled.
            if (f->ft->num_fixed_sizes <= 0)
                return nullptr;
            int best = 0;
            for (int i = 1; i < f->ft->num_fixed_sizes; ++i) {
                const FT_Pos have = f->ft->available_sizes[i].y_ppem;
                const FT_Pos chosen = f->ft->available_sizes[best].y_ppem;
                if ((chosen < size64 && have > chosen) || (have >= size64 && have < chosen))
                    best = i;
            }
            if (FT_Select_Size(f->ft, best) != 0)
                return nullptr;
            const double strike = f->ft->available_sizes[best].y_ppem / 64.0;
            f->scale = strike > 0 ? (size64 / 64.0) / strike : 1;
        }
        f->size64 = size64;
    }
    return f;
}

FontFiles::Face* FontFiles::open(const FontFile& font)
{
    if (!library_->ft || font.path.empty())
        return nullptr;
    const std::string key = faceKey(font);
    if (auto it = faceIndex_.find(key); it != faceIndex_.end()) {
        faces_.splice(faces_.begin(), faces_, it->second);
        return faces_.front().second.get();
    }
    auto opened = std::make_unique<Face>();
    opened->file = platform::FontFileReader::open(library_->ft, font);
    if (!opened->file)
        return nullptr;
    opened->ft = opened->file->face();
    FT_Select_Charmap(opened->ft, FT_ENCODING_UNICODE);
    if (faces_.size() >= maxOpenFaces_) {
        faceIndex_.erase(faces_.back().first);
        faces_.pop_back();
    }
    faces_.emplace_front(key, std::move(opened));
    faceIndex_[key] = faces_.begin();
    return faces_.front().second.get();
}

void FontFiles::dropGlyphsOf(const std::string& key)
{
    const auto id = glyphFaceIds_.find(key);
    if (id == glyphFaceIds_.end())
        return; // no glyph of it was ever made
    for (auto it = glyphs_.begin(); it != glyphs_.end();) {
        if (it->first.face == id->second) {
            glyphBytes_ -= glyphEntryBytes(it->second);
            glyphIndex_.erase(it->first);
            it = glyphs_.erase(it);
        } else {
            ++it;
        }
    }
}

void FontFiles::reopenChanged()
{
    for (auto it = faces_.begin(); it != faces_.end();) {
        const std::string path = it->first.substr(0, it->first.rfind('\n'));
        if (platform::FileIdentity::ofPath(path) == it->second->file->identity()) {
            ++it;
            continue;
        }
        dropGlyphsOf(it->first);
        faceIndex_.erase(it->first);
        it = faces_.erase(it);
    }
}

RenderSettings FontFiles::renderSettings(const FontFile& font)
{
    Face* f = open(font);
    if (!f)
        return {};
    if (!f->settings) {
        FcConfig* config = config_ ? config_ : platform::installedFontsConfig();
        f->settings = settingsFor(config, f->ft, font, f->size64 > 0 ? f->size64 / 64.0 : 16.0);
    }
    return *f->settings;
}

bool FontFiles::covers(const FontFile& font, char32_t codePoint)
{
    Face* f = open(font);
    return f && FT_Get_Char_Index(f->ft, codePoint) != 0;
}

ShapedText FontFiles::shape(const FontFile& font, const std::string& text, double pixelSize)
{
    return shapeWithFallback({font}, text, pixelSize, textRuns(text));
}

ShapedText FontFiles::shape(const FontFile& font, const std::string& text, double pixelSize,
                            const std::vector<TextRun>& runs)
{
    return shapeWithFallback({font}, text, pixelSize, runs);
}

ShapedText FontFiles::shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize)
{
    return shapeWithFallback(chain, text, pixelSize, textRuns(text));
}

ShapedText FontFiles::shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize,
                                        const std::vector<TextRun>& textRuns)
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
                    if (covers(chain[i], cp)) {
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
    auto addMetrics = [&](Face* f) {
        const FT_Size_Metrics& m = f->ft->size->metrics;
        out.ascent = std::max(out.ascent, static_cast<float>(m.ascender / 64.0 * f->scale));
        out.descent = std::max(out.descent, static_cast<float>(-m.descender / 64.0 * f->scale));
    };
    if (runs.empty()) {
        if (Face* f = face(chain.front(), pixelSize)) {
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
        Face* f = face(chain[run.font], pixelSize);
        if (!f)
            continue;
        anyLoaded = true;
        addMetrics(f);
        if (!f->hb)
            f->hb = hb_ft_font_create_referenced(f->ft);
        else if (f->hbSize64 != f->size64)
            hb_ft_font_changed(f->hb);
        f->hbSize64 = f->size64;
        hb_buffer_clear_contents(buffer.get());
        // The whole line is the context (for joining across a run's edges);
        // clusters are byte offsets of the line.
        hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), static_cast<unsigned int>(run.begin),
                           static_cast<int>(run.end - run.begin));
        const bool rtl = run.text->direction == Direction::RightToLeft;
        hb_buffer_set_direction(buffer.get(), rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer.get(), hb_script_from_iso15924_tag(run.text->scriptTag));
        hb_buffer_guess_segment_properties(buffer.get()); // the language only: the rest is set
        hb_shape(f->hb, buffer.get(), nullptr, 0);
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

namespace {
// A colour (COLR) glyph is drawn layer by layer, each layer a glyph loaded and
// rendered on its own, on the thread that paints: a glyph of 65,000 layers takes
// a second or more. Emoji and other colour fonts use a few dozen layers at most,
// so more than MaxColourLayers marks a font that is broken or hostile, and its
// glyph is drawn as its plain outline. Counting stops one past the limit.
bool tooManyLayers(FT_Face face, FT_UInt glyph)
{
    if (!FT_HAS_COLOR(face))
        return false;
    FT_LayerIterator layers{};
    FT_UInt layerGlyph = 0, colourIndex = 0;
    std::size_t count = 0;
    while (count <= FontFiles::MaxColourLayers
           && FT_Get_Color_Glyph_Layer(face, glyph, &layerGlyph, &colourIndex, &layers))
        ++count;
    return count > FontFiles::MaxColourLayers;
}
} // namespace

// A colour bitmap of the size in use (each strike of that ppem, as FreeType
// picks the first and a font may repeat one) larger than `bound` device pixels
// once scaled to the line, or of more than MaxColourBitmapBytes decoded, as its
// PNG header declares it.
bool FontFiles::colourBitmapTooLarge(Face& f, std::uint32_t glyphId, double bound)
{
    if (!FT_HAS_COLOR(f.ft) || f.ft->num_fixed_sizes <= 0 || !f.ft->size)
        return false;
    if (!f.colourBitmaps)
        f.colourBitmaps = std::make_unique<ColourBitmaps>(f.ft);
    // A font with many strikes of one size is no font to draw: the count checked
    // for each glyph is bounded.
    constexpr int MaxStrikesOfOneSize = 8;
    int strikes = 0;
    for (int i = 0; i < f.ft->num_fixed_sizes; ++i) {
        if ((f.ft->available_sizes[i].y_ppem + 32) >> 6 != f.ft->size->metrics.y_ppem)
            continue;
        if (++strikes > MaxStrikesOfOneSize)
            return true;
        const auto size = f.colourBitmaps->pngSize(glyphId, i);
        if (size
            && (size->width * f.scale > bound || size->height * f.scale > bound
                || std::uint64_t(size->width) * size->height * 4 > MaxColourBitmapBytes))
            return true;
    }
    return false;
}

const GlyphImage* FontFiles::glyph(const FontFile& font, std::uint32_t glyphId, double pixelSize,
                                   double devicePixelRatio, QColor colour, QColor background)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const double devicePixels = pixelSize * ratio;
    const GlyphKey key{glyphFaceId(font), glyphId, toSize64(devicePixels), colour.rgba(),
                       background.isValid() ? background.rgba() : 0};
    if (auto it = glyphIndex_.find(key); it != glyphIndex_.end()) {
        glyphs_.splice(glyphs_.begin(), glyphs_, it->second);
        return &glyphs_.front().second;
    }
    const RenderSettings settings = renderSettings(font);
    Face* f = face(font, devicePixels);
    if (!f)
        return nullptr;

    GlyphImage image;
    // The cost of a glyph is bounded by the line, not by the font: anything far
    // larger than the line, or drawn far from its place on it, is not rendered.
    const double bound = std::max(64.0, devicePixels * MaxGlyphExtent);
    const auto far = [bound](double pixels) { return std::abs(pixels) > bound; };
    // FreeType decodes a colour bitmap inside FT_Load_Glyph, at the size its
    // header declares: that size is checked first.
    if (colourBitmapTooLarge(*f, glyphId, bound)) {
        image.tooLarge = true;
        return keep(key, std::move(image));
    }
    const FT_Int32 colourLoad = tooManyLayers(f->ft, glyphId) ? 0 : FT_LOAD_COLOR;
    if (FT_Load_Glyph(f->ft, glyphId, settings.loadFlags | colourLoad) != 0)
        return nullptr;
    const FT_GlyphSlot slot = f->ft->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        image.tooLarge = (box.xMax - box.xMin) / 64.0 > bound || (box.yMax - box.yMin) / 64.0 > bound
                         || far(box.xMin / 64.0) || far(box.xMax / 64.0) || far(box.yMin / 64.0) || far(box.yMax / 64.0);
    } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
        image.tooLarge = slot->bitmap.width * f->scale > bound || slot->bitmap.rows * f->scale > bound
                         || far(slot->bitmap_left * f->scale) || far(slot->bitmap_top * f->scale);
    }
    if (!image.tooLarge) {
        if (settings.renderMode == FT_RENDER_MODE_LCD || settings.renderMode == FT_RENDER_MODE_LCD_V)
            FT_Library_SetLcdFilter(library_->ft, static_cast<FT_LcdFilter>(settings.lcdFilter));
        if (slot->format != FT_GLYPH_FORMAT_BITMAP
            && FT_Render_Glyph(slot, static_cast<FT_Render_Mode>(settings.renderMode)) != 0)
            return nullptr;
        const FT_Bitmap& bitmap = slot->bitmap;
        image.offset = QPoint(slot->bitmap_left, -slot->bitmap_top);
        int width = static_cast<int>(bitmap.width);
        int height = static_cast<int>(bitmap.rows);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_LCD)
            width /= 3;
        else if (bitmap.pixel_mode == FT_PIXEL_MODE_LCD_V)
            height /= 3;
        if (width > 0 && height > 0) {
            image.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
            const int red = colour.red(), green = colour.green(), blue = colour.blue(), alpha = colour.alpha();
            const bool lcdBackground = background.isValid();
            const int backRed = background.red(), backGreen = background.green(), backBlue = background.blue();
            const std::array<QRgb, 256>& tint = tintFor(colour);
            auto tinted = [&](int a) { return tint[static_cast<std::size_t>(a)]; };
            for (int row = 0; row < height; ++row) {
                auto* dst = reinterpret_cast<QRgb*>(image.image.scanLine(row));
                const int sourceRow = bitmap.pixel_mode == FT_PIXEL_MODE_LCD_V ? row * 3 : row;
                const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(sourceRow) * bitmap.pitch;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    // Nearly every glyph: a row through the table, with no choice per pixel.
                    for (int col = 0; col < width; ++col)
                        dst[col] = tint[src[col]];
                    continue;
                }
                for (int col = 0; col < width; ++col) {
                    switch (bitmap.pixel_mode) {
                    case FT_PIXEL_MODE_MONO:
                        dst[col] = tinted((src[col / 8] & (0x80 >> (col % 8))) ? 255 : 0);
                        break;
                    case FT_PIXEL_MODE_GRAY:
                        dst[col] = tinted(src[col]);
                        break;
                    case FT_PIXEL_MODE_LCD:
                    case FT_PIXEL_MODE_LCD_V: {
                        const std::ptrdiff_t step = bitmap.pixel_mode == FT_PIXEL_MODE_LCD ? 1 : bitmap.pitch;
                        const unsigned char* p = bitmap.pixel_mode == FT_PIXEL_MODE_LCD ? src + col * 3 : src + col;
                        int r = p[0] * alpha / 255, g = p[step] * alpha / 255, b = p[2 * step] * alpha / 255;
                        if (settings.bgr)
                            std::swap(r, b);
                        // Alpha is the strongest channel's coverage A. Over the known
                        // background, each channel c of coverage k must come out as
                        // text*k + background*(1 - k): premultiplied, that is
                        // text*k + background*(A - k), since the composition adds
                        // background*(1 - A). With no background known, text*k.
                        const int a = std::max({r, g, b});
                        const auto channel = [&](int text, int back, int k) {
                            return (text * k + (lcdBackground ? back * (a - k) : 0) + 127) / 255;
                        };
                        dst[col] = qRgba(channel(red, backRed, r), channel(green, backGreen, g),
                                         channel(blue, backBlue, b), a);
                        break;
                    }
                    case FT_PIXEL_MODE_BGRA:
                        // Premultiplied BGRA in memory is Qt's premultiplied ARGB.
                        std::copy_n(reinterpret_cast<const QRgb*>(src), width, dst);
                        col = width;
                        break;
                    default:
                        return nullptr;
                    }
                }
            }
            if (f->scale != 1) {
                const QSize scaled(std::max(1, static_cast<int>(std::lround(width * f->scale))),
                                   std::max(1, static_cast<int>(std::lround(height * f->scale))));
                image.image = image.image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                image.offset = QPoint(static_cast<int>(std::lround(image.offset.x() * f->scale)),
                                      static_cast<int>(std::lround(image.offset.y() * f->scale)));
            }
            image.image.setDevicePixelRatio(ratio);
        }
    }
    return keep(key, std::move(image));
}

const GlyphImage* FontFiles::keep(const GlyphKey& key, GlyphImage image)
{
    const std::size_t imageBytes = static_cast<std::size_t>(image.image.sizeInBytes());
    largestGlyphBytes_ = std::max(largestGlyphBytes_, imageBytes);
    const std::size_t bytes = glyphEntryBytes(image);
    while (!glyphs_.empty() && glyphBytes_ + bytes > maxGlyphBytes_) {
        const auto& last = glyphs_.back();
        glyphBytes_ -= glyphEntryBytes(last.second);
        glyphIndex_.erase(last.first);
        glyphs_.pop_back();
    }
    glyphs_.emplace_front(key, std::move(image));
    glyphIndex_[glyphs_.front().first] = glyphs_.begin();
    glyphBytes_ += bytes;
    return &glyphs_.front().second;
}

} // namespace glyphane::view
