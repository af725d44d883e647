#pragma once
// How FreeType loads and renders one face: on Linux taken from fontconfig the
// way other applications take it (the configuration's edits for a request of
// the face's family, prepared against a pattern of the face itself); on
// Windows, which has no such rules, one way for every face, as Qt draws there
// with FreeType: grey antialiasing, the font's own hinting at full strength.
#include "platform/font_file.h"
#include "platform/font_file_reader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include <cstdint>
#include <string>

namespace glyphane::view {

using platform::FontFile;

// The rules the settings are taken from: a fontconfig configuration; on
// Windows there are none (always null).
#ifdef _WIN32
struct RenderConfig;
#else
using RenderConfig = FcConfig;
#endif

struct RenderSettings {
    std::int32_t loadFlags = 0;
    int renderMode = 0; // FT_Render_Mode
    int lcdFilter = 0;  // FT_LcdFilter, for subpixel rendering
    bool bgr = false;   // subpixels in blue-green-red order

    bool operator==(const RenderSettings&) const = default;
};

// The settings of `face` (opened from `file`) at `pixelSize` under `config`.
RenderSettings renderSettingsFor(RenderConfig* config, FT_Face face, const FontFile& file, double pixelSize);

// The same under the installed fonts' configuration (which lives as long as the
// program), worked out once per face, file version and size and shared by the
// threads that draw: a face is opened again and again as lines scroll past,
// and fontconfig's substitution is a tenth of a line's work.
RenderSettings sharedRenderSettings(FT_Face face, const FontFile& file, const platform::FileIdentity& version,
                                    int size64);

} // namespace glyphane::view
