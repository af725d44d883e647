#pragma once
// The list in vertical writing: each entry a slot of columns set top to
// bottom, its name on the right, then its note and, for a font not made for
// vertical text, "縦書き字形なし" in the secondary colour, then its sample.
// Entries run from right to left, as vertical text does; the list is scrolled
// sideways and starts at its right edge. It shows the window's entries as they
// are (the names, the notes, the marks), and asks the window for the entry
// menu, the details, the font sheet and the mark, by the entry's name line, as
// the horizontal view does, and gives assistive technology the same text.
//
// A slot's width is first worked out from the lengths of its texts, not from
// their shaping, so that a list of thousands of entries is placed at once;
// only the entries on screen are shaped, and each is then given the width its
// columns take (the entries on its left move along, the ones on screen stay).
//
// The entries next to come into view are made ahead on two threads
// (render/vertical_preparer.h): their samples laid out and their glyphs
// rendered (the costly part, each in a face of its own), so that a frame only
// lays out names and draws. An entry on screen no thread has made is made at
// once, from the screen's far end back while the threads go on from its near end.
#include "listing/list_entry.h"
#include "platform/font_file.h"
#include "view/accessible/text_source.h"
#include "view/fonts/face_features.h"
#include "view/layout/vertical_text.h"
#include "view/render/vertical_preparer.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphane::platform {
class ThreadWake;
}

namespace glyphane::view {

class FontFiles;
class VerticalRenderer;

class VerticalListView : public QAbstractScrollArea, public AccessibleTextSource {
    Q_OBJECT
public:
    explicit VerticalListView(QWidget* parent = nullptr);
    ~VerticalListView() override;

    // Where each entry's face is drawn from; an entry whose face it does not
    // know is shown with its name alone.
    using FileOf = std::function<std::optional<FontFile>(const std::string& face)>;
    void setFileOf(FileOf fileOf);
    // The font names are set in.
    void setNameFont(const FontFile& file);
    // The entries and their sample. The current entry stays where it was when
    // it is still in the list.
    void setEntries(const ListEntries& entries, const std::string& sample);
    // The features every sample is set with, besides the vertical forms.
    void setSampleFeatures(const FontFeatures& features);
    // The tooltip of an entry's name, by its name line, as the window gives
    // it for the horizontal list's name lines; none where it gives none.
    using ToolTipOf = std::function<QString(std::size_t line)>;
    void setToolTipOf(ToolTipOf toolTipOf) { toolTipOf_ = std::move(toolTipOf); }

    std::size_t currentEntry() const { return current_; }
    void setCurrentEntry(std::size_t entry);

    // In viewport coordinates: the entry's slot, and the columns of its parts.
    QRect entryRect(std::size_t entry) const;
    QRect nameRect(std::size_t entry) const;
    QRect noteRect(std::size_t entry) const;
    QRect sampleRect(std::size_t entry) const;
    // The entry at a viewport point; none between or past the entries.
    std::optional<std::size_t> entryAt(const QPoint& viewportPoint) const;

    // The sample's pixel size for an entry, and how far down its slot it starts.
    double samplePixels(const ListEntry& entry) const;
    static constexpr int Margin = 8;

    // Text drawn for a font that is not made for vertical text.
    static const char* const NotVerticalText;

    // The entries kept made: no more than MaxKept, their atlases within
    // MaxKeptBytes, but for the entries on screen, which are always kept.
    static constexpr std::size_t MaxKept = 256;
    static constexpr std::size_t MaxKeptBytes = 6u << 20;
    // Entries are asked of the second thread up to two screens past the
    // screen, and no more than the kept entries' room holds besides the
    // screen's, so that none made ahead is let go unseen.
    std::size_t keptBytes() const;
    std::size_t keptCount() const { return drawn_.size(); }
    bool isKept(std::size_t entry) const { return drawn_.contains(entry); }
    // The faces the view keeps open: the names' face, and the face of the
    // last sample it made itself (a CJK face holds megabytes).
    static constexpr std::size_t MaxOpenFaces = 2;
    std::size_t openFaces() const;
    std::size_t notesKept() const { return notes_.size(); }
    struct AheadStats {
        std::size_t madeAhead = 0;     // made by the second thread, then kept
        std::size_t madeAtOnce = 0;    // made by the view itself
        std::size_t droppedUnseen = 0; // made by the thread, dropped before being on screen
    };
    AheadStats aheadStats() const { return stats_; }
    // Off, every entry is made at once as it comes on screen (as the thread
    // makes it: the list looks the same); on by default.
    void setPreparingAhead(bool on);
    VerticalPreparer* preparer() { return preparer_.get(); }

