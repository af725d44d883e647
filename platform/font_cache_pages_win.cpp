#include "font_cache_pages.h"

namespace glyphane::platform {

// Not done on Windows: its fonts are GDI's list of the fonts folder, far fewer
// than a collector's Linux folders, and its memory has not been measured with
// tens of thousands of them.
void releaseFontCachePages() {}

} // namespace glyphane::platform
