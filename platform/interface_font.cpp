#include "interface_font.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace glyphane::platform {

QString japaneseInterfaceFamily()
{
    if (!FcInit())
        return {};
    struct PatternDeleter { void operator()(FcPattern* p) const { FcPatternDestroy(p); } };
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

void applyFormFont(QWidget* widget, const QString& installedFamily)
{
    const QString face = widget->property("faceName").toString();
    const int height = widget->property("fontHeight").toInt();
    QFont font = widget->font();
    // The installed family goes first: for a first family that it cannot find,
    // Qt searches fallbacks, and that search walks every installed family.
    QStringList families;
    if (!installedFamily.isEmpty())
        families << installedFamily;
    if (!face.isEmpty())
        families << face;
    if (!families.isEmpty())
        font.setFamilies(families);
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPointSize(height);
    widget->setFont(font);
}

} // namespace glyphane::platform
