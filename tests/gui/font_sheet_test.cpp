// The font sheet on the named-fonts fixture, on the offscreen platform: its
// ladder of sizes, the faces of a family of several weights and of a variable
// font, the glyph grid's counts against the details', hovering, selecting and
// copying glyphs through real events, closing, and its PDF read back with
// pdftotext.
#include "window_fixture.h"

#include "forms/fontSheet/fontSheet.h"
#include "listing/entry_lines.h"
#include "listing/coverage.h"
#include "listing/glyph_groups.h"
#include "listing/jis_levels.h"
#include "platform/font_coverage.h"
#include "platform/font_details.h"
#include "platform/font_families.h"
#include "platform/font_finder.h"
#include "platform/interface_font.h"
#include "platform/text.h"
#include "support/named_instances.h"
#include "view/render/font_files.h"
#include "view/sheet/glyph_grid.h"
#include "view/sheet/grid_glyph_maker.h"
#include "view/sheet/sample_column.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QPaintEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace glyphane;

namespace {

platform::FontFinder& finder()
{
    static platform::FontFinder found(platform::installedFontFamilies());
    return found;
}

const platform::FontFamily& familyNamed(const std::string& name)
{
    const auto& families = finder().families();
    const auto it = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.name == name; });
    if (it == families.end())
        throw std::runtime_error("no family " + name);
    return *it;
}

std::unique_ptr<TfontSheetFrm> openSheet(const std::string& name, const std::string& sample = "AIあ亜",
                                        const platform::InterfaceFont& interfaceFont = platform::japaneseInterfaceFont())
{
    std::unique_ptr<TfontSheetFrm> sheet(openFontSheet(nullptr, finder(), name, sample, interfaceFont));
    if (sheet)
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    return sheet;
}

// The fixture's pan-CJK faces, which the interface would take, draw every
// kanji with one glyph: printed texts are drawn in IPA P Gothic.
platform::InterfaceFont ipaInterface()
{
    const std::string ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
    return {QStringLiteral("IPAPGothic"), {ipa, 0}, {ipa}};
}

// The same, shown and exposed; null when either fails.
std::unique_ptr<TfontSheetFrm> shownSheet(const std::string& name, const std::string& sample,
                                         const platform::InterfaceFont& interfaceFont = platform::japaneseInterfaceFont())
{
    auto sheet = openSheet(name, sample, interfaceFont);
    if (sheet) {
        sheet->show();
        if (!QTest::qWaitForWindowExposed(sheet.get()))
            sheet.reset();
    }
    return sheet;
}

// Windows' paths have either separator.
std::string fileName(const std::string& path)
{
    return path.substr(path.find_last_of("/\\") + 1);
}


QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    QProcess process;
    process.start("pdfinfo", {pdf});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    const auto match = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The advance of the glyphs a laid-out sample draws.
double drawnWidth(const view::LineLayout& layout)
{
    double width = 0;
    for (const auto& row : layout.rows)
        width = std::max<double>(width, row.width);
    return width;
}

TEST(FontSheet, LadderDrawsTheSampleAtEverySizeInTheFamilysFace)
{
    auto sheet = openSheet("Fixture Serif");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Fixture Serif - Glyphane"));
    view::SampleColumn* ladder = sheet->ladder();
    ASSERT_TRUE(ladder);
    const std::vector<int> expected{9, 10, 12, 14, 18, 24, 36, 48, 72, 96};
    ASSERT_EQ(ladder->rows().size(), expected.size());
    double lastWidth = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(ladder->rows()[i].label, QStringLiteral("%1 pt").arg(expected[i]));
        const view::LineLayout* layout = ladder->sampleLayout(i);
        ASSERT_TRUE(layout);
        ASSERT_FALSE(layout->qt) << "drawn from the font's own file";
        EXPECT_EQ(fileName(layout->files.at(0).path), "serif-regular.ttf");
        EXPECT_DOUBLE_EQ(layout->pixelSize, expected[i] * ladder->logicalDpiY() / 72.0);
        // Notched boxes 600 units wide: the sample's width follows the size.
        const double width = drawnWidth(*layout);
        EXPECT_GT(width, lastWidth);
        lastWidth = width;
    }
}

struct FacesCase {
    const char* family;
    std::vector<std::string> styles; // in the sheet's order
    std::vector<std::string> files;
};

class SheetFaces : public testing::TestWithParam<FacesCase> {};

TEST_P(SheetFaces, ListsEveryFaceOfTheFamilyDrawnFromItsOwnFile)
{
    const FacesCase& c = GetParam();
    if (std::string(c.family) == "Fixture Variable Light" && !namedInstancesListed())
        GTEST_SKIP() << "Wine's GDI lists a variable font once, by its default instance";
    auto sheet = openSheet(c.family);
    ASSERT_TRUE(sheet);
    std::vector<std::string> styles, files;
    for (const auto& face : sheet->faces()) {
        styles.push_back(face.style);
        files.push_back(fileName(face.file.path) + "#" + std::to_string(face.file.faceIndex >> 16));
    }
    EXPECT_EQ(styles, c.styles);
    EXPECT_EQ(files, c.files);
    view::SampleColumn* column = sheet->faceColumn();
    ASSERT_EQ(column->rows().size(), c.styles.size());
    for (std::size_t i = 0; i < c.styles.size(); ++i) {
        EXPECT_EQ(platform::toStdString(column->rows()[i].label), c.styles[i]);
        const view::LineLayout* layout = column->sampleLayout(i);
        ASSERT_TRUE(layout && !layout->qt);
        EXPECT_EQ(layout->files.at(0).path, sheet->faces()[i].file.path);
        EXPECT_EQ(layout->files.at(0).faceIndex, sheet->faces()[i].file.faceIndex);
    }
}

