// The pages of fontconfig's cache files that reading the installed families
// touched are given back, and what the program reads from them afterwards is
// there as before.
#include "platform/font_config.h"
#include "platform/font_families.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

#ifdef __linux__
// Resident kilobytes of this process's mappings of fontconfig's cache files.
long residentCacheKb()
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inCache = false;
    long kb = 0;
    while (std::getline(smaps, line)) {
        const auto space = line.find(' ');
        if (space != std::string::npos && line.find('-') < space && line.find('-') > 0) {
            inCache = line.find(".cache-") != std::string::npos;
            continue;
        }
        if (inCache && line.rfind("Rss:", 0) == 0)
            kb += std::stol(line.substr(4));
    }
    return kb;
}

TEST(FontCachePages, GivenBackOnceTheFamiliesAreReadAndReadAgainAsTheyWere)
{
    // fontconfig maps a folder's cache file only when it finds a valid one: a
    // folder it has to scan is kept in memory of its own, with no pages to give
    // back. The build makes the fixture fonts' caches with the fonts.
    const auto families = glyphane::platform::installedFontFamilies();
    ASSERT_FALSE(families.empty());
    EXPECT_EQ(residentCacheKb(), 0);

    // The patterns the families keep are read from the cache again, unchanged.
    std::size_t read = 0;
    for (const auto& family : families) {
        FcChar8* file = nullptr;
        ASSERT_EQ(FcPatternGetString(const_cast<FcPattern*>(family.face), FC_FILE, 0, &file), FcResultMatch);
        int index = -1;
        FcPatternGetInteger(const_cast<FcPattern*>(family.face), FC_INDEX, 0, &index);
        EXPECT_EQ(reinterpret_cast<const char*>(file), family.file);
        EXPECT_EQ(index, family.faceIndex);
        ++read;
    }
    EXPECT_EQ(read, families.size());
    EXPECT_GT(residentCacheKb(), 0) << "the check sees the cache's pages once they are read";
}
#endif

} // namespace
