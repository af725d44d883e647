#pragma once
// fontconfig maps its cache files, and the program reads every face's entry in
// them at start-up (the families, the fallback order, the character sets
// compared): with tens of thousands of fonts, tens of megabytes of pages that
// would stay counted in the program's memory for the rest of its life.

namespace glyphane::platform {

// Gives back the pages of the installed fonts' cache files that this process
// has read. The files stay mapped: a page read again comes back from the
// system's file cache, unchanged (the caches are mapped read-only). Safe while
// another thread reads them. Does nothing where fontconfig read its caches
// into memory of its own.
void releaseFontCachePages();

} // namespace glyphane::platform
