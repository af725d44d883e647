/*
 * Checks the exported HTML from its smallest piece up: a font name quoted for CSS, a table row,
 * the table, and then header template, table and footer template joined into one document. A
 * second group of tests picks the rows' encoding from the templates' bytes and meta declarations,
 * and writes what that encoding lacks as numeric references. The last test joins the two halves by
 * handing the result of rowEncoder to tableLines. Expected texts are compared byte for byte, CRLF
 * included, so a change in the row markup has to be made in these literals and in the golden file
 * together.
 */
#include "listing/html_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

using namespace glyphane;

namespace {

// A leading @ marks a vertical twin, which gets no row; a@b shows that an @ further in does not
// count. These four names therefore give three rows.
const StringList Catalogue{"@Vertical", "Default", "MS UI Gothic", "a@b"};

// Builds the table expected for Catalogue, with the sample put in raw. Default is quoted because
// CSS reserves that word, and a@b because @ cannot stand in a bare identifier. The names are fixed
// in the text, so a change to Catalogue needs the same change here.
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
    // The row comes back without a line break; CRLF is added when the lines are joined into a
    // text.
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
    // The family is quoted for CSS first and escaped for HTML second, since a browser undoes the
    // two in the reverse order. O'Brien & Sons becomes 'O\'Brien & Sons' and then
    // &#39;O\&#39;Brien &amp; Sons&#39;. Escaped first, the apostrophe would get no backslash and
    // would end the CSS string early once decoded.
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
    // A family may stand bare when it is a run of identifiers with single spaces between them. An
    // identifier cannot begin with a digit, so Synthetic 00001 is quoted, while the 2 in
    // Sans-Mono_2 is inside one. A bare serif would mean the generic family, but Sans Serif is two
    // words and names a font. Two spaces would collapse to one outside quotes. The tab becomes \9
    // and a space; that space ends the hex escape and is not part of the name.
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

// The name also goes into the test's name and its temporary directory, so it has to be distinct
// and made of letters, digits or underscores.
struct TemplateCase {
    const char* name;
    std::string head;
    std::string foot;
    std::string document;
    // googletest finds this through the parameter's type; without it a failure would print the raw
    // bytes of the struct.
    friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }
};

// The plain TESTs named Document take nothing from this class: they derive from testing::Test, and
// the parameterised ones run as the suite Cases/Document.
class Document : public testing::TestWithParam<TemplateCase> {};

// Templates are read from files, as the export does, and joined with the table.
TEST_P(Document, TemplatesFrameTheTableLineForLine)
{
    const auto dir = std::filesystem::temp_directory_path() / ("glyphane-doc-" + std::string(GetParam().name));
    std::filesystem::create_directories(dir);
    // Binary mode keeps the case's line ends as they are on every platform. The stream is a
    // temporary, closed at the end of the statement, so the bytes are written out before
    // loadFromFile opens the file.
    std::ofstream(dir / "defhead", std::ios::binary) << GetParam().head;
    std::ofstream(dir / "deffoot", std::ios::binary) << GetParam().foot;
    StringList head;
    StringList foot;
    head.loadFromFile((dir / "defhead").string(), "defhead");
    foot.loadFromFile((dir / "deffoot").string(), "deffoot");
    EXPECT_EQ(documentText(head, tableLines(Catalogue, "abc"), foot), GetParam().document);
    std::filesystem::remove_all(dir);
}

// CRLF, a lone LF and a lone CR each end a line, and each line is written back with CRLF. A break
// at the very end adds no empty line, so "c\r\rd" gives c, an empty line and d. The strings with a
// zero byte pass their lengths, 13 and 6, because they would otherwise stop at the zero and leave
// nothing to cut.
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
    // Breaks in the sample are treated like those in a template: a, b and c end up on three lines,
    // and the cell is closed on the third.
    const std::string document = documentText(StringList{"h"}, tableLines(StringList{"Mono"}, "a\rb\nc"), StringList{"f"});
    EXPECT_EQ(document,
              "h\r\n" + TableStartLine + "\r\n"
              "<TR><TD nowrap>Mono</TD><TD><font style=\"font-size: x-large; font-family:Mono\">a\r\nb\r\nc</TD></TR>\r\n"
              "</TABLE>\r\nf\r\n");
    // A zero byte ends the text, as it ends a template.
    const std::string cut = documentText(StringList{"h"}, tableLines(StringList{"Mono"}, std::string("x\0y", 3)), StringList{"f"});
    // The cut applies to the joined text as a whole: the rest of the row, the closing table line
    // and the footer f are gone too, while x still gets its CRLF.
    EXPECT_EQ(cut, "h\r\n" + TableStartLine + "\r\n<TR><TD nowrap>Mono</TD><TD><font style=\"font-size: x-large; font-family:Mono\">x\r\n");
}

