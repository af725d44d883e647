// The printed list against the view: the same entries written as a PDF by the
// list printer, rendered back with poppler's pdftoppm at the view's scale, and
// compared with the view's own grab, entry by entry. The PDF must draw the same
// glyphs, the missing-glyph mark and the colour glyphs among them; the same
// comparison with the samples in a substituted font gives the figure a wrong
// font reaches.
#include "view/print/list_printer.h"
#include "view/print/page_layout.h"
#include "view/print/pdf_file.h"
#include "view/widget/font_list_view.h"

#include "support/program_output.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace glyphane;
using view::FontFile;

namespace {

std::string fixture(const char* file)
{
    return qEnvironmentVariable("GLYPHANE_DRAWING_FONTS").toStdString() + "/" + file;
}

const FontFile IpaGothic{"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0};
const FontFile LatinFont{fixture("fixture-00000.ttf"), 0};
const FontFile ColourFont{fixture("colour.ttf"), 0};
const FontFile Substitute{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};

// Mean absolute difference of two equally sized images, in levels of 255 per
// channel, over rows [top, bottom).
double meanDifference(const QImage& a, const QImage& b, int top, int bottom)
{
    double sum = 0;
    std::size_t count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    return count ? sum / count : 0;
}

// The share of pixels, in percent, that differ by more than half the range in
// some channel: a glyph's edge smoothed another way rarely does, a glyph of
// another shape does all over.
double differingShare(const QImage& a, const QImage& b, int top, int bottom)
{
    int differing = 0, count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width(); ++x, ++count) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q))}) > 128;
        }
    return count ? 100.0 * differing / count : 0;
}

int redPixels(const QImage& image, int top, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    return n;
}

class PrintedAgainstView : public testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& file : {IpaGothic, Substitute})
            if (!QFile::exists(QString::fromStdString(file.path)))
                GTEST_SKIP() << file.path << " is not installed";
        ASSERT_TRUE(dir.isValid());
        interfaceFont = {QStringLiteral("Fixture Sans"), LatinFont, {LatinFont.path}};
        families = {{"IPA Gothic", IpaGothic}, {"Fixture Sans", LatinFont}, {"Colour Fixture", ColourFont}};
        for (const auto& [name, file] : families)
            files.emplace(name, file);
        // The view as wide as a page's body, tall enough for every entry.
        view.resize(800, 700);
        view.setFocusPolicy(Qt::NoFocus); // no focus mark on the current entry
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const int bodyWidth = view::pageFrame(QSizeF(210 / 25.4 * 96 - 2 * view::printMarginUnits(), 1000)).bodyWidth;
        view.resize(view.width() + bodyWidth - view.textArea().width(), 700);
        ASSERT_EQ(view.textArea().width(), bodyWidth);
        view.setInterfaceFont(interfaceFont);
        view.setFontFiles(files);
        const std::string base = view.baseFaceName();
        for (const auto& [name, file] : families) {
            view.setInsertionFaceName(base);
            view.appendLine(name);
            view.setInsertionFaceName(name);
            view.setInsertionPointSize(view.insertionPointSize() + 12);
            view.appendLine("Ab1 \u3042Wg");
            view.setInsertionPointSize(view.insertionPointSize() - 12);
            view.appendLine("");
        }
        view.viewport()->repaint();
    }

    // The first page of the list printed with `printedFiles`, at the view's
    // scale, cut to the grab's place on it. Renderers may round a coordinate to
    // the next pixel: the place is the best of those a device pixel around it.
    QImage printed(const std::unordered_map<std::string, FontFile>& printedFiles)
    {
        view::PrintedList list;
        const auto lines = view.lines();
        for (const auto& line : lines)
            list.lines.push_back({line.text, line.face, line.pointSize, {}});
        list.files = printedFiles;
        list.interfaceFont = interfaceFont;
        list.sample = "Ab1 \u3042Wg";
        list.date = QDate(2024, 5, 6);
        const QString pdf = dir.filePath("list.pdf");
        {
            QPdfWriter writer(pdf);
            writer.setResolution(static_cast<int>(std::lround(96 * ratio())));
            writer.setPageSize(QPageSize(QPageSize::A4));
            view::ListPrinter printer(std::move(list));
            EXPECT_EQ(printer.print(writer, {}), view::ListPrinter::Outcome::Printed);
        }
        QProcess::execute("pdftoppm", {"-r", QString::number(96 * ratio()), "-f", "1", "-l", "1", "-png",
                                       "-singlefile", pdf, dir.filePath("page")});
        const QImage page(dir.filePath("page.png"));
        EXPECT_FALSE(page.isNull()) << "pdftoppm rendered no page";
        const int left = static_cast<int>(std::lround(view::printMarginUnits() * ratio()));
        const int top = static_cast<int>(std::lround((view::printMarginUnits() + view::PrintHeaderHeight) * ratio()));
        QImage best;
        double bestDifference = 1e9;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QImage cut = page.copy(left + dx, top + dy, grab.width(), grab.height())
                                       .convertToFormat(QImage::Format_RGB32);
                if (const double d = meanDifference(cut, grab, 0, grab.height()); d < bestDifference) {
                    bestDifference = d;
                    best = cut;
                }
            }
        return best;
    }

    double ratio() const { return view.viewport()->devicePixelRatioF(); }

    // Device rows of each entry's sample line in the view.
    std::vector<std::pair<int, int>> sampleRows()
    {
        std::vector<std::pair<int, int>> rows;
        for (std::size_t e = 0; e < families.size(); ++e) {
            const int top = view.positionRect({e * 3 + 1, 0}).top();
            const int bottom = view.positionRect({e * 3 + 2, 0}).top();
            rows.emplace_back(static_cast<int>(top * ratio()), static_cast<int>(bottom * ratio()));
        }
        return rows;
    }

    QTemporaryDir dir;
    platform::InterfaceFont interfaceFont;
    std::vector<std::pair<std::string, FontFile>> families;
    std::unordered_map<std::string, FontFile> files;
    view::FontListView view;
    QImage grab;
};

