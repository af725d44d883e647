// Every installed family's sample set horizontally and then vertically, the
// way the list makes a line: shaped, laid out (a 1080-pixel column height for
// the vertical line, a 1920-pixel width for the horizontal one) and painted,
// one FontFiles for the run as the view keeps one. Prints one JSON line: the
// time of each pass in milliseconds, how many families have vertical forms and
// vertical metrics, and the time to read every file's layout tables' feature
// lists from its headers.
//   glyphane_vertical_bench [--text T] [--pixels P]
#include "platform/font_families.h"
#include "view/fonts/face_features.h"
#include "view/layout/line_layouter.h"
#include "view/layout/vertical_text.h"
#include "view/render/font_files.h"
#include "view/render/line_renderer.h"
#include "view/render/vertical_renderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::string text = "Aa漢字かなカナ0123 Éé!?あア亜";
    double pixels = 29;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--text") == 0)
            text = argv[i + 1];
        else if (std::strcmp(argv[i], "--pixels") == 0)
            pixels = std::atof(argv[i + 1]);
    }
    using namespace glyphane;
    std::vector<platform::FontFile> files;
    for (const auto& [name, file] : platform::fontFilesByName(platform::installedFontFamilies()))
        files.push_back(file);

    view::DeclaredLayouts declared;
    const auto readStart = Clock::now();
    declared.readAll(files);
    const double readMs = msSince(readStart);
    std::size_t forms = 0, metrics = 0;
    for (const auto& file : files) {
        const view::VerticalSupport support = declared.vertical(file);
        forms += support.forms;
        metrics += support.metrics;
    }

    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const view::LineColours colours{Qt::black, Qt::white, Qt::white, Qt::blue};
    double horizontalMs = 0, verticalMs = 0;
    {
        view::FontFiles fonts;
        view::LineRenderer renderer(fonts);
        const auto start = Clock::now();
        for (const auto& file : files) {
            const auto layout = view::layOutLine(fonts.faces(), {text, {file}, pixels, [] { return QFont(); }},
                                                 1920);
            QPainter painter(&image);
            renderer.paint(painter, *layout, text, 0, colours, 1.0, {}, image.rect());
        }
        horizontalMs = msSince(start);
    }
    {
        view::FontFiles fonts;
        view::VerticalRenderer renderer(fonts);
        const auto start = Clock::now();
        for (const auto& file : files) {
            const view::VerticalLayout layout = view::layOutVertical(fonts.faces(), file, text, pixels, 1080);
            QPainter painter(&image);
            renderer.paint(painter, layout, QPointF(0, 0), Qt::black, Qt::white, 1.0);
        }
        verticalMs = msSince(start);
    }
    std::printf("{\"families\": %zu, \"vertical_forms\": %zu, \"vertical_metrics\": %zu, \"read_layouts_ms\": %.3f, "
                "\"horizontal_ms\": %.3f, \"vertical_ms\": %.3f}\n",
                files.size(), forms, metrics, readMs, horizontalMs, verticalMs);
    return 0;
}