// By width, then weight, then slant; a named instance's index holds the
// instance in its high half (the default instance is the face itself). The
// same on Windows, whether or not DirectWrite lists the instances.
INSTANTIATE_TEST_SUITE_P(
    Families, SheetFaces,
    testing::Values(
        FacesCase{"Fixture Serif",
                  {"Condensed", "Light", "Regular", "Italic", "Bold"},
                  {"serif-condensed.ttf#0", "serif-light.ttf#0", "serif-regular.ttf#0", "serif-italic.ttf#0",
                   "serif-bold.ttf#0"}},
        FacesCase{"Fixture Serif Light", {"Light"}, {"serif-light.ttf#0"}},
        // Its style in Japanese, which the font has beside the English one.
        FacesCase{"Fixture Mincho", {"標準"}, {"mincho-regular.ttf#0"}},
        FacesCase{"Fixture Variable",
                  {"Condensed Bold", "Light", "Regular"},
                  {"variable.ttf#3", "variable.ttf#1", "variable.ttf#0"}},
        FacesCase{"Fixture Variable Light",
                  {"Condensed Bold", "Light", "Regular"},
                  {"variable.ttf#3", "variable.ttf#1", "variable.ttf#0"}}),
    [](const auto& info) {
        std::string name = info.param.family;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

TEST(FontSheet, VariableFontShowsItsAxesAndDrawsTheLadderInTheChosenInstance)
{
    auto sheet = openSheet("Fixture Variable", "III");
    ASSERT_TRUE(sheet);
    const auto& variations = sheet->variations();
    ASSERT_EQ(variations.axes.size(), 2u);
    EXPECT_EQ(variations.axes[0].tag, "wght");
    EXPECT_DOUBLE_EQ(variations.axes[0].minimum, 300);
    EXPECT_DOUBLE_EQ(variations.axes[0].standard, 400);
    EXPECT_DOUBLE_EQ(variations.axes[0].maximum, 700);
    EXPECT_EQ(variations.axes[1].tag, "wdth");
    EXPECT_DOUBLE_EQ(variations.axes[1].minimum, 75);
    ASSERT_EQ(variations.instances.size(), 3u);
    // Named by the font itself, whether or not fontconfig lists the instances.
    std::vector<std::string> names;
    for (const auto& instance : variations.instances)
        names.push_back(instance.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Light", "Regular", "Condensed Bold"}));
    auto* instances = sheet->findChild<QComboBox*>("InstanceCbx");
    ASSERT_TRUE(instances);
    ASSERT_EQ(instances->count(), 4);
    EXPECT_EQ(instances->itemText(1), QStringLiteral("Light"));
    EXPECT_EQ(instances->itemText(3), QStringLiteral("Condensed Bold"));

    // The "I" is a bar whose advance grows 300 units from the lightest weight to
    // the heaviest: three of them at 96 points.
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    const std::size_t largest = TfontSheetFrm::ladderPoints().size() - 1;
    const double pixels = sheet->ladder()->pixelsFor(96);
    instances->setFocus();
    QTest::keyClick(instances, Qt::Key_Down); // Light
    ASSERT_EQ(instances->currentIndex(), 1);
    const double light = drawnWidth(*sheet->ladder()->sampleLayout(largest));
    EXPECT_EQ(sheet->ladder()->sampleLayout(largest)->files.at(0).faceIndex, 1 << 16);
    QTest::keyClick(instances, Qt::Key_End); // Condensed Bold
    ASSERT_EQ(instances->currentIndex(), 3);
    const double bold = drawnWidth(*sheet->ladder()->sampleLayout(largest));
    EXPECT_NEAR(bold - light, 3 * 0.3 * pixels, 3) << "light " << light << ", bold " << bold;
}

// The fixture's "I" at a point on the weight axis, as one FontFiles draws
// it after the face's default: its advance, and its image's width.
struct AxisPoint {
    const char* name;
    std::vector<double> coordinates;
    double unitsWider; // than at the default: 300 units from weight 400 to 700
};

void PrintTo(const AxisPoint& point, std::ostream* out)
{
    *out << point.name;
}

class VariableFaceAt : public testing::TestWithParam<AxisPoint> {};

TEST_P(VariableFaceAt, ShapesAndDrawsAtItsCoordinatesBesideTheDefault)
{
    const AxisPoint& c = GetParam();
    const platform::FontFamily& family = familyNamed("Fixture Variable");
    view::FontFiles fonts;
    constexpr double Pixels = 100;
    const auto drawn = [&](const platform::FontFile& file) {
        const view::ShapedText shaped = fonts.shape(file, "I", Pixels);
        EXPECT_EQ(shaped.glyphs.size(), 1u);
        const view::GlyphImage* image = fonts.glyph(file, shaped.glyphs.at(0).id, Pixels, 1, Qt::black);
        EXPECT_TRUE(image && !image->image.isNull());
        return std::pair<double, int>(shaped.glyphs.at(0).advance, image ? image->image.width() : 0);
    };
    const auto [standardAdvance, standardWidth] = drawn({family.file, family.faceIndex});
    platform::FontFile varied{family.file, family.faceIndex, c.coordinates};
    const auto [advance, width] = drawn(varied);
    EXPECT_NEAR(advance - standardAdvance, c.unitsWider * Pixels / 1000, 0.5);
    EXPECT_NEAR(width - standardWidth, c.unitsWider * Pixels / 1000, 1.5);
    // And back: the default's glyph is not the varied face's.
    EXPECT_EQ(drawn({family.file, family.faceIndex}), std::make_pair(standardAdvance, standardWidth));
}

INSTANTIATE_TEST_SUITE_P(Weights, VariableFaceAt,
                         testing::Values(AxisPoint{"Standard", {400, 100}, 0}, AxisPoint{"Lightest", {300}, 0},
                                         AxisPoint{"Halfway", {550, 100}, 150}, AxisPoint{"Heaviest", {700}, 300},
                                         AxisPoint{"HeaviestCondensed", {700, 75}, 300},
                                         AxisPoint{"PastTheMaximum", {900}, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// How wide the ink of row `i`'s sample is as the column paints it, in pixels.
int inkWidth(view::SampleColumn& column, std::size_t i)
{
    const QRect rect = column.sampleRect(i);
    const QImage image = column.grab(rect).toImage();
    const QRgb base = column.palette().color(QPalette::Base).rgb();
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (base & 0xFFFFFF)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last < first ? 0 : static_cast<int>(std::lround((last - first + 1) / image.devicePixelRatio()));
}

TEST(SheetAxes, SlidersMovedByKeysRedrawTheLadderAndNamedInstancesSetThem)
{
    auto sheet = shownSheet("Fixture Variable", "III");
    ASSERT_TRUE(sheet);
    auto* weight = sheet->findChild<QSlider*>("AxisSld_wght");
    auto* width = sheet->findChild<QSlider*>("AxisSld_wdth");
    auto* weightValue = sheet->findChild<QLabel*>("AxisValueLbl_wght");
    auto* widthValue = sheet->findChild<QLabel*>("AxisValueLbl_wdth");
    auto* instances = sheet->findChild<QComboBox*>("InstanceCbx");
    ASSERT_TRUE(weight && width && weightValue && widthValue && instances);
    EXPECT_EQ(weightValue->text(), QStringLiteral("400"));
    EXPECT_EQ(widthValue->text(), QStringLiteral("100"));
    view::SampleColumn& ladder = *sheet->ladder();
    const std::size_t largest = TfontSheetFrm::ladderPoints().size() - 1;
    const double pixels = ladder.pixelsFor(96);
    const double standard = drawnWidth(*ladder.sampleLayout(largest));
    const int standardInk = inkWidth(ladder, largest);

    // The heaviest weight, the width as it was: no named instance stands there.
    weight->setFocus();
    QTest::keyClick(weight, Qt::Key_End);
    EXPECT_EQ(weightValue->text(), QStringLiteral("700"));
    EXPECT_EQ(instances->currentIndex(), -1);
    const view::LineLayout* heavy = ladder.sampleLayout(largest);
    EXPECT_EQ(heavy->files.at(0).coordinates, (std::vector<double>{700, 100}));
    EXPECT_NEAR(drawnWidth(*heavy) - standard, 3 * 0.3 * pixels, 3);
    EXPECT_NEAR(inkWidth(ladder, largest) - standardInk, 3 * 0.3 * pixels, 4) << "the glyphs drawn anew";
    for (std::size_t i = 0; i < ladder.rows().size(); ++i)
        EXPECT_EQ(ladder.sampleLayout(i)->files.at(0).coordinates, (std::vector<double>{700, 100})) << i;

    // Page by page down to the lightest: the "Light" instance's place.
    for (int k = 0; k < 10 && weight->value() > 0; ++k)
        QTest::keyClick(weight, Qt::Key_PageDown);
    EXPECT_EQ(weightValue->text(), QStringLiteral("300"));
    EXPECT_EQ(instances->currentIndex(), 1);
    EXPECT_EQ(ladder.sampleLayout(largest)->files.at(0).faceIndex, 1 << 16);
    EXPECT_TRUE(ladder.sampleLayout(largest)->files.at(0).coordinates.empty());
    EXPECT_NEAR(inkWidth(ladder, largest), standardInk, 2);

    // Picked by keys, "Condensed Bold" sets both sliders.
    instances->setFocus();
    QTest::keyClick(instances, Qt::Key_End);
    ASSERT_EQ(instances->currentIndex(), 3);
    EXPECT_EQ(weight->value(), weight->maximum());
    EXPECT_EQ(width->value(), width->minimum());
    EXPECT_EQ(weightValue->text(), QStringLiteral("700"));
    EXPECT_EQ(widthValue->text(), QStringLiteral("75"));
    EXPECT_EQ(ladder.sampleLayout(largest)->files.at(0).faceIndex, 3 << 16);
    // "既定" again: the family's own face, as the sheet opened.
    QTest::keyClick(instances, Qt::Key_Home);
    EXPECT_EQ(weightValue->text(), QStringLiteral("400"));
    EXPECT_EQ(ladder.sampleLayout(largest)->files.at(0).faceIndex, sheet->subject().family.faceIndex);
    EXPECT_TRUE(ladder.sampleLayout(largest)->files.at(0).coordinates.empty());
    EXPECT_EQ(drawnWidth(*ladder.sampleLayout(largest)), standard);
}

// A fixture family and the characters its drawn face has, as the fixture
// makes it (a space beside them, which no grid counts).
struct GridCase {
    const char* family;
    std::u32string characters;
};

std::u32string characterRange(char32_t first, char32_t last)
{
    std::u32string range;
    for (char32_t c = first; c <= last; ++c)
        range += c;
    return range;
}

const std::u32string Ascii = characterRange(0x21, 0x7E);
const std::u32string Kana = characterRange(0x3041, 0x3096) + characterRange(0x30A1, 0x30FA);

class GlyphGridCounts : public testing::TestWithParam<GridCase> {};

// The grid counts from the same character set and the same sets as the
// details, and shows each set whole, the characters the font lacks in place.
TEST_P(GlyphGridCounts, AreTheDetailsCounts)
{
    const std::string name = GetParam().family;
    auto sheet = openSheet(name);
    ASSERT_TRUE(sheet);
    const platform::FontFamily& family = familyNamed(name);
    const platform::FontCoverage coverage({family});
    platform::FontDetailsReader reader;
    const FontDetails& details = reader.details(family, coverage);
    const auto& groups = sheet->glyphGrid()->groups();
    ASSERT_GE(groups.size(), std::size(AllJapaneseSets));
    for (std::size_t k = 0; k < std::size(AllJapaneseSets); ++k) {
        SCOPED_TRACE(groups[k].label);
        EXPECT_EQ(groups[k].set, details.japanese[k].set);
        EXPECT_EQ(groups[k].label, japaneseSetLabel(details.japanese[k].set));
        EXPECT_EQ(groups[k].presentCount, details.japanese[k].present);
        EXPECT_EQ(groups[k].characters.size(), details.japanese[k].total);
        EXPECT_EQ(static_cast<std::size_t>(std::count(groups[k].present.begin(), groups[k].present.end(), true)),
                  details.japanese[k].present);
    }
    // Every character the font has that a font must draw is in one group, once.
    std::vector<char32_t> drawn(GetParam().characters.begin(), GetParam().characters.end());
    std::sort(drawn.begin(), drawn.end());
    std::vector<char32_t> shown;
    for (const auto& g : groups)
        for (std::size_t i = 0; i < g.characters.size(); ++i)
            if (g.present[i])
                shown.push_back(g.characters[i]);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
    EXPECT_EQ(shown, drawn);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphGridCounts,
                         testing::Values(GridCase{"Fixture Mincho", Ascii + Kana + U"亜唖娃阿哀愛挨姶逢葵弌丐丕俱\U0002A6B2"},
                                         GridCase{"Coverage Probe", Ascii + U"あア亜"},
                                         GridCase{"Fixture Serif", Ascii}),
                         [](const auto& info) {
                             std::string name = info.param.family;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST(FontSheet, GlyphGridShowsTheMissingInPlaceAndTheBlocksAfter)
{
    auto sheet = openSheet("Fixture Mincho");
    ASSERT_TRUE(sheet);
    view::GlyphGrid* grid = sheet->glyphGrid();
    const auto& groups = grid->groups();
    // Level 1 whole, in code point order, with the ten kanji of it the fixture
    // has present and every other one missing where it is.
    const std::u32string has = U"亜唖娃阿哀愛挨姶逢葵";
    const auto level1 = japaneseCharacters(JapaneseSet::JisLevel1);
    ASSERT_EQ(groups[1].characters, std::vector<char32_t>(level1.begin(), level1.end()));
    for (std::size_t i = 0; i < level1.size(); ++i)
        ASSERT_EQ(groups[1].present[i], has.find(level1[i]) != std::u32string::npos) << std::hex << unsigned(level1[i]);
    const std::size_t first = grid->cellOf(U'亜').value();
    const std::size_t at = static_cast<std::size_t>(std::find(level1.begin(), level1.end(), U'亜') - level1.begin());
    EXPECT_EQ(first, groups[0].characters.size() + at);
    EXPECT_TRUE(grid->presentAt(first));
    EXPECT_EQ(grid->characterOf(first + 1), level1[at + 1]);
    EXPECT_FALSE(grid->presentAt(first + 1));
    EXPECT_EQ(glyphGroupHeading(groups[1]), "第1水準漢字: 10 / 2965（2955文字なし）");
    // After the Japanese sets, the blocks of the rest, in code point order: the
    // kana beyond JIS X 0208 fall in their blocks.
    std::vector<std::string> blocks;
    for (std::size_t k = std::size(AllJapaneseSets); k < groups.size(); ++k)
        blocks.push_back(groups[k].label);
    EXPECT_EQ(blocks, (std::vector<std::string>{"基本ラテン文字", "平仮名", "片仮名"}));
    EXPECT_EQ(glyphGroupHeading(groups[std::size(AllJapaneseSets)]), "基本ラテン文字: 94");
}

TEST(FontSheet, HoverTellsTheCharacterAndShiftClickSelectsWhatCtrlCCopies)
{
    auto sheet = openSheet("Fixture Mincho");
    ASSERT_TRUE(sheet);
    auto* tabs = sheet->findChild<QTabWidget*>("SheetTabs");
    view::GlyphGrid* grid = sheet->glyphGrid();
    auto* label = sheet->findChild<QLabel*>("CharacterLbl");
    ASSERT_TRUE(tabs && grid && label);
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    tabs->setCurrentWidget(grid->parentWidget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isVisible() && grid->viewport()->width() > 100; }));

    const std::size_t a = grid->cellOf(U'A').value();
    grid->scrollToCell(a);
    QTest::mouseMove(grid->viewport(), grid->cellRect(a).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == QStringLiteral("U+0041 A LATIN CAPITAL LETTER A"); }))
        << label->text().toStdString();
    const std::size_t missing = grid->cellOf(U'茜').value();
    grid->scrollToCell(missing);
    QTest::mouseMove(grid->viewport(), grid->cellRect(missing).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->text().startsWith(QStringLiteral("U+831C 茜")); }));
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("（なし）")));

    grid->scrollToCell(a);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(a).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->cellRect(a + 2).center());
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ABCD"));
    EXPECT_EQ(label->text(), QStringLiteral("U+0044 D LATIN CAPITAL LETTER D"));
}

