#pragma once
// Paints one laid-out line at a place on any QPainter (a widget's, a printer's,
// a PDF's): the colours, the device pixel ratio, the selected bytes and the
// area that can show are given by the caller, never read from a widget. Glyphs
// are drawn on the device pixel grid from the line's own atlas or the glyph
// cache, or, for output that is scaled after drawing, as vector outlines;
// characters a font lacks, and glyphs too large to draw, show as the
// missing-glyph mark.
#include "view/layout/line_layout.h"
#include "view/render/missing_mark.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class QPainter;

namespace glyphane::view {

class FontFiles;
class GlyphOutlines;

// How a glyph line's glyphs are drawn: as images at the device pixel ratio
// (a screen), or as outlines, with colour glyphs as images at the ratio (a PDF
// or a printer, where the ratio is the output's resolution).
enum class GlyphOutput { Images, Outlines };

struct LineColours {
    QColor text;
    QColor selectedText;
    QColor highlight;
    QColor base; // the solid colour the line is drawn on
};

// The selected part of a line: bytes [from, to), and whether the selection
// goes on past the line's end (an empty line then shows a selected stub).
struct LineSelection {
    bool selected = false;
    std::size_t from = 0;
    std::size_t to = 0;
    bool throughEnd = false;
};

class LineRenderer {
public:
    explicit LineRenderer(FontFiles& fonts, GlyphOutput output = GlyphOutput::Images);
    ~LineRenderer();

    // Paints `layout` of `text` with its top left at (0, `top`) in `ratio`
    // device pixels per logical pixel; what lies outside `visible` is not drawn.
    // Gives how far right it drew (a logical x; 0 when it drew nothing).
    double paint(QPainter& painter, const LineLayout& layout, const std::string& text, std::int64_t top,
               const LineColours& colours, double ratio, const LineSelection& selection, const QRect& visible);

    // Renders into the glyph cache the glyph images `paint` would draw for the
    // line unselected in `colours` at `ratio` (on image output; glyphs in the
    // line's own atlas need none), so that what it costs is spent now, while
    // lines are being made, rather than in the paint that draws them.
    void renderGlyphs(const LineLayout& layout, const LineColours& colours, double ratio);

    // The line's rows as text in `font` (an interface font), each where the
    // layout puts it, at the layout's pixel size: for output where text must
    // stay text, as a PDF that can be searched. The line keeps its height.
    static void paintAsText(QPainter& painter, const LineLayout& layout, const std::string& text, std::int64_t top,
                            QFont font, const QColor& colour);

    // A note after the end of the line's last row, on its baseline, in `font`;
    // gives how far right it may have drawn.
    static double paintNote(QPainter& painter, const LineLayout& layout, std::int64_t top, const QFont& font,
                          const QColor& colour, const QString& note);

    // Fills rows [from, to) of `visible` with `brush`, in bands a few dozen device
    // pixels high: a band is still in the cache when the glyphs are drawn over
    // it, and Qt fills a band on the painting thread rather than handing a
    // screen-sized fill to its thread pool.
    static void fillBackground(QPainter& painter, const QBrush& brush, const QRect& visible, std::int64_t from,
                               std::int64_t to, double ratio);

    // The missing-glyph mark for `codePoint` with its pen position on the
    // baseline at (`pen`, `baseline`), `advance` wide: drawn once per character,
    // size and colour and then copied (as vectors on outline output). Gives the
    // mark's right edge.
    double drawMark(QPainter& painter, double pen, double baseline, double advance, double pixelSize, char32_t codePoint,
                  const QColor& colour, double ratio);

private:

    FontFiles& fonts_;
    std::unique_ptr<GlyphOutlines> outlines_; // for GlyphOutput::Outlines
    struct MarkKey {
        char32_t codePoint;
        int advance64, size64; // the mark's advance and the line's pixel size, 1/64 pixels
        QRgb colour;
        int ratio100;
        bool operator==(const MarkKey&) const = default;
    };
    struct MarkKeyHash {
        std::size_t operator()(const MarkKey& k) const
        {
            return std::hash<std::uint64_t>()((std::uint64_t(k.codePoint) << 32) ^ (std::uint64_t(k.advance64) << 16)
                                              ^ std::uint64_t(k.size64) ^ (std::uint64_t(k.colour) << 8)
                                              ^ std::uint64_t(k.ratio100));
        }
    };
    // Drawn missing-glyph marks: each drawn once per character, size and colour, then copied.
    std::unordered_map<MarkKey, MissingMarkImage, MarkKeyHash> marks_;
};

} // namespace glyphane::view
