/*
 * Collects the characters drawn in each font and works out which of them share a glyph, so that a
 * glyph's text can be traced back to the character drawn. Adding text marks the result stale, and
 * the next question lays the collected characters out again to rebuild it. Text may thus be added
 * after a question, at the cost of a new layout.
 */
#include "view/print/printed_text.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>

namespace glyphane::view {

namespace {

// Every font's map is the same at any size: one size keeps one entry a font.
constexpr int RecordedPixels = 64;

std::uint32_t glyphOf(const QRawFont& font, char32_t c)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return glyphs.isEmpty() ? 0 : glyphs.first();
}

// Normalization form KC turns ⽂ (U+2F42) into 文 (U+6587) and leaves 文 as it is, so the ideograph
// passes and the radical does not.
bool isOwnCompatibilityForm(char32_t c)
{
    const QString s = QString::fromUcs4(&c, 1);
    return s.normalized(QString::NormalizationForm_KC) == s;
}

} // namespace

void PrintedText::add(const QFont& font, const QString& text)
{
    if (text.isEmpty())
        return;
    QFont key = font;
    key.setPixelSize(RecordedPixels);
    // The key leaves out the strategy, which decides whether Qt's fallback draws.
    auto [it, added] = drawn_.try_emplace(key.key() + QString::number(key.styleStrategy()), Drawn{key, {}});
    for (const char32_t c : text.toUcs4())
        it->second.characters.insert(c);
    resolved_ = false;
}

void PrintedText::clear()
{
    drawn_.clear();
    used_.clear();
    resolved_ = false;
}

// Lays each font's characters out as Qt draws them, to learn the fonts its
// fallback took, and which of the characters each font has and with what glyph.
void PrintedText::resolve()
{
    used_.clear();
    for (const auto& [key, drawn] : drawn_) {
        std::u32string characters(drawn.characters.begin(), drawn.characters.end());
        const QString text = QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
        QTextLayout layout(text, drawn.font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont font = run.rawFont();
            if (!font.isValid())
                continue;
            auto used = std::find_if(used_.begin(), used_.end(), [&](const Used& u) { return u.font == font; });
            if (used == used_.end())
                used = used_.insert(used_.end(), Used{font, {}});
            // Each run's font is tried with all the characters laid out, not just the run's own,
            // so two runs in one font add the same ones twice; the sort and unique below remove
            // the repeats. Glyph 0, the missing glyph, is left out.
            for (const char32_t c : characters)
                if (font.supportsCharacter(c))
                    if (const std::uint32_t glyph = glyphOf(font, c))
                        used->byGlyph[glyph].push_back(c);
        }
    }
    for (Used& used : used_)
        for (auto& [glyph, characters] : used.byGlyph) {
            std::sort(characters.begin(), characters.end());
            characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
        }
    resolved_ = true;
}

char32_t PrintedText::drawnFor(char32_t mapped)
{
    if (!resolved_)
        resolve();
    std::set<char32_t> candidates;
    for (const Used& used : used_) {
        if (!used.font.supportsCharacter(mapped))
            continue;
        if (const auto it = used.byGlyph.find(glyphOf(used.font, mapped)); it != used.byGlyph.end())
            candidates.insert(it->second.begin(), it->second.end());
    }
    if (candidates.empty())
        return mapped;
    // If 文 alone was drawn and the map says ⽂, the candidates are just 文, and the loop below
    // returns it. Had both been drawn, ⽂ would fail the form test and 文 still win. The set is
    // ordered, so among several that qualify the loop takes the lowest code point.
    if (candidates.contains(mapped) && isOwnCompatibilityForm(mapped))
        return mapped;
    for (const char32_t c : candidates)
        if (isOwnCompatibilityForm(c))
            return c;
    return candidates.contains(mapped) ? mapped : *candidates.begin();
}

} // namespace glyphane::view
