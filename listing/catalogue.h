#pragma once
// The font catalogue: the ordered list of face names that both outputs walk.
//
// How the program fits together: platform/ enumerates the installed families
// through fontconfig and supplies the user's collation; the rules here turn
// that into the catalogue; forms/ hold it for the window's lifetime and hand it
// to the on-screen list (sample_list.h) and the HTML export (html_document.h).
#include "string_list.h"

#include <functional>
#include <string>
#include <vector>

namespace glyphane {

// The pseudo-name added first; the outputs treat it as a font like any other.
inline const std::string DefaultFaceName = "Default";

// Compares two names without regard to case: negative, zero or positive.
using Collation = std::function<int(const std::string&, const std::string&)>;

// A byte-order collation that folds ASCII letters only: the C locale's order.
int compareIgnoringAsciiCase(const std::string& a, const std::string& b);

// Names that begin with "@" are vertical-writing twins; both outputs skip them.
// Only the first byte is looked at.
bool isVerticalName(const std::string& name);
std::string verticalName(const std::string& name);

// A byte string whose order is the collation's: names compare as their keys do,
// and equal keys mean names equal without regard to case.
using SortKey = std::function<std::string(const std::string&)>;

// "Default" first, then each enumerated name unless it equals the name added just
// before it; then the whole list sorted by `collate`.
StringList buildCatalogue(const std::vector<std::string>& enumeratedNames, const Collation& collate);

// The same, with each name's sort key computed once: for long catalogues.
StringList buildCatalogue(const std::vector<std::string>& enumeratedNames, const SortKey& keyOf);

} // namespace glyphane
