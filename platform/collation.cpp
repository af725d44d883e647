#include "collation.h"

#include "text.h"

#include <QCollator>

#include <memory>

namespace glyphane::platform {

Collation caseInsensitiveCollation(const QLocale& locale)
{
    auto collator = std::make_shared<QCollator>(locale);
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    return [collator](const std::string& a, const std::string& b) {
        const int c = collator->compare(toQString(a), toQString(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
}

} // namespace glyphane::platform
