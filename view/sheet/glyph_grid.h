#pragma once
// The sheet's glyph grid: every character of the font's groups (the Japanese
// sets whole, then the blocks it covers), a heading over each group with its
// counts, a cell for each character, its glyph at the screen's pixels made on
// a thread of the grid's own (grid_glyph_maker.h); a character the font lacks
// shows the missing-glyph mark in its place. Only the rows a scroll brings into
// view are painted, so a font of tens of thousands of characters scrolls as
// one of a hundred, and a step of a scroll copies glyphs the thread made
// ahead of it rather than render them. Hovering a cell or moving the
// selection tells the character's code point and name; Ctrl+C copies the
// selected characters.
#include "listing/glyph_groups.h"
#include "platform/font_file.h"
#include "platform/thread_wake.h"
#include "view/render/missing_mark.h"
#include "view/sheet/grid_glyph_maker.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace glyphane::view {

class FontFiles;

class GlyphGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    GlyphGrid(FontFiles& fonts, QWidget* parent = nullptr);
    ~GlyphGrid() override;

    void setInterfaceFamily(const QString& family);
    void setFontFile(const platform::FontFile& file);
    void setGroups(std::vector<GlyphGroup> groups);
    const std::vector<GlyphGroup>& groups() const { return groups_; }

    // Cells are numbered across the groups in order.
    std::size_t cellCount() const { return cellCount_; }
    // The cell's rectangle in the viewport, scrolled as it is now.
    QRect cellRect(std::size_t cell) const;
    std::optional<std::size_t> cellAt(const QPoint& viewportPoint) const;
    // The cell of a character, the first where it is.
    std::optional<std::size_t> cellOf(char32_t c) const;
    char32_t characterOf(std::size_t cell) const;
    bool presentAt(std::size_t cell) const;

    // The selected cells' characters, in order.
    QString selectedText() const;
    void selectAll();
    void copy() const;
    // Brings the cell into view.
    void scrollToCell(std::size_t cell);

    int cellSize() const;
    double glyphPixels() const;

    // The glyphs kept for drawing, in bytes, and how many unselected cells'
    // glyphs the window's thread has rendered itself since the grid was made.
    std::size_t storedBytes() const { return storeBytes_; }
    std::size_t glyphsMadeHere() const { return madeHere_; }
    // Whether the cell's glyph (or its missing-glyph verdict) is kept.
    bool storedAt(std::size_t cell) const;
    // Rows on screen painted with cells left empty for glyphs still to come.
    std::size_t unfinishedRows() const { return unfinished_.size(); }
    // The thread that renders rows ahead, for tests that hold it or wait for it.
    GridGlyphMaker& maker() { return *maker_; }
    // A smaller bound on the kept glyphs than MostStoredBytes, for tests of
    // a font of a few glyphs.
    void setStoreBound(std::size_t bytes) { storeBound_ = bytes; }

    // Rows ahead of the screen the thread makes after a scroll, in its direction.
    static constexpr int AheadRows = 5;
    // What the kept glyphs may hold: at pixel ratio 2 (a glyph of 24 points
    // takes about 14 KB) the rows ahead and one more, at ratio 1 most of a
    // screen. What is on screen is in the window already: a paint of the
    // whole screen (a resize, the tab shown again) may wait for the thread.
    static constexpr std::size_t MostStoredBytes = 3u << 20;

Q_SIGNALS:
    // What is under the pointer, or at the current cell when the pointer is
    // elsewhere: "U+4E00 一 CJK UNIFIED IDEOGRAPH-4E00".
    void characterShown(const QString& description);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Placed {
        std::size_t firstCell = 0; // of the group
        std::size_t firstRow = 0;  // counted across the groups
        int top = 0;               // of its heading, in the grid's coordinates
        int cellsTop = 0;
        int rows = 0;
    };
    void place();
    int columns() const;
    int headingHeight() const;
    QFont headingFont() const;
    std::pair<std::size_t, std::size_t> groupAndIndex(std::size_t cell) const;
    void setCurrent(std::size_t cell, bool extend);
    void updateCells(std::size_t from, std::size_t to);
    void tell(std::optional<std::size_t> cell);
    QString describe(std::size_t cell) const;
    std::uint32_t glyphIdOf(std::size_t cell);
    // Whether the cell was drawn whole; false when its glyph is still to come.
    bool drawCell(QPainter& painter, std::size_t group, std::size_t index, const QRect& rect, bool selected,
                  double ratio, bool mayWait);
    // The style unselected glyphs are drawn in now; the kept glyphs are
    // forgotten when it changes.
    GridGlyphMaker::Style style() const;
    void keepStyle();
    const std::optional<GlyphImage>* stored(char32_t c);
    void store(char32_t c, std::optional<GlyphImage> glyph);
    // The rows the thread is asked for: those on screen still to come, then
    // AheadRows in the direction of the last scroll.
    void askAhead();
    void takeMade();
    QRect rowRect(std::size_t row) const;
    // The first and last rows on screen.
    std::pair<std::size_t, std::size_t> rowsShown() const;
    std::pair<std::size_t, int> groupAndRow(std::size_t row) const;

    FontFiles& fonts_;
    platform::FontFile file_;
    QString interfaceFamily_;
    std::vector<GlyphGroup> groups_;
    std::vector<Placed> placed_;
    std::size_t cellCount_ = 0;
    int columns_ = 1;
    int totalHeight_ = 0;
    std::size_t anchor_ = 0;
    std::size_t current_ = 0;
    std::optional<std::size_t> hovered_;
    std::size_t rowCount_ = 0;
    // Unselected cells are drawn from glyphs kept here, most recently used
    // first in `storeUse_`, made by the thread. A paint into the window
    // renders none itself: it leaves the cells whose glyphs are not made yet
    // empty and remembers their rows, and the thread is asked for those first.
    // A paint elsewhere (a grab) renders what it needs and keeps it.
    struct Stored {
        std::optional<GlyphImage> glyph; // none: the mark is drawn
        std::list<char32_t>::iterator use;
        std::size_t bytes = 0;
    };
    std::unordered_map<char32_t, Stored> store_;
    std::list<char32_t> storeUse_;
    std::size_t storeBytes_ = 0;
    std::size_t storeBound_ = MostStoredBytes;
    std::size_t madeHere_ = 0;
    std::set<std::size_t> unfinished_;
    std::optional<GridGlyphMaker::Style> style_;
    bool aheadDown_ = true;
    // Asks the thread once the events of a scroll step are handled.
    QTimer ask_;
    // Each cell's glyph in the font, looked up when first drawn.
    std::vector<std::uint32_t> glyphIds_;
    static constexpr std::uint32_t UnknownGlyph = 0xFFFFFFFF;

    // Missing-glyph marks, drawn once each for the colour and ratio in use. A
    // font that lacks most of the JIS sets shows tens of thousands of marks,
    // each its own: what is kept is bounded by bytes, the rows a scroll
    // brings in and some (a mark at ratio 2 takes about 17 KB).
    std::unordered_map<char32_t, MissingMarkImage> marks_;
    QRgb marksColour_ = 0;
    double marksRatio_ = 0;
    std::size_t marksBytes_ = 0;
    static constexpr std::size_t MostMarkBytes = 1u << 20;

    // Declared last: the thread is stopped before the wake it calls goes.
    platform::ThreadWake made_;
    std::unique_ptr<GridGlyphMaker> maker_;
};

} // namespace glyphane::view