TEST_F(PrintedAgainstView, PdfDrawsTheViewsGlyphsMarksAndColourGlyphs)
{
    const auto rows = sampleRows();
    grab = view.viewport()->grab(view.textArea()).toImage().convertToFormat(QImage::Format_RGB32);
    grab = grab.copy(0, 0, grab.width(), rows.back().second);
    const QImage same = printed(files);
    std::unordered_map<std::string, FontFile> substituted;
    for (const auto& [name, file] : families)
        substituted.emplace(name, Substitute);
    const QImage other = printed(substituted);
    ASSERT_EQ(same.size(), grab.size());

    const char* what[] = {"IPA Gothic", "Fixture Sans, with a missing-glyph mark", "colour glyphs, with a mark"};
    for (std::size_t e = 0; e < rows.size(); ++e) {
        const auto [top, bottom] = rows[e];
        const double genuine = meanDifference(same, grab, top, bottom);
        const double wrong = meanDifference(other, grab, top, bottom);
        const double genuineShare = differingShare(same, grab, top, bottom);
        const double wrongShare = differingShare(other, grab, top, bottom);
        std::printf("%s: mean difference from the view %.2f (%.2f%% of pixels far off), with a substituted font "
                    "%.2f (%.2f%%)\n",
                    what[e], genuine, genuineShare, wrong, wrongShare);
        EXPECT_LT(genuine * 3, wrong) << what[e];
        EXPECT_LT(genuineShare * 5, wrongShare) << what[e];
    }
    // The colour glyphs are in colour, as many red pixels as in the view.
    const auto [colourTop, colourBottom] = rows[2];
    const int viewRed = redPixels(grab, colourTop, colourBottom);
    ASSERT_GT(viewRed, 100);
    EXPECT_NEAR(redPixels(same, colourTop, colourBottom), viewRed, viewRed / 10);
    EXPECT_EQ(redPixels(other, colourTop, colourBottom), 0);
}

} // namespace

