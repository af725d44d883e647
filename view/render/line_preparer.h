#pragma once
// Sample lines made ready ahead of the view, on a thread of its own
// (render/made_ahead.h): each line's
// font file opened, the line shaped and its glyphs rendered, so that when the
// view scrolls to it, only placing its rows is left. What the thread makes is
// the view's own laid-out line, handed over whole: the view places its rows at
// its width then and keeps it as it is. (Wrapping stays with the view: the
// break iterators it uses are kept per thread, and a thread's own are not
// safely destroyed as it ends in the Windows build.) The thread has its own
// FreeType library and caches. A line the thread has not reached is taken off
// its queue and made by the view itself, so the two share the work of a page,
// and the view never waits longer than the line the thread is making.
#include "view/layout/line_atlas.h"
#include "view/layout/line_layout.h"
#include "view/render/font_files.h"
#include "view/render/made_ahead.h"

#include <QRgb>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace glyphane::view {

struct LineJob {
    struct Request {
        std::size_t line = 0;
        std::string text;
        FontFile font;
        double pixelSize = 0;
        double devicePixelRatio = 1;
        QRgb colour = 0;
        QRgb background = 0; // the solid colour the glyphs are drawn on
        // On screen now: made however much the lines made ahead hold.
        bool shown = false;
    };
    struct Prepared {
        Request request;
        // As the view lays the line out, but for its rows, with its glyphs
        // in the layout's atlas (at the request's ratio and colours), so that
        // the line's pixels are one allocation: made on one thread and freed on
        // the other, a glyph image each would cost a lock of the allocator each.
        // Within AtlasPacker's bound: glyphs past it are not in the atlas, and
        // the view draws them from its glyph cache.
        std::unique_ptr<LineLayout> layout;
    };
    // How the thread makes a line: shaped in its font alone, each glyph
    // rendered in the colours asked for; nothing for a line its font file
    // cannot draw (the view lays that out in the interface font).
    class Maker : public AheadFonts {
    public:
        explicit Maker(RenderConfig* config);
        std::optional<Prepared> make(Request request, const FontFeatures& features);
    };
    static std::size_t bytesOf(const Prepared& prepared) { return prepared.layout->glyphBytes; }
    // What the atlases of the lines made and not yet taken may hold before the
    // thread waits with the lines ahead of the screen (at a pixel ratio of 2, a
    // line's glyphs take four times the bytes, and fewer lines are made ahead).
    static constexpr std::size_t MaxMadeBytes = 2u << 20;
};

class LinePreparer : public MadeAhead<LineJob> {
public:
    using MadeAhead::MadeAhead;
};

} // namespace glyphane::view