TEST(FontSheet, EscapeClosesOneSheetOfSeveral)
{
    QPointer<TfontSheetFrm> first = openFontSheet(nullptr, finder(), "Fixture Serif", "Ab", {});
    QPointer<TfontSheetFrm> second = openFontSheet(nullptr, finder(), "Fixture Mincho", "Ab", {});
    ASSERT_TRUE(first && second);
    second->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second.data()));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : second.data(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); })) << "closed, and gone with it";
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    // The close box: the window system asks the window to close.
    first->windowHandle()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
}

TEST(FontSheet, NoSheetForANameThatIsNoFamily)
{
    EXPECT_EQ(openFontSheet(nullptr, finder(), "Default", "Ab", {}), nullptr);
}

TEST(SheetPdf, ReadsBackTheFamilyTheLabelsTheCountsAndTheDetailsButNotTheSamples)
{
    auto sheet = openSheet("Fixture Mincho", "ABC亜", ipaInterface());
    ASSERT_TRUE(sheet);
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.pdf");
    ASSERT_TRUE(sheet->writePdf(path));
    const QString text = pdfText(path);
    ASSERT_FALSE(text.isEmpty());
    QStringList lines;
    for (const QString& line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    for (const char* expected : {"Fixture Mincho", "サイズ", "9 pt", "96 pt", "フェイス", "標準", "文字",
                                 "かな: 169 / 169", "第1水準漢字: 10 / 2965（2955文字なし）", "基本ラテン文字: 94",
                                 "詳細", "バージョン: Version 1.000", "製作者: Fixture Type"})
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& l) { return l.startsWith(QString::fromUtf8(expected)); }))
            << "no line \"" << expected << "\" in:\n" << text.toStdString();
    // The samples are outlines: the sample's text is nowhere.
    EXPECT_FALSE(text.contains(QStringLiteral("ABC亜")));
    EXPECT_FALSE(text.contains(QStringLiteral("ABC")));
}