TEST(Document, FilterKeepsOnlyTheRowsItKeepsInCatalogueOrder)
{
    const StringList table = tableLines(Catalogue, "abc", [](const std::string& name) { return name != "Default"; });
    // Two rows between the start and end lines make four: the filter drops Default, and @Vertical
    // has no row anyway. ASSERT stops the test on another count, since the indexes below could
    // then run past the end.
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
    // The path is joined from adjacent literals, so the build has to define GLYPHANE_SOURCE_DIR as
    // a quoted string.
    head.loadFromFile(GLYPHANE_SOURCE_DIR "/resources/defhead", "defhead");
    foot.loadFromFile(GLYPHANE_SOURCE_DIR "/resources/deffoot", "deffoot");
    const StringList catalogue{"@IPAゴシック", "<b>Bold & \"Quoted\"</b>", "Default", "DejaVu Sans", "IPAゴシック"};
    const std::string document = documentText(head, tableLines(catalogue, "かな <b>Kana</b> 123"), foot);

    // Opened in binary because the CRLFs are compared too. A change to either template has to be
    // carried into this file as well.
    std::ifstream golden(GLYPHANE_SOURCE_DIR "/tests/fixtures/golden/export.html", std::ios::binary);
    ASSERT_TRUE(golden) << "golden file missing";
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(document, expected.str());
}

} // namespace

