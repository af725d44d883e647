#include "interface_font.h"

#include <QApplication>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <memory>
#include <unordered_map>

namespace glyphane::platform {

namespace {

struct PatternDeleter { void operator()(FcPattern* p) const { FcPatternDestroy(p); } };
struct CharSetDeleter { void operator()(FcCharSet* c) const { FcCharSetDestroy(c); } };
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

Pattern bestMatch(FcPattern* pattern)
{
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, pattern, &result));
}

std::optional<FontFile> fileOf(FcPattern* font)
{
    FcChar8* file = nullptr;
    int index = 0;
    if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return FontFile{reinterpret_cast<const char*>(file), index};
}

} // namespace

InterfaceFont japaneseInterfaceFont(const std::vector<FontFamily>& families)
{
    if (families.empty() || !FcInit())
        return {};
    auto lower = [](std::string s) {
        for (auto& ch : s)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    std::unordered_map<std::string, const FontFamily*> byName;
    for (const auto& family : families)
        for (const auto& name : family.allNames)
            byName.emplace(lower(name), &family);

    // The configuration's preferred families, in order; no font is scanned.
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    const FontFamily* chosen = nullptr;
    FcChar8* value = nullptr;
    for (int i = 0; !chosen && FcPatternGetString(pattern.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (auto it = byName.find(lower(reinterpret_cast<const char*>(value))); it != byName.end() && it->second->coversCjk)
            chosen = it->second;
    for (const auto& family : families)
        if (!chosen && family.coversCjk)
            chosen = &family;
    if (!chosen)
        chosen = &families.front();
    const std::string& family = chosen->allNames.empty() ? chosen->name : chosen->allNames.front();
    return {QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())),
            FontFile{chosen->file, chosen->faceIndex}};
}

namespace {
// The configuration's preferred families for Japanese sans-serif text, in order.
QStringList preferredJapaneseFamilies()
{
    QStringList names;
    if (!FcInit())
        return names;
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i)
        names << QString::fromUtf8(reinterpret_cast<const char*>(value));
    return names;
}
} // namespace

QString japaneseInterfaceFamily()
{
    for (const QString& name : preferredJapaneseFamilies())
        if (QFontDatabase::hasFamily(name) && QFontDatabase::writingSystems(name).contains(QFontDatabase::Japanese))
            return name;
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty())
        return japanese.front();
    return QFontDatabase::families().value(0);
}

InterfaceFont interfaceFontNamed(const QString& family, const std::vector<FontFamily>& families)
{
    for (const auto& f : families)
        for (const auto& alias : f.allNames)
            if (QString::compare(QString::fromStdString(alias), family, Qt::CaseInsensitive) == 0)
                return {family, FontFile{f.file, f.faceIndex}};
    return {family, {}};
}

std::optional<FontFile> fontFileCovering(char32_t codePoint)
{
    if (!FcInit())
        return std::nullopt;
    std::unique_ptr<FcCharSet, CharSetDeleter> chars(FcCharSetCreate());
    FcCharSetAddChar(chars.get(), codePoint);
    Pattern pattern(FcPatternCreate());
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
    const Pattern match = bestMatch(pattern.get());
    FcCharSet* has = nullptr;
    if (!match || FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch
        || !FcCharSetHasChar(has, codePoint))
        return std::nullopt;
    return fileOf(match.get());
}

void preferInstalledFamily(const QString& installedFamily)
{
    if (installedFamily.isEmpty())
        return;
    QFont font = QApplication::font();
    if (font.families().value(0) == installedFamily)
        return;
    font.setFamilies(QStringList() << installedFamily << font.families());
    font.setStyleStrategy(QFont::NoFontMerging);
    QApplication::setFont(font);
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
    font.setStyleStrategy(QFont::NoFontMerging);
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPointSize(height);
    widget->setFont(font);
}

} // namespace glyphane::platform