// A ladder drawn between named instances says where in its header; at an
// instance it says nothing, the instance being a face of the font.
TEST(SheetPdf, HeaderNamesTheCoordinatesTheLadderIsDrawnAt)
{
    auto sheet = shownSheet("Fixture Variable", "III", ipaInterface());
    ASSERT_TRUE(sheet);
    auto* weight = sheet->findChild<QSlider*>("AxisSld_wght");
    ASSERT_TRUE(weight);
    weight->setFocus();
    QTest::keyClick(weight, Qt::Key_End);
    QTemporaryDir dir;
    ASSERT_TRUE(sheet->writePdf(dir.filePath("heavy.pdf")));
    const QString heavy = pdfText(dir.filePath("heavy.pdf"));
    EXPECT_TRUE(heavy.contains(QStringLiteral("軸 wght=700 wdth=100"))) << heavy.toStdString();
    QTest::keyClick(weight, Qt::Key_Home);
    ASSERT_TRUE(sheet->writePdf(dir.filePath("light.pdf")));
    const QString light = pdfText(dir.filePath("light.pdf"));
    EXPECT_TRUE(light.contains(QStringLiteral("Fixture Variable")));
    EXPECT_FALSE(light.contains(QStringLiteral("軸")));
}

// The preview shows the pages the PDF has, under the family's name as the job's.
TEST(SheetPdf, PrintPreviewShowsThePagesOfThePdf)
{
    auto sheet = shownSheet("Fixture Mincho", "ABC亜", ipaInterface());
    ASSERT_TRUE(sheet);
    QTemporaryDir dir;
    ASSERT_TRUE(sheet->writePdf(dir.filePath("sheet.pdf")));
    const int pages = pdfPages(dir.filePath("sheet.pdf"));
    ASSERT_GT(pages, 1);
    auto* item = sheet->findChild<QAction*>("SheetPrintPreviewMnu");
    ASSERT_TRUE(item);
    int previewPages = -1;
    QString title, job;
    ModalWatcher preview("SheetPrintPreviewDlg", [&](QWidget* w) {
        title = w->windowTitle();
        job = static_cast<QPrintPreviewDialog*>(w)->printer()->docName();
        if (auto* pagesShown = w->findChild<QPrintPreviewWidget*>())
            previewPages = pagesShown->pageCount();
        static_cast<QDialog*>(w)->reject();
    });
    item->trigger();
    EXPECT_EQ(previewPages, pages);
    EXPECT_EQ(title, QStringLiteral("印刷プレビュー"));
    EXPECT_EQ(job, QStringLiteral("Glyphane - Fixture Mincho"));
}

