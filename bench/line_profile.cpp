// Draws the sample line in one font the way the font list makes a line it has not
// seen, again and again, with each step timed, so that a profiler (perf, or
// valgrind's callgrind) run over it shows where one line's time goes. Each line
// gets FontFiles of its own, as a line of a family that scrolls into view finds
// its face closed: the view keeps 24 faces open and the thread that makes lines
// ahead 4, and a list of hundreds of families passes through both.
// The steps, as the view and its second thread take them:
//   open      the face opened through the pread stream (FT_Open_Face)
//   settings  the face's rendering settings from fontconfig
//   shape     the line shaped with HarfBuzz (its font, tables and plan made)
//   glyphs    each glyph rendered and turned into a tinted image
//   draw      each glyph image painted where the line puts it
// Fonts come from the installed fonts' fontconfig configuration (FONTCONFIG_FILE
// when set, else the system's), which also gives the rendering settings.
//   close     the face closed and the glyphs freed (the files dropped)
// Times are the thread's CPU time, so that other work on a busy machine does not
// count. Prints one JSON line of microseconds per line: each step's median and
// mean, and the median of the first 5 lines apart ("first_us"): until the
// allocator has raised its mmap threshold past FreeType's and HarfBuzz's large
// tables, a new process pays for fresh pages on every face.
//   glyphane_line_profile [--lines N] [--pixels P] [--ratio R] [--text T] FILE[:INDEX]
#include "view/render/font_files.h"
#include "view/text/bidi_paragraph.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// The calling thread's CPU time.
struct Clock {
    using time_point = double; // microseconds
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    }
};

double usSince(Clock::time_point start)
{
    return Clock::now() - start;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double mean(const std::vector<double>& v)
{
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen: the images and painter need Qt's GUI module, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int lines = 200;
    double pixels = 22 * 96 / 72.0; // the bench's sample size
    double ratio = 1;
    std::string text = "Glyphane かなカナ 漢字 0123"; // the bench's sample
    std::string spec;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--lines") == 0 && more)
            lines = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--pixels") == 0 && more)
            pixels = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--ratio") == 0 && more)
            ratio = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--text") == 0 && more)
            text = argv[++i];
        else
            spec = argv[i];
    }
    if (spec.empty()) {
        std::fprintf(stderr, "usage: glyphane_line_profile [--lines N] [--pixels P] [--ratio R] [--text T] FILE[:INDEX]\n");
        return 2;
    }
    glyphane::view::FontFile font;
    font.path = spec;
    if (const auto colon = spec.rfind(':'); colon != std::string::npos && colon + 1 < spec.size()
        && std::all_of(spec.begin() + static_cast<std::ptrdiff_t>(colon) + 1, spec.end(), ::isdigit)) {
        font.path = spec.substr(0, colon);
        font.faceIndex = std::atoi(spec.c_str() + colon + 1);
    }

    const QColor colour(Qt::black);
    const QColor background(Qt::white);
    const std::vector<glyphane::view::TextRun> runs = glyphane::view::BidiParagraph(text).logicalRuns();
    // The line's row of the window, as the backing store is: premultiplied ARGB.
    QImage row(static_cast<int>(1920 * ratio), static_cast<int>(std::ceil(pixels * 3 * ratio)),
               QImage::Format_ARGB32_Premultiplied);
    row.setDevicePixelRatio(ratio);
    std::vector<double> setup, open, settings, shape, glyphs, draw, close, total;
    std::size_t glyphCount = 0;
    std::size_t rendered = 0;
    for (int line = 0; line < lines; ++line) {
        const auto lineStart = Clock::now();
        auto start = Clock::now();
        auto files = std::make_unique<glyphane::view::FontFiles>();
        setup.push_back(usSince(start));

        start = Clock::now();
        if (!files->covers(font, U'A') && files->openFaces() == 0) {
            std::fprintf(stderr, "cannot open %s\n", spec.c_str());
            return 1;
        }
        open.push_back(usSince(start));

        start = Clock::now();
        files->renderSettings(font);
        settings.push_back(usSince(start));

        start = Clock::now();
        const glyphane::view::ShapedText shaped = files->shape(font, text, pixels, runs);
        shape.push_back(usSince(start));
        glyphCount = shaped.glyphs.size();

        start = Clock::now();
        std::vector<const glyphane::view::GlyphImage*> images;
        for (const auto& glyph : shaped.glyphs)
            images.push_back(glyph.missing ? nullptr : files->glyph(font, glyph.id, pixels, ratio, colour, background));
        glyphs.push_back(usSince(start));
        rendered = static_cast<std::size_t>(std::count_if(images.begin(), images.end(), [](auto* i) { return i; }));

        start = Clock::now();
        {
            QPainter painter(&row);
            painter.fillRect(QRectF(0, 0, 1920, pixels * 3), background);
            const double baseline = std::ceil(shaped.ascent);
            for (std::size_t k = 0; k < images.size(); ++k) {
                const auto* image = images[k];
                if (!image || image->image.isNull())
                    continue;
                const double x = std::round(shaped.glyphs[k].x * ratio) / ratio + image->offset.x() / ratio;
                const double y = std::round((baseline - shaped.glyphs[k].y) * ratio) / ratio + image->offset.y() / ratio;
                painter.drawImage(QPointF(x, y), image->image);
            }
        }
        draw.push_back(usSince(start));

        start = Clock::now();
        files.reset();
        close.push_back(usSince(start));
        total.push_back(usSince(lineStart));
    }
    const auto first = [](const std::vector<double>& v) {
        return median(std::vector<double>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, v.size()))));
    };
    std::printf("{\"first_us\": {\"open\": %.1f, \"shape\": %.1f, \"glyphs\": %.1f, \"close\": %.1f, \"line\": %.1f}, ",
                first(open), first(shape), first(glyphs), first(close), first(total));
    std::printf("\"font\": \"%s\", \"index\": %d, \"lines\": %d, \"glyphs\": %zu, \"rendered\": %zu, "
                "\"median_us\": {\"setup\": %.1f, \"open\": %.1f, \"settings\": %.1f, \"shape\": %.1f, "
                "\"glyphs\": %.1f, \"draw\": %.1f, \"close\": %.1f, \"line\": %.1f}, "
                "\"mean_us\": {\"setup\": %.1f, \"open\": %.1f, \"settings\": %.1f, \"shape\": %.1f, "
                "\"glyphs\": %.1f, \"draw\": %.1f, \"close\": %.1f, \"line\": %.1f}}\n",
                font.path.c_str(), font.faceIndex, lines, glyphCount, rendered, median(setup), median(open),
                median(settings), median(shape), median(glyphs), median(draw), median(close), median(total), mean(setup),
                mean(open), mean(settings), mean(shape), mean(glyphs), mean(draw), mean(close), mean(total));
    return 0;
}
