#pragma once
// The window's sample view: keeps the appended lines (text, face, point size) and
// lays out and paints only the lines on screen, so a list of ten thousand fonts
// is ready at once and scrolls without stutter. Sample lines whose face is an
// installed family are drawn with that font file alone (missing characters show
// as one mark that shows the code point); other lines, the names among them, use
// the interface font with a bounded chain of fallback fonts. Colours come from the
// palette and glyphs are rasterised at the screen's device pixel ratio with each
// font's fontconfig settings. Read-only, word-wrapped at the view's width,
// scrolled by pixels (heights of lines not yet laid out are estimated and
// corrected as they are laid out); text can be selected with the mouse or Shift
// and the movement keys, and copied as plain text. Assistive technology reads
// the lines, the selection and the caret through AccessibleTextSource.
//
// The widget keeps only its own life: the lines, the scroll model, events, keys,
// the selection, the shortlist's marks and the requests to the second thread
// (LinePreparer). A paint fills a table of the lines on screen (where each
// starts, how tall it is), kept until the view scrolls, resizes or a height
// changes, and draws it in one loop; hit tests and positions look lines up in
// the same table. Heights of lines not made yet come from LineHeightGuess. It asks
// the layout room for a line's layout (layOutLine, kept in a LineLayoutCache:
// runs, shaping, wrapping, hit testing) and the renderer to paint it
// (LineRenderer, given the palette's colours and the device pixel ratio); the
// fonts room opens the font files and finds the fallback chain.
#include "view/fonts/fallback_fonts.h"
#include "view/layout/line_height_guess.h"
#include "view/layout/line_layout.h"
#include "view/layout/line_layout_cache.h"
#include "view/render/font_files.h"
#include "view/render/line_preparer.h"
#include "view/render/line_renderer.h"
#include "platform/font_headers.h"
#include "platform/interface_font.h"
#include "platform/thread_wake.h"
#include "listing/list_entry.h"
#include "listing/sample_view.h"
#include "view/accessible/text_source.h"
#include "view/widget/background_reach.h"
#include "view/widget/family_files.h"
#include "view/widget/frame_time.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QRect>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainter;

namespace glyphane::view {

using platform::InterfaceFont;

class FontListView : public QAbstractScrollArea, public SampleView, public AccessibleTextSource {
    Q_OBJECT
public:
    explicit FontListView(QWidget* parent = nullptr);
    ~FontListView() override;

    // Where each family's font file is; faces not named here use the view's font.
    void setFontFiles(std::unordered_map<std::string, FontFile> files);
    // The same, sharing the window's map rather than copying it.
    void setFontFiles(FamilyFiles files);
    const FamilyFiles& familyFiles() const { return fontFiles_; }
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
    void appendEntries(const std::vector<ListEntry>& entries, const std::string& sample,
                       const std::string& baseFace) override;
    std::vector<Line> lines() const override;

    bool isReadOnly() const { return true; }

    // A note drawn after a line, in the palette's secondary text colour: it is
    // not text of the line, so it is neither copied nor selected. A new list
    // starts without notes.
    void setLineAnnotation(std::size_t line, const std::string& note);
    std::string lineAnnotation(std::size_t line) const;

    // The line at the top of the view, and how far it is scrolled past, in pixels.
    int firstVisibleLine() const;
    // Puts the line at the top of the view, as far as the list below it allows.
    void scrollToLine(std::size_t line);
    std::int64_t firstLineOffset() const { return topOffset_; }
    // Pixels from the top of the whole list to the top of the view.
    std::int64_t scrollPixels() const { return aboveTop_ + topOffset_; }
    // The height of the whole list as it stands (lines not yet laid out estimated).
    std::int64_t contentHeight() const { return totalHeight_; }
    // How far the arrow keys move: one line of text at the view's size.
    int lineStep() const;
    // Scrolls by `pixels` (down when positive), stopping at either end.
    void scrollByPixels(std::int64_t pixels);