// On the typesetting fixture: "Tate Mincho" has 'palt', which narrows あ from
// 1000 units to 800 and い to 900.
TEST(SheetFeatures, PaltTurnedOnNarrowsTheSampleAtEverySizeOfTheLadder)
{
    auto sheet = openSheet("Tate Mincho", "ああい", ipaInterface());
    ASSERT_TRUE(sheet);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    auto* palt = sheet->findChild<QCheckBox*>("FeatureChk_palt");
    ASSERT_TRUE(palt) << "the font's features offered";
    EXPECT_EQ(palt->text(), QStringLiteral("palt プロポーショナル字幅"));
    EXPECT_FALSE(palt->isChecked());
    const auto widths = [&] {
        std::vector<double> w;
        for (std::size_t i = 0; i < sheet->ladder()->rows().size(); ++i)
            w.push_back(drawnWidth(*sheet->ladder()->sampleLayout(i)));
        return w;
    };
    const std::vector<double> plain = widths();
    QTest::mouseClick(palt, Qt::LeftButton, {}, QPoint(6, palt->height() / 2));
    ASSERT_TRUE(palt->isChecked());
    const std::vector<double> proportional = widths();
    ASSERT_EQ(plain.size(), proportional.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const double pixels = sheet->ladder()->pixelsFor(sheet->ladder()->rows()[i].points);
        EXPECT_NEAR(plain[i] - proportional[i], 0.5 * pixels, 1.5) << sheet->ladder()->rows()[i].label.toStdString();
    }
    // Printed with it: the header says so.
    QTemporaryDir dir;
    ASSERT_TRUE(sheet->writePdf(dir.filePath("palt.pdf")));
    EXPECT_TRUE(pdfText(dir.filePath("palt.pdf")).contains(QStringLiteral("機能 palt")));
    // Off again: the font's default widths.
    QTest::mouseClick(palt, Qt::LeftButton, {}, QPoint(6, palt->height() / 2));
    EXPECT_EQ(widths(), plain);
}