namespace {

// The cases fix an order of precedence: a byte order mark, then a declaration in the header, then
// one in the footer, then the bytes themselves, which count as UTF-8 when well formed and as code
// page 932 when not.
struct EncodingCase {
    const char* name;
    std::string head;
    std::string foot;
    RowEncoding expected;
    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

class TemplatesEncoding : public testing::TestWithParam<EncodingCase> {};

// "フォント一覧" in code page 932, as a template saved on a Japanese Windows holds it.
const std::string ListTitle932 = "\x83\x74\x83\x48\x83\x93\x83\x67\x88\xea\x97\x97";

TEST_P(TemplatesEncoding, FollowsWhatABrowserWouldReadTheTemplatesAs)
{
    StringList head;
    StringList foot;
    head.setText(GetParam().head);
    foot.setText(GetParam().foot);
    EXPECT_EQ(templatesEncoding(head, foot), GetParam().expected);
}

// Names of Shift_JIS match whatever their case, quotes or padding. A declared encoding that is
// neither that nor Unicode, such as EUC-JP, gives AsciiWithReferences, since ASCII reads the same
// in it. The bytes C0 AF and ED A0 80 look like UTF-8, but they are an overlong slash and the
// surrogate D800, both forbidden, so they fall to the code page.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplatesEncoding,
    testing::Values(
        EncodingCase{"Utf8Declared", "<meta charset=\"UTF-8\">\n<title>フォント一覧</title>\n", "</html>\n",
                     RowEncoding::Utf8},
        EncodingCase{"AsciiUndeclared", "<html>\n", "</html>\n", RowEncoding::Utf8},
        EncodingCase{"NoTemplates", "", "", RowEncoding::Utf8},
        EncodingCase{"Utf8Undeclared", "<title>フォント一覧</title>\n", "𠮷\n", RowEncoding::Utf8},
        EncodingCase{"CodePageTextUndeclared", "<title>" + ListTitle932 + "</title>\n", "</html>\n",
                     RowEncoding::CodePage932},
        EncodingCase{"CodePageTextInTheFooterOnly", "<html>\n", "<p>" + ListTitle932 + "</p>\n",
                     RowEncoding::CodePage932},
        EncodingCase{"OverlongSequenceIsNoUtf8", "<p>\xc0\xaf</p>\n", "", RowEncoding::CodePage932},
        EncodingCase{"EncodedSurrogateIsNoUtf8", "<p>\xed\xa0\x80</p>\n", "", RowEncoding::CodePage932},
        EncodingCase{"ShiftJisDeclaredInAsciiTemplates", "<META CHARSET=Shift_JIS>\n", "", RowEncoding::CodePage932},
        EncodingCase{"ShiftJisDeclaredWithCodePageText",
                     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\n<title>"
                         + ListTitle932 + "</title>\n",
                     "", RowEncoding::CodePage932},
        EncodingCase{"OtherNamesOfShiftJis", "<meta charset=' Windows-31J '>\n", "", RowEncoding::CodePage932},
        EncodingCase{"CodePageNamedAsSuch", "<meta charset=\"cp932\" />\n", "", RowEncoding::CodePage932},
        EncodingCase{"QuotedCharsetInContent", "<meta content='text/html;charset=\"x-sjis\"' http-equiv=CONTENT-TYPE>",
                     "", RowEncoding::CodePage932},
        EncodingCase{"DeclarationInTheFooter", "<html>\n", "<meta charset=sjis>\n", RowEncoding::CodePage932},
        // What the header declares wins over the footer and over the bytes.
        EncodingCase{"HeaderDeclarationWinsOverTheFooters", "<meta charset=utf-8>\n", "<meta charset=sjis>\n",
                     RowEncoding::Utf8},
        EncodingCase{"Utf8DeclaredOverCodePageBytes", "<meta charset=\"UTF-8\">\n" + ListTitle932 + "\n", "",
                     RowEncoding::Utf8},
        EncodingCase{"Utf16DeclaredIsReadAsUtf8", "<meta charset=utf-16>\n", "", RowEncoding::Utf8},
        EncodingCase{"ByteOrderMarkOverTheDeclaration", "\xef\xbb\xbf<meta charset=Shift_JIS>\n", "",
                     RowEncoding::Utf8},
        EncodingCase{"OtherEncodingDeclared", "<meta charset=\"EUC-JP\">\n", "", RowEncoding::AsciiWithReferences},
        EncodingCase{"CharsetAttributeBeforeContent",
                     "<meta http-equiv=Content-Type content=\"text/html; charset=euc-jp\" charset=Shift_JIS>", "",
                     RowEncoding::CodePage932},
        // Not declarations: a commented-out meta, another element, another
        // http-equiv, and an empty charset (the next meta then counts).
        EncodingCase{"CommentedOutDeclaration", "<!-- <meta charset=Shift_JIS> -->\n", "", RowEncoding::Utf8},
        EncodingCase{"CommentedOutDeclarationOverCodePageBytes",
                     "<!-- <meta charset=utf-8> -->" + ListTitle932 + "\n", "", RowEncoding::CodePage932},
        EncodingCase{"MetadataElementIsNoMeta", "<metadata charset=Shift_JIS>\n", "", RowEncoding::Utf8},
        EncodingCase{"RefreshIsNoContentType", "<meta http-equiv=refresh content=\"0; charset=Shift_JIS\">\n", "",
                     RowEncoding::Utf8},
        EncodingCase{"EmptyCharsetThenARealOne", "<meta charset=\"\">\n<meta charset=Shift_JIS>\n", "",
                     RowEncoding::CodePage932}),
    [](const auto& info) { return info.param.name; });

// A stand-in for the system's conversion that holds only these characters.
std::optional<std::string> heldOnly(std::string_view utf8)
{
    // No ASCII is listed, so the ASCII in the expected texts has to come through without the
    // encoder's help.
    static const std::vector<std::pair<std::string, std::string>> held{
        {"漢", "\x8a\xbf"}, {"字", "\x8e\x9a"}, {"野", "\x96\xec"}, {"家", "\x89\xc6"}};
    std::string out;
    while (!utf8.empty()) {
        const auto found = std::find_if(held.begin(), held.end(), [&](const auto& h) { return utf8.starts_with(h.first); });
        // One character that is not held fails the whole text: 野𠮷 gives nothing, not the bytes of
        // 野. The caller has to find out for itself which character was lacking.
        if (found == held.end())
            return std::nullopt;
        out += found->second;
        utf8.remove_prefix(found->first.size());
    }
    return out;
}

struct ReferenceCase {
    const char* name;
    std::string text;
    std::string codePage;  // through heldOnly
    std::string asciiOnly; // with no encoder: every character beyond ASCII a reference
    friend void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }
};

