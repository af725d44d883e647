#include "view/render/vertical_preparer.h"

#include "view/render/atlas_glyphs.h"

#include <unordered_set>
#include <vector>

namespace glyphane::view {

namespace {

constexpr std::size_t PreparerOpenFaces = 2;
constexpr std::size_t PreparerGlyphBytes = 256 * 1024;

// The part's glyphs in its atlas, each once, in the order the part shows them.
void renderPart(FontFiles& fonts, VerticalLayout& part, const VerticalEntryRequest& request, QRgb colour)
{
    std::vector<std::uint32_t> ids;
    std::unordered_set<std::uint32_t> seen;
    for (const VerticalGlyph& glyph : part.text.glyphs)
        if (!glyph.missing && seen.insert(atlasKey(glyph)).second)
            ids.push_back(atlasKey(glyph));
    renderIntoAtlas(fonts, part.atlas, part.file, ids, part.pixelSize, request.devicePixelRatio, colour,
                    request.background, TurnedGlyph);
}

} // namespace

VerticalEntry makeVerticalEntry(FontFiles& fonts, DeclaredLayouts& declared, const VerticalEntryRequest& request,
                                const FontFeatures& features)
{
    VerticalEntry made;
    FontFaces& faces = fonts.faces();
    if (!request.nameFont.path.empty()) {
        made.name = layOutVertical(faces, request.nameFont, request.name, request.namePixels, request.columnHeight);
        made.hasName = made.name.text.loaded;
        const VerticalSupport support = request.sampleFont ? declared.vertical(*request.sampleFont) : VerticalSupport{};
        const std::string note
            = verticalNote(request.note, !request.sampleFont || (support.forms && support.metrics));
        if (!note.empty()) {
            made.note = layOutVertical(faces, request.nameFont, note, request.namePixels, request.columnHeight);
            made.hasNote = made.note.text.loaded;
        }
    }
    // An entry with no file of its own ("Default") is drawn in the names' font.
    if (request.sampleFont || !request.nameFont.path.empty()) {
        made.sample = layOutVertical(faces, request.sampleFont ? *request.sampleFont : request.nameFont, request.sample,
                                     request.samplePixels, request.columnHeight, features);
        made.hasSample = made.sample.text.loaded;
    }
    if (made.hasName)
        renderPart(fonts, made.name, request, request.text);
    if (made.hasNote)
        renderPart(fonts, made.note, request, request.secondary);
    if (made.hasSample)
        renderPart(fonts, made.sample, request, request.text);
    return made;
}

VerticalEntryJob::Maker::Maker(RenderConfig* config) : fonts_(config, PreparerOpenFaces, PreparerGlyphBytes) {}

std::optional<VerticalEntryJob::Prepared> VerticalEntryJob::Maker::make(Request request, const FontFeatures& features)
{
    VerticalEntry entry = makeVerticalEntry(fonts_, declared_, request, features);
    return Prepared{std::move(request), std::move(entry)};
}

} // namespace glyphane::view
