#pragma once
// The user's locale collation, without regard to case (ICU, at secondary
// strength: accents count, case does not).
#include "listing/catalogue.h"

#include <QLocale>

namespace glyphane::platform {

SortKey caseInsensitiveSortKey(const QLocale& locale = QLocale());
Collation caseInsensitiveCollation(const QLocale& locale = QLocale());

} // namespace glyphane::platform