// The fixtures of fonts a careful program must survive (huge glyphs, absurd
// metrics, colour bombs, broken names, a file cut short): each family's sheet
// opens and paints every tab, its grid at the top and the bottom.
TEST(SheetOfHostileFonts, OpensAndPaintsEveryTabOfEveryFamily)
{
    // The removable font goes away after the fonts were read, as a user might
    // delete it: its sheet has no face to open.
    const QString removable = qEnvironmentVariable("GLYPHANE_REMOVABLE_FONT");
    QByteArray kept;
    if (!removable.isEmpty()) {
        QFile file(removable);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        kept = file.readAll();
    }
    struct Restore {
        QString path;
        QByteArray bytes;
        ~Restore()
        {
            QFile file(path);
            if (!path.isEmpty() && file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
    } restore{removable, kept};
    finder();
    if (!removable.isEmpty())
        ASSERT_TRUE(QFile::remove(removable));
    std::size_t opened = 0;
    for (const auto& family : finder().families()) {
        SCOPED_TRACE(family.name);
        auto sheet = openSheet(family.name, "Aa漢あ");
        if (!sheet)
            continue;
        ++opened;
        sheet->resize(640, 480);
        auto* tabs = sheet->findChild<QTabWidget*>("SheetTabs");
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            EXPECT_FALSE(sheet->grab().isNull());
        }
        view::GlyphGrid* grid = sheet->glyphGrid();
        grid->selectAll();
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        EXPECT_FALSE(sheet->grab().isNull());
        EXPECT_LE(grid->cellCount(), 200000u);
    }
    EXPECT_GT(opened, 3u);
}

// Opening a sheet from the main window's list, through real events.
class SheetOpening : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        box->setText(QStringLiteral("Ab"));
        QTest::keyClick(box, Qt::Key_Return);
        view->viewport()->repaint();
    }

    std::size_t entryIndex(const std::string& name) const
    {
        const auto listed = window->listedEntries();
        return static_cast<std::size_t>(std::find(listed.begin(), listed.end(), name) - listed.begin());
    }

    // The window's sheets open now, by their titles.
    QStringList sheetTitles() const
    {
        QStringList titles;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfontSheetFrm*>(w) && w->isVisible() && w->parentWidget() == window.get())
                titles << w->windowTitle();
        titles.sort();
        return titles;
    }

    // A point on the line, in the viewport, after scrolling it into view.
    QPoint pointOnLine(std::size_t line)
    {
        view->scrollToLine(line);
        view->viewport()->repaint();
        return view->positionRect({line, 0}).center() + QPoint(2, 0);
    }

    void goTo(const std::string& name)
    {
        view->setFocus();
        const std::size_t entry = entryIndex(name);
        ASSERT_LT(entry, window->listedEntries().size());
        while (view->currentEntryLine() > nameLineOf(entry))
            QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
        while (view->currentEntryLine() < nameLineOf(entry))
            QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    }

    // Opens the entry menu of the current entry with Shift+F10 and presses
    // `key` in it; whether the item of `itemName` was enabled.
    bool chooseByKey(const char* itemName, Qt::Key key)
    {
        bool enabled = false;
        PopupWatcher watcher("EntryMenu", [&](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            QAction* item = menu->findChild<QAction*>(itemName);
            enabled = item && item->isEnabled();
            QTest::keyClick(menu, key);
            if (menu->isVisible())
                menu->close();
        });
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        return enabled;
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfontSheetFrm*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(SheetOpening, EnterOnTheCurrentEntryOpensItsSheetAndEachEntryItsOwn)
{
    goTo("Fixture Serif");
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetTitles() == QStringList{"Fixture Serif - Glyphane"}; }))
        << sheetTitles().join(", ").toStdString();
    // Several at once: the list keeps the keyboard's way to another.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    goTo("Fixture Mincho");
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetTitles().size() == 2; }));
    EXPECT_EQ(sheetTitles(), (QStringList{"Fixture Mincho - Glyphane", "Fixture Serif - Glyphane"}));
}

