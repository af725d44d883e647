#include "folder_fonts.h"

#include "folder_walk.h"
#include "font_config.h"
#include "font_file_reader.h"

#include <fontconfig/fcfreetype.h>

#include FT_MULTIPLE_MASTERS_H

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace glyphane::platform {

namespace {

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
void add(std::vector<FcPattern*>& faces, FcPattern* face)
{
    if (!face)
        return;
    FcConfigSubstitute(installedFontsConfig(), face, FcMatchScan);
    faces.push_back(face);
}

// The face's patterns as fontconfig lists an installed one: a variable face
// once as the default instance, once as variable, and once for each named
// instance, set to that instance while it is read.
void queryFace(std::vector<FcPattern*>& faces, FT_Face face, const std::string& path, int index)
{
    const auto* file = reinterpret_cast<const FcChar8*>(path.c_str());
    add(faces, FcFreeTypeQueryFace(face, file, static_cast<unsigned>(index), nullptr));
    const long instances = std::min<long>(face->style_flags >> 16, MaxInstancesPerFace);
    if (instances <= 0 || !FT_HAS_MULTIPLE_MASTERS(face))
        return;
    add(faces, FcFreeTypeQueryFace(face, file, (0x8000u << 16) | static_cast<unsigned>(index), nullptr));
    for (long instance = 1; instance <= instances; ++instance) {
        if (FT_Set_Named_Instance(face, static_cast<FT_UInt>(instance)) != 0)
            continue;
        add(faces, FcFreeTypeQueryFace(face, file, (static_cast<unsigned>(instance) << 16) | static_cast<unsigned>(index),
                                       nullptr));
    }
    FT_Set_Named_Instance(face, 0);
}

enum class Outcome { NotRead, Font, NotFont, Unreadable };

// Every face of one file, through the one font reader.
Outcome readFile(FT_Library library, const std::string& path, std::vector<FcPattern*>& faces)
{
    auto first = FontFileReader::open(library, {path, 0});
    if (!first)
        return opens(path) ? Outcome::NotFont : Outcome::Unreadable;
    const long count = std::clamp<long>(first->face()->num_faces, 1, MaxFacesPerFile);
    queryFace(faces, first->face(), path, 0);
    first.reset();
    for (int index = 1; index < count; ++index)
        if (const auto reader = FontFileReader::open(library, {path, index}))
            queryFace(faces, reader->face(), path, index);
    return Outcome::Font;
}

// Reading a file is mostly working out its characters and languages, which
// takes the processor, not the disk: the files are shared among a few threads,
// each with a FreeType of its own, and their faces kept in the files' order.
constexpr unsigned MaxReaders = 8;
constexpr std::size_t FilesPerReader = 32;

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
    if (!faces->fonts()) {
        faces->unreadable += found.files.size();
        return faces;
    }
    const std::size_t count = found.files.size();
    std::vector<std::vector<FcPattern*>> perFile(count);
    std::vector<Outcome> outcomes(count, Outcome::NotRead);
    std::atomic<std::size_t> next{0};
    const auto read = [&] {
        const FreeTypeLibrary library = newFreeTypeLibrary();
        if (!library)
            return;
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            if (stop.load(std::memory_order_relaxed))
                return;
            outcomes[i] = readFile(library.get(), found.files[i], perFile[i]);
        }
    };
    const unsigned readers = static_cast<unsigned>(std::clamp<std::size_t>(
        std::min<std::size_t>(count / FilesPerReader, std::max(1u, std::thread::hardware_concurrency())), 1, MaxReaders));
    {
        std::vector<std::jthread> threads;
        for (unsigned k = 1; k < readers; ++k)
            threads.emplace_back(read);
        read();
    }
    faces->stopped = stop.load();
    for (std::size_t i = 0; i < count; ++i) {
        switch (outcomes[i]) {
        case Outcome::NotRead: break;
        case Outcome::Font: ++faces->fontFiles; break;
        case Outcome::NotFont: ++faces->notFonts; break;
        case Outcome::Unreadable: ++faces->unreadable; break;
        }
        for (FcPattern* face : perFile[i])
            if (!FcFontSetAdd(faces->fonts(), face))
                FcPatternDestroy(face);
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
