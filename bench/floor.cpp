// The floor that the list is measured against: open each family's face with
// FreeType and shape the sample with HarfBuzz, optionally rasterising every
// glyph, with nothing else around it. Prints one JSON line.
//   glyphane_floor SAMPLE [--raster]
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: glyphane_floor SAMPLE [--raster]\n");
        return 2;
    }
    const std::string sample = argv[1];
    const bool raster = argc > 2 && std::strcmp(argv[2], "--raster") == 0;

    FcInit();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::vector<std::pair<std::string, int>> faces;
    std::set<std::string> seen;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch
            || FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        if (seen.insert(reinterpret_cast<char*>(family)).second)
            faces.emplace_back(reinterpret_cast<char*>(file), index);
    }

    FT_Library library;
    FT_Init_FreeType(&library);
    const auto start = std::chrono::steady_clock::now();
    std::size_t glyphs = 0;
    for (const auto& [file, index] : faces) {
        FT_Face face;
        if (FT_New_Face(library, file.c_str(), index, &face) != 0)
            continue;
        FT_Set_Char_Size(face, 0, 22 * 64, 96, 96);
        hb_font_t* font = hb_ft_font_create_referenced(face);
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, sample.data(), static_cast<int>(sample.size()), 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        glyphs += count;
        if (raster)
            for (unsigned int g = 0; g < count; ++g)
                if (FT_Load_Glyph(face, info[g].codepoint, FT_LOAD_DEFAULT) == 0)
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        FT_Done_Face(face);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"ms\": %.3f, \"faces\": %zu, \"glyphs\": %zu, \"rss_kb\": %ld}\n", ms, faces.size(), glyphs,
                usage.ru_maxrss);
    FT_Done_FreeType(library);
    return 0;
}
