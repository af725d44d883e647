#pragma once
// Drawing text with one font file alone, through FreeType and HarfBuzz: no other
// font is borrowed for characters the font lacks, and no family name is matched
// against the installed fonts. One object holds the three parts a thread needs
// to draw text: the open faces (fonts/font_faces.h), shaping over them
// (layout/shaping.h) and the rendered glyphs (render/glyph_cache.h), each in a
// bounded least-recently-used cache, so memory stays flat however many fonts
// are drawn.
#include "platform/font_file.h"
#include "view/fonts/font_faces.h"
#include "view/fonts/font_features.h"
#include "view/fonts/render_settings.h"
#include "view/layout/shaped_text.h"
#include "view/render/glyph_cache.h"
#include "view/text/text_runs.h"


#include <cstdint>
#include <string>
#include <vector>

namespace glyphane::view {

using platform::FontFile;

class FontFiles {
public:
    // `config` gives each face's rendering settings; null means the installed fonts'
    // configuration. Up to `openFaces` faces stay open, and rendered glyphs are
    // kept up to `glyphBytes`.
    explicit FontFiles(RenderConfig* config = nullptr, std::size_t openFaces = MaxOpenFaces,
                       std::size_t glyphBytes = MaxGlyphBytes);
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    // Shapes UTF-8 `text` in the font at `pixelSize`, run by run: each run of
    // `runs` (as textRuns gives them, covering the text) in its own direction and
    // script. Without runs, the text's own are found. Characters the font lacks
    // are marked `missing`, with the mark's advance. `features` apply to the
    // whole text; none, the font's defaults.
    ShapedText shape(const FontFile& font, const std::string& text, double pixelSize);
    ShapedText shape(const FontFile& font, const std::string& text, double pixelSize, const std::vector<TextRun>& runs,
                     const FontFeatures& features = {});

    // Shapes `text` taking each character from the first font of `chain` that
    // has it (the first font when none has it): the fallback of a text view,
    // with the fonts to fall back on chosen by the caller. Runs are split further
    // where the font changes.
    ShapedText shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize);
    ShapedText shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize,
                                 const std::vector<TextRun>& runs, const FontFeatures& features = {});

    // Whether the font has a glyph for the code point.
    bool covers(const FontFile& font, char32_t codePoint) { return faces_.covers(font, codePoint); }

    // The glyph, as GlyphCache::glyph makes it.
    const GlyphImage* glyph(const FontFile& font, std::uint32_t glyphId, double pixelSize, double devicePixelRatio,
                            QColor colour, QColor background = QColor())
    {
        return glyphs_.glyph(faces_, font, glyphId, pixelSize, devicePixelRatio, colour, background);
    }

    // The settings the face is rendered with (from fontconfig, read once per opened face).
    RenderSettings renderSettings(const FontFile& font) { return faces_.renderSettings(font); }

    // Closes every face whose file changed (size, modification time, inode) or went
    // away since it was opened, and drops its glyphs: the next use reads it anew.
    void reopenChanged();

    FontFaces& faces() { return faces_; }
    std::size_t openFaces() const { return faces_.openFaces(); }
    std::size_t cachedGlyphBytes() const { return glyphs_.cachedBytes(); }
    // The largest glyph image made so far, in bytes.
    std::size_t largestGlyphBytes() const { return glyphs_.largestBytes(); }

    static constexpr std::size_t MaxOpenFaces = FontFaces::MaxOpenFaces;
    static constexpr std::size_t MaxGlyphBytes = GlyphCache::MaxGlyphBytes;
    static constexpr double MaxGlyphExtent = view::MaxGlyphExtent;
    static constexpr double MaxLineHeight = view::MaxLineHeight;
    static constexpr std::size_t MaxColourBitmapBytes = GlyphCache::MaxColourBitmapBytes;
    static constexpr std::size_t MaxColourLayers = GlyphCache::MaxColourLayers;
    static float missingMarkAdvance(char32_t codePoint, double pixelSize)
    {
        return view::missingMarkAdvance(codePoint, pixelSize);
    }
    static constexpr double MissingMarkAbove = view::MissingMarkAbove;
    static constexpr double MissingMarkBelow = view::MissingMarkBelow;

private:
    FontFaces faces_;
    GlyphCache glyphs_;
};

} // namespace glyphane::view
