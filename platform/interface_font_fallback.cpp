#include "interface_font_fallback.h"

#include "interface_font.h"
#include "listing/coverage.h"

#include <QFontDatabase>
#include <QRawFont>

#include <memory>
#include <string>
#include <unordered_set>

namespace glyphane::platform {

namespace {

// The files Qt has been given, each once: Qt's font database is the process's.
std::unordered_set<std::string>& filesGivenToQt()
{
    static std::unordered_set<std::string> files;
    return files;
}

// Hands Qt the files `text` needs beyond what `primary` has, and gives the
// families they hold; nothing when none is new. Each character is looked up
// once (`seen`), so that a keystroke after the first costs a set look-up.
QStringList giveFilesFor(const QString& text, const QRawFont& primary, std::unordered_set<char32_t>& seen)
{
    QStringList families;
    for (const char32_t c : text.toUcs4()) {
        if (!seen.insert(c).second || !isCountedCharacter(c) || primary.supportsCharacter(c))
            continue;
        const auto file = fontFileCovering(c);
        if (!file || !filesGivenToQt().insert(file->path).second)
            continue;
        // A path on disk: fontconfig reads the file's faces, Qt keeps no copy.
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file->path));
        if (id >= 0)
            families << QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

} // namespace

void fallBackForTypedText(QLineEdit* box)
{
    // The primary font's own characters need nothing.
    const QRawFont primary = QRawFont::fromFont(box->font());
    const auto seeTo = [box, primary, seen = std::make_shared<std::unordered_set<char32_t>>()](const QString& text) {
        const QStringList added = giveFilesFor(text, primary, *seen);
        if (added.isEmpty())
            return;
        // Named after the box's own families, in the order they were needed:
        // Qt's own fallback search would weigh a family by the writing systems
        // fontconfig credits it with, and pass over one that has the
        // characters but too few Latin letters to count as Latin. The box
        // lays its text out again with its new font.
        QFont font = box->font();
        QStringList families = font.families();
        for (const QString& family : added)
            if (!families.contains(family))
                families << family;
        font.setFamilies(families);
        font.setStyleStrategy(QFont::PreferDefault); // merging, which applyFormFont turns off
        box->setFont(font);
    };
    QObject::connect(box, &QLineEdit::textChanged, box, seeTo);
    seeTo(box->text());
}

} // namespace glyphane::platform