namespace {

using view::EntryExtent;
using view::PageSlice;

std::vector<std::vector<std::tuple<std::size_t, std::int64_t, std::int64_t, bool>>> pagesOf(
    const std::vector<EntryExtent>& entries, std::int64_t body)
{
    std::vector<std::vector<std::tuple<std::size_t, std::int64_t, std::int64_t, bool>>> pages;
    for (const auto& page : view::paginate(entries, body)) {
        pages.emplace_back();
        for (const PageSlice& s : page)
            pages.back().emplace_back(s.entry, s.from, s.to, s.cut);
    }
    return pages;
}

// Entries follow one another and go whole to the next page when they do not
// fit; only an entry taller than a page is cut, between its rows, on pages of
// its own. The empty line that closes an entry need not fit.
TEST(Pagination, EntriesStayWholeUnlessTallerThanAPage)
{
    using Pages = decltype(pagesOf({}, 1));
    EXPECT_EQ(pagesOf({}, 100), Pages(1)) << "no entry: one empty page";
    // 40 high, 30 of it ink: two fit, the third starts a page.
    const EntryExtent small{40, 30, {}};
    EXPECT_EQ(pagesOf({small, small, small}, 100),
              (Pages{{{0, 0, 40, false}, {1, 0, 40, false}}, {{2, 0, 40, false}}}));
    // The third entry's ink (30) fits after 80, its closing line does not.
    EXPECT_EQ(pagesOf({small, small, small}, 110),
              (Pages{{{0, 0, 40, false}, {1, 0, 40, false}, {2, 0, 30, false}}}));
    // 250 high with rows every 30: cut at the last row top within each page.
    EntryExtent tall{250, 240, {}};
    for (std::int64_t row = 0; row < 240; row += 30)
        tall.cuts.push_back(row);
    EXPECT_EQ(pagesOf({small, tall, small}, 100),
              (Pages{{{0, 0, 40, false}},
                     {{1, 0, 90, true}},
                     {{1, 90, 180, true}},
                     {{1, 180, 250, true}, {2, 0, 30, false}}}));
    // A row taller than a page is cut at the page's end.
    EXPECT_EQ(pagesOf({EntryExtent{250, 250, {0}}}, 100),
              (Pages{{{0, 0, 100, true}}, {{0, 100, 200, true}}, {{0, 200, 250, true}}}));
}

} // namespace

// The list written as a PDF file by the program's writer, on the printing
// fixture: its text read back with pdftotext, its images listed with pdfimages.
namespace {

std::string printFont(const char* file)
{
    return qEnvironmentVariable("GLYPHANE_PRINT_FONTS").toStdString() + "/" + file;
}

struct PrintedEntry {
    std::string name;
    std::string sample;
    std::string note; // after the name, as the coverage mark is
};

class PrintedPdf : public testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("GLYPHANE_PRINT_FONTS"))
            GTEST_SKIP() << "runs on the printing fixture";
        ASSERT_TRUE(dir.isValid());
    }

    // The entries written through the program's PDF writer, the names and
    // notes in the fixture's CJK-like interface font, the samples in an ASCII
    // font.
    QString write(const std::vector<PrintedEntry>& entries, const std::string& sample,
                  const QString& featuresText = {})
    {
        const view::FontFile radicalGothic{printFont("radical-gothic.ttf"), 0};
        view::PrintedList list;
        list.interfaceFont = {QStringLiteral("Radical Gothic"), radicalGothic, {radicalGothic.path}};
        list.files.emplace("Fixture Sans", view::FontFile{printFont("fixture-sans.ttf"), 0});
        for (const auto& entry : entries) {
            list.lines.push_back({entry.name, "Default", 10, entry.note});
            list.lines.push_back({entry.sample, "Fixture Sans", 22, {}});
            list.lines.push_back({"", "Fixture Sans", 22, {}});
        }
        list.sample = sample;
        list.date = QDate(2024, 5, 6);
        list.featuresText = featuresText;
        view::ListPrinter printer(std::move(list));
        QFile file(dir.filePath("list.pdf"));
        const view::PdfSettings settings{QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 300,
                                         QString::fromStdString(sample), QStringLiteral("Glyphane")};
        EXPECT_EQ(view::writeListPdf(printer, file, settings, {}), view::ListPrinter::Outcome::Printed);
        file.close();
        return file.fileName();
    }

    QTemporaryDir dir;
};

