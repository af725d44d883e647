#pragma once
// Drawing text with one font file alone, through FreeType and HarfBuzz: no other
// font is borrowed for characters the font lacks, and no family name is matched
// against the installed fonts. Faces and rendered glyphs are kept in bounded
// least-recently-used caches, so memory stays flat however many fonts are drawn.
//
// A font file is opened without blocking and read with pread through a FreeType
// stream (platform::FontFileReader), never mapped: a FIFO in a font's place is no
// font, and a file that shrinks or vanishes while it is open gives read errors
// (and missing-glyph marks), not a bus error. HarfBuzz takes its tables through
// FreeType, so it reads through the same stream. A colour glyph's cost is bounded
// before it is drawn: a colour bitmap's size is read from its PNG header before
// FreeType decodes it, and a glyph of too many colour layers draws plain.
#include "platform/font_file.h"
#include "view/text/text_runs.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::view {

using platform::FontFile;

struct PlacedGlyph {
    std::uint32_t id = 0;
    std::uint32_t font = 0; // index into the fonts the text was shaped with
    float x = 0;       // pen position plus the glyph's horizontal offset, pixels (see ShapedText)
    float y = 0;       // offset above the baseline, pixels
    float xOffset = 0; // the horizontal offset alone: the pen is at x - xOffset
    float advance = 0;
    std::uint32_t cluster = 0; // byte offset of the text it draws
    char32_t missing = 0;      // the character drawn as the missing-glyph mark, or 0
};

// A piece of the text shaped at once: one direction, one script, one font.
struct ShapedRun {
    std::size_t begin = 0; // bytes of the text, [begin, end)
    std::size_t end = 0;
    std::uint32_t firstGlyph = 0; // its glyphs, [firstGlyph, lastGlyph)
    std::uint32_t lastGlyph = 0;
    Direction direction = Direction::LeftToRight;
};

// The runs are in logical order; each run's glyphs are in display order (for a
// right-to-left run, the last character's glyph first), their pens one after
// another from the run's first glyph. The x of every glyph follows on from the
// run before, so a line of one direction reads left to right as it is; a mixed
// line is placed run by run in the order its rows show them.
struct ShapedText {
    std::vector<PlacedGlyph> glyphs;
    std::vector<ShapedRun> runs;
    float ascent = 0;  // pixels above the baseline
    float descent = 0; // pixels below it
    // How far the drawn glyphs reach above and below the baseline, missing-glyph
    // marks included: a font may draw past the ascent and descent it declares.
    float inkAscent = 0;
    float inkDescent = 0;
    bool loaded = false; // false when the file could not be opened as a font
};

struct GlyphImage {
    // Premultiplied ARGB at device pixels, carrying the device pixel ratio it was
    // made for: outline glyphs in the colour asked for, colour glyphs as they are.
    QImage image;
    QPoint offset; // device pixels from the pen position on the baseline to the top left
    bool tooLarge = false; // larger than a line can show: drawn as the missing-glyph mark
};

// How FreeType loads and renders one face, from the face's fontconfig settings.
struct RenderSettings {
    std::int32_t loadFlags = 0;
    int renderMode = 0; // FT_Render_Mode
    int lcdFilter = 0;  // FT_LcdFilter, for subpixel rendering
    bool bgr = false;   // subpixels in blue-green-red order

    bool operator==(const RenderSettings&) const = default;
};

class FontFiles {
public:
    // `config` gives each face's rendering settings; null means the installed fonts'
    // configuration. Up to `openFaces` faces stay open, and rendered glyphs are
    // kept up to `glyphBytes`.
    explicit FontFiles(FcConfig* config = nullptr, std::size_t openFaces = MaxOpenFaces,
                       std::size_t glyphBytes = MaxGlyphBytes);
    ~FontFiles();
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    // Shapes UTF-8 `text` in the font at `pixelSize`, run by run: each run of
    // `runs` (as textRuns gives them, covering the text) in its own direction and
    // script. Without runs, the text's own are found. Characters the font lacks
    // are marked `missing`, with the mark's advance.
    ShapedText shape(const FontFile& font, const std::string& text, double pixelSize);
    ShapedText shape(const FontFile& font, const std::string& text, double pixelSize, const std::vector<TextRun>& runs);

