// Fonts in a folder against the same fonts installed: the families and the
// catalogue made from each, timed, with the process's peak memory.
//
//   glyphane_folder_bench installed        (the set selected by FONTCONFIG_FILE)
//   glyphane_folder_bench folder DIR...    (DIR read as a folder of fonts)
//   glyphane_folder_bench window           (the main window made and its list shown)
//   glyphane_folder_bench window DIR...    (the same, then DIR opened as a folder)
//
// Prints one line of JSON: the time to the catalogue (or to the list shown),
// the families, the files read and skipped, and the peak RSS in MB.
#include "forms/mainUnit/mainUnit.h"
#include "listing/catalogue.h"
#include "listing/folder_catalogue.h"
#include "platform/collation.h"
#include "platform/folder_fonts.h"
#include "platform/folder_walk.h"
#include "platform/font_config.h"
#include "platform/font_families.h"

#include <QApplication>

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

// The window as the user meets it: made, shown, and its list made; with
// folders, the folder opened once the window is up and read until its fonts
// are listed.
int windowMode(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    TmainFrm window;
    window.show();
    QApplication::processEvents();
    std::vector<std::string> folders(argv + 2, argv + argc);
    if (folders.empty()) {
        window.NewMnuClick();
    } else {
        window.showFolderFonts(folders);
        while (window.readingFolder())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("{\"mode\": \"window\", \"ms\": %.1f, \"families\": 0, \"entries\": %zu, \"font_files\": 0, "
                "\"not_fonts\": 0, \"unreadable\": 0, \"walk_ms\": 0, \"peak_rss_mb\": %.1f}\n",
                ms, window.listedEntries().size(), peakRssMb());
    return 0;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "window") == 0)
        return windowMode(argc, argv);
    if (argc < 2 || (std::strcmp(argv[1], "installed") != 0 && std::strcmp(argv[1], "folder") != 0)) {
        std::fprintf(stderr, "usage: %s installed | folder DIR... | window [DIR...]\n", argv[0]);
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
    const auto since = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    };
    const double installedMs = since(start);
    // Where the folder's time goes: its files read, their families made, the
    // families sorted into the catalogue.
    double readMs = 0;
    double familiesMs = 0;
    std::unique_ptr<platform::FolderFaces> faces;
    if (folder) {
        const std::atomic<bool> stop{false};
        auto step = std::chrono::steady_clock::now();
        faces = platform::readFolderFaces(std::vector<std::string>(argv + 2, argv + argc), stop);
        readMs = since(step);
        step = std::chrono::steady_clock::now();
        const std::vector<platform::FontFamily> read = platform::folderFamilies({faces.get()});
        familiesMs = since(step);
        entries = mergeFolderNames(catalogue, platform::screenFontNames(read), keyOf).size();
        families = read.size();
    }
    const double ms = since(start);
    std::printf("{\"mode\": \"%s\", \"ms\": %.1f, \"families\": %zu, \"entries\": %zu, \"font_files\": %zu, "
                "\"not_fonts\": %zu, \"unreadable\": %zu, \"walk_ms\": %.1f, \"installed_ms\": %.1f, "
                "\"read_ms\": %.1f, \"families_ms\": %.1f, \"peak_rss_mb\": %.1f}\n",
                argv[1], ms, families, entries, faces ? faces->fontFiles : 0, faces ? faces->notFonts : 0,
                faces ? faces->unreadable : 0, walkMs, installedMs, readMs, familiesMs, peakRssMb());
    return 0;
}
