// The sample box draws what the interface font lacks with a font that has it,
// as the rest of the desktop does, though Qt is given the interface font alone
// at start-up, and it draws the characters so when they are first typed. The fonts: IPA Gothic (the interface takes IPAPGothic) and two
// fixtures, one with Thai and one with emoji, in a folder Qt is not given.
#include "window_fixture.h"

#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <string>

namespace {

struct Drawn {
    QString family; // of the font Qt draws the character with
    bool hasGlyph = false;
};

// How Qt draws `c` in `font`: the font its layout takes, and whether that font
// has a glyph for it (not its missing glyph).
Drawn drawnWith(const QString& c, const QFont& font)
{
    QTextLayout layout(c, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Drawn drawn;
    const auto runs = layout.glyphRuns();
    if (runs.size() != 1)
        return drawn;
    drawn.family = runs[0].rawFont().familyName();
    const auto glyphs = runs[0].glyphIndexes();
    drawn.hasGlyph = !glyphs.isEmpty() && std::all_of(glyphs.begin(), glyphs.end(), [](quint32 g) { return g != 0; });
    return drawn;
}

class SampleBoxFallback : public MainWindowTest {};

TEST_F(SampleBoxFallback, TypedCharactersComeFromAFontThatHasThem)
{
    struct Case {
        const char* name;
        QString typed;
        bool byInputMethod; // as an input method commits it, rather than key by key
        QString family;     // empty: the interface font's
    };
    const QString interface = box->font().families().value(0);
    ASSERT_EQ(interface, QStringLiteral("IPAPGothic"));
    const Case cases[] = {
        {"Thai, typed", QString::fromUtf8("สวัสดี"), false, QStringLiteral("Fixture Thai")},
        {"emoji, committed", QString::fromUtf8("😀🙏"), true, QStringLiteral("Fixture Emoji")},
        {"kana and kanji, the interface font's own", QString::fromUtf8("かな漢字"), false, interface},
        {"Latin", QStringLiteral("Abc"), false, interface},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->clear();
        box->setFocus();
        if (c.byInputMethod) {
            QInputMethodEvent commit;
            commit.setCommitString(c.typed);
            QApplication::sendEvent(box, &commit);
        } else {
            // Key by key, as a keyboard of that script types: each key's text.
            for (const QChar key : c.typed)
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(key), Qt::NoModifier);
        }
        ASSERT_EQ(box->text(), c.typed);
        // The box's own drawing is made with those fonts already: laid out
        // again, as for a change of font, it draws the same.
        box->clearFocus();
        const QImage drawn = box->grab().toImage();
        QEvent fontChange(QEvent::FontChange);
        QApplication::sendEvent(box, &fontChange);
        EXPECT_EQ(drawn, box->grab().toImage());
        for (const uint code : c.typed.toUcs4()) {
            const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            const Drawn drawn = drawnWith(character, box->font());
            EXPECT_EQ(drawn.family, c.family) << character.toStdString();
            EXPECT_TRUE(drawn.hasGlyph) << character.toStdString();
        }
    }
}

} // namespace
