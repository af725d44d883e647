#pragma once
// The sheet's glyph grid: every character of the font's groups (the Japanese
// sets whole, then the blocks it covers), a heading over each group with its
// counts, a cell for each character, drawn from the glyph cache at the
// screen's pixels; a character the font lacks shows the missing-glyph mark in
// its place. Only the rows on screen are drawn, so a font of tens of thousands
// of characters scrolls as one of a hundred. Hovering a cell or moving the
// selection tells the character's code point and name; Ctrl+C copies the
// selected characters.
#include "listing/glyph_groups.h"
#include "platform/font_file.h"
#include "view/render/missing_mark.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <optional>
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

Q_SIGNALS:
    // What is under the pointer, or at the current cell when the pointer is
    // elsewhere: "U+4E00 一 CJK UNIFIED IDEOGRAPH-4E00".
    void characterShown(const QString& description);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Placed {
        std::size_t firstCell = 0; // of the group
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
    void tell(std::optional<std::size_t> cell);
    QString describe(std::size_t cell) const;
    std::uint32_t glyphIdOf(std::size_t cell);
    void drawCell(QPainter& painter, std::size_t group, std::size_t index, const QRect& rect, bool selected,
                  double ratio);
    void prepareAhead();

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
    // After a scroll, the glyphs of the rows it is heading for are drawn into
    // the cache while the window is idle, a slice at a time: the next steps
    // paint from the cache what a step would otherwise rasterise.
    QTimer ahead_;
    bool aheadDown_ = true;
    static constexpr int AheadRows = 6;
    static constexpr int AheadSliceMs = 4;
    // Each cell's glyph in the font, looked up when first drawn.
    std::vector<std::uint32_t> glyphIds_;
    static constexpr std::uint32_t UnknownGlyph = 0xFFFFFFFF;

    // Missing-glyph marks, drawn once each for the colour and ratio in use. A
    // font that lacks most of the JIS sets shows tens of thousands of marks,
    // each its own: what is kept is bounded by bytes, a few screens' worth.
    std::unordered_map<char32_t, MissingMarkImage> marks_;
    QRgb marksColour_ = 0;
    double marksRatio_ = 0;
    std::size_t marksBytes_ = 0;
    static constexpr std::size_t MostMarkBytes = 4u << 20;
};

} // namespace glyphane::view
