#pragma once
// What the on-screen list needs of the window's rich-text view, and no more.
// The window's view realises it; tests use a plain in-memory one.
#include <string>
#include <vector>

namespace glyphane {

struct ListEntry;

class SampleView {
public:
    struct Line {
        std::string text;
        std::string face;
        int pointSize = 0;
        friend bool operator==(const Line&, const Line&) = default;
    };

    virtual ~SampleView() = default;

    virtual void clear() = 0;
    // The face name of the view's own font.
    virtual std::string baseFaceName() const = 0;
    // The attributes that the next appended line takes.
    virtual std::string insertionFaceName() const = 0;
    virtual void setInsertionFaceName(const std::string& face) = 0;
    virtual int insertionPointSize() const = 0;
    virtual void setInsertionPointSize(int points) = 0;
    virtual void appendLine(const std::string& text) = 0;
    // Appends each entry's lines as entry_lines.h draws them, as appendEntry
    // would one by one, and leaves the insertion face where the last one left
    // it. A view that holds many entries does it in one go.
    virtual void appendEntries(const std::vector<ListEntry>& entries, const std::string& sample,
                               const std::string& baseFace);
    // The lines with the face and size each was appended with.
    virtual std::vector<Line> lines() const = 0;
};

} // namespace glyphane
