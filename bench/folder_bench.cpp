// Fonts in a folder against the same fonts installed: the families and the
// catalogue made from each, timed, with the process's peak memory.
//
//   glyphane_folder_bench installed        (the set selected by FONTCONFIG_FILE)
//   glyphane_folder_bench folder DIR...    (DIR read as a folder of fonts)
//
// Prints one line of JSON: the time to the catalogue, the families, the files
// read and skipped, and the peak RSS in MB.
#include "listing/catalogue.h"
#include "listing/folder_catalogue.h"
#include "platform/collation.h"
#include "platform/folder_fonts.h"
#include "platform/folder_walk.h"
#include "platform/font_config.h"
#include "platform/font_families.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace glyphane;

namespace {

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || (std::strcmp(argv[1], "installed") != 0 && std::strcmp(argv[1], "folder") != 0)) {
        std::fprintf(stderr, "usage: %s installed | folder DIR...\n", argv[0]);
        return 2;
    }
    const bool folder = std::strcmp(argv[1], "folder") == 0;
    // The walk alone, first: where the reading's time goes.
    double walkMs = 0;
    if (folder) {
        const std::atomic<bool> stop{false};
        const auto walkStart = std::chrono::steady_clock::now();
        platform::walkFolders(std::vector<std::string>(argv + 2, argv + argc), stop);
        walkMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - walkStart).count();
    }
    const auto start = std::chrono::steady_clock::now();
    // As the window does: the installed fonts first, the folder's sorted in.
    platform::installedFontsConfig();
    std::vector<platform::FontFamily> installed = platform::installedFontFamilies();
    const SortKey keyOf = platform::caseInsensitiveSortKey();
    const StringList catalogue = buildCatalogue(platform::screenFontNames(installed), keyOf);
    std::size_t entries = catalogue.count();
    std::size_t families = installed.size();
    std::unique_ptr<platform::FolderFaces> faces;
    if (folder) {
        const std::atomic<bool> stop{false};
        faces = platform::readFolderFaces(std::vector<std::string>(argv + 2, argv + argc), stop);
        const std::vector<platform::FontFamily> read = platform::folderFamilies({faces.get()});
        entries = mergeFolderNames(catalogue, platform::screenFontNames(read), keyOf).size();
        families = read.size();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("{\"mode\": \"%s\", \"ms\": %.1f, \"families\": %zu, \"entries\": %zu, \"font_files\": %zu, "
                "\"not_fonts\": %zu, \"unreadable\": %zu, \"walk_ms\": %.1f, \"peak_rss_mb\": %.1f}\n",
                argv[1], ms, families, entries, faces ? faces->fontFiles : 0, faces ? faces->notFonts : 0,
                faces ? faces->unreadable : 0, walkMs, peakRssMb());
    return 0;
}
