#include "font_config.h"

#include "listing/error.h"

#include <mutex>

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
