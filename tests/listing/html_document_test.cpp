/*
 * Checks the HTML export from the inside out: one table row, the CSS form of a font name, then
 * whole documents. rowLine puts the name into a cell and a style attribute, tableLines builds the
 * rows for a catalogue, and documentText joins them between a head and a foot. Expected texts are
 * written out byte for byte, so a change in escaping, line breaks or row order shows up. The last
 * test runs the same path with the shipped templates against a stored file.
 */
#include "listing/html_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace glyphane;

namespace {

// A leading @ marks a vertical twin, which gets no row; "a@b" has its @ inside the name and keeps
// one. Default is a CSS keyword, so the table has both quoted and plain family names.
const StringList Catalogue{"@Vertical", "Default", "MS UI Gothic", "a@b"};

// Gives the whole table expected for Catalogue: a start line, three rows for four names, and an
// end line, each closed by CRLF. The sample goes in unescaped, as rowLine leaves it.
std::string rowsFor(const std::string& sample)
{
    return "<TABLE WIDTH=95% BORDER=1 CELLPADDING=5>\r\n"
           "<TR><TD nowrap>Default</TD><TD><font style=\"font-size: x-large; font-family:&#39;Default&#39;\">" + sample + "</TD></TR>\r\n"
           "<TR><TD nowrap>MS UI Gothic</TD><TD><font style=\"font-size: x-large; font-family:MS UI Gothic\">" + sample + "</TD></TR>\r\n"
           "<TR><TD nowrap>a@b</TD><TD><font style=\"font-size: x-large; font-family:&#39;a@b&#39;\">" + sample + "</TD></TR>\r\n"
           "</TABLE>\r\n";
}

TEST(RowLine, OrdinaryNameIsWrittenAsItIs)
{
    EXPECT_EQ(rowLine("MS UI Gothic", "abc"),
              "<TR><TD nowrap>MS UI Gothic</TD><TD><font style=\"font-size: x-large; font-family:MS UI Gothic\">abc</TD></TR>");
}

TEST(RowLine, SampleMarkupIsKeptAsItIs)
{
    EXPECT_EQ(rowLine("Mono", "<b>bold</b> & <i>x</i>"),
              "<TR><TD nowrap>Mono</TD><TD><font style=\"font-size: x-large; font-family:Mono\"><b>bold</b> & <i>x</i></TD></TR>");
}

TEST(RowLine, HostileNamesCannotOpenTagsOrLeaveTheAttribute)
{
    // Two escapings are stacked, CSS first and HTML second. O'Brien & Sons becomes 'O\'Brien &
    // Sons' for CSS, and then its quotes and ampersand become entities, which gives O\&#39;Brien
    // &amp; Sons between &#39; marks. The name cell gets the HTML step alone, so no backslash
    // appears there.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"<script>x</script>",
         "<TR><TD nowrap>&lt;script&gt;x&lt;/script&gt;</TD><TD><font style=\"font-size: x-large; "
         "font-family:&#39;&lt;script&gt;x&lt;/script&gt;&#39;\">s</TD></TR>"},
        {"A\" onmouseover=\"x",
         "<TR><TD nowrap>A&quot; onmouseover=&quot;x</TD><TD><font style=\"font-size: x-large; "
         "font-family:&#39;A&quot; onmouseover=&quot;x&#39;\">s</TD></TR>"},
        {"O'Brien & Sons",
         "<TR><TD nowrap>O&#39;Brien &amp; Sons</TD><TD><font style=\"font-size: x-large; "
         "font-family:&#39;O\\&#39;Brien &amp; Sons&#39;\">s</TD></TR>"},
    };
    for (const auto& [name, row] : cases)
        EXPECT_EQ(rowLine(name, "s"), row) << name;
}

TEST(CssFontFamily, QuotesOnlyWhatCssWouldMisread)
{
    // Unquoted family names must be sequences of CSS identifiers. "00001" starts with a digit and
    // @ is not an identifier character, so those names are quoted; a run of spaces would collapse
    // to one without quotes. Default and serif are keywords when they stand alone, whereas "Sans
    // Serif" is just two identifiers. In "\9 here" the space ends the hexadecimal escape and is
    // not part of the name.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"MS UI Gothic", "MS UI Gothic"},
        {"IPA Pゴシック", "IPA Pゴシック"},
        {"DejaVu Sans-Mono_2", "DejaVu Sans-Mono_2"},
        {"Sans Serif", "Sans Serif"},
        {"Default", "'Default'"},
        {"serif", "'serif'"},
        {"Synthetic 00001", "'Synthetic 00001'"},
        {"a@b", "'a@b'"},
        {"two  spaces", "'two  spaces'"},
        {"back\\slash'quote", "'back\\\\slash\\'quote'"},
        {"tab\there", "'tab\\9 here'"},
        {"", "''"},
    };
    for (const auto& [name, css] : cases)
        EXPECT_EQ(cssFontFamily(name), css) << name;
}

struct TemplateCase {
    const char* name;
    std::string head;
    std::string foot;
    std::string document;
    friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }
};

class Document : public testing::TestWithParam<TemplateCase> {};

