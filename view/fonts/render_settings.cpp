#include "view/fonts/render_settings.h"

#include "platform/font_config.h"

#include FT_FONT_FORMATS_H
#include FT_LCD_FILTER_H

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace glyphane::view {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Faces times sizes a long session may see; past it the settings are worked
// out again as faces are drawn.
constexpr std::size_t MaxKnownSettings = 16384;

const FcChar8* fcString(const char* s)
{
    return reinterpret_cast<const FcChar8*>(s);
}

} // namespace

// The face's rendering settings as fontconfig gives them to other applications:
// the configuration's edits for a request of this family, prepared against a
// pattern of the face itself. The face's pattern is built from the open face
// rather than matched among the installed fonts, which with thousands of fonts
// would cost a search per face.
RenderSettings renderSettingsFor(RenderConfig* config, FT_Face face, const FontFile& file, double pixelSize)
{
    Pattern request(FcPatternCreate());
    if (face->family_name)
        FcPatternAddString(request.get(), FC_FAMILY, fcString(face->family_name));
    FcPatternAddDouble(request.get(), FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(config, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());

    Pattern font(FcPatternCreate());
    FcPatternAddString(font.get(), FC_FILE, fcString(file.path.c_str()));
    FcPatternAddInteger(font.get(), FC_INDEX, file.faceIndex);
    if (face->family_name)
        FcPatternAddString(font.get(), FC_FAMILY, fcString(face->family_name));
    if (face->style_name)
        FcPatternAddString(font.get(), FC_STYLE, fcString(face->style_name));
    FcPatternAddBool(font.get(), FC_SCALABLE, FT_IS_SCALABLE(face) ? FcTrue : FcFalse);
    FcPatternAddBool(font.get(), FC_OUTLINE, FT_IS_SCALABLE(face) ? FcTrue : FcFalse);
    FcPatternAddBool(font.get(), FC_COLOR, FT_HAS_COLOR(face) ? FcTrue : FcFalse);
    if (const char* format = FT_Get_Font_Format(face))
        FcPatternAddString(font.get(), FC_FONTFORMAT, fcString(format));
    Pattern prepared(FcFontRenderPrepare(config, request.get(), font.get()));
    FcPattern* p = prepared ? prepared.get() : request.get();

    FcBool antialias = FcTrue, hinting = FcTrue, autohint = FcFalse, embeddedBitmap = FcTrue;
    int hintStyle = FC_HINT_FULL, rgba = FC_RGBA_UNKNOWN, lcdFilter = FC_LCD_DEFAULT;
    FcPatternGetBool(p, FC_ANTIALIAS, 0, &antialias);
    FcPatternGetBool(p, FC_HINTING, 0, &hinting);
    FcPatternGetInteger(p, FC_HINT_STYLE, 0, &hintStyle);
    FcPatternGetBool(p, FC_AUTOHINT, 0, &autohint);
    FcPatternGetInteger(p, FC_RGBA, 0, &rgba);
    FcPatternGetInteger(p, FC_LCD_FILTER, 0, &lcdFilter);
    FcPatternGetBool(p, FC_EMBEDDED_BITMAP, 0, &embeddedBitmap);

    RenderSettings s;
    const bool subpixel = antialias && (rgba == FC_RGBA_RGB || rgba == FC_RGBA_BGR || rgba == FC_RGBA_VRGB || rgba == FC_RGBA_VBGR);
    const bool vertical = rgba == FC_RGBA_VRGB || rgba == FC_RGBA_VBGR;
    s.bgr = rgba == FC_RGBA_BGR || rgba == FC_RGBA_VBGR;
    s.loadFlags = FT_LOAD_DEFAULT;
    if (!hinting || hintStyle == FC_HINT_NONE) {
        s.loadFlags |= FT_LOAD_NO_HINTING;
    } else if (!antialias) {
        s.loadFlags |= FT_LOAD_TARGET_MONO;
    } else if (hintStyle == FC_HINT_SLIGHT) {
        s.loadFlags |= FT_LOAD_TARGET_LIGHT;
    } else if (subpixel) {
        s.loadFlags |= vertical ? FT_LOAD_TARGET_LCD_V : FT_LOAD_TARGET_LCD;
    } else {
        s.loadFlags |= FT_LOAD_TARGET_NORMAL;
    }
    if (autohint)
        s.loadFlags |= FT_LOAD_FORCE_AUTOHINT;
    if (!embeddedBitmap)
        s.loadFlags |= FT_LOAD_NO_BITMAP;
    s.renderMode = !antialias ? FT_RENDER_MODE_MONO
        : subpixel            ? (vertical ? FT_RENDER_MODE_LCD_V : FT_RENDER_MODE_LCD)
                              : FT_RENDER_MODE_NORMAL;
    s.lcdFilter = lcdFilter == FC_LCD_NONE ? FT_LCD_FILTER_NONE
        : lcdFilter == FC_LCD_LIGHT        ? FT_LCD_FILTER_LIGHT
        : lcdFilter == FC_LCD_LEGACY       ? FT_LCD_FILTER_LEGACY
                                           : FT_LCD_FILTER_DEFAULT;
    return s;
}

RenderSettings sharedRenderSettings(FT_Face face, const FontFile& file, const platform::FileIdentity& version,
                                    int size64)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, RenderSettings> known;
    // Everything the settings depend on besides the configuration: the face
    // (its file, index and the file's version) and the size.
    std::string key = file.path;
    key += '\n';
    for (const long long part : {static_cast<long long>(file.faceIndex), static_cast<long long>(size64),
                                 static_cast<long long>(version.device), static_cast<long long>(version.inode),
                                 static_cast<long long>(version.size), static_cast<long long>(version.modified.tv_sec),
                                 static_cast<long long>(version.modified.tv_nsec)}) {
        key += std::to_string(part);
        key += ' ';
    }
    {
        std::lock_guard lock(mutex);
        if (auto found = known.find(key); found != known.end())
            return found->second;
    }
    const RenderSettings settings =
        renderSettingsFor(platform::installedFontsConfig(), face, file, size64 > 0 ? size64 / 64.0 : 16.0);
    std::lock_guard lock(mutex);
    if (known.size() >= MaxKnownSettings)
        known.clear(); // a bound for a long session of many sizes; they are found again
    known.emplace(std::move(key), settings);
    return settings;
}

} // namespace glyphane::view
