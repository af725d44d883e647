#include "folder_fonts.h"

#include "folder_walk.h"
#include "font_config.h"
#include "font_file_reader.h"

#include <fontconfig/fcfreetype.h>

#include FT_MULTIPLE_MASTERS_H

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace glyphane::platform {

namespace {

struct LibraryDeleter { void operator()(FT_Library library) const { FT_Done_FreeType(library); } };

// Whether the file can be opened at all: what tells a file out of reach from
// one that holds no font. Asked only of files that gave no face.
bool opens(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A face as fontconfig lists an installed one: with the configuration's rules
// for scanned fonts applied, as fontconfig applies them when it scans a folder.
void add(FcFontSet* fonts, FcPattern* face)
{
    if (!face)
        return;
    FcConfigSubstitute(installedFontsConfig(), face, FcMatchScan);
    if (!FcFontSetAdd(fonts, face))
        FcPatternDestroy(face);
}

// The face's patterns as fontconfig lists an installed one: a variable face
// once as the default instance, once as variable, and once for each named
// instance, set to that instance while it is read.
void queryFace(FcFontSet* fonts, FT_Face face, const std::string& path, int index)
{
    const auto* file = reinterpret_cast<const FcChar8*>(path.c_str());
    add(fonts, FcFreeTypeQueryFace(face, file, static_cast<unsigned>(index), nullptr));
    const long instances = std::min<long>(face->style_flags >> 16, MaxInstancesPerFace);
    if (instances <= 0 || !FT_HAS_MULTIPLE_MASTERS(face))
        return;
    add(fonts, FcFreeTypeQueryFace(face, file, (0x8000u << 16) | static_cast<unsigned>(index), nullptr));
    for (long instance = 1; instance <= instances; ++instance) {
        if (FT_Set_Named_Instance(face, static_cast<FT_UInt>(instance)) != 0)
            continue;
        add(fonts, FcFreeTypeQueryFace(face, file, (static_cast<unsigned>(instance) << 16) | static_cast<unsigned>(index),
                                       nullptr));
    }
    FT_Set_Named_Instance(face, 0);
}

} // namespace

FolderFaces::FolderFaces() : fonts_(FcFontSetCreate()) {}

FolderFaces::~FolderFaces()
{
    if (fonts_)
        FcFontSetDestroy(fonts_);
}

std::unique_ptr<FolderFaces> readFolderFaces(const std::vector<std::string>& paths, const std::atomic<bool>& stop)
{
    auto faces = std::make_unique<FolderFaces>();
    const FolderFiles found = walkFolders(paths, stop);
    faces->notRegular = found.notRegular;
    faces->unreadable = found.unreadable;
    faces->beyondBounds = found.beyondBounds;
    FT_Library raw = nullptr;
    if (!faces->fonts() || FT_Init_FreeType(&raw) != 0) {
        faces->unreadable += found.files.size();
        return faces;
    }
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(raw);
    for (const auto& path : found.files) {
        if (stop.load(std::memory_order_relaxed)) {
            faces->stopped = true;
            break;
        }
        auto first = FontFileReader::open(library.get(), {path, 0});
        if (!first) {
            ++(opens(path) ? faces->notFonts : faces->unreadable);
            continue;
        }
        ++faces->fontFiles;
        const long count = std::clamp<long>(first->face()->num_faces, 1, MaxFacesPerFile);
        queryFace(faces->fonts(), first->face(), path, 0);
        first.reset();
        for (int index = 1; index < count; ++index)
            if (const auto reader = FontFileReader::open(library.get(), {path, index}))
                queryFace(faces->fonts(), reader->face(), path, index);
    }
    return faces;
}

std::vector<FontFamily> folderFamilies(const std::vector<const FolderFaces*>& readings)
{
    std::vector<FcFontSet*> sets;
    for (const FolderFaces* reading : readings)
        if (reading && reading->fonts())
            sets.push_back(reading->fonts());
    return familiesOfFonts(sets, FontSource::Folder);
}

} // namespace glyphane::platform
