#pragma once
// Font files opened as FreeType faces, a bounded number at a time and within a
// bound on the memory FreeType holds for them: the least recently used face is
// closed first, so memory stays flat however many fonts are drawn (a large CJK
// collection's face holds megabytes, a Latin face a few hundred kilobytes). A file is opened without blocking and read with pread through a
// FreeType stream (platform::FontFileReader), never mapped: a FIFO in a font's
// place is no font, and a file that shrinks or vanishes while it is open gives
// read errors, not a bus error. HarfBuzz takes its tables through FreeType, so
// it reads through the same stream.
#include "platform/font_file.h"
#include "platform/font_file_reader.h"
#include "view/fonts/colour_bitmaps.h"
#include "view/fonts/font_features.h"
#include "view/fonts/render_settings.h"


#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct hb_font_t;

namespace glyphane::view {

using platform::FontFile;

// One open face, with what is read from it once and kept while it is open.
struct FontFace {
    std::unique_ptr<platform::FontFileReader> file;
    FT_Face ft = nullptr; // the file's face, owned by it
    hb_font_t* hb = nullptr;
    int size64 = 0;   // the size set on the face, in 1/64 pixel
    int hbSize64 = 0; // the size HarfBuzz last took from the face
    double scale = 1; // asked size over the strike's size, for faces of fixed sizes
    std::optional<RenderSettings> settings;
    std::unique_ptr<ColourBitmaps> colourBitmaps; // read when a colour bitmap is first drawn
    // Each glyph's reach above and below the baseline at `inkSize64`, as its
    // outline gives it.
    std::unordered_map<std::uint32_t, std::pair<float, float>> ink;
    int inkSize64 = 0;
    // The features its layout tables list, read when first asked for.
    std::optional<std::vector<FeatureTag>> featureTags;

    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();
};

// The face's HarfBuzz font at the size set on the face: made when first asked
// for, and told of the size when it changed since.
hb_font_t* harfBuzzFont(FontFace& face);

class FontFaces {
public:
    // `config` gives each face's rendering settings; null means the installed
    // fonts' configuration. Up to `openFaces` faces stay open.
    explicit FontFaces(RenderConfig* config = nullptr, std::size_t openFaces = MaxOpenFaces);
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // The face of the file, opened if it is not open; null when it is no font.
    FontFace* open(const FontFile& font);
    // The same, set to `pixelSize` (the nearest strike for faces of fixed sizes).
    FontFace* sized(const FontFile& font, double pixelSize);

    // Whether the face is open now (opening a large face is most of a line's work).
    bool isOpen(const FontFile& font) const { return faceIndex_.contains(keyOf(font)); }

    // Whether the font has a glyph for the code point.
    bool covers(const FontFile& font, char32_t codePoint);

    // The settings the face is rendered with (from fontconfig, read once per opened face).
    RenderSettings renderSettings(const FontFile& font);

    // Closes every face whose file changed (size, modification time, inode) or
    // went away since it was opened, and gives their keys.
    std::vector<std::string> reopenChanged();

    std::size_t openFaces() const { return faces_.size(); }
    // What FreeType holds now for the open faces (and a glyph being loaded).
    std::size_t freeTypeBytes() const;
    // The most it has held at once.
    std::size_t mostFreeTypeBytes() const;
    FT_Library library() const;

    // A face's name among the open faces: its path and face index.
    static std::string keyOf(const FontFile& font);
    // A pixel size in 1/64 pixel, as faces are set to it.
    static int size64Of(double pixelSize);

    static constexpr std::size_t MaxOpenFaces = 24;
    // What the open faces may hold: two megabytes a face asked for, at most
    // MaxFaceBytes; the face in use stays open whatever it holds.
    static constexpr std::size_t MaxFaceBytes = 8 * 1024 * 1024;
    static constexpr std::size_t FaceBytesEach = 2 * 1024 * 1024;

private:
    void closeLeastRecent();

    struct Library;
    std::unique_ptr<Library> library_;
    RenderConfig* config_;
    using FaceList = std::list<std::pair<std::string, std::unique_ptr<FontFace>>>;
    FaceList faces_; // most recently used first
    std::unordered_map<std::string, FaceList::iterator> faceIndex_;
    std::size_t maxOpenFaces_;
    std::size_t maxFaceBytes_;
};

} // namespace glyphane::view
