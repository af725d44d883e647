// What a line's images take is bounded, and an image that cannot be had is no
// crash. A line made on the second thread holds its glyphs in one image of a
// fixed bound, however long the line and however large its glyphs: the glyphs
// past the bound are drawn from the glyph cache, so the line draws as the view
// draws it alone. A glyph image the memory cannot hold is not made, and is made
// when asked again once it can. Lines whose glyphs side by side would take
// gigabytes are made under a limit on the process's address space, where an
// allocation that cannot be met fails rather than being overcommitted.
#include "listing/sample_list.h"
#include "view/layout/line_atlas.h"
#include "view/layout/line_layouter.h"
#include "view/render/font_files.h"
#include "view/render/line_preparer.h"
#include "view/render/line_renderer.h"
#include "support/painted_line.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_set>

using namespace glyphane::view;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// The address space the process has mapped now, in bytes.
std::size_t mappedBytes()
{
    std::size_t pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The process's address space held to what it maps now and `headroom`, for as
// long as it lives.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t headroom)
    {
        const std::size_t mapped = mappedBytes();
        if (mapped == 0 || getrlimit(RLIMIT_AS, &old_) != 0)
            return;
        rlimit limit = old_;
        limit.rlim_cur = std::min<rlim_t>(old_.rlim_cur, mapped + headroom);
        set_ = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (set_)
            setrlimit(RLIMIT_AS, &old_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit old_{};
    bool set_ = false;
};

const std::string WideBars = std::string(TEST_WIDE_FONTS) + "/wide-bars.ttf";
const std::string IpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
// The wide-bars font's characters (tests/fixtures/make_fonts.py).
constexpr char32_t WideBarsFirst = 0x4E00;
constexpr int WideBarsCount = 8000;

// Sample sizes with 12-point names, at 96 dpi: the standard and the largest.
constexpr double StandardPixels = (12 + glyphane::SampleSizeStep) * 96.0 / 72;
constexpr double LargestPixels = (12 + glyphane::MaxSampleSizeStep) * 96.0 / 72;

// `count` characters from `first`, in UTF-8.
std::string characters(char32_t first, int count)
{
    std::u32string text;
    for (int k = 0; k < count; ++k)
        text.push_back(first + static_cast<char32_t>(k));
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

struct LongLine {
    const char* name;
    std::string font;
    std::string text;
    double pixels;
    double ratio;
    // Its glyphs side by side would take gigabytes: made under a limit on the
    // address space, so that the image that cannot be had fails.
    bool huge;
    // Few enough glyphs for every one to be in the atlas.
    bool whole;
};

void PrintTo(const LongLine& line, std::ostream* out)
{
    *out << line.name;
}

class LongLines : public testing::TestWithParam<LongLine> {};

constexpr QRgb Ink = qRgb(0, 0, 0);
constexpr QRgb Paper = qRgb(255, 255, 255);


} // namespace

TEST_P(LongLines, HoldTheirGlyphsWithinTheAtlasBoundAndDrawAsTheViewDrawsThem)
{
    const LongLine& line = GetParam();
    if (!QFile::exists(QString::fromStdString(line.font)))
        GTEST_SKIP() << line.font << " is not installed";
    std::optional<AddressSpaceLimit> limit;
    if (line.huge) {
        if (Sanitized)
            GTEST_SKIP() << "a sanitizer reserves terabytes of address space for its shadow memory, so no limit "
                            "on it can be set, and without one the line that fails here would take gigabytes";
        limit.emplace(std::size_t(1) << 30);
        ASSERT_TRUE(limit->set()) << "the address space could not be limited";
    }
    const FontFile font{line.font, 0};

    const QSize view(800, 600);
    LinePreparer preparer;
    preparer.prepare({{0, line.text, font, line.pixels, line.ratio, Ink, Paper, true}});
    preparer.waitUntilIdle();
    LinePreparer::Progress progress{};
    auto prepared = preparer.takeIfMade(0, progress);
    ASSERT_TRUE(prepared) << "the line was not made (progress " << static_cast<int>(progress) << ")";
    const LineAtlas& atlas = prepared->layout->atlas;
    ASSERT_FALSE(atlas.image.isNull());
    EXPECT_LE(static_cast<std::size_t>(atlas.image.sizeInBytes()), AtlasPacker::MaxBytes);
    EXPECT_LE(atlas.image.width(), AtlasPacker::MaxWidth);
    std::size_t placed = 0;
    for (const AtlasGlyph& glyph : atlas.glyphs) {
        EXPECT_TRUE(glyph.source.isEmpty() || atlas.image.rect().contains(glyph.source)) << "glyph " << glyph.id;
        placed += !glyph.source.isEmpty();
    }
    EXPECT_GT(placed, 1u);
    if (line.whole) {
        std::unordered_set<std::uint32_t> ids;
        for (const PlacedGlyph& glyph : prepared->layout->shaped.glyphs)
            if (!glyph.missing)
                ids.insert(glyph.id);
        EXPECT_EQ(atlas.glyphs.size(), ids.size()) << "glyphs left out of an atlas with room for them";
    }

    // The top of the line in a view of 800 by 600, from the atlas and the glyph
    // cache, and from the glyph cache alone, as the view makes a line itself.
    FontFiles fonts;
    const auto alone = layOutLine(fonts.faces(), {line.text, {font}, line.pixels, [] { return QFont(); }},
                                  view.width());
    ASSERT_TRUE(alone->shaped.loaded);
    const QImage expected = paintedLine(fonts, *alone, line.text, line.ratio, view);
    placeRows(*prepared->layout, line.text, view.width());
    const QImage drawn = paintedLine(fonts, *prepared->layout, line.text, line.ratio, view);
    QImage blank(expected.size(), expected.format());
    blank.setDevicePixelRatio(line.ratio);
    blank.fill(Paper);
    EXPECT_NE(expected, blank) << "nothing drawn";
    EXPECT_EQ(drawn, expected) << "the line made ahead draws otherwise than the line made by the view";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LongLines,
    testing::Values(
        LongLine{"KanjiOnShelves", IpaGothic, characters(0x4E00, 150), StandardPixels, 1, false, true},
        LongLine{"KanjiStandardRatio2", IpaGothic, characters(0x4E00, 2000), StandardPixels, 2, false, false},
        LongLine{"WideBarsStandard", WideBars, characters(WideBarsFirst, 2000), StandardPixels, 1, false, false},
        LongLine{"WideBarsLargestRatio1", WideBars, characters(WideBarsFirst, WideBarsCount), LargestPixels, 1, true, false},
        LongLine{"WideBarsLargestRatio2", WideBars, characters(WideBarsFirst, WideBarsCount), LargestPixels, 2, true, false},
        LongLine{"KanjiLargestRatio2", IpaGothic, characters(0x4E00, 20000), LargestPixels, 2, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A glyph whose image cannot be had under the limit (its coverage, a quarter of
// the image, can) is not made, nor kept as made: asked again with the memory
// back, it is. Run in a process of its own (view.out_of_memory), where no
// memory freed by earlier cases can hold the image.
TEST(GlyphImages, AreNotMadeWithoutTheirMemoryAndAreMadeOnceItIsBack)
{
    if (!QFile::exists(QString::fromStdString(IpaGothic)))
        GTEST_SKIP() << IpaGothic << " is not installed";
    if (Sanitized)
        GTEST_SKIP() << "a sanitizer reserves terabytes of address space for its shadow memory, so no limit "
                        "on it can be set";
    const FontFile font{IpaGothic, 0};
    constexpr double Pixels = 3000; // an image of some 30 MB, its coverage 8 MB
    FontFiles fonts;
    const ShapedText shaped = fonts.shape(font, "\xe6\xb0\xb8", Pixels); // 永, nearly an em square
    ASSERT_EQ(shaped.glyphs.size(), 1u);
    const std::uint32_t id = shaped.glyphs[0].id;
    // The face open and a glyph made, so that what the limit meets is the large image.
    ASSERT_TRUE(fonts.glyph(font, id, 16, 1, QColor(Ink)));
    {
        const AddressSpaceLimit limit(16u << 20);
        ASSERT_TRUE(limit.set()) << "the address space could not be limited";
        EXPECT_EQ(fonts.glyph(font, id, Pixels, 1, QColor(Ink)), nullptr);
    }
    const GlyphImage* image = fonts.glyph(font, id, Pixels, 1, QColor(Ink));
    ASSERT_TRUE(image);
    EXPECT_GT(image->image.width() * image->image.height(), 2500 * 2500);
}