TEST_F(SheetOpening, DoubleClickOnAnEntryOpensTheSheetOfThatEntry)
{
    const std::size_t entry = entryIndex("Fixture Variable");
    ASSERT_LT(entry, window->listedEntries().size());
    // On its sample line: the whole entry is the entry.
    const QPoint at = pointOnLine(nameLineOf(entry) + 1);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetTitles() == QStringList{"Fixture Variable - Glyphane"}; }))
        << sheetTitles().join(", ").toStdString();
    EXPECT_EQ(view->currentEntryLine(), nameLineOf(entry));
}

TEST_F(SheetOpening, TheEntryMenuOpensTheSheetAndOffersNoneForDefault)
{
    goTo("Fixture Mincho");
    EXPECT_TRUE(chooseByKey("FontSheetMnu", Qt::Key_V));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetTitles() == QStringList{"Fixture Mincho - Glyphane"}; }))
        << sheetTitles().join(", ").toStdString();
    auto* sheet = qobject_cast<TfontSheetFrm*>(QApplication::activeWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sheet = qobject_cast<TfontSheetFrm*>(QApplication::activeWindow());
        return sheet != nullptr;
    }));
    EXPECT_EQ(sheet->subject().sample, "Ab") << "drawn with the list's sample";

    // "Default" has no font of its own: the item is there, disabled, and
    // neither it nor Enter opens a sheet.
    sheet->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetTitles().isEmpty(); }));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    goTo("Default");
    EXPECT_FALSE(chooseByKey("FontSheetMnu", Qt::Key_V));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_TRUE(sheetTitles().isEmpty());
}

} // namespace

// The glyph grid's glyphs come from its own thread: a paint into the window
// renders none itself, leaves the cells it cannot draw empty, and paints them
// when the thread has made them, as a grab paints the grid at once.
class GlyphGridThread : public testing::Test {
protected:
    void SetUp() override
    {
        sheet = shownSheet("Fixture Mincho", "Ab");
        ASSERT_TRUE(sheet);
        sheet->resize(640, 480);
        tabs = sheet->findChild<QTabWidget*>("SheetTabs");
        grid = sheet->glyphGrid();
        ASSERT_TRUE(tabs && grid);
    }
    void showGrid()
    {
        tabs->setCurrentWidget(grid->parentWidget());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isVisible() && grid->viewport()->width() > 100; }));
        QCoreApplication::processEvents();
    }
    void waitForTheThread()
    {
        for (int k = 0; k < 3; ++k) {
            grid->maker().waitUntilIdle();
            QCoreApplication::processEvents();
        }
    }
    // The grid as the window's backing store holds it, at device pixels.
    QImage inWindow() const
    {
        QBackingStore* store = sheet->backingStore();
        if (!store || store->paintDevice()->devType() != QInternal::Image)
            return {};
        const auto* image = static_cast<const QImage*>(store->paintDevice());
        const double ratio = image->devicePixelRatio();
        const QPoint at = grid->viewport()->mapTo(sheet.get(), QPoint());
        const QRect device(QPointF(at * ratio).toPoint(), QSizeF(grid->viewport()->size() * ratio).toSize());
        return image->copy(device).convertToFormat(QImage::Format_RGB32);
    }
    std::unique_ptr<TfontSheetFrm> sheet;
    QTabWidget* tabs = nullptr;
    view::GlyphGrid* grid = nullptr;
};

