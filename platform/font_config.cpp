#include "font_config.h"

#include "listing/error.h"

#include <mutex>

namespace glyphane::platform {

FcConfig* installedFontsConfig()
{
    static FcConfig* config = [] {
        // FcInit loads the user's configuration and font caches as the current
        // configuration; the program keeps its own reference to it.
        return FcInit() ? FcConfigReference(nullptr) : nullptr;
    }();
    if (!config)
        throw Error("フォントの一覧を取得できません");
    return config;
}

void confineToolkitFonts(const std::vector<std::string>& files)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        installedFontsConfig();
        FcConfig* toolkit = FcConfigCreate();
        if (!toolkit)
            return;
        for (const auto& file : files)
            FcConfigAppFontAddFile(toolkit, reinterpret_cast<const FcChar8*>(file.c_str()));
        FcConfigSetCurrent(toolkit); // the current configuration holds a reference now
        FcConfigDestroy(toolkit);
    });
}

} // namespace glyphane::platform
