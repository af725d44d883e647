#include "view/fonts/font_faces.h"

#include <freetype/ftfntfmt.h>
#include <freetype/ftmm.h>
#include <freetype/ftmodapi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace glyphane::view {

namespace {
// A design coordinate in FreeType's 16.16 fixed point, within what it can hold.
FT_Fixed designCoordinate(double coordinate)
{
    if (!std::isfinite(coordinate))
        return 0;
    return static_cast<FT_Fixed>(std::lround(std::clamp(coordinate, -32767.0, 32767.0) * 65536.0));
}
} // namespace

// A FreeType library of its own, whose memory is counted: each block carries
// its size in front of it.
struct FontFaces::Library {
    FT_Library ft = nullptr;
    FT_MemoryRec_ memory{};
    std::size_t bytes = 0;
    std::size_t mostBytes = 0;

    // The block's size fits in front, and the pointer handed to FreeType keeps the alignment
    // malloc gives.
    static constexpr std::size_t Header = alignof(std::max_align_t);
    // Adds before it subtracts, so the unsigned total cannot wrap: growing a block from 100 to 150
    // bytes at a total of 1000 goes through 1150 to 1050, and only 1050 counts towards the peak.
    static void counted(FT_Memory m, std::size_t added, std::size_t removed)
    {
        auto* library = static_cast<Library*>(m->user);
        library->bytes += added;
        library->bytes -= removed;
        library->mostBytes = std::max(library->mostBytes, library->bytes);
    }
    static void* allocate(FT_Memory m, long size)
    {
        auto* block = static_cast<unsigned char*>(std::malloc(Header + static_cast<std::size_t>(size)));
        if (!block)
            return nullptr;
        *reinterpret_cast<std::size_t*>(block) = static_cast<std::size_t>(size);
        counted(m, static_cast<std::size_t>(size), 0);
        return block + Header;
    }
    static void release(FT_Memory m, void* pointer)
    {
        if (!pointer)
            return;
        auto* block = static_cast<unsigned char*>(pointer) - Header;
        counted(m, 0, *reinterpret_cast<std::size_t*>(block));
        std::free(block);
    }
    static void* reallocate(FT_Memory m, long, long size, void* pointer)
    {
        if (!pointer)
            return allocate(m, size);
        auto* block = static_cast<unsigned char*>(pointer) - Header;
        const std::size_t old = *reinterpret_cast<std::size_t*>(block);
        auto* moved = static_cast<unsigned char*>(std::realloc(block, Header + static_cast<std::size_t>(size)));
        // The old block is still valid and FreeType still owns it, so its header and the count
        // stay as they were.
        if (!moved)
            return nullptr;
        *reinterpret_cast<std::size_t*>(moved) = static_cast<std::size_t>(size);
        counted(m, static_cast<std::size_t>(size), old);
        return moved + Header;
    }