    // For tooltips, context menus and accessibility: the line at a point of the
    // viewport (or -1 below the last line), the line count, a line's text, and
    // where a (line, byte) position is drawn, in viewport coordinates.
    std::int64_t lineAt(const QPoint& viewportPoint);
    std::size_t lineCount() const override { return lines_.size(); }
    std::string_view lineText(std::size_t line) const override { return lines_[line].text(); }
    std::string_view lineSuffix(std::size_t line) const override;
    static constexpr std::string_view MarkedSuffix = "（印付き）";
    using TextPosition = view::TextPosition;
    TextPosition cursorPosition() const { return cursor_; }
    std::pair<TextPosition, TextPosition> selectionRange() const { return selection(); }
    QRect positionRect(TextPosition position);
    QString toPlainText() const;
    QString selectedText() const;
    void selectAll();
    void copy() const;

    // The current entry: the family (name line, sample line, empty line) that
    // holds the caret. Ctrl+Up and Ctrl+Down move it; while the view has the
    // focus it carries a focus mark. Its first line:
    std::size_t currentEntryLine() const;
    void setCurrentEntryLine(std::size_t line);
    // Where the entry menu or the details of an entry are shown when asked for
    // from the keyboard: below the entry's name line, in global coordinates.
    QPoint entryAnchor(std::size_t line);

    // The shortlist's marks, by entry (as listing/entry_lines.h counts them): a
    // marked entry shows a star after its name and note, in the current entry
    // frame's colour. A new list starts with none. Once any entry has been
    // marked, the current entry shows where its mark would be, as an outline,
    // while the view has the focus; until then nothing shows. A screen reader
    // reads a marked entry's name line with MarkedSuffix after the name.
    void setEntryMarked(std::size_t entry, bool marked);
    // Every entry's mark at once, by entry, as a new list starts with them.
    void setEntryMarks(std::vector<bool> marks);
    bool entryMarked(std::size_t entry) const;
    std::size_t markedCount() const { return markCount_; }
    // Where a marked entry's mark is drawn, in viewport coordinates; null when
    // the entry has none or is off the screen.
    QRect markRect(std::size_t entry);

    // Shown where the list would be when it has no line at all (a filter that
    // leaves no font), in the secondary text colour; no line of the list, so
    // never copied or selected. Empty shows nothing.
    void setEmptyNote(const QString& note);
    QString emptyNote() const { return emptyNote_; }
    // The colour of notes: the palette's secondary text, made darker or lighter
    // where it would read at less than 4.5:1 on the base colour.
    QColor noteColour() const;
    // The colour of the current entry's frame: the palette's highlight, moved
    // towards the text colour as far as it takes to stand at 3:1 against the
    // base colour, so the frame can be seen in light and dark palettes alike.
    QColor entryFrameColour() const;

    // The room round the text: between the view's border and the viewport on
    // every side (the viewport's edge is where the current entry's frame
    // runs), and between the viewport's sides and the text.
    static constexpr int ViewportMargin = 3;
    static constexpr int TextInset = 3;
    // Where lines are laid out and drawn, in viewport coordinates: the
    // viewport less the inset either side.
    QRect textArea() const;

    const FontFiles& fontFiles() const { return *fonts_; }

    // The OpenType features every sample line is shaped with (name lines keep
    // the interface font's defaults); none at first. Other features lay the
    // samples out anew.
    void setSampleFeatures(FontFeatures features);
    const FontFeatures& sampleFeatures() const { return layouts_.features(); }

    // Whether sample lines just past the screen are made ready on a second
    // thread (on by default). Off, the view makes every line itself; what it
    // shows is the same either way.
    void setPreparingAhead(bool on);
    bool preparingAhead() const { return preparer_ != nullptr; }

    // How long one frame of scrolling may take, from an input event to the end
    // of its paint (and each paint that finishes what it left): the view makes
    // lines itself for as long as the frame then still has time to draw the
    // screen (see FrameTime). Past it, a sample line the second thread has not
    // made yet is shown unfinished: the space it is given, empty, while the
    // thread makes it, and the view repaints when it is made. Zero (the
    // default) makes every line before it is shown.
    void setFrameBudget(std::chrono::microseconds budget) { frameTime_.setBudget(budget); }