// Templates are read from files, as the export does, and joined with the table.
TEST_P(Document, TemplatesFrameTheTableLineForLine)
{
    // The case name is part of the folder name, so cases that run at the same time do not
    // overwrite each other's templates.
    const auto dir = std::filesystem::temp_directory_path() / ("glyphane-doc-" + std::string(GetParam().name));
    std::filesystem::create_directories(dir);
    // Binary mode keeps the case's line breaks as given. The temporary stream closes at the end of
    // the statement, so the file is complete before it is loaded below.
    std::ofstream(dir / "defhead", std::ios::binary) << GetParam().head;
    std::ofstream(dir / "deffoot", std::ios::binary) << GetParam().foot;
    StringList head;
    StringList foot;
    head.loadFromFile((dir / "defhead").string(), "defhead");
    foot.loadFromFile((dir / "deffoot").string(), "deffoot");
    EXPECT_EQ(documentText(head, tableLines(Catalogue, "abc"), foot), GetParam().document);
    std::filesystem::remove_all(dir);
}

// Whatever breaks a template uses, the document has CRLF, also after a last line that had none.
// With the foot "c\r\rd" the two CRs are two breaks, giving "c", an empty line and "d". The
// strings with a zero byte pass their length, 13 and 6, because a plain literal would end at that
// byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, Document,
    testing::Values(
        TemplateCase{"Empty", "", "", rowsFor("abc")},
        TemplateCase{"CrLf", "<html>\r\n<body>\r\n", "</body>\r\n</html>\r\n",
                     "<html>\r\n<body>\r\n" + rowsFor("abc") + "</body>\r\n</html>\r\n"},
        TemplateCase{"LastLineWithoutBreak", "<html>\r\n<body>", "</html>",
                     "<html>\r\n<body>\r\n" + rowsFor("abc") + "</html>\r\n"},
        TemplateCase{"LoneLf", "a\nb\n", "c\n", "a\r\nb\r\n" + rowsFor("abc") + "c\r\n"},
        TemplateCase{"LoneCr", "a\rb\r", "c\r\rd", "a\r\nb\r\n" + rowsFor("abc") + "c\r\n\r\nd\r\n"},
        TemplateCase{"ZeroByteEndsTheTemplate", std::string("head\n\0hidden\n", 13), std::string("foot\0x", 6),
                     "head\r\n" + rowsFor("abc") + "foot\r\n"},
        TemplateCase{"BytesCopiedUnchanged", "<meta charset=\"UTF-8\">\t\xe6\x97\xa5\r\n", "\xff\n",
                     "<meta charset=\"UTF-8\">\t\xe6\x97\xa5\r\n" + rowsFor("abc") + "\xff\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(Document, LineBreakInTheSampleSplitsTheRowAsTheTextFormDoes)
{
    // The row is a single list entry with breaks inside it. Joining turns the lone CR and the lone
    // LF into CRLF, so the end of the row lands on the line of "c".
    const std::string document = documentText(StringList{"h"}, tableLines(StringList{"Mono"}, "a\rb\nc"), StringList{"f"});
    EXPECT_EQ(document,
              "h\r\n" + TableStartLine + "\r\n"
              "<TR><TD nowrap>Mono</TD><TD><font style=\"font-size: x-large; font-family:Mono\">a\r\nb\r\nc</TD></TR>\r\n"
              "</TABLE>\r\nf\r\n");
    // A zero byte ends the text, as it ends a template.
    const std::string cut = documentText(StringList{"h"}, tableLines(StringList{"Mono"}, std::string("x\0y", 3)), StringList{"f"});
    // The cut reaches past the row: the rest of it, the table's end line and the foot are all
    // gone, and the line that was cut still gets its CRLF.
    EXPECT_EQ(cut, "h\r\n" + TableStartLine + "\r\n<TR><TD nowrap>Mono</TD><TD><font style=\"font-size: x-large; font-family:Mono\">x\r\n");
}

TEST(Document, FilterKeepsOnlyTheRowsItKeepsInCatalogueOrder)
{
    // The filter also accepts "@Vertical", yet the count is four: start line, two rows and end
    // line. Vertical twins are thus dropped whatever the filter says.
    const StringList table = tableLines(Catalogue, "abc", [](const std::string& name) { return name != "Default"; });
    ASSERT_EQ(table.count(), 4u);
    EXPECT_EQ(table[1], rowLine("MS UI Gothic", "abc"));
    EXPECT_EQ(table[2], rowLine("a@b", "abc"));
    EXPECT_EQ(table[3], TableEndLine);
    // A filter can never bring back a vertical twin.
    EXPECT_EQ(tableLines(Catalogue, "abc", [](const std::string&) { return true; }).text(), rowsFor("abc"));
}

// The shipped templates with a catalogue of awkward names, against a golden file.
TEST(Document, GoldenFileFromTheShippedTemplates)
{
    StringList head;
    StringList foot;
    head.loadFromFile(GLYPHANE_SOURCE_DIR "/resources/defhead", "defhead");
    foot.loadFromFile(GLYPHANE_SOURCE_DIR "/resources/deffoot", "deffoot");
    // The second name brings tags, an ampersand and double quotes, all of which have to be
    // escaped, while the tags in the sample below must come through unchanged.
    const StringList catalogue{"@IPAゴシック", "<b>Bold & \"Quoted\"</b>", "Default", "DejaVu Sans", "IPAゴシック"};
    const std::string document = documentText(head, tableLines(catalogue, "かな <b>Kana</b> 123"), foot);

    // Binary mode keeps the CRLF line ends of the golden file, which are part of the comparison.
    std::ifstream golden(GLYPHANE_SOURCE_DIR "/tests/fixtures/golden/export.html", std::ios::binary);
    // Stops here when the file cannot be opened, so that the document is not compared with an
    // empty text.
    ASSERT_TRUE(golden) << "golden file missing";
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(document, expected.str());
}

} // namespace