    Library()
    {
        // The callbacks find the counters through this address, so a Library must not be copied or
        // moved.
        memory.user = this;
        memory.alloc = &allocate;
        memory.free = &release;
        memory.realloc = &reallocate;
        // FT_New_Library registers no modules, so without the default ones no font format could be
        // opened. On failure ft stays null, which open() checks.
        if (FT_New_Library(&memory, &ft) == 0)
            FT_Add_Default_Modules(ft);
        else
            ft = nullptr;
    }
    ~Library()
    {
        if (ft)
            FT_Done_Library(ft);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

std::size_t FontFaces::freeTypeBytes() const
{
    return library_->bytes;
}

std::size_t FontFaces::mostFreeTypeBytes() const
{
    return library_->mostBytes;
}

hb_font_t* harfBuzzFont(FontFace& face)
{
    if (!face.hb)
        face.hb = hb_ft_font_create_referenced(face.ft);
    else if (face.hbSize64 != face.size64)
        hb_ft_font_changed(face.hb);
    face.hbSize64 = face.size64;
    return face.hb;
}

FontFace::~FontFace()
{
    if (hb)
        hb_font_destroy(hb); // before the face it reads
}

FontFaces::FontFaces(RenderConfig* config, std::size_t openFaces)
    : library_(std::make_unique<Library>()), config_(config), maxOpenFaces_(std::max<std::size_t>(1, openFaces))
    , maxFaceBytes_(std::min(MaxFaceBytes, maxOpenFaces_ * FaceBytesEach))
{
}

FontFaces::~FontFaces() = default;

FT_Library FontFaces::library() const
{
    return library_->ft;
}

std::string FontFaces::keyOf(const FontFile& font)
{
    std::string key = font.path + '\n' + std::to_string(font.faceIndex);
    // Each coordinate as FreeType takes it, so that two keys are one exactly
    // when the faces draw alike.
    for (const double coordinate : font.coordinates)
        key += ' ' + std::to_string(designCoordinate(coordinate));
    return key;
}

int FontFaces::size64Of(double pixelSize)
{
    // Written as a negation so that NaN also ends up at one pixel. Sizes are in 64ths of a pixel:
    // 12.5 gives 800, and anything above 4096 gives 262144.
    if (!(pixelSize > 1))
        return 64;
    return static_cast<int>(std::lround(std::min(pixelSize, 4096.0) * 64));
}

FontFace* FontFaces::sized(const FontFile& font, double pixelSize)
{
    FontFace* f = open(font);
    if (!f)
        return nullptr;
    const int size64 = size64Of(pixelSize);
    if (f->size64 != size64) {
        if (FT_IS_SCALABLE(f->ft)) {
            // At 72 dpi a point is a pixel, so size64 is the pixel size itself.
            if (FT_Set_Char_Size(f->ft, 0, size64, 72, 72) != 0)
                return nullptr;
            f->scale = 1;
        } else {
            // Fixed sizes only (bitmap and colour-bitmap fonts): the smallest strike
            // at least as large as asked, else the largest; drawn scaled.
            if (f->ft->num_fixed_sizes <= 0)
                return nullptr;
            // With strikes of 32, 64 and 109 pixels, asking for 40 moves from 32 to 64 and stays
            // there, with a scale of 40 / 64 = 0.625; asking for 200 ends at 109.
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
        // Recorded only after success, so a size that failed is tried again at the next call.
        f->size64 = size64;
    }
    return f;
}

FontFace* FontFaces::open(const FontFile& font)
{
    if (!library_->ft || font.path.empty())
        return nullptr;
    const std::string key = keyOf(font);
    if (auto it = faceIndex_.find(key); it != faceIndex_.end()) {
        faces_.splice(faces_.begin(), faces_, it->second);
        return faces_.front().second.get();
    }
    // Room for it first, so that no more faces than the bound are ever open at
    // once (for one face, the one before it is closed before it is opened).
    while (!faces_.empty() && faces_.size() >= maxOpenFaces_)
        closeLeastRecent();
    auto opened = std::make_unique<FontFace>();
    opened->file = platform::FontFileReader::open(library_->ft, font);
    if (!opened->file)
        return nullptr;
    opened->ft = opened->file->face();
    if (FT_Select_Charmap(opened->ft, FT_ENCODING_UNICODE) != 0 && opened->ft->num_charmaps > 0
        && std::strcmp(FT_Get_Font_Format(opened->ft), "Windows FNT") == 0)
        // A raster font's one map is by byte; its bytes are looked up as the
        // code points they are in ASCII and Latin-1.
        FT_Set_Charmap(opened->ft, opened->ft->charmaps[0]);
    if (!font.coordinates.empty() && FT_HAS_MULTIPLE_MASTERS(opened->ft)) {
        // HarfBuzz's font of the face takes the coordinates from FreeType's
        // when it is made, so shaping and drawing agree.
        std::vector<FT_Fixed> coordinates;
        coordinates.reserve(font.coordinates.size());
        for (const double coordinate : font.coordinates)
            coordinates.push_back(designCoordinate(coordinate));
        FT_Set_Var_Design_Coordinates(opened->ft, static_cast<FT_UInt>(coordinates.size()), coordinates.data());
    }
    faces_.emplace_front(key, std::move(opened));
    // The least recently used closed while they hold too much; the face just
    // opened stays.
    while (faces_.size() > 1 && library_->bytes > maxFaceBytes_)
        closeLeastRecent();
    faceIndex_[key] = faces_.begin();
    return faces_.front().second.get();
}

// Needs a non-empty list. The index entry goes first, because its key is read from the list node.
void FontFaces::closeLeastRecent()
{
    faceIndex_.erase(faces_.back().first);
    faces_.pop_back();
}

// Closes the faces whose file is no longer the one they were opened from and returns their keys,
// as keyOf() makes them; the next open() reads the new file.
std::vector<std::string> FontFaces::reopenChanged()
{
    std::vector<std::string> closed;
    for (auto it = faces_.begin(); it != faces_.end();) {
        const std::string path = it->first.substr(0, it->first.rfind('\n'));
        if (platform::FileIdentity::ofPath(path) == it->second->file->identity()) {
            ++it;
            continue;
        }
        closed.push_back(it->first);
        faceIndex_.erase(it->first);
        it = faces_.erase(it);
    }
    return closed;
}

// Worked out at the first request and kept while the face stays open; default settings if it
// cannot be opened. With a config, the size is the one last set, or 16 pixels if none was.
RenderSettings FontFaces::renderSettings(const FontFile& font)
{
    FontFace* f = open(font);
    if (!f)
        return {};
    if (!f->settings) {
        f->settings = config_ ? renderSettingsFor(config_, f->ft, font, f->size64 > 0 ? f->size64 / 64.0 : 16.0)
                              : sharedRenderSettings(f->ft, font, f->file->identity(), f->size64);
    }
    return *f->settings;
}

bool FontFaces::covers(const FontFile& font, char32_t codePoint)
{
    FontFace* f = open(font);
    // Glyph 0 is the missing glyph. A font that cannot be opened covers nothing.
    return f && FT_Get_Char_Index(f->ft, codePoint) != 0;
}

} // namespace glyphane::view