    // Shapes `text` taking each character from the first font of `chain` that
    // has it (the first font when none has it): the fallback of a text view,
    // with the fonts to fall back on chosen by the caller. Runs are split further
    // where the font changes.
    ShapedText shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize);
    ShapedText shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize,
                                 const std::vector<TextRun>& runs);

    // Whether the font has a glyph for the code point.
    bool covers(const FontFile& font, char32_t codePoint);

    // The glyph for text at `pixelSize` logical pixels, rendered at `devicePixelRatio`
    // in `colour`, or null when it cannot be. Subpixel (LCD) glyphs are blended
    // channel by channel: over `background`, the solid colour they will be drawn
    // on, a glyph composed with its alpha gives each channel its own coverage.
    // Without a background, alpha is the strongest channel's coverage.
    const GlyphImage* glyph(const FontFile& font, std::uint32_t glyphId, double pixelSize, double devicePixelRatio,
                            QColor colour, QColor background = QColor());

    // The settings the face is rendered with (from fontconfig, read once per opened face).
    RenderSettings renderSettings(const FontFile& font);

    // Closes every face whose file changed (size, modification time, inode) or went
    // away since it was opened, and drops its glyphs: the next use reads it anew.
    void reopenChanged();

    std::size_t openFaces() const { return faces_.size(); }
    std::size_t cachedGlyphBytes() const { return glyphBytes_; }
    // The largest glyph image made so far, in bytes.
    std::size_t largestGlyphBytes() const { return largestGlyphBytes_; }

    static constexpr std::size_t MaxOpenFaces = 24;
    static constexpr std::size_t MaxGlyphBytes = 16u << 20;
    // A glyph's image is at most this many times the line's pixel size each way;
    // anything larger is drawn as the missing-glyph mark.
    static constexpr double MaxGlyphExtent = 4.0;
    // A line is at most this many times its pixel size tall, whatever the font says.
    static constexpr double MaxLineHeight = 3.0;
    // A colour bitmap (sbix, CBDT) that would decode to more than this is drawn
    // as the missing-glyph mark, however small it is drawn: 2,048 pixels square.
    static constexpr std::size_t MaxColourBitmapBytes = 16u << 20;
    // A colour (COLR) glyph of more layers than this is drawn as its plain outline.
    static constexpr std::size_t MaxColourLayers = 1000;

    // The missing-glyph mark's advance for a character at `pixelSize`.
    static float missingMarkAdvance(char32_t codePoint, double pixelSize);
    // How far its box reaches above and below the baseline, in pixel sizes:
    // from above the x-height of most fonts to just below the baseline, like a
    // capital with a short descender, whatever the font's own metrics say.
    static constexpr double MissingMarkAbove = 0.8;
    static constexpr double MissingMarkBelow = 0.15;

private:
    struct Face;
    Face* open(const FontFile& font);
    Face* face(const FontFile& font, double pixelSize);
    bool colourBitmapTooLarge(Face& f, std::uint32_t glyphId, double bound);
    void dropGlyphsOf(const std::string& faceKey);
    std::uint32_t glyphFaceId(const FontFile& font);
    struct GlyphKey;
    const GlyphImage* keep(const GlyphKey& key, GlyphImage image);
    const std::array<QRgb, 256>& tintFor(QColor colour);

    struct Library;
    std::unique_ptr<Library> library_;
    FcConfig* config_;

    using FaceList = std::list<std::pair<std::string, std::unique_ptr<Face>>>;
    FaceList faces_; // most recently used first
    std::unordered_map<std::string, FaceList::iterator> faceIndex_;

    // Glyphs are keyed by a number for each face file, given on its first glyph,
    // so that a look-up builds and hashes no string; the last face asked for is
    // remembered, as a line asks for many glyphs of one face in a row.
    std::unordered_map<std::string, std::uint32_t> glyphFaceIds_; // by face key
    std::string lastGlyphPath_;
    int lastGlyphFaceIndex_ = -1;
    std::uint32_t lastGlyphFaceId_ = 0;

    // Coverage to premultiplied colour for the last colour asked for: the view
    // draws nearly every glyph in one colour.
    std::array<QRgb, 256> tint_{};
    QRgb tintColour_ = 0;
    bool tintMade_ = false;

    struct GlyphKey {
        std::uint32_t face; // glyphFaceId
        std::uint32_t glyph;
        int size64; // device pixels, 1/64
        QRgb colour;
        QRgb background; // 0 when none was given
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const;
    };
    using GlyphList = std::list<std::pair<GlyphKey, GlyphImage>>;
    GlyphList glyphs_;
    std::unordered_map<GlyphKey, GlyphList::iterator, GlyphKeyHash> glyphIndex_;
    std::size_t maxOpenFaces_;
    std::size_t maxGlyphBytes_;
    std::size_t glyphBytes_ = 0;
    std::size_t largestGlyphBytes_ = 0;
};

} // namespace glyphane::view
