#pragma once
// The window's sample view: keeps the appended lines (text, face, point size) and
// lays out and paints only the lines on screen, so a list of ten thousand fonts
// is ready at once and scrolls without stutter. Sample lines whose face is an
// installed family are drawn with that font file alone (missing characters show
// as the font's own missing-glyph mark); other lines, the names among them, use
// the view's own font with Qt's usual fallback. Read-only, word-wrapped at the
// view's width, scrolled a line at a time; text can be selected with the mouse
// or Shift and the movement keys, and copied as plain text.
#include "font_files.h"
#include "platform/interface_font.h"
#include "listing/sample_view.h"

#include <QAbstractScrollArea>
#include <QFont>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QTextLayout;

namespace glyphane::view {

using platform::InterfaceFont;

class FontListView : public QAbstractScrollArea, public SampleView {
    Q_OBJECT
public:
    explicit FontListView(QWidget* parent = nullptr);
    ~FontListView() override;

    // Where each family's font file is; faces not named here use the view's font.
    void setFontFiles(std::unordered_map<std::string, FontFile> files);
    // The installed font that lines in the view's own face are drawn with (the
    // face name may be one the system does not have), falling back per
    // character on fonts that fontconfig finds for what it lacks.
    void setInterfaceFont(const InterfaceFont& font);

    void clear() override;
    std::string baseFaceName() const override;
    std::string insertionFaceName() const override;
    void setInsertionFaceName(const std::string& face) override;
    int insertionPointSize() const override;
    void setInsertionPointSize(int points) override;
    void appendLine(const std::string& text) override;
    std::vector<Line> lines() const override;

    bool isReadOnly() const { return true; }
    int firstVisibleLine() const;
    QString toPlainText() const;
    QString selectedText() const;
    void selectAll();
    void copy() const;

    const FontFiles& fontFiles() const { return *fonts_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    struct StoredLine {
        std::string text;
        std::uint32_t face;
        std::int16_t points;
    };
    struct Position {
        std::size_t line = 0;
        std::size_t byte = 0;
        auto operator<=>(const Position&) const = default;
    };
    struct Layout;

    std::uint32_t faceId(const std::string& face);
    const Layout& layoutOf(std::size_t line);
    std::unique_ptr<Layout> makeLayout(std::size_t line, int width);
    QFont qtFont(int points) const;
    const std::vector<FontFile>& fallbackChainFor(const std::string& text);
    double pixelsFor(int points) const;
    void invalidateLayouts();
    void updateScrollRange();
    void scrollToLine(std::size_t line);
    void ensureVisible(std::size_t line);
    Position hitTest(const QPoint& point);
    void moveCursor(Position to, bool extend);
    std::pair<Position, Position> selection() const;

    std::unique_ptr<FontFiles> fonts_;
    std::unordered_map<std::string, FontFile> fontFiles_;
    std::vector<std::string> faceNames_;
    std::unordered_map<std::string, std::uint32_t> faceIds_;
    std::vector<StoredLine> lines_;

    QString interfaceFamily_;
    std::vector<FontFile> fallbackChain_;
    std::unordered_map<char32_t, bool> fallbackBlocks_; // blocks already looked up
    std::string insertionFace_;
    int insertionPoints_ = 0;

    std::unordered_map<std::size_t, std::unique_ptr<Layout>> layouts_;
    int layoutWidth_ = -1;
    bool rangeDirty_ = true;
    int visibleLines_ = 1;

    Position anchor_;
    Position cursor_;
};

} // namespace glyphane::view
