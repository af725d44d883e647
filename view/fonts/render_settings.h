#pragma once
// How FreeType loads and renders one face, taken from fontconfig the way other
// applications take it: the configuration's edits for a request of the face's
// family, prepared against a pattern of the face itself.
#include "platform/font_file.h"
#include "platform/font_file_reader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <string>

namespace glyphane::view {

using platform::FontFile;

struct RenderSettings {
    std::int32_t loadFlags = 0;
    int renderMode = 0; // FT_Render_Mode
    int lcdFilter = 0;  // FT_LcdFilter, for subpixel rendering
    bool bgr = false;   // subpixels in blue-green-red order

    bool operator==(const RenderSettings&) const = default;
};

// The settings of `face` (opened from `file`) at `pixelSize` under `config`.
RenderSettings renderSettingsFor(FcConfig* config, FT_Face face, const FontFile& file, double pixelSize);

// The same under the installed fonts' configuration (which lives as long as the
// program), worked out once per face, file version and size and shared by the
// threads that draw: a face is opened again and again as lines scroll past,
// and fontconfig's substitution is a tenth of a line's work.
RenderSettings sharedRenderSettings(FT_Face face, const FontFile& file, const platform::FileIdentity& version,
                                    int size64);

} // namespace glyphane::view
