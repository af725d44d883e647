/*
 * Shapes text and keeps rendered glyphs in step with their font files: all shaping goes through
 * shapeText over faces_, and glyphs_ is touched only when a face changes.
 */
#include "view/render/font_files.h"

#include "view/layout/shaping.h"

namespace glyphane::view {

FontFiles::FontFiles(RenderConfig* config, std::size_t openFaces, std::size_t glyphBytes)
    : faces_(config, openFaces), glyphs_(glyphBytes)
{
}

// Pointers that glyph() returned for a changed face dangle after this call.
void FontFiles::reopenChanged()
{
    // A glyph's cache key holds a face number, not the file's state, so without the drop a look-up
    // would still find the old image.
    for (const std::string& key : faces_.reopenChanged())
        glyphs_.dropFace(key);
}

ShapedText FontFiles::shape(const FontFile& font, const std::string& text, double pixelSize)
{
    // The chain of one font is what rules out fallback.
    return shapeText(faces_, {font}, text, pixelSize, textRuns(text));
}

ShapedText FontFiles::shape(const FontFile& font, const std::string& text, double pixelSize,
                            const std::vector<TextRun>& runs, const FontFeatures& features)
{
    return shapeText(faces_, {font}, text, pixelSize, runs, features);
}

ShapedText FontFiles::shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize)
{
    return shapeText(faces_, chain, text, pixelSize, textRuns(text));
}

ShapedText FontFiles::shapeWithFallback(const std::vector<FontFile>& chain, const std::string& text, double pixelSize,
                                        const std::vector<TextRun>& runs, const FontFeatures& features)
{
    // The caller's runs are passed on as they are; textRuns is not called here.
    return shapeText(faces_, chain, text, pixelSize, runs, features);
}

} // namespace glyphane::view