    // What the view has done so far, for the benchmarks and the tests.
    struct Statistics {
        std::size_t linesPreparedAhead = 0;       // made by the second thread, then shown
        std::size_t linesShownUnfinished = 0;     // sample lines shown before they were made
        double worstFinishMs = 0;                 // the longest one stayed so on screen
        std::size_t linesResizedWhenFinished = 0; // made in another height than the space they were shown in
        bool unfinishedOnScreen = false;          // a line on screen is still unfinished
        double paintMs = 0;                       // the time spent in the view's paints, all of them
    };
    Statistics statistics() const
    {
        return {linesPreparedAhead_, linesShownUnfinished_, worstFinishMs_, linesResizedWhenFinished_,
                !unfinished_.empty(), paintMs_};
    }

    // AccessibleTextSource: positions in the widget's own coordinates.
    // The lines' generation and the marks' changes both only grow, so their
    // sum changes whenever either does.
    std::uint64_t textGeneration() const override { return generation_ + markChanges_; }
    TextPosition selectionAnchor() const override { return anchor_; }
    TextPosition caretPosition() const override { return cursor_; }
    void setSelection(TextPosition anchor, TextPosition caret) override;
    QRect characterRect(TextPosition position) const override;
    std::optional<TextPosition> positionAt(QPoint point) const override;
    void ensureVisible(TextPosition position) override;

Q_SIGNALS:
    // The menu of the entry holding `line` was asked for: by a right click over
    // it, the Menu key or Shift+F10 (on the current entry).
    void entryMenuRequested(std::size_t line, const QPoint& globalPos);
    // The details of the entry holding `line` were asked for (Shift+F1, on the
    // current entry).
    void entryDetailsRequested(std::size_t line, const QPoint& globalPos);
    // The entry holding `line` was asked to be shown up close: Enter on the
    // current entry, or a double click on an entry.
    void entryOpenRequested(std::size_t line);
    // The mark of the entry holding `line` was asked to change: by Space on the
    // current entry, or a click on the mark itself.
    void entryMarkRequested(std::size_t line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class FontListViewTestPeer;

    struct StoredLine {
        // Shared between lines of the same text: a list repeats its sample (and
        // its empty line) once for every family.
        std::shared_ptr<const std::string> shared;
        std::uint32_t face;
        std::int16_t points;
        bool laidOut = false;  // whether `height` is measured or estimated
        std::int64_t height = 0;

        const std::string& text() const { return *shared; }
    };
    using Position = TextPosition;

    // The lines on screen, from the top line down, with where each is, in
    // viewport coordinates: made for the scroll position, size and heights as
    // they are, and kept until one of them changes, so that a paint is a loop
    // over them and nothing looks for what is on screen line by line.
    struct ScreenLine {
        std::size_t line;
        std::int64_t top;
        std::int64_t height;
    };
    struct ScreenKey {
        std::size_t topLine;
        std::int64_t topOffset;
        int height;
        int width;
        std::uint64_t heights;
        std::uint64_t generation;
        friend bool operator==(const ScreenKey&, const ScreenKey&) = default;
    };
    ScreenKey screenKey() const;
    // In a paint, lines are made as the frame allows (some shown unfinished);
    // elsewhere every line on screen is made.
    const std::vector<ScreenLine>& screenLines(bool inPaint = false);
    const ScreenLine* onScreen(std::size_t line);
    static const ScreenLine* inTable(const std::vector<ScreenLine>& shown, std::size_t line);
    // The first line below the table of lines on screen, and where its top is.
    std::pair<std::size_t, std::int64_t> belowScreen();

    std::uint32_t faceId(const std::string& face);
    const LineLayout& layoutOf(std::size_t line);
    // The line's layout, made now unless the frame's time for making lines is
    // spent and the second thread can make it instead: then null, unless the
    // thread has made it.
    const LineLayout* layoutInFrame(std::size_t line);
    // The line's height as the layout gives it, or the space it holds until it is made.
    std::int64_t heightOf(std::size_t line);
    void startInputFrame();
    bool frameTimeSpent() const;
    bool inFrame() const { return frameTime_.inFrame(); }
    // A line made in a frame has its glyphs rendered with it, so that the
    // frame's time for making lines counts them, not the drawing after it.
    const LineLayout& makeInFrame(std::size_t line);
    bool mayShowUnfinished(std::size_t line) const;
    void finishedLines(std::size_t firstShown, std::size_t endShown);
    void widthChanged();
    const LineLayout& addLayout(std::size_t line, std::unique_ptr<LineLayout> layout);
    std::unique_ptr<LineLayout> makeLayout(std::size_t line, int width,
                                           std::optional<LinePreparer::Prepared> prepared = std::nullopt);
    QFont qtFont(int points) const;
    double pixelsFor(int points) const;
    void setLineHeight(std::size_t line, std::int64_t height, bool measured = true);
    // A line about to be shown before it is made gets the height its face's
    // headers give it, the height it will have (one row, glyphs within them);
    // false where that height cannot be known (the line may wrap, or the face
    // has no such headers), and the line is to be made now.
    bool reserveHeight(std::size_t line);
    void invalidateLayouts();
    void resetHeights();
    void syncScrollBar();
    void scrollToPixel(std::int64_t pixel);
    void keepBottomFilled();
    void ensureLineVisible(std::size_t line);
    void ensureEntryVisible(std::size_t firstLine);
    void scrollByPage(bool down);
    // The current entry's frame, placed from the paint's table of lines on screen.
    void drawFocusMark(QPainter& painter, const std::vector<ScreenLine>& shown);
    QRectF markBox(std::size_t line, const LineLayout& layout, std::int64_t top) const;
    // Paints the entry's mark on its name line; gives the ink's right edge.
    double paintMark(QPainter& painter, std::size_t line, const LineLayout& layout, std::int64_t top, bool filled);
    // Whether the name line shows a mark or the outline of one.
    bool markShownOn(std::size_t nameLine) const;
    // The marked name line whose mark is at a point of the viewport, if any.
    std::optional<std::size_t> markAt(const QPoint& point);
    // The top of a line on the screen, in viewport coordinates; none off it.
    std::optional<std::int64_t> lineTopOnScreen(std::size_t line);
    void prepareAhead(const std::vector<std::size_t>& unfinished, std::size_t firstLine, std::size_t lastLine);
    void shareLinesOnScreen(bool anyFace);
    LineColours lineColours() const;
    LineSelection selectionOn(std::size_t line) const;
    Position hitTest(const QPoint& point);
    // Where a position is drawn, in viewport coordinates: a caret's width, or the
    // width of the character there.
    QRect rectOf(TextPosition position, bool wholeCharacter);
    // Moves the caret (and the selection's other end unless `extend`); the
    // line it lands on is scrolled into view unless `reveal` is false.
    void moveCursor(Position to, bool extend, bool reveal = true);
    int textWidth() const { return textArea().width(); }
    // Whether a point of the view itself (not of the viewport) lies in the
    // margin round the viewport, and a press there is on the text.
    bool inMargin(const QPoint& point) const;
    void cursorMoved(Position oldAnchor, Position oldCursor);
    void announceAppendedLines();
    // Tells a screen reader that the entry's mark was set or lifted.
    void announceMark(std::size_t entry, bool marked);
    std::pair<Position, Position> selection() const;

    std::unique_ptr<FontFiles> fonts_;
    LineRenderer renderer_;
    BackgroundReach backgroundReach_;
    // Wakes the view when the thread has made a line; a child of the view, so
    // it outlives the preparer's thread.
    platform::ThreadWake* madeAhead_ = nullptr;
    std::unique_ptr<LinePreparer> preparer_;
    std::size_t linesPreparedAhead_ = 0;
    using Clock = std::chrono::steady_clock;
    FrameTime frameTime_;
    double paintMs_ = 0;
    // Lines shown unfinished and on screen, with when they were first shown.
    std::unordered_map<std::size_t, Clock::time_point> unfinished_;
    std::size_t linesShownUnfinished_ = 0;
    double worstFinishMs_ = 0;
    std::size_t linesResizedWhenFinished_ = 0;
    bool scrolledUp_ = false; // the last scroll's direction: lines are prepared that way
    // Screens of estimated height below the top within which the end of the
    // list is near: a line's real height is never a quarter of its estimate.
    static constexpr std::int64_t FarFromTheEnd = 4;
    FamilyFiles fontFiles_;
    LineHeightGuess heightGuess_;
    // Whether a file is over a megabyte, by its entry in fontFiles_ (whose
    // nodes stay where they are until the files are set anew, which forgets
    // these): a pointer, not a copy of every path a scroll has passed.
    std::unordered_map<const FontFile*, bool> largeFiles_;
    bool isLargeFile(const FontFile& file);
    bool costlyToOpen(const FontFile& file);
    std::vector<std::string> faceNames_;
    std::unordered_map<std::string, std::uint32_t> faceIds_;
    std::array<std::uint32_t, 2> recentFaces_{UINT32_MAX, UINT32_MAX}; // faceId's last answers, newest first
    std::vector<StoredLine> lines_;
    // What a list makes anew at each filter, kept from list to list by the
    // entry's place in the catalogue: its name line's text and its face, used
    // again while they are the same, so that a list of fifty thousand entries
    // neither allocates a name nor looks up a face per entry.
    std::vector<std::shared_ptr<const std::string>> placeNames_;
    std::vector<std::uint32_t> placeFaces_;
    // The notes: by line, an index into the distinct texts plus one (none is
    // zero), as long as the lines that have had one. A list gives most of
    // its entries one of a few notes, so the texts are few.
    std::vector<std::uint32_t> noteOf_;
    std::vector<QString> noteTexts_;
    std::unordered_map<std::string, std::uint32_t> noteIndex_;
    std::string lastNote_; // the last note set, and its index in noteTexts_
    std::uint32_t lastNoteIndex_ = 0;
    bool noteUpdatePending_ = false; // a repaint asked for since the last paint
    // Whether the widths learnt of the last list's texts are to go, and the
    // sample that list was made with (none for lines appended one by one).
    bool textsToForget_ = false;
    std::string listSample_;
    void forgetOtherTexts(const std::string* sample);
    const QString* annotationOf(std::size_t line) const;
    std::vector<bool> marks_; // by entry; empty until an entry is marked
    std::size_t markCount_ = 0;
    bool marksInUse_ = false; // an entry has been marked since the view was made
    std::uint64_t markChanges_ = 0; // each changes what a screen reader reads after a name

    QString interfaceFamily_;
    FallbackFonts fallback_;
    std::string insertionFace_;
    int insertionPoints_ = 0;

    LineLayoutCache layouts_;
    std::vector<ScreenLine> screen_;
    std::optional<ScreenKey> screenKey_;
    std::uint64_t heightsVersion_ = 0; // bumped when any line's height changes
    bool rangeDirty_ = true;

    // The scroll position: a line and how far into it the view's top is, with
    // the height of the lines above it. Heights are 64-bit: a font's metrics or
    // a long sample must not overflow them.
    std::size_t topLine_ = 0;
    std::int64_t topOffset_ = 0;
    std::int64_t aboveTop_ = 0;
    std::int64_t totalHeight_ = 0;
    std::int64_t scrollUnit_ = 1; // pixels per scroll bar step, above 1 only for huge lists
    bool syncingBar_ = false;
    bool pressedInMargin_ = false; // the mouse button held went down in the margin
    double wheelRemainder_ = 0;

    QString emptyNote_;

    Position anchor_;
    Position cursor_;

    // Bumped whenever lines are added or removed, for assistive technology.
    std::uint64_t generation_ = 0;
    // The first line appended since assistive technology was last told, if any.
    std::optional<std::size_t> unannouncedLine_;
};

} // namespace glyphane::view