class EncodeWithReferences : public testing::TestWithParam<ReferenceCase> {};

TEST_P(EncodeWithReferences, WritesWhatTheEncodingLacksAsReferences)
{
    EXPECT_EQ(encodeWithReferences(GetParam().text, heldOnly), GetParam().codePage);
    // An empty function stands for having no encoder.
    EXPECT_EQ(encodeWithReferences(GetParam().text, {}), GetParam().asciiOnly);
}

// A reference is the code point in decimal: 漢 is U+6F22, hence &#28450;. heldOnly refuses 𠮷野家 as a
// whole, yet 野家 must still come out as bytes. Ill-formed input gives U+FFFD, 65533, once for FF
// and once for the cut-off pair E6 BC. That literal is split before b, which the hex escape would
// otherwise take in as a digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeWithReferences,
    testing::Values(
        ReferenceCase{"Ascii", "<b>a & b</b>\\~", "<b>a & b</b>\\~", "<b>a & b</b>\\~"},
        ReferenceCase{"AllHeld", "x漢字 野家y", "x\x8a\xbf\x8e\x9a \x96\xec\x89\xc6y", "x&#28450;&#23383; &#37326;&#23478;y"},
        ReferenceCase{"OneLackedInARun", "𠮷野家", "&#134071;\x96\xec\x89\xc6", "&#134071;&#37326;&#23478;"},
        ReferenceCase{"EmojiHangulThai", "😀한ก", "&#128512;&#54620;&#3585;", "&#128512;&#54620;&#3585;"},
        ReferenceCase{"IllFormedBytes", "a\xff\xe6\xbc" "b漢\x80", "a&#65533;&#65533;b\x8a\xbf&#65533;",
                      "a&#65533;&#65533;b&#28450;&#65533;"},
        ReferenceCase{"Empty", "", "", ""}),
    [](const auto& info) { return info.param.name; });

// The rows in code page 932 through rowEncoder, and the table's own lines as
// they are; UTF-8 leaves the rows untouched.
TEST(Document, RowsFollowTheTemplatesEncoding)
{
    const StringList catalogue{"@V", "野家 𠮷", "Mono"};
    const std::string sample = "<b>漢</b>😀";
    // The rows equal those made without an encoder, although heldOnly lacks 𠮷 and 😀, so UTF-8 does
    // not depend on the conversion.
    const StringList utf8 = tableLines(catalogue, sample, {}, rowEncoder(RowEncoding::Utf8, heldOnly));
    EXPECT_EQ(utf8, tableLines(catalogue, sample));
    // The references stand unescaped in the rows, so encoding has to come after the CSS quoting
    // and the HTML escaping; done before, the & of &#134071; would turn into &amp;.
    const StringList codePage = tableLines(catalogue, sample, {}, rowEncoder(RowEncoding::CodePage932, heldOnly));
    EXPECT_EQ(codePage.text(),
              TableStartLine + "\r\n"
              "<TR><TD nowrap>\x96\xec\x89\xc6 &#134071;</TD><TD><font style=\"font-size: x-large; "
              "font-family:\x96\xec\x89\xc6 &#134071;\"><b>\x8a\xbf</b>&#128512;</TD></TR>\r\n"
              "<TR><TD nowrap>Mono</TD><TD><font style=\"font-size: x-large; font-family:Mono\"><b>\x8a\xbf</b>&#128512;</TD></TR>\r\n"
              + TableEndLine + "\r\n");
    // heldOnly knows 漢, but here it is a reference all the same: this encoding ignores the
    // conversion. Index 2 is Mono, after the start line and 野家 𠮷, as @V has no row.
    const StringList ascii = tableLines(catalogue, sample, {}, rowEncoder(RowEncoding::AsciiWithReferences, heldOnly));
    EXPECT_EQ(ascii[2], "<TR><TD nowrap>Mono</TD><TD><font style=\"font-size: x-large; font-family:Mono\">"
                        "<b>&#28450;</b>&#128512;</TD></TR>");
}

} // namespace