    // What assistive technology reads (vertical_list_view_accessible.cpp):
    // the horizontal list's lines, the caret at the current entry's name.
    std::uint64_t textGeneration() const override { return generation_; }
    std::size_t lineCount() const override;
    std::string_view lineText(std::size_t line) const override;
    TextPosition selectionAnchor() const override;
    TextPosition caretPosition() const override;
    void setSelection(TextPosition anchor, TextPosition caret) override;
    QRect characterRect(TextPosition position) const override;
    std::optional<TextPosition> positionAt(QPoint point) const override;
    void ensureVisible(TextPosition position) override;

Q_SIGNALS:
    // By the entry's name line, as FontListView asks.
    void entryMenuRequested(std::size_t line, const QPoint& globalPos);
    void entryDetailsRequested(std::size_t line, const QPoint& globalPos);
    void entryOpenRequested(std::size_t line);
    void entryMarkRequested(std::size_t line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Slot {
        int name = 0, note = 0, sample = 0; // column widths, from the right
        int width() const { return name + note + sample + 2 * Margin; }
    };
    using Drawn = VerticalEntry;
    double namePixels() const;
    int columnHeight() const;
    Slot slotOf(const ListEntry& entry) const;
    void placeEntries();
    void restack();
    void fitSlot(std::size_t entry, const Drawn& shown);
    void syncScrollBar();
    // The slot's right edge from the list's right edge.
    std::int64_t slotStart(std::size_t entry) const { return starts_[entry]; }
    int rightEdgeOf(std::size_t entry) const;
    void ensureEntryVisible(std::size_t entry);
    void moveCurrent(std::ptrdiff_t by);
    void page(bool forward);
    const Drawn& drawn(std::size_t entry);
    // The entry made by the thread, kept and fitted; false when it was made
    // for another size, ratio or colours than the view's now.
    bool adopt(VerticalPreparer::Prepared&& prepared);
    void keep(std::size_t entry, Drawn&& made);
    // The entries shown on screen now, [first, end).
    std::pair<std::size_t, std::size_t> shownRange() const;
    void trimKept();
    void makeEntriesOnScreen();
    void askAhead(const std::vector<std::size_t>& shownMissing);
    void adoptMadeAhead();
    void forgetDrawn();
    struct Colours {
        QColor text, base, secondary;
    };
    Colours colours() const;
    VerticalEntryRequest requestOf(std::size_t entry, const Colours& inks, bool shown) const;
    std::size_t firstShown() const;

    FileOf fileOf_;
    ToolTipOf toolTipOf_;
    FontFile nameFont_;
    ListEntries entries_;
    std::string sample_;
    FontFeatures features_;
    std::vector<Slot> slots_;
    std::vector<std::int64_t> starts_; // each slot's right edge from the list's, and the list's width last
    std::size_t current_ = 0;
    std::unique_ptr<FontFiles> fonts_;
    std::unique_ptr<VerticalRenderer> renderer_;
    DeclaredLayouts declared_;
    std::unordered_map<std::size_t, Drawn> drawn_; // the entries made, by index
    NoteLayouts notes_; // at the names' size, the column height and the colours now
    int wheelAngle_ = 0;
    // Made before the thread and destroyed after it: the thread wakes it.
    platform::ThreadWake* madeAhead_ = nullptr;
    std::unique_ptr<VerticalPreparer> preparer_;
    std::vector<std::size_t> asked_; // of the thread, ahead of the screen
    std::size_t largestEntryBytes_ = 0; // of the entries made since the list was placed
    bool scrolledBack_ = false;      // the last scroll's direction: entries are made ahead that way
    bool fitting_ = false;           // the scroll bar moved to keep the screen still
    AheadStats stats_;
    std::uint64_t generation_ = 0; // of the text assistive technology reads
};

} // namespace glyphane::view
