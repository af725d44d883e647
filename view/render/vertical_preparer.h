#pragma once
// The vertical list's entries made ready ahead of it, on threads of their own
// (render/made_ahead.h), as the horizontal list's lines are: the sample set in
// columns (layout/vertical_text.h) in the entry's own face, the costly part,
// its glyphs rendered into its atlas, so that the view only draws it. The name
// and the note, set in the names' face, are laid out by the view, which keeps
// that face open: a thread keeps only the face it sets a sample in (a CJK face
// holds megabytes). An entry no thread has made when it must be drawn is made
// by the view at once, the same way (makeVerticalEntry), so that it looks the
// same either way.
#include "platform/font_file.h"
#include "view/fonts/face_features.h"
#include "view/fonts/font_features.h"
#include "view/layout/vertical_text.h"
#include "view/render/font_files.h"
#include "view/render/made_ahead.h"

#include <QRgb>

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace glyphane::view {

// An entry as the vertical list draws it; a part it has not is not drawn.
struct VerticalEntry {
    VerticalLayout name, note, sample;
    bool hasName = false, hasNote = false, hasSample = false;
    bool madeForVertical = true; // its font has vertical forms and metrics, or it has no font of its own
    // What its parts' atlases hold.
    std::size_t glyphBytes() const { return name.atlas.bytes() + note.atlas.bytes() + sample.atlas.bytes(); }
};

// What an entry is made from.
struct VerticalEntryRequest {
    std::size_t line = 0; // the entry's index in the list
    std::string name;
    std::string note; // the entry's own; the mark of a font not made for vertical text is added
    FontFile nameFont; // none (an empty path): the name is left to the view
    // The entry's own file; none: the sample is set in the names' font.
    std::optional<FontFile> sampleFont;
    std::string sample;
    double namePixels = 0;
    double samplePixels = 0;
    double columnHeight = 0;
    double devicePixelRatio = 1;
    QRgb text = 0, secondary = 0, background = 0;
    // On screen now: made however much the entries made ahead hold.
    bool shown = false;
};

// The entry's sample laid out and its glyphs rendered into its atlas, and
// whether its font is made for vertical text, as `declared` says.
void layOutSample(FontFiles& fonts, DeclaredLayouts& declared, VerticalEntry& entry,
                  const VerticalEntryRequest& request, const FontFeatures& features);
// The notes laid out, by their text, for one size, column height and colour:
// most entries share theirs ("縦書き字形なし"), and an upright note in a CJK
// face costs a glyph load for each of its characters. No more than MaxNotes,
// all forgotten when it is full.
class NoteLayouts {
public:
    static constexpr std::size_t MaxNotes = 32;
    const VerticalLayout* find(const std::string& text) const;
    void add(const std::string& text, const VerticalLayout& layout);
    void clear() { layouts_.clear(); }
    std::size_t size() const { return layouts_.size(); }

private:
    std::unordered_map<std::string, VerticalLayout> layouts_;
};

// Its name and note (after its sample: the note says whether its font is made
// for vertical text), their glyphs in their atlases; the note from `notes`
// when it was laid out before.
void layOutNames(FontFiles& fonts, VerticalEntry& entry, const VerticalEntryRequest& request,
                 NoteLayouts* notes = nullptr);
// The whole entry, as the view makes it at once.
VerticalEntry makeVerticalEntry(FontFiles& fonts, DeclaredLayouts& declared, const VerticalEntryRequest& request,
                                const FontFeatures& features, NoteLayouts* notes = nullptr);

struct VerticalEntryJob {
    using Request = VerticalEntryRequest;
    struct Prepared {
        Request request;
        VerticalEntry entry; // its sample: the view adds its name and note
    };
    // The thread's own faces and glyphs: the face of the sample it sets, and a
    // few glyphs, for those that recur within a sample: the rest are in the
    // samples' atlases.
    class Maker : public AheadFonts {
    public:
        explicit Maker(RenderConfig* config);
        std::optional<Prepared> make(Request request, const FontFeatures& features);

    private:
        DeclaredLayouts declared_;
    };
    static std::size_t bytesOf(const Prepared& prepared) { return prepared.entry.glyphBytes(); }
    // As the horizontal list's lines made ahead may hold.
    static constexpr std::size_t MaxMadeBytes = 2u << 20;
};

using VerticalPreparer = MadeAhead<VerticalEntryJob>;

} // namespace glyphane::view
