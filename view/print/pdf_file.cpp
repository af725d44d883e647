/*
 * Paints the list through Qt's PDF writer into a pass-through device, then appends new
 * glyph-to-text maps where Qt's would give back other characters than were drawn. The device
 * starts keeping bytes just before the painter ends, so the font maps, object table and trailer
 * are at hand without a copy of the whole file. From that tail each map is parsed, passed through
 * a callback and, if changed, written as a replacement object. The update holds file positions, so
 * the device's byte count must match what the output took.
 */
#include "view/print/pdf_file.h"

#include <QIODevice>
#include <QPdfWriter>
#include <QRegularExpression>

#include <map>
#include <optional>

namespace glyphane::view {

namespace {

// Passes the PDF through to the output, counting its bytes, and keeps a copy
// of what is written once asked to: the file's end, where Qt writes the fonts
// and the cross-reference table when the painter ends.
class PdfOutput : public QIODevice {
public:
    // Counting starts at 0 here, so the offsets are file positions when the output is still empty.
    // The output must outlive this object.
    explicit PdfOutput(QIODevice& output) : output_(output) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

    // Drops what an earlier call kept and marks the next byte written as the start of the copy, so
    // that kept() begins at offset keptFrom().
    void keepFromHere()
    {
        keepFrom_ = written_;
        kept_.clear();
        keeping_ = true;
    }
    const QByteArray& kept() const { return kept_; }
    qint64 keptFrom() const { return keepFrom_; }
    qint64 written() const { return written_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // The output may take fewer bytes than offered. Counting and keeping just those it took
        // makes the offsets match the file; an error (-1) adds nothing, and the result goes back
        // to the caller unchanged.
        const qint64 done = output_.write(data, size);
        if (done > 0) {
            if (keeping_)
                kept_.append(data, done);
            written_ += done;
        }
        return done;
    }

private:
    QIODevice& output_;
    QByteArray kept_;
    qint64 keepFrom_ = 0;
    qint64 written_ = 0;
    bool keeping_ = false;
};

// The stream of object `number` in `tail`, as Qt writes a ToUnicode map:
// "N 0 obj\n<< /Length L >>\nstream\n", unfiltered.
std::optional<QByteArray> streamOf(const QByteArray& tail, int number)
{
    const QByteArray head = QByteArray::number(number) + " 0 obj\n";
    // The newline before the number keeps a search for object 2 from stopping inside "12 0 obj";
    // an object at the very start of the tail has no such newline and is tested apart.
    qsizetype at = tail.startsWith(head) ? 0 : tail.indexOf("\n" + head);
    if (at < 0)
        return std::nullopt;
    // Steps past the header to the dictionary: for object 7 the header is 8 bytes, so a match on
    // the newline at 100 moves to 109.
    at += tail.at(at) == '\n' ? head.size() + 1 : head.size();
    static const QRegularExpression dictionary(QStringLiteral("^<<\\s*/Length (\\d+)\\s*>>\\s*stream\r?\n"));
    // Latin-1 turns each byte into one character, so the captured length below is also a count of
    // bytes.
    const QRegularExpressionMatch match = dictionary.match(QString::fromLatin1(tail.mid(at, 64)));
    if (!match.hasMatch())
        return std::nullopt;
    const qsizetype start = at + match.capturedLength();
    const qsizetype length = match.captured(1).toLongLong();
    if (start + length > tail.size())
        return std::nullopt;
    return tail.mid(start, length);
}

// UTF-16BE hex, as a CMap gives a text: "<6587>", "<D842DFB7>".
QByteArray hexOf(char32_t c)
{
    const QString s = QString::fromUcs4(&c, 1);
    QByteArray hex;
    for (const QChar unit : s)
        hex += QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0');
    return hex;
}

// The reverse of hexOf, for a text of exactly one character: "D842DFB7" is one surrogate pair and
// gives U+20BB7, while "00660069" holds two characters and gives nothing, as do an empty text and
// one whose length is not a multiple of four.
std::optional<char32_t> codePointOf(const QByteArray& hex)
{
    if (hex.size() % 4 != 0 || hex.isEmpty())
        return std::nullopt;
    QString s;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        bool ok = false;
        s += QChar(static_cast<char16_t>(hex.mid(i, 4).toUInt(&ok, 16)));
        if (!ok)
            return std::nullopt;
    }
    const QList<uint> ucs4 = s.toUcs4();
    if (ucs4.size() != 1)
        return std::nullopt;
    return ucs4.first();
}

// The glyph-to-text entries of a ToUnicode map, by code (a glyph of the
// embedded font): the bfrange and bfchar sections Qt writes.
std::optional<std::map<unsigned, char32_t>> entriesOf(const QByteArray& cmap)
{
    std::map<unsigned, char32_t> entries;
    static const QRegularExpression section(QStringLiteral("begin(bfrange|bfchar)(.*?)endbf"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>|\\[|\\]"));
    for (auto s = section.globalMatch(QString::fromLatin1(cmap)); s.hasNext();) {
        const QRegularExpressionMatch block = s.next();
        const bool range = block.captured(1) == QLatin1String("bfrange");
        std::vector<QByteArray> tokens;
        for (auto t = hex.globalMatch(block.captured(2)); t.hasNext();) {
            const QRegularExpressionMatch token = t.next();
            tokens.push_back(token.captured(1).isEmpty() ? token.captured(0).toLatin1() : token.captured(1).toLatin1());
        }
        for (std::size_t i = 0; i < tokens.size();) {
            bool ok = false;
            const unsigned first = tokens[i].toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            if (!range) {
                if (i + 1 >= tokens.size())
                    return std::nullopt;
                if (const auto c = codePointOf(tokens[i + 1]))
                    entries[first] = *c;
                i += 2;
                continue;
            }
            if (i + 2 >= tokens.size())
                return std::nullopt;
            const unsigned last = tokens[i + 1].toUInt(&ok, 16);
            // The order is tested before the difference, which would wrap for a reversed range.
            // Such a range, or one of more than 65536 codes, gives up the whole map.
            if (!ok || last < first || last - first > 0xFFFF)
                return std::nullopt;
            // The bracketed form lists one text for each code: <0003> <0004> [<0041> <0061>] gives
            // A for 3 and a for 4. A list longer or shorter than the range gives up the map.
            if (tokens[i + 2] == "[") {
                std::size_t k = i + 3;
                for (unsigned code = first; code <= last; ++code, ++k) {
                    if (k >= tokens.size() || tokens[k] == "]")
                        return std::nullopt;
                    if (const auto c = codePointOf(tokens[k]))
                        entries[code] = *c;
                }
                if (k >= tokens.size() || tokens[k] != "]")
                    return std::nullopt;
                i = k + 1;
            } else {
                const auto c = codePointOf(tokens[i + 2]);
                if (!c)
                    return std::nullopt;
                // The text counts up with the code: <0003> <0005> <0041> gives A, B and C for
                // codes 3, 4 and 5.
                for (unsigned code = first; code <= last; ++code)
                    entries[code] = *c + (code - first);
                i += 3;
            }
        }
    }
    return entries;
}

// Writes each entry as its own bfchar pair, those read from ranges too, since replaced characters
// need no longer be consecutive. Codes are padded to the two bytes the codespace declares.
QByteArray cmapOf(const std::map<unsigned, char32_t>& entries)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n"
                      "12 dict begin\n"
                      "begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n"
                      "/CMapType 2 def\n"
                      "1 begincodespacerange\n"
                      "<0000> <FFFF>\n"
                      "endcodespacerange\n";
    // At most 100 entries a section, as the CMap format allows.
    auto it = entries.begin();
    // 250 entries make sections of 100, 100 and 50. A section's text is built first because its
    // count stands before it.
    while (it != entries.end()) {
        QByteArray section;
        int count = 0;
        for (; it != entries.end() && count < 100; ++it, ++count)
            section += "<" + QByteArray::number(it->first, 16).toUpper().rightJustified(4, '0') + "> <" + hexOf(it->second)
                       + ">\n";
        cmap += QByteArray::number(count) + " beginbfchar\n" + section + "endbfchar\n";
    }
    cmap += "endcmap\n"
            "CMapName currentdict /CMap defineresource pop\n"
            "end\n"
            "end\n";
    return cmap;
}

} // namespace

QByteArray toUnicodeUpdate(const QByteArray& tail, qint64 tailOffset, const std::function<char32_t(char32_t)>& drawnFor)
{
    const qsizetype startxref = tail.lastIndexOf("startxref");
    const qsizetype trailerAt = tail.lastIndexOf("trailer");
    if (startxref < 0 || trailerAt < 0 || trailerAt > startxref)
        return {};
    const QString trailer = QString::fromLatin1(tail.mid(trailerAt, startxref - trailerAt));
    static const QRegularExpression size(QStringLiteral("/Size (\\d+)"));
    static const QRegularExpression root(QStringLiteral("/Root (\\d+ \\d+ R)"));
    static const QRegularExpression info(QStringLiteral("/Info (\\d+ \\d+ R)"));
    static const QRegularExpression previous(QStringLiteral("^startxref\\s+(\\d+)"));
    const auto sizeMatch = size.match(trailer);
    const auto rootMatch = root.match(trailer);
    const auto previousMatch = previous.match(QString::fromLatin1(tail.mid(startxref, 40)));
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch() || !previousMatch.hasMatch())
        return {};

