/*
 * Keeps the Japanese translator in a unique_ptr until it is both loaded and installed, so either
 * early return frees it and leaves nothing installed.
 */
#include "qt_translation.h"

#include <QLibraryInfo>

#include <memory>

namespace glyphane {

QTranslator* installJapaneseQtTexts(QCoreApplication& app)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    translator->setParent(&app);
    return translator.release();
}

} // namespace glyphane
