// The interface font: the first Japanese family of fontconfig's preference
// whose Latin letters are proportional, a fixed-pitch one only when no other
// is installed. Debian's IPA Gothic package has one of each: IPAGothic, whose
// Latin letters are all one width, and IPAPGothic, proportional.
#include "platform/interface_font.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>
#include <string>

using namespace glyphane::platform;

namespace {

const std::string IpaFolder = "/usr/share/fonts/opentype/ipafont-gothic";

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// A configuration of the IPA Gothic folder alone, with `extra` inside it.
Config configWith(const QTemporaryDir& cache, const std::string& extra)
{
    const std::string xml = "<?xml version=\"1.0\"?><fontconfig><dir>" + IpaFolder + "</dir><cachedir>"
        + cache.path().toStdString() + "</cachedir>" + extra + "</fontconfig>";
    Config config(FcConfigCreate());
    if (!FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue)
        || !FcConfigBuildFonts(config.get()))
        return nullptr;
    return config;
}

std::string prefer(const char* first, const char* second)
{
    return std::string("<alias><family>sans-serif</family><prefer><family>") + first + "</family><family>" + second
        + "</family></prefer></alias>";
}

TEST(InterfaceFont, TakesTheFirstPreferredFamilyWithProportionalLatin)
{
    const QTemporaryDir cache;
    struct Case {
        const char* name;
        std::string config;
        const char* chosen; // the file of the family chosen
    };
    const Case cases[] = {
        {"fixed-pitch Latin preferred first", prefer("IPAGothic", "IPAPGothic"), "/ipagp.ttf"},
        {"proportional preferred first", prefer("IPAPGothic", "IPAGothic"), "/ipagp.ttf"},
        {"no preference", "", "/ipagp.ttf"},
        {"only fixed-pitch installed",
         prefer("IPAGothic", "IPAPGothic") + "<selectfont><rejectfont><glob>*/ipagp.ttf</glob></rejectfont></selectfont>",
         "/ipag.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Config config = configWith(cache, c.config);
        ASSERT_TRUE(config);
        const InterfaceFont font = chooseJapaneseInterfaceFont(config.get());
        EXPECT_FALSE(font.family.isEmpty());
        EXPECT_EQ(font.file.path, IpaFolder + c.chosen) << font.family.toStdString();
    }
    const QTemporaryDir empty;
    Config none(FcConfigCreate());
    const std::string xml = "<?xml version=\"1.0\"?><fontconfig><cachedir>" + empty.path().toStdString()
        + "</cachedir></fontconfig>";
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(none.get(), reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue));
    FcConfigBuildFonts(none.get());
    EXPECT_TRUE(chooseJapaneseInterfaceFont(none.get()).family.isEmpty());
}

TEST(InterfaceFont, LatinWidthsAreReadFromTheFontItself)
{
    EXPECT_FALSE(latinIsProportional({IpaFolder + "/ipag.ttf", 0}));
    EXPECT_TRUE(latinIsProportional({IpaFolder + "/ipagp.ttf", 0}));
    // Through the program's one reader: a FIFO in a font's place answers at once.
    const QTemporaryDir dir;
    const std::string fifo = dir.path().toStdString() + "/fifo.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(latinIsProportional({fifo, 0}));
    EXPECT_FALSE(latinIsProportional({dir.path().toStdString() + "/none.ttf", 0}));
}

} // namespace
