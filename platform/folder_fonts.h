#pragma once
// The fonts of folders and files the user opened, that are not installed. Each
// file is opened the one way the program opens font files (font_file_reader:
// without blocking, regular files only, read with pread), and each face read
// for what the program uses of it by fontconfig's rules for an installed one
// (folder_face.h), so that its families are named and grouped by the same
// rules. Runs on any thread; nothing here touches Qt.
#include "font_families.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace glyphane::platform {

// The faces read from one opening of folders or files, owning their patterns:
// the families made from them point into it, so it outlives them.
class FolderFaces {
public:
    FolderFaces();
    ~FolderFaces();
    FolderFaces(const FolderFaces&) = delete;
    FolderFaces& operator=(const FolderFaces&) = delete;

    FcFontSet* fonts() const { return fonts_; }

    std::size_t fontFiles = 0;   // files read as fonts
    std::size_t notFonts = 0;    // regular files no font reader takes
    std::size_t unreadable = 0;  // files and folders that could not be read
    std::size_t notRegular = 0;  // FIFOs, devices, sockets, links that lead nowhere
    std::size_t beyondBounds = 0;
    bool stopped = false;        // the reading was stopped before its end

private:
    FcFontSet* fonts_;
};

// A file holding more faces, or a face more named instances, than this is read
// only that far: a damaged header may claim millions.
inline constexpr long MaxFacesPerFile = 256;
inline constexpr long MaxInstancesPerFace = 256;

// Reads every font file under `paths` (folders and their subfolders, or files);
// `stop` ends the reading between two files.
std::unique_ptr<FolderFaces> readFolderFaces(const std::vector<std::string>& paths, const std::atomic<bool>& stop);

// The families of all the faces read so far, grouped across every reading and
// marked as from a folder.
std::vector<FontFamily> folderFamilies(const std::vector<const FolderFaces*>& readings);

} // namespace glyphane::platform