    std::map<int, QByteArray> maps; // the new maps, by object
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    // A map that cannot be found or read is passed over and stays as Qt wrote it, while the others
    // can still be replaced.
    for (auto m = toUnicode.globalMatch(QString::fromLatin1(tail)); m.hasNext();) {
        const int number = m.next().captured(1).toInt();
        const auto stream = streamOf(tail, number);
        if (!stream)
            continue;
        auto entries = entriesOf(*stream);
        if (!entries)
            continue;
        bool changed = false;
        for (auto& [code, text] : *entries)
            if (const char32_t drawn = drawnFor(text); drawn != text) {
                text = drawn;
                changed = true;
            }
        if (changed)
            maps[number] = cmapOf(*entries);
    }
    if (maps.empty())
        return {};

    QByteArray update = "\n";
    // The update goes right after the tail: with 5000 bytes kept from offset 120000 it starts at
    // 125000, and its first object at 125001, after the newline above.
    const qint64 start = tailOffset + tail.size();
    std::map<int, qint64> offsets;
    for (const auto& [number, cmap] : maps) {
        offsets[number] = start + update.size();
        update += QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n"
                  + cmap + "\nendstream\nendobj\n";
    }
    const qint64 xref = start + update.size();
    update += "xref\n";
    // Each object gets a subsection of one entry, as the numbers need not be consecutive. The PDF
    // format fixes an entry at 20 bytes, which the zero padding and the space before the newline
    // make up.
    for (const auto& [number, offset] : offsets)
        update += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // The objects keep their old numbers, so Qt's size still holds. /Prev below leads a reader to
    // Qt's table for the objects not replaced.
    update += "trailer\n<<\n/Size " + sizeMatch.captured(1).toLatin1() + "\n/Root " + rootMatch.captured(1).toLatin1() + "\n";
    if (const auto infoMatch = info.match(trailer); infoMatch.hasMatch())
        update += "/Info " + infoMatch.captured(1).toLatin1() + "\n";
    update += "/Prev " + previousMatch.captured(1).toLatin1() + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return update;
}

