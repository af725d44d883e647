// The list printed in vertical writing, on the typesetting fixture (Tate
// Mincho with vertical forms and metrics, Yoko Gothic with neither) with the
// names in IPA Gothic: written as a PDF by the program's writer, its words and
// where they are read back with pdftotext, its page rendered back with
// pdftoppm and its samples compared with the vertical renderer drawing the
// same line alone.
#include "view/layout/vertical_text.h"
#include "view/print/list_printer.h"
#include "view/print/page_layout.h"
#include "view/print/pdf_file.h"
#include "view/render/font_files.h"
#include "view/render/vertical_renderer.h"

#include "support/program_output.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace glyphane;
using view::FontFile;

namespace {

const FontFile TateMincho{TEST_TYPESET_FONTS "/tate-mincho.ttf", 0};
const FontFile YokoGothic{TEST_TYPESET_FONTS "/yoko-gothic.ttf", 0};
const FontFile IpaGothic{"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0};
constexpr int SamplePoints = 22;

struct Entry {
    std::string name;
    std::string face;
    std::string sample;
    std::string note;
};

// A word of the PDF's text and its box, in points from the page's top left.
struct Word {
    int page = 0;
    QString text;
    QRectF box;
};

class VerticalPrint : public testing::Test {
protected:
    void SetUp() override
    {
        for (const FontFile& file : {TateMincho, YokoGothic, IpaGothic})
            if (!QFile::exists(QString::fromStdString(file.path)))
                GTEST_SKIP() << file.path << " is not there";
        ASSERT_TRUE(dir.isValid());
    }

    QString write(const std::vector<Entry>& entries, bool vertical = true)
    {
        view::PrintedList list;
        list.interfaceFont = {QStringLiteral("IPAGothic"), IpaGothic, {IpaGothic.path}};
        list.files.emplace("Tate Mincho", TateMincho);
        list.files.emplace("Yoko Gothic", YokoGothic);
        for (const Entry& entry : entries) {
            list.lines.push_back({entry.name, "Default", 10, entry.note});
            list.lines.push_back({entry.sample, entry.face, SamplePoints, {}});
            list.lines.push_back({"", entry.face, SamplePoints, {}});
        }
        list.sample = entries.empty() ? std::string() : entries.front().sample.substr(0, 30);
        list.date = QDate(2024, 5, 6);
        list.vertical = vertical;
        view::ListPrinter printer(std::move(list));
        QFile file(dir.filePath("list.pdf"));
        const view::PdfSettings settings{QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 300,
                                         QStringLiteral("list"), QStringLiteral("Glyphane")};
        EXPECT_EQ(view::writeListPdf(printer, file, settings, {}), view::ListPrinter::Outcome::Printed);
        file.close();
        return file.fileName();
    }

    static std::vector<Word> words(const QString& pdf)
    {
        std::vector<Word> found;
        const QString html = programOutput("pdftotext", {"-enc", "UTF-8", "-bbox", pdf, "-"});
        static const QRegularExpression item(
            QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
        int page = 0;
        for (auto it = item.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(0).startsWith(QStringLiteral("<page"))) {
                ++page;
                continue;
            }
            found.push_back({page, m.captured(5),
                             QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        return found;
    }

    static const Word* wordOf(const std::vector<Word>& words, const QString& text)
    {
        for (const Word& word : words)
            if (word.text == text)
                return &word;
        return nullptr;
    }

    QTemporaryDir dir;
};

// Names and notes are text, set down their columns, the first entry's at the
// page's right; a font made without vertical forms and metrics is said to be.
TEST_F(VerticalPrint, NamesAndNotesAreTextDownColumnsFromTheRight)
{
    const QString pdf = write({{"\u7e26\u660e\u671d Tate", "Tate Mincho", "\u300c\u3042\u30fc\u300d\u3002", ""},
                               {"\u6a2a\u30b4\u30b7\u30c3\u30af Yoko", "Yoko Gothic", "\u3042\u3044",
                                "\uff081\u6587\u5b57\u306a\u3057\uff09"}});
    const std::vector<Word> found = words(pdf);
    const QString notMade = QString::fromUtf8(view::NotMadeForVerticalText);
    const Word* tate = wordOf(found, QStringLiteral("\u7e26\u660e\u671d"));
    const Word* yoko = wordOf(found, QStringLiteral("\u6a2a\u30b4\u30b7\u30c3\u30af"));
    const Word* note = wordOf(found, QStringLiteral("\uff081\u6587\u5b57\u306a\u3057\uff09"));
    const Word* mark = wordOf(found, notMade);
    ASSERT_TRUE(tate && yoko && note && mark) << programOutput("pdftotext", {"-enc", "UTF-8", pdf, "-"}).toStdString();
    for (const Word* word : {tate, yoko, note, mark})
        EXPECT_GT(word->box.height(), 2 * word->box.width()) << word->text.toStdString() << " runs down its column";
    EXPECT_GT(tate->box.left(), yoko->box.right()) << "the first entry on the right";
    EXPECT_LT(note->box.right(), yoko->box.left()) << "the note left of its name";
    EXPECT_LT(mark->box.top(), note->box.bottom() + 40) << "the mark after the note, down the same column";
    EXPECT_LT(std::abs(mark->box.center().x() - note->box.center().x()), 2);
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [&](const Word& w) { return w.text == notMade; }), 1)
        << "only the font without vertical forms is marked";
    // The samples are outlines: no text of theirs.
    EXPECT_FALSE(wordOf(found, QStringLiteral("\u3042\u3044")));
    EXPECT_TRUE(wordOf(found, QStringLiteral("1"))) << "the footer, as a horizontal page has it";
}

// The ink of a printed sample against the vertical renderer drawing the same
// line alone: its vertical forms (the bar and the brackets turned, the full
// stop at the top right), at the size and in the place of a column.
TEST_F(VerticalPrint, SamplesAreDrawnAsTheVerticalEngineDrawsThem)
{
    const std::string sample = "\u300c\u3042\u30fc\u300d\u3002";
    const QString pdf = write({{"Tate", "Tate Mincho", sample, ""}});
    QProcess::execute("pdftoppm", {"-r", "96", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, dir.filePath("page")});
    const QImage page = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(page.isNull());
    // The body's columns of ink, from the left: the sample's, then the name's.
    const int top = static_cast<int>(view::printMarginUnits() + view::PrintHeaderHeight);
    const int bottom = page.height() - static_cast<int>(view::printMarginUnits() + view::PrintFooterHeight);
    const auto inked = [&](int x, int y) { return page.pixelColor(x, y).lightness() < 200; };
    QRect sampleInk;
    for (int x = 0; x < page.width() && (sampleInk.isNull() || x <= sampleInk.right() + 1); ++x)
        for (int y = top; y < bottom; ++y)
            if (inked(x, y))
                sampleInk |= QRect(x, y, 1, 1);
    ASSERT_FALSE(sampleInk.isNull());

    view::FontFiles fonts;
    const double pixels = SamplePoints * 96.0 / 72;
    const view::VerticalLayout layout = view::layOutVertical(fonts.faces(), TateMincho, sample, pixels, 900);
    QImage alone(200, 300, QImage::Format_Grayscale8);
    alone.fill(Qt::white);
    {
        QPainter painter(&alone);
        view::VerticalRenderer(fonts).paint(painter, layout, QPointF(50, 50), Qt::black, Qt::white, 1);
    }
    QRect aloneInk;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (alone.pixelColor(x, y).lightness() < 200)
                aloneInk |= QRect(x, y, 1, 1);
    ASSERT_FALSE(aloneInk.isNull());
    EXPECT_NEAR(sampleInk.width(), aloneInk.width(), 2);
    EXPECT_NEAR(sampleInk.height(), aloneInk.height(), 2);
    // Pixel by pixel from the inks' top left corners, the best of a pixel around.
    double best = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            double sum = 0;
            for (int y = 0; y < aloneInk.height(); ++y)
                for (int x = 0; x < aloneInk.width(); ++x)
                    sum += std::abs(page.pixelColor(sampleInk.left() + x + dx, sampleInk.top() + y + dy).lightness()
                                    - alone.pixelColor(aloneInk.left() + x, aloneInk.top() + y).lightness());
            best = std::min(best, sum / (aloneInk.width() * aloneInk.height()));
        }
    EXPECT_LT(best, 20) << "levels of 255 a pixel";
}

// Slots go on to the next page as entries do; one wider than a page starts a
// page and is cut between its columns, the next entry going on after it.
TEST_F(VerticalPrint, SlotsRunOnAcrossPagesAndAWideOneIsCutBetweenColumns)
{
    std::string longSample;
    for (int i = 0; i < 1100; ++i)
        longSample += "\u3042\u3044";
    std::vector<Entry> entries;
    for (const char* name : {"First", "Second", "Third"})
        entries.push_back({name, "Tate Mincho", "\u3042\u3044", ""});
    entries.push_back({"Wide", "Tate Mincho", longSample, ""});
    entries.push_back({"Last", "Yoko Gothic", "\u3042\u3044", ""});
    const QString pdf = write(entries);
    const std::vector<Word> found = words(pdf);
    const auto pageOf = [&](const char* name) {
        const Word* word = wordOf(found, QString::fromLatin1(name));
        return word ? word->page : 0;
    };
    EXPECT_EQ(pageOf("First"), 1);
    EXPECT_EQ(pageOf("Second"), 1);
    EXPECT_EQ(pageOf("Third"), 1);
    const Word* second = wordOf(found, QStringLiteral("Second"));
    const Word* third = wordOf(found, QStringLiteral("Third"));
    ASSERT_TRUE(second && third);
    EXPECT_GT(second->box.left(), third->box.right()) << "right to left";
    EXPECT_EQ(pageOf("Wide"), 2) << "a slot wider than a page starts a page";
    // 2,200 characters of about 31 to a column and 22 columns to a page: its
    // sample runs over four pages, the last entry on the last of them.
    const int pages = programOutput("pdfinfo", {pdf}).section(QStringLiteral("Pages:"), 1).simplified().section(' ', 0, 0).toInt();
    EXPECT_GE(pages, 5);
    EXPECT_EQ(pageOf("Last"), pages);
    // Every page between is full of columns: ink from the body's right to near its left.
    for (int page = 3; page < pages; ++page) {
        QProcess::execute("pdftoppm", {"-r", "24", "-f", QString::number(page), "-l", QString::number(page), "-png",
                                       "-singlefile", pdf, dir.filePath("cut")});
        const QImage image = QImage(dir.filePath("cut.png")).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(image.isNull());
        int left = image.width(), right = 0;
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const double margin = view::printMarginUnits() / 4;
        EXPECT_LT(left, margin + 15) << "page " << page;
        EXPECT_GT(right, image.width() - margin - 15) << "page " << page;
    }
}

} // namespace
