#pragma once
// The user's locale collation, without regard to case and to case only: names
// are case-folded, then ordered by the locale at tertiary strength, so full-width
// and half-width forms, hiragana and katakana, and accents still tell names
// apart. Names whose case-folded forms differ never compare equal: where the
// collation sees no difference, the folded text decides.
#include "listing/catalogue.h"

#include <QLocale>

namespace glyphane::platform {

SortKey caseInsensitiveSortKey(const QLocale& locale = QLocale());
Collation caseInsensitiveCollation(const QLocale& locale = QLocale());

} // namespace glyphane::platform