struct TextCase {
    const char* what;
    std::vector<PrintedEntry> entries;
    std::string sample;
    std::vector<std::string> lines; // each a line of the text, as drawn
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

class PrintedPdfText : public PrintedPdf, public testing::WithParamInterface<TextCase> {};

// Every name, note and page text extracts as the characters it was drawn
// from: no ligature for "fi", no Kangxi radical for the ideograph the font
// draws with the radical's glyph.
TEST_P(PrintedPdfText, ExtractsAsTheCharactersDrawn)
{
    const TextCase& c = GetParam();
    const QString text = programOutput("pdftotext", {"-enc", "UTF-8", write(c.entries, c.sample), "-"});
    QStringList lines;
    for (const QString& line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    for (const std::string& expected : c.lines)
        EXPECT_TRUE(lines.contains(QString::fromStdString(expected)))
            << "no line \"" << expected << "\" in:\n" << text.toStdString();
    for (const char32_t c : text.toUcs4()) {
        EXPECT_FALSE(c >= 0x2E80 && c <= 0x2FDF) << "a radical, U+" << std::hex << unsigned(c) << ", in:\n" << text.toStdString();
        EXPECT_FALSE(c >= 0xFB00 && c <= 0xFB06) << "a ligature, U+" << std::hex << unsigned(c) << ", in:\n" << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintedPdfText,
    testing::Values(
        TextCase{"names with fi",
                 {{"Hanifi Rohingya", "Aa", ""}, {"Noto Kufi Arabic", "Bb", ""}, {"Tifinagh fine", "Cc", ""}},
                 "Aa",
                 {"Hanifi Rohingya", "Noto Kufi Arabic", "Tifinagh fine", "1 / 1"}},
        TextCase{"the ideographs of the notes and the date",
                 {{"Fixture Sans", "Ab \u6f22\u5b57", "\uff082\u6587\u5b57\u306a\u3057\uff09"}},
                 "Ab",
                 {"Fixture Sans \uff082\u6587\u5b57\u306a\u3057\uff09", "2024\u5e745\u67086\u65e5", "1 / 1"}},
        TextCase{"ideographs and fi in the header and the names",
                 {{"\u6587\u6708\u65e5 fi Gothic", "Ab", ""}},
                 "fine \u6587\u6708\u65e5",
                 {"\u6587\u6708\u65e5 fi Gothic", "fine \u6587\u6708\u65e5", "2024\u5e745\u67086\u65e5"}}));

// The features the samples are drawn with are said in each page's header,
// between the sample and the date; with none, the header is as it was.
TEST_F(PrintedPdf, TheHeaderSaysWhichFeaturesAreOn)
{
    const auto header = [this](const QString& features) {
        const QString text = programOutput("pdftotext", {"-enc", "UTF-8", write({{"Fixture Sans", "Ab", ""}}, "Ab", features), "-"});
        for (const QString& line : text.split('\n'))
            if (line.contains(QStringLiteral("2024")))
                return line.simplified();
        return QString();
    };
    EXPECT_EQ(header(QStringLiteral("機能 palt ss01=2")), QStringLiteral("機能 palt ss01=2 2024年5月6日"));
    EXPECT_EQ(header({}), QStringLiteral("2024年5月6日"));
}

// Missing-glyph marks are vectors: no image for each, nothing the preview
// would keep per mark, and their digits are no text in the file.
TEST_F(PrintedPdf, MarksAreDrawnAsVectors)
{
    std::string sample;
    for (char32_t c = 0x4E00; c < 0x4E00 + 120; ++c)
        sample += QString::fromUcs4(&c, 1).toStdString();
    const QString pdf = write({{"Fixture Sans", sample, ""}}, "Ab");
    const QStringList images = programOutput("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 2) << "only pdfimages' header, no image:\n" << images.join('\n').toStdString();
    EXPECT_FALSE(programOutput("pdftotext", {pdf, "-"}).contains("4E0")) << "the marks' digits as text";

    // The marks are drawn: ink in the sample's rows, a frame for each.
    QProcess::execute("pdftoppm", {"-r", "96", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, dir.filePath("page")});
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 120 * 60) << "120 framed marks";
}

} // namespace
