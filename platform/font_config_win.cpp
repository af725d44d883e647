#include "font_config.h"

#include "system_fonts_win.h"

namespace glyphane::platform {

void prepareInstalledFonts()
{
    systemFaces();
}

void confineToolkitFonts(const std::vector<std::string>&) {}

} // namespace glyphane::platform