ListPrinter::Outcome writeListPdf(ListPrinter& printer, QIODevice& output, const PdfSettings& settings,
                                  const ListPrinter::Progress& progress)
{
    if (!output.isOpen() && !output.open(QIODevice::WriteOnly))
        return ListPrinter::Outcome::Failed;
    PdfOutput pdf(output);
    ListPrinter::Outcome outcome = ListPrinter::Outcome::Failed;
    {
        // In a scope of its own, so that the writer is destroyed before the kept bytes are read
        // and the update is written after them.
        QPdfWriter writer(&pdf);
        writer.setResolution(settings.dotsPerInch);
        writer.setPageLayout(settings.page);
        writer.setCreator(settings.creator);
        writer.setTitle(settings.title);
        // The painter's end writes the fonts, their maps and the table of objects.
        outcome = printer.print(writer, progress, {}, [&pdf] { pdf.keepFromHere(); });
    }
    if (outcome != ListPrinter::Outcome::Printed)
        return outcome;
    const QByteArray update
        = toUnicodeUpdate(pdf.kept(), pdf.keptFrom(), [&printer](char32_t c) { return printer.text().drawnFor(c); });
    // An empty update is no failure: the file stays as Qt wrote it and the outcome is still
    // Printed. A short write is one, since the appended table would be incomplete.
    if (!update.isEmpty() && pdf.write(update) != update.size())
        return ListPrinter::Outcome::Failed;
    return outcome;
}

} // namespace glyphane::view
