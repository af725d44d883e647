/*
 * Drops the resident pages of fontconfig's mapped cache files. The cache folders are listed first.
 * Then each line of /proc/self/maps is parsed, and a read-only mapping whose file lies directly in
 * one of those folders is passed to madvise.
 */
#include "font_cache_pages.h"

#include "font_config.h"

#include <sys/mman.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace glyphane::platform {

namespace {

std::vector<std::string> cacheFolders()
{
    std::vector<std::string> folders;
    if (FcStrList* dirs = FcConfigGetCacheDirs(installedFontsConfig())) {
        while (const FcChar8* dir = FcStrListNext(dirs)) {
            std::string folder = reinterpret_cast<const char*>(dir);
            // The closing slash makes the prefix test in releaseFontCachePages() end at a folder
            // boundary: "/a/fc/" does not match "/a/fc2/x".
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            folders.push_back(std::move(folder));
        }
        FcStrListDone(dirs);
    }
    return folders;
}

} // namespace

void releaseFontCachePages()
{
    const std::vector<std::string> folders = cacheFolders();
    // The process's mappings, a line each: "START-END PERMS OFFSET DEV INODE PATH".
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long start = 0;
        unsigned long end = 0;
        char perms[5] = {};
        int pathAt = 0;
        // %n adds nothing to sscanf's count, so 3 means start, end and perms were read; pathAt
        // stays 0 unless the scan got past the inode.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %*s %n", &start, &end, perms, &pathAt) < 3 || pathAt <= 0)
            continue;
        const std::string path = line.substr(static_cast<std::size_t>(pathAt));
        // Only fontconfig's own files ("HASH-le64.cache-9"), mapped read-only.
        if (perms[1] != '-' || path.find(".cache-") == std::string::npos)
            continue;
        for (const std::string& folder : folders)
            if (path.compare(0, folder.size(), folder) == 0 && path.find('/', folder.size()) == std::string::npos) {
                madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
                break;
            }
    }
}

} // namespace glyphane::platform
