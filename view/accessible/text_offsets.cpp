/*
 * Converts between offsets in the joined text and line and byte positions in the source. The
 * queries that use the table of line starts call refresh() first, directly or through
 * characterCount(). The text is not kept here but read from the source on request, so the source
 * must change its generation when a line or suffix changes, or the table and the text would
 * disagree.
 */
#include "view/accessible/text_offsets.h"

#include "view/text/utf16_text.h"

#include <algorithm>
#include <climits>

namespace glyphane::view {

void TextOffsets::refresh() const
{
    const std::uint64_t generation = source_.textGeneration();
    // built_ is needed besides the number: generation_ starts at 0, which a source may also report
    // before the table was ever built.
    if (built_ && generation == generation_)
        return;
    const std::size_t lines = source_.lineCount();
    starts_.assign(1, 0);
    starts_.reserve(lines + 1);
    long long offset = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        // The 1 is the line's '\n'. Lines "ab" and "c" without suffixes give starts_ 0, 3, 5.
        offset += static_cast<long long>(utf16Length(source_.lineText(i)) + utf16Length(source_.lineSuffix(i))) + 1;
        // Qt's offsets are ints: a text longer than that is cut off there.
        starts_.push_back(static_cast<int>(std::min<long long>(offset, INT_MAX)));
    }
    generation_ = generation;
    built_ = true;
}

int TextOffsets::characterCount() const
{
    refresh();
    // The last entry counts a '\n' that the text does not have, so 0, 3, 5 means 4 characters. A
    // source without lines leaves the single entry 0.
    return starts_.size() < 2 ? 0 : starts_.back() - 1;
}

std::size_t TextOffsets::lineAt(int offset) const
{
    refresh();
    if (starts_.size() < 2)
        return 0;
    const auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, std::max(offset, 0));
    return std::min(static_cast<std::size_t>(it - starts_.begin()) - 1, starts_.size() - 2);
}

int TextOffsets::lineStart(std::size_t line) const
{
    refresh();
    // A line past the last gives the closing entry, which is one more than characterCount().
    return starts_[std::min(line, starts_.size() - 1)];
}

int TextOffsets::lineLength(std::size_t line) const
{
    refresh();
    if (line + 1 >= starts_.size())
        return 0;
    return starts_[line + 1] - starts_[line] - 1;
}

int TextOffsets::textEnd(std::size_t line) const
{
    refresh();
    if (line + 1 >= starts_.size())
        return characterCount();
    return starts_[line] + static_cast<int>(utf16Length(source_.lineText(line)));
}

int TextOffsets::offsetOf(TextPosition position) const
{
    refresh();
    if (starts_.size() < 2)
        return 0;
    if (position.line >= starts_.size() - 1)
        return characterCount();
    const Utf16Text line(source_.lineText(position.line));
    return starts_[position.line] + line.unitOf(position.byte);
}

TextPosition TextOffsets::positionOf(int offset) const
{
    refresh();
    if (starts_.size() < 2)
        return {};
    offset = std::clamp(offset, 0, characterCount());
    const std::size_t line = lineAt(offset);
    const Utf16Text text(source_.lineText(line));
    // Offsets in the suffix or on the '\n' stop at the text's end: unit 5 of a line whose own text
    // has 3 units becomes 3.
    const int unit = std::min(offset - starts_[line], text.length());
    return {line, text.byteOf(unit)};
}

QString TextOffsets::lineText(std::size_t line) const
{
    if (line >= source_.lineCount())
        return {};
    const Utf16Text text(source_.lineText(line));
    // This QString constructor copies the units, so the result outlives the local Utf16Text.
    QString whole(reinterpret_cast<const QChar*>(text.text().getBuffer()), text.length());
    if (const std::string_view suffix = source_.lineSuffix(line); !suffix.empty())
        whole.append(QString::fromUtf8(suffix.data(), static_cast<qsizetype>(suffix.size())));
    return whole;
}

QString TextOffsets::text(int begin, int end) const
{
    const int count = characterCount();
    begin = std::clamp(begin, 0, count);
    end = std::clamp(end, begin, count);
    QString out;
    if (begin == end)
        return out;
    out.reserve(end - begin);
    for (std::size_t line = lineAt(begin); line + 1 < starts_.size() && starts_[line] < end; ++line) {
        QString whole = lineText(line);
        whole.append(QLatin1Char('\n'));
        const int from = std::max(begin - starts_[line], 0);
        const int to = std::min(end - starts_[line], static_cast<int>(whole.size()));
        out.append(QStringView(whole).mid(from, to - from));
    }
    return out;
}

} // namespace glyphane::view
