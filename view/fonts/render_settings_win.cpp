#include "view/fonts/render_settings.h"

namespace glyphane::view {

namespace {

// Grey antialiasing with the font's hinting at full strength, as Qt's FreeType
// engine draws on Windows by default; the embedded bitmaps the font carries
// for small sizes, as GDI draws them.
RenderSettings plainSettings()
{
    RenderSettings s;
    s.loadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
    s.renderMode = FT_RENDER_MODE_NORMAL;
    return s;
}

} // namespace

RenderSettings renderSettingsFor(RenderConfig*, FT_Face, const FontFile&, double)
{
    return plainSettings();
}

RenderSettings sharedRenderSettings(FT_Face, const FontFile&, const platform::FileIdentity&, int)
{
    return plainSettings();
}

} // namespace glyphane::view
