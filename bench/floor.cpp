// The floor that the list is measured against: open each family's face with
// FreeType and shape the sample with HarfBuzz, optionally rasterising every
// glyph, with nothing else around it. Prints one JSON line.
// With --stream, faces are read through a pread stream, as the view reads them,
// instead of FreeType's own mapping of the file; --block sets the stream's
// read-ahead block (64 KB, as the view's), to see what the block size costs.
// With --faces FILE, the faces are those of the list's entries, a line each
// ("INDEX\tPATH", as `glyphane_bench faces` prints them), in place of the
// first family of each face fontconfig lists.
//   glyphane_floor SAMPLE [--raster] [--stream [--block BYTES]] [--faces FILE]
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The view's way of reading: pread through a read-ahead block (64 KB in the view).
struct Reader {
    int fd = -1;
    unsigned long start = 0;
    std::size_t blockSize = 64 * 1024;
    std::vector<unsigned char> block;
};

unsigned long readFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    if (count == 0)
        return offset > stream->size ? 1 : 0;
    auto* reader = static_cast<Reader*>(stream->descriptor.pointer);
    if (count > reader->blockSize / 2) {
        const ssize_t n = pread(reader->fd, buffer, count, static_cast<off_t>(offset));
        return n > 0 ? static_cast<unsigned long>(n) : 0;
    }
    if (offset < reader->start || offset + count > reader->start + reader->block.size()) {
        reader->block.resize(reader->blockSize);
        const ssize_t n = pread(reader->fd, reader->block.data(), reader->block.size(), static_cast<off_t>(offset));
        reader->block.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        reader->start = offset;
    }
    const unsigned long from = offset - reader->start;
    const unsigned long n = from < reader->block.size() ? std::min<unsigned long>(count, reader->block.size() - from) : 0;
    std::memcpy(buffer, reader->block.data() + from, n);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: glyphane_floor SAMPLE [--raster] [--stream [--block BYTES]] [--faces FILE]\n");
        return 2;
    }
    const std::string sample = argv[1];
    bool raster = false;
    bool stream = false;
    std::size_t blockSize = 64 * 1024;
    const char* facesFile = nullptr;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--faces") == 0 && i + 1 < argc)
            facesFile = argv[++i];
        raster = raster || std::strcmp(argv[i], "--raster") == 0;
        stream = stream || std::strcmp(argv[i], "--stream") == 0;
        if (std::strcmp(argv[i], "--block") == 0 && i + 1 < argc)
            blockSize = std::max<std::size_t>(64, std::strtoul(argv[++i], nullptr, 10));
    }

    std::vector<std::pair<std::string, int>> faces;
    if (facesFile) {
        std::FILE* in = std::fopen(facesFile, "r");
        if (!in) {
            std::fprintf(stderr, "glyphane_floor: cannot read %s\n", facesFile);
            return 1;
        }
        char line[4096];
        while (std::fgets(line, sizeof line, in)) {
            char* tab = std::strchr(line, '\t');
            if (!tab)
                continue;
            std::string path(tab + 1);
            while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
                path.pop_back();
            faces.emplace_back(path, std::atoi(line));
        }
        std::fclose(in);
    } else {
        FcInit();
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
        FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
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
    }

    FT_Library library;
    FT_Init_FreeType(&library);
    const auto start = std::chrono::steady_clock::now();
    std::size_t glyphs = 0;
    for (const auto& [file, index] : faces) {
        FT_Face face;
        FT_StreamRec streamRec{};
        Reader reader;
        int fd = -1;
        if (stream) {
            fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat st{};
            if (fd < 0 || fstat(fd, &st) != 0) {
                if (fd >= 0)
                    close(fd);
                continue;
            }
            streamRec.size = static_cast<unsigned long>(st.st_size);
            reader.fd = fd;
            reader.blockSize = blockSize;
            streamRec.descriptor.pointer = &reader;
            streamRec.read = readFile;
            FT_Open_Args args{};
            args.flags = FT_OPEN_STREAM;
            args.stream = &streamRec;
            if (FT_Open_Face(library, &args, index, &face) != 0) {
                close(fd);
                continue;
            }
        } else if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
            continue;
        }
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
        if (fd >= 0)
            close(fd);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"ms\": %.3f, \"faces\": %zu, \"glyphs\": %zu, \"rss_kb\": %ld}\n", ms, faces.size(), glyphs,
                usage.ru_maxrss);
    FT_Done_FreeType(library);
    return 0;
}
