// The sample view laying out and painting any text, bytes that are not UTF-8
// included, at any width, height and point size, in fonts from a fixed set (the
// tests' fixture fonts, hostile ones among them, and a few installed ones) or in
// a font file taken from the input. Checked: nothing crashes or trips a
// sanitizer, the view's caches stay within their bounds, every glyph image
// painted lies within a line's size of the view, and no glyph image is far
// larger than its line and the view.
#include "platform/font_headers.h"
#include "view/widget/font_list_view.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using glyphane::platform::FontFile;
using glyphane::view::FontFiles;
using glyphane::view::FontListView;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_view: %s\n", what);
        std::abort();
    }
}

// A paint device that draws nothing and keeps where each image went, in device
// coordinates.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { images.push_back(transform_.mapRect(r)); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        images.push_back(transform_.mapRect(r));
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<QRectF> images;

private:
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        }
        return 0;
    }

private:
    QSize size_;
};

// Installed fonts used when present: Japanese, and Arabic with combining marks.
constexpr const char* kJapaneseFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::vector<FontFile> gFonts;
std::string gInputFont;

// In the order of their paths: an input picks its fonts by number, and the
// order a folder lists its files in differs from one file system to another,
// so an input saved on one machine draws in the same fonts on every other.
void addFontsUnder(const std::filesystem::path& dir)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const auto ext = it->path().extension();
        if (ext == ".ttf" || ext == ".otf")
            paths.push_back(it->path().string());
    }
    std::sort(paths.begin(), paths.end());
    for (std::string& path : paths)
        gFonts.push_back({std::move(path), 0});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("FONTCONFIG_FILE", GLYPHANE_FUZZ_FONTS "/fonts.conf", 1);
    static QApplication app(*argc, *argv);
    addFontsUnder(GLYPHANE_FUZZ_FONTS);
    for (const char* installed : {kJapaneseFont, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(installed))
            gFonts.push_back({installed, 0});
    check(!gFonts.empty(), "no fixture fonts");
    gInputFont = (std::filesystem::temp_directory_path() / ("glyphane-fuzz-font-" + std::to_string(getpid()) + ".ttf")).string();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove(gInputFont, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QSize viewSize(input.ConsumeIntegralInRange<int>(1, 1200), input.ConsumeIntegralInRange<int>(1, 900));

    std::unordered_map<std::string, FontFile> files;
    for (std::size_t i = 0; i < gFonts.size(); ++i)
        files.emplace("F" + std::to_string(i), gFonts[i]);
    if (input.ConsumeBool()) {
        // A font file from the input, written anew for a new view.
        const auto bytes = input.ConsumeBytes<char>(input.ConsumeIntegralInRange<std::size_t>(0, 64 << 10));
        std::ofstream(gInputFont, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        files.emplace("Input", FontFile{gInputFont, input.ConsumeIntegralInRange<int>(0, 2)});
        // What the view reads of a face's headers before opening it.
        const FontFile& inputFont = files.at("Input");
        glyphane::platform::declaredLineMetrics(inputFont);
        std::u32string chars;
        for (int k = input.ConsumeIntegralInRange<int>(0, 16); k > 0; --k)
            chars.push_back(input.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF));
        glyphane::platform::declaredInk(inputFont, chars);
    }

    FontListView view;
    view.resize(viewSize);
    view.setFontFiles(files);
    if (input.ConsumeBool() && std::filesystem::exists(kJapaneseFont)) {
        // Name lines in the interface font, falling back on fonts that
        // fontconfig finds for the characters it lacks.
        glyphane::platform::InterfaceFont font;
        font.family = QStringLiteral("IPAGothic");
        font.file = FontFile{kJapaneseFont, 0};
        view.setInterfaceFont(font);
    }
    const int lines = input.ConsumeIntegralInRange<int>(1, 8);
    int maxPoints = 1;
    for (int i = 0; i < lines && input.remaining_bytes() > 0; ++i) {
        const int face = input.ConsumeIntegralInRange<int>(-1, static_cast<int>(files.size()) - 1);
        view.setInsertionFaceName(face < 0 ? std::string("Unknown Face") : (face < static_cast<int>(gFonts.size()) ? "F" + std::to_string(face) : "Input"));
        const int points = input.ConsumeIntegralInRange<int>(1, 400);
        maxPoints = std::max(maxPoints, points);
        view.setInsertionPointSize(points);
        view.appendLine(input.ConsumeRandomLengthString(2000));
    }

    // Paint twice: the second paint runs on the caches the first filled.
    QImage discard(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 2; ++pass) {
        // The text area alone: the scroll bar's own images are the style's.
        QWidget* area = view.viewport();
        if (pass == 0)
            view.render(&discard); // lays the widget tree out as a paint would
        RecordingDevice device(area->size());
        area->render(&device);
        const QRectF viewport(QPointF(0, 0), QSizeF(area->size()));
        for (const QRectF& image : device.engine.images) {
            // Every glyph image lies within a row's size of the view: a row's
            // first glyph goes at its start even when the view is narrower than
            // it, and the row cut by the bottom edge may hang below it by as
            // much as the row is tall: its ink may reach MaxGlyphExtent ems
            // above the baseline and as far below (ems of the largest size, at
            // a generous two pixels a point), and a pixel more each way, each
            // rounded up. Nothing lands far outside, as garbage positions from
            // absurd metrics or a wrap that lost the width would.
            const double line = 2 * FontFiles::MaxGlyphExtent * 2 * maxPoints + 4;
            const bool across = image.right() > viewport.left() - line && image.left() < viewport.right() + line;
            const bool down = image.bottom() > viewport.top() - line && image.top() < viewport.bottom() + line;
            if (!image.isEmpty() && !(across && down)) {
                std::fprintf(stderr, "image at %g,%g size %gx%g; view %gx%g\n", image.x(), image.y(), image.width(),
                             image.height(), viewport.width(), viewport.height());
                check(false, "a glyph painted far outside the view");
            }
            // A glyph may be as large as a few ems of the largest line (two pixels
            // a point is generous at any resolution), or as the view; a font that
            // asks for more must not get it.
            const double bound = std::max({8.0 * 2 * maxPoints, 2.0 * viewport.width(), 2.0 * viewport.height()}) + 64;
            if (image.width() > bound || image.height() > bound) {
                std::fprintf(stderr, "image %gx%g; bound %g\n", image.width(), image.height(), bound);
                check(false, "a glyph image far larger than its line and the view");
            }
        }
        check(view.fontFiles().openFaces() <= FontFiles::MaxOpenFaces, "too many open faces");
        check(view.fontFiles().cachedGlyphBytes() <= FontFiles::MaxGlyphBytes, "glyph cache over its bound");
    }
    return 0;
}