TEST_F(GlyphGridThread, APaintLeavesCellsForTheThreadWhichDrawsThemAsAGrabWould)
{
    grid->maker().hold(true);
    showGrid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->unfinishedRows() > 0; }));
    EXPECT_EQ(grid->glyphsMadeHere(), 0u);
    EXPECT_EQ(grid->storedBytes(), 0u);

    grid->maker().hold(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->unfinishedRows() == 0; }));
    EXPECT_EQ(grid->glyphsMadeHere(), 0u);
    const QImage painted = inWindow();
    ASSERT_FALSE(painted.isNull());
    const QImage grabbed = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(painted, grabbed);
}

// After a paint the thread makes the rows on screen and AheadRows rows past
// them, no more.
TEST_F(GlyphGridThread, MakesTheRowsAheadAndNoMore)
{
    showGrid();
    waitForTheThread();
    const int size = grid->cellSize();
    const int bottom = grid->viewport()->height() - 1;
    const auto rowOf = [&](std::size_t cell) { return grid->cellRect(cell).top(); };
    std::size_t madeAhead = 0, beyond = 0, presentBeyond = 0;
    for (std::size_t cell = 0; cell < grid->cellCount(); ++cell) {
        const int top = rowOf(cell);
        if (top <= bottom || !grid->presentAt(cell))
            continue;
        // Rows after the last one on screen, counted from 1.
        const int ahead = (top - (bottom / size) * size + size - 1) / size;
        if (top >= bottom + 1 + view::GlyphGrid::AheadRows * size + 2 * size) {
            ++presentBeyond;
            beyond += grid->storedAt(cell);
        } else if (ahead >= 1 && top + size <= bottom + 1 + view::GlyphGrid::AheadRows * size) {
            madeAhead += grid->storedAt(cell);
            EXPECT_TRUE(grid->storedAt(cell)) << std::hex << unsigned(grid->characterOf(cell));
        }
    }
    EXPECT_GT(madeAhead, 0u);
    ASSERT_GT(presentBeyond, 0u) << "the fixture has glyphs past the rows ahead";
    EXPECT_EQ(beyond, 0u);
}

// However far the grid is scrolled, what it keeps stays within its bound.
TEST_F(GlyphGridThread, KeepsItsGlyphsWithinItsBound)
{
    constexpr std::size_t Bound = 24 * 1024;
    grid->setStoreBound(Bound);
    showGrid();
    QScrollBar* bar = grid->verticalScrollBar();
    std::size_t most = 0;
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep() / 2) {
        bar->setValue(value);
        waitForTheThread();
        most = std::max(most, grid->storedBytes());
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->unfinishedRows() == 0; })) << value;
    }
    EXPECT_GT(most, Bound / 2);
    EXPECT_LE(most, Bound);
}

// Moving the current cell paints its rows, not the screen: a paint of the
// whole screen would wait for glyphs the thread has let go.
TEST_F(GlyphGridThread, AnArrowKeyPaintsOnlyTheRowsItChanges)
{
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    showGrid();
    grid->setFocus();
    // A's row a little below the top, so that the keys below scroll nothing.
    const std::size_t a = grid->cellOf(U'A').value();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() + grid->cellRect(a).top()
                                        - 2 * grid->cellSize());
    waitForTheThread();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(a).center());
    QCoreApplication::processEvents();
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painted;
    grid->viewport()->installEventFilter(&painted);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    QCoreApplication::processEvents();
    grid->viewport()->removeEventFilter(&painted);
    ASSERT_FALSE(painted.region.isEmpty());
    EXPECT_LE(painted.region.boundingRect().height(), 2 * grid->cellSize());
}

// The thread stops making rows that are not taken once they hold its bound.
TEST(GridGlyphMaker, WaitsWhenWhatItMadeIsNotTaken)
{
    const platform::FontFamily& family = familyNamed("Fixture Mincho");
    view::GridGlyphMaker maker;
    maker.setStyle({platform::FontFile{family.file, family.faceIndex}, 200, 1, qRgb(0, 0, 0), qRgb(255, 255, 255)});
    std::vector<view::GridGlyphMaker::Row> rows;
    for (std::size_t r = 0; r < 40; ++r)
        rows.push_back({r, {U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H'}});
    maker.prepare(rows);
    maker.waitUntilIdle();
    const std::size_t held = maker.madeBytes();
    auto made = maker.take();
    ASSERT_FALSE(made.empty());
    std::size_t rowBytes = 0;
    for (const auto& [c, glyph] : made.front().glyphs) {
        ASSERT_TRUE(glyph);
        rowBytes += static_cast<std::size_t>(glyph->image.sizeInBytes());
    }
    EXPECT_LT(made.size(), rows.size());
    EXPECT_GE(held, view::GridGlyphMaker::MostMadeBytes);
    EXPECT_LT(held, view::GridGlyphMaker::MostMadeBytes + rowBytes);
    // Taken, the rest are made.
    maker.waitUntilIdle();
    std::size_t all = made.size();
    for (int k = 0; k < 100 && all < rows.size(); ++k) {
        all += maker.take().size();
        maker.waitUntilIdle();
    }
    EXPECT_EQ(all, rows.size());
}
