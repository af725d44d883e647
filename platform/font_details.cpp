#include "font_details.h"

#include "font_file_reader.h"
#include "listing/jis_levels.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace glyphane::platform {

struct FontDetailsReader::Library {
    FT_Library library = nullptr;
    Library() { FT_Init_FreeType(&library); }
    ~Library()
    {
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

// UTF-8 of a name record, for the encodings that name tables use: UTF-16BE on
// the Unicode and Windows platforms, Mac Roman (taken as Latin-1, right for its
// ASCII part) on the Macintosh platform; nothing for the rest.
std::string recordText(const FT_SfntName& record)
{
    const bool utf16 = record.platform_id == TT_PLATFORM_APPLE_UNICODE
                       || (record.platform_id == TT_PLATFORM_MICROSOFT
                           && (record.encoding_id == TT_MS_ID_UNICODE_CS || record.encoding_id == TT_MS_ID_UCS_4
                               || record.encoding_id == TT_MS_ID_SYMBOL_CS));
    if (utf16) {
        QString text;
        for (FT_UInt i = 0; i + 1 < record.string_len; i += 2)
            text += QChar(static_cast<char16_t>(record.string[i] << 8 | record.string[i + 1]));
        return text.toStdString();
    }
    if (record.platform_id == TT_PLATFORM_MACINTOSH && record.encoding_id == TT_MAC_ID_ROMAN)
        return QString::fromLatin1(reinterpret_cast<const char*>(record.string), static_cast<qsizetype>(record.string_len))
            .toStdString();
    return {};
}

// How much a record's language is wanted: Japanese first, as the interface is
// Japanese, then English, then any other.
int languageRank(const FT_SfntName& record)
{
    if (record.platform_id == TT_PLATFORM_MICROSOFT) {
        if (record.language_id == TT_MS_LANGID_JAPANESE_JAPAN)
            return 0;
        if (record.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES)
            return 1;
        return 3;
    }
    if (record.platform_id == TT_PLATFORM_MACINTOSH)
        return record.language_id == TT_MAC_LANGID_JAPANESE ? 0 : record.language_id == TT_MAC_LANGID_ENGLISH ? 2 : 4;
    return 3;
}

// The name table's text for `nameId` in the most wanted language it has.
std::string nameText(FT_Face face, FT_UShort nameId)
{
    std::string best;
    int bestRank = 1000;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName record;
        if (FT_Get_Sfnt_Name(face, i, &record) != 0 || record.name_id != nameId)
            continue;
        const int rank = languageRank(record);
        if (rank >= bestRank)
            continue;
        std::string text = recordText(record);
        if (!text.empty()) {
            best = std::move(text);
            bestRank = rank;
        }
    }
    return best;
}

// The file as the user finds it in a file manager: a link resolved to the file
// it names (Debian lists some fonts under alias links, such as
// /usr/share/fonts/truetype/fonts-japanese-mincho.ttf through
// /etc/alternatives), with the system's own separators. A file that is gone
// keeps its name.
std::string shownFile(const std::string& file)
{
    const QString path = QString::fromStdString(file);
    const QString real = QFileInfo(path).canonicalFilePath();
    return QDir::toNativeSeparators(real.isEmpty() ? path : real).toStdString();
}

} // namespace

FontDetailsReader::FontDetailsReader() : library_(std::make_unique<Library>()) {}

FontDetailsReader::~FontDetailsReader() = default;

const FontDetails& FontDetailsReader::details(const FontFamily& family, const FontCoverage& coverage)
{
    if (const auto it = cache_.find(family.name); it != cache_.end())
        return it->second;

    FontDetails details;
    details.familyNames = family.names;
    details.file = shownFile(family.file);
    // Asked on the main thread while the pointer rests on a name: the file is
    // opened as every font file is, so a FIFO or a device put in its place since
    // the list was made answers at once, with no name table.
    if (const auto file = FontFileReader::open(library_->library, {family.file, family.faceIndex})) {
        const FT_Face face = file->face();
        details.style = nameText(face, TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY);
        if (details.style.empty())
            details.style = nameText(face, TT_NAME_ID_FONT_SUBFAMILY);
        details.version = nameText(face, TT_NAME_ID_VERSION_STRING);
        details.vendor = nameText(face, TT_NAME_ID_MANUFACTURER);
        details.designer = nameText(face, TT_NAME_ID_DESIGNER);
        details.license = nameText(face, TT_NAME_ID_LICENSE);
        if (details.license.empty())
            details.license = nameText(face, TT_NAME_ID_LICENSE_URL);
    }
    for (JapaneseSet set : AllJapaneseSets) {
        const auto chars = japaneseCharacters(set);
        details.japanese.push_back({set, coverage.present(family.name, chars), chars.size()});
    }
    return cache_.emplace(family.name, std::move(details)).first->second;
}

} // namespace glyphane::platform
