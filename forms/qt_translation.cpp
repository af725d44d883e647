#include "qt_translation.h"

#include <QLibraryInfo>

#include <memory>
#include <string_view>

namespace glyphane {

namespace {

// Words of Qt's dialogs that Qt's own Japanese catalogue leaves in English
// (Debian's qt6-translations-l10n 6.4: no other catalogue of Qt's covers them).
struct QtText {
    std::string_view context;
    std::string_view source;
    const char16_t* japanese;
};
constexpr QtText MissingQtTexts[] = {
    // the type column of the save dialog's file list
    {"QAbstractFileIconProvider", "Folder", u"フォルダ"},
    {"QAbstractFileIconProvider", "File Folder", u"ファイル フォルダー"},
    {"QAbstractFileIconProvider", "Drive", u"ドライブ"},
    // the print dialog's options
    {"QPrintSettingsOutput", "Pages", u"ページ指定"},
    {"QPrintSettingsOutput", "Double Sided Printing", u"両面印刷"},
    {"QPrintSettingsOutput", "Off", u"なし"},
    {"QPrintSettingsOutput", "Long side binding", u"長辺綴じ"},
    {"QPrintSettingsOutput", "Short side binding", u"短辺綴じ"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     u"印刷するページまたは範囲をカンマで区切って指定します。範囲はハイフンでつないだ 2 つの数で指定します。"
     u"例: 3,5-7,9 で 3、5、6、7、9 ページを印刷します。"},
    // the printer's properties
    {"QPrintPropertiesWidget", "Advanced", u"詳細設定"},
};

class MissingQtTextsTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (!context || !sourceText)
            return {};
        for (const QtText& text : MissingQtTexts)
            if (text.context == context && text.source == sourceText)
                return QString::fromUtf16(text.japanese);
        return {};
    }

    bool isEmpty() const override { return false; }
};

} // namespace

QTranslator* installJapaneseQtTexts(QCoreApplication& app)
{
    // Asked after Qt's catalogue (the last installed is asked first), and only
    // for the words that catalogue lacks.
    auto missing = std::make_unique<MissingQtTextsTranslator>();
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    translator->setParent(&app);
    if (QCoreApplication::installTranslator(missing.get()))
        missing.release()->setParent(&app);
    return translator.release();
}

} // namespace glyphane
