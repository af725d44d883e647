#pragma once
// The user's locale collation, without regard to case.
#include "listing/catalogue.h"

#include <QLocale>

namespace glyphane::platform {

Collation caseInsensitiveCollation(const QLocale& locale = QLocale());

} // namespace glyphane::platform
