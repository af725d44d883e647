#include "font_config.h"

#include "listing/error.h"
#include "system_fonts_win.h"

namespace glyphane::platform {

void prepareInstalledFonts()
{
    installedFontsConfig();
    systemFaces();
}

FcConfig* installedFontsConfig()
{
    // Made current at once: a call given no configuration would otherwise
    // load fontconfig's default one, which reads every installed font and
    // writes a cache of them into the user's profile.
    static FcConfig* config = [] {
        FcConfig* empty = FcConfigCreate();
        if (empty && !FcConfigSetCurrent(empty)) {
            FcConfigDestroy(empty);
            return static_cast<FcConfig*>(nullptr);
        }
        return empty; // the current configuration holds the reference
    }();
    if (!config)
        throw Error("フォントの一覧を取得できません");
    return config;
}

void confineToolkitFonts(const std::vector<std::string>&) {}

} // namespace glyphane::platform
