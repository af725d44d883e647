#pragma once
// The files under the folders and files the user opened: a folder's subfolders
// too, each folder once however links lead back into it, to a bounded depth
// and number of files. Only regular files are kept; a FIFO, a device or a
// socket is counted and never opened, so nothing in a folder can stop the walk.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace glyphane::platform {

struct FolderFiles {
    std::vector<std::string> files; // each folder's files in name order, each file once
    std::size_t notRegular = 0;     // FIFOs, devices, sockets, links that lead nowhere
    std::size_t unreadable = 0;     // folders and paths that could not be read
    std::size_t beyondBounds = 0;   // files past the bound, and folders too deep
};

// More files than a font library holds: the rest are counted, not read.
inline constexpr std::size_t MaxFolderFiles = 100'000;
// Folders nested deeper than this are counted, not walked.
inline constexpr int MaxFolderDepth = 32;

// Walks `paths` (folders or files) in order; `stop` ends the walk early.
// `found`, when given, is told of each file as it is kept, so that reading can
// start before the walk ends.
FolderFiles walkFolders(const std::vector<std::string>& paths, const std::atomic<bool>& stop,
                        const std::function<void(const std::string&)>& found = {});

} // namespace glyphane::platform
