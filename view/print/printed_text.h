#pragma once
// The text a printed list draws as text (names, notes, the page texts), font by
// font, and what each font's glyphs stand for in it. A PDF maps each glyph of a
// font it embeds back to text through one map per font, and Qt fills that map
// with the lowest code point the font gives the glyph for: where a font draws
// two characters with one glyph (a Kangxi radical and its ideograph, 文 and
// ⽂; a tab and a space), the text searched for is not the text found. Knowing
// what was drawn, the map can be made to give back the characters drawn.
#include <QFont>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

namespace glyphane::view {

class PrintedText {
public:
    // `text` was drawn in `font` (with Qt's fallback, if the font allows it).
    void add(const QFont& font, const QString& text);
    void clear();

    // The character the glyph that `mapped` is drawn with was drawn for: among
    // the characters drawn with the same glyph of a font that has `mapped`, the
    // one that is its own compatibility form (文 before ⽂), `mapped` itself
    // when it qualifies. `mapped` when no drawn character shares its glyph.
    char32_t drawnFor(char32_t mapped);

private:
    void resolve();

    struct Drawn {
        QFont font;
        std::set<char32_t> characters;
    };
    std::unordered_map<QString, Drawn> drawn_; // by the font's key, at one size
    // The fonts the texts were drawn in, with Qt's fallback resolved, and the
    // characters each drew by glyph.
    struct Used {
        QRawFont font;
        std::unordered_map<std::uint32_t, std::vector<char32_t>> byGlyph;
    };
    std::vector<Used> used_;
    bool resolved_ = false;
};

} // namespace glyphane::view
