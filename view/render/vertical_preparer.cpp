/*
 * Turns a request for one entry of the vertical list into laid-out parts with their glyphs
 * rendered into atlases. layOutSample comes first because it also settles madeForVertical, from
 * which layOutNames words the note. makeVerticalEntry runs both steps with the caller's fonts,
 * while the Maker runs just the sample step with its own and returns the request beside the
 * result, so that the names can follow later.
 */
#include "view/render/vertical_preparer.h"

#include "view/render/atlas_glyphs.h"

#include <unordered_set>
#include <vector>

namespace glyphane::view {

namespace {

constexpr std::size_t PreparerOpenFaces = 1;
constexpr std::size_t PreparerGlyphBytes = 256 * 1024;

// The part's glyphs in its atlas, each once, in the order the part shows them.
void renderPart(FontFiles& fonts, VerticalLayout& part, const VerticalEntryRequest& request, QRgb colour)
{
    std::vector<std::uint32_t> ids;
    // The set drops repeats and the vector keeps the order: glyphs A, B, A give A, B. Missing
    // glyphs are left out, since the renderer draws a mark for them.
    std::unordered_set<std::uint32_t> seen;
    for (const VerticalGlyph& glyph : part.text.glyphs)
        if (!glyph.missing && seen.insert(atlasKey(glyph)).second)
            ids.push_back(atlasKey(glyph));
    renderIntoAtlas(fonts, part.atlas, part.file, ids, part.pixelSize, request.devicePixelRatio, colour,
                    request.background, TurnedGlyph);
}

} // namespace

void layOutSample(FontFiles& fonts, DeclaredLayouts& declared, VerticalEntry& entry,
                  const VerticalEntryRequest& request, const FontFeatures& features)
{
    if (request.sampleFont) {
        const VerticalSupport support = declared.vertical(*request.sampleFont);
        // Forms without metrics, or metrics without forms, do not count. With no sample font the
        // flag keeps its default, true.
        entry.madeForVertical = support.forms && support.metrics;
    }
    // An entry with no file of its own ("Default") is drawn in the names' font.
    if (!request.sampleFont && request.nameFont.path.empty())
        return;
    entry.sample = layOutVertical(fonts.faces(), request.sampleFont ? *request.sampleFont : request.nameFont,
                                  request.sample, request.samplePixels, request.columnHeight, features);
    entry.hasSample = entry.sample.text.loaded;
    if (entry.hasSample)
        renderPart(fonts, entry.sample, request, request.text);
}

const VerticalLayout* NoteLayouts::find(const std::string& text) const
{
    // The pointer leads into the map and ends with the next clear, which add may cause, so
    // layOutNames copies the layout at once.
    const auto it = layouts_.find(text);
    return it == layouts_.end() ? nullptr : &it->second;
}

void NoteLayouts::add(const std::string& text, const VerticalLayout& layout)
{
    // With 32 notes kept, the next one empties the map and is then stored alone. The text is the
    // whole key: the owner must clear the notes when font, size, column height or colours change.
    if (layouts_.size() >= MaxNotes)
        layouts_.clear();
    layouts_.insert_or_assign(text, layout);
}

void layOutNames(FontFiles& fonts, VerticalEntry& entry, const VerticalEntryRequest& request, NoteLayouts* notes)
{
    if (request.nameFont.path.empty())
        return;
    FontFaces& faces = fonts.faces();
    entry.name = layOutVertical(faces, request.nameFont, request.name, request.namePixels, request.columnHeight);
    entry.hasName = entry.name.text.loaded;
    const std::string note = verticalNote(request.note, entry.madeForVertical);
    const VerticalLayout* known = notes && !note.empty() ? notes->find(note) : nullptr;
    if (known) {
        entry.note = *known; // its atlas shared, not copied
        // No check of the layout is needed, as only loaded notes are added.
        entry.hasNote = true;
    } else if (!note.empty()) {
        entry.note = layOutVertical(faces, request.nameFont, note, request.namePixels, request.columnHeight);
        entry.hasNote = entry.note.text.loaded;
        if (entry.hasNote)
            renderPart(fonts, entry.note, request, request.secondary);
        // Added after rendering, so that the kept copy already has its glyphs in the atlas.
        if (entry.hasNote && notes)
            notes->add(note, entry.note);
    }
    if (entry.hasName)
        renderPart(fonts, entry.name, request, request.text);
}

VerticalEntry makeVerticalEntry(FontFiles& fonts, DeclaredLayouts& declared, const VerticalEntryRequest& request,
                                const FontFeatures& features, NoteLayouts* notes)
{
    VerticalEntry made;
    layOutSample(fonts, declared, made, request, features);
    layOutNames(fonts, made, request, notes);
    return made;
}

VerticalEntryJob::Maker::Maker(RenderConfig* config) : AheadFonts(config, PreparerOpenFaces, PreparerGlyphBytes) {}

std::optional<VerticalEntryJob::Prepared> VerticalEntryJob::Maker::make(Request request, const FontFeatures& features)
{
    VerticalEntry entry;
    layOutSample(fonts_, declared_, entry, request, features);
    return Prepared{std::move(request), std::move(entry)};
}

} // namespace glyphane::view
