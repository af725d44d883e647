#include "folder_fonts.h"

#include "folder_face.h"
#include "folder_walk.h"
#include "font_config.h"
#include "font_file_reader.h"


#include FT_MULTIPLE_MASTERS_H

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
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

// What the program reads of a face: its names, style and place, for naming and
// grouping; its characters and languages, for coverage and vertical writing.
const FcObjectSet* readObjects()
{
    static const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT,
                         FC_WIDTH, FC_VARIABLE, FC_FONTFORMAT, FC_CHARSET, FC_LANG, nullptr),
        FcObjectSetDestroy);
    return objects.get();
}

// A face as fontconfig lists an installed one: with the configuration's rules
// for scanned fonts applied, as fontconfig applies them when it scans a folder.
// An installed face's pattern lies in fontconfig's mapped cache; a folder's is
// on the heap, so only what the program reads of it is kept.
void add(std::vector<FcPattern*>& faces, FcPattern* face)
{
    if (!face)
        return;
    FcConfigSubstitute(installedFontsConfig(), face, FcMatchScan);
    FcPattern* kept = readObjects() ? FcPatternFilter(face, readObjects()) : nullptr;
    if (kept) {
        FcPatternDestroy(face);
        face = kept;
    }
    faces.push_back(face);
}

// The face's patterns as fontconfig lists an installed one: a variable face
// once as the default instance, once as variable, and once for each named
// instance, set to that instance while it is read.
void queryFace(std::vector<FcPattern*>& faces, FT_Face face, const std::string& path, int index)
{
    FolderFace read(face, path);
    const auto faceIndex = static_cast<unsigned>(index);
    add(faces, read.query(faceIndex));
    const long instances = std::min<long>(face->style_flags >> 16, MaxInstancesPerFace);
    if (instances <= 0 || !FT_HAS_MULTIPLE_MASTERS(face))
        return;
    add(faces, read.query((0x8000u << 16) | faceIndex));
    for (long instance = 1; instance <= instances; ++instance) {
        if (FT_Set_Named_Instance(face, static_cast<FT_UInt>(instance)) != 0)
            continue;
        add(faces, read.query((static_cast<unsigned>(instance) << 16) | faceIndex));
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

// Reading a file is opening it and reading its tables, names and character
// maps, which take the processor more than the disk once the files are in the
// page cache: the files are shared among a few threads,
// each with a FreeType of its own, and their faces kept in the files' order.
// A reader more is started for each so many files the walk finds.
constexpr unsigned MaxReaders = 16;
constexpr std::size_t FilesPerReader = 32;

// The files the walk has found, handed to the readers as it finds them, so
// that reading goes on while the walk does. A file's place stays where it is
// as more are added.
class FileQueue {
public:
    struct File {
        std::string path;
        Outcome outcome = Outcome::NotRead;
        std::vector<FcPattern*> faces;
    };

    std::size_t add(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        files_.push_back({path, Outcome::NotRead, {}});
        ready_.notify_one();
        return files_.size();
    }

    // No file comes after this; readers waiting for one end.
    void finish()
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        ready_.notify_all();
    }

    // The next file to read; null once the walk is over and every file taken.
    File* next()
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return taken_ < files_.size() || done_; });
        return taken_ < files_.size() ? &files_[taken_++] : nullptr;
    }

    // Once every reader has ended.
    std::deque<File>& files() { return files_; }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<File> files_;
    std::size_t taken_ = 0;
    bool done_ = false;
};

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
    if (!faces->fonts()) {
        const FolderFiles found = walkFolders(paths, stop);
        faces->unreadable = found.unreadable + found.files.size();
        faces->notRegular = found.notRegular;
        faces->beyondBounds = found.beyondBounds;
        return faces;
    }
    FileQueue queue;
    const auto read = [&] {
        const FreeTypeLibrary library = newFreeTypeLibrary();
        if (!library)
            return;
        while (FileQueue::File* file = queue.next()) {
            if (stop.load(std::memory_order_relaxed))
                continue; // taken, and left unread
            file->outcome = readFile(library.get(), file->path, file->faces);
        }
    };
    const unsigned readers = std::clamp(std::thread::hardware_concurrency(), 1u, MaxReaders);
    {
        std::vector<std::jthread> threads;
        // Ends the readers however the walk ends, before they are joined.
        struct Finish {
            FileQueue& queue;
            ~Finish() { queue.finish(); }
        } finish{queue};
        const FolderFiles found = walkFolders(paths, stop, [&](const std::string& path) {
            const std::size_t count = queue.add(path);
            if (threads.size() + 1 < readers && count > threads.size() * FilesPerReader)
                threads.emplace_back(read);
        });
        faces->notRegular = found.notRegular;
        faces->unreadable = found.unreadable;
        faces->beyondBounds = found.beyondBounds;
        queue.finish();
        read();
    }
    faces->stopped = stop.load();
    for (FileQueue::File& file : queue.files()) {
        switch (file.outcome) {
        case Outcome::NotRead: break;
        case Outcome::Font: ++faces->fontFiles; break;
        case Outcome::NotFont: ++faces->notFonts; break;
        case Outcome::Unreadable: ++faces->unreadable; break;
        }
        for (FcPattern* face : file.faces)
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
