#include "font_config.h"

#include "listing/error.h"

#include <mutex>
#include <set>
#include <string>

namespace glyphane::platform {

FcConfig* installedFontsConfig()
{
    static FcConfig* config = [] {
        // FcInit loads the user's configuration and font caches as the current
        // configuration; the program keeps its own reference to it.
        if (!FcInit())
            return static_cast<FcConfig*>(nullptr);
        // fontconfig makes its default language list on first use; made here,
        // before the font list is read on a second thread while the window
        // chooses its font on this one, so the two never race to make it.
        FcStrSetDestroy(FcGetDefaultLangs());
        return FcConfigReference(nullptr);
    }();
    if (!config)
        throw Error("フォントの一覧を取得できません");
    return config;
}

void prepareInstalledFonts()
{
    installedFontsConfig();
}

namespace {

const FcChar8* fcString(const std::string& s)
{
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

std::string xmlText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// How many faces the installed configuration's cache of `folder` holds; -1
// when it has no valid cache of it.
int cachedFaces(FcConfig* installed, const std::string& folder)
{
    FcCache* cache = FcDirCacheLoad(fcString(folder), installed, nullptr);
    if (!cache)
        return -1;
    const int faces = FcCacheNumFont(cache);
    FcDirCacheUnload(cache);
    return faces;
}

} // namespace

void confineToolkitFonts(const std::vector<std::string>& files)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        FcConfig* installed = installedFontsConfig();
        FcConfig* toolkit = FcConfigCreate();
        if (!toolkit)
            return;
        // Given a file, fontconfig reads every face in it anew (a CJK
        // collection's ten faces take milliseconds each); given a folder, it
        // reads the folder's cache. So a file whose folder has a valid cache of
        // a few faces is given by its folder, with the installed configuration's
        // cache folders.
        std::string caches = "<fontconfig>";
        if (FcStrList* dirs = FcConfigGetCacheDirs(installed)) {
            while (const FcChar8* dir = FcStrListNext(dirs))
                caches += "<cachedir>" + xmlText(reinterpret_cast<const char*>(dir)) + "</cachedir>";
            FcStrListDone(dirs);
        }
        caches += "</fontconfig>";
        FcConfigParseAndLoadFromMemory(toolkit, fcString(caches), FcFalse);
        std::set<std::string> folders;
        for (const auto& file : files) {
            const std::string folder = file.substr(0, file.find_last_of('/'));
            if (folders.contains(folder))
                continue;
            const int faces = folder.size() < file.size() ? cachedFaces(installed, folder) : -1;
            if (faces >= 0 && faces <= MaxToolkitFolderFaces && FcConfigAppFontAddDir(toolkit, fcString(folder)))
                folders.insert(folder);
            else
                FcConfigAppFontAddFile(toolkit, fcString(file));
        }
        FcConfigSetCurrent(toolkit); // the current configuration holds a reference now
        FcConfigDestroy(toolkit);
    });
}

} // namespace glyphane::platform
