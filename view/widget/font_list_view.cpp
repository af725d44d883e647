// The view's lines and what it shows of them: the stored lines, their layouts
// asked of the layout room, and painting the visible ones through the renderer.
#include "view/widget/font_list_view.h"

#include "listing/entry_lines.h"
#include "platform/text.h"
#include "view/accessible/accessibility_events.h"
#include "view/accessible/accessible_text_view.h"
#include "view/fonts/font_faces.h"
#include "view/layout/line_layouter.h"
#include "view/layout/shaping.h"
#include "view/render/secondary_text.h"
#include "view/widget/cached_scroll_bar.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

using platform::toQString;
using platform::toStdString;

namespace {

constexpr double BaseDpi = 96.0;

int pointsOf(const QFont& font)
{
    return font.pixelSize() > 0 ? static_cast<int>(std::lround(font.pixelSize() * 72.0 / BaseDpi))
                                : static_cast<int>(std::lround(font.pointSizeF()));
}

} // namespace

FontListView::FontListView(QWidget* parent)
    : QAbstractScrollArea(parent), fonts_(std::make_unique<FontFiles>()), renderer_(*fonts_)
{
    setPreparingAhead(true);
    // Repainted on every scroll step: a bar that keeps its groove drawn.
    setVerticalScrollBar(new CachedScrollBar);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Reached by Tab, and by a click on the text (or the margin round it),
    // which focuses the view itself: a click on its scroll bar leaves the
    // keyboard where it was, as a Windows edit control's scroll bar does (Qt
    // would give a click on the bar to the view if the view took click focus).
    setFocusPolicy(Qt::TabFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // The margin round the viewport is the view's own, in the viewport's colour.
    setViewportMargins(ViewportMargin, ViewportMargin, ViewportMargin, ViewportMargin);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The view fills its own background, a line at a time just before the line
    // is drawn (see paintEvent).
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibleTextFactory();
    clear();
}

FontListView::~FontListView() = default;

void FontListView::setPreparingAhead(bool on)
{
    if (on == preparingAhead())
        return;
    unfinished_.clear();
    preparer_ = on ? std::make_unique<LinePreparer>() : nullptr;
    if (preparer_) {
        preparer_->setFeatures(layouts_.features());
        // On the thread: the view repaints, on its own thread, when a line it
        // shows unfinished may be ready.
        if (!madeAhead_)
            madeAhead_ = new platform::ThreadWake(
                [this] {
                    if (!unfinished_.empty())
                        viewport()->update();
                },
                this);
        preparer_->setOnMade([wake = madeAhead_] { wake->wake(); });
    }
}

void FontListView::setSampleFeatures(FontFeatures features)
{
    if (features == layouts_.features())
        return;
    if (preparer_)
        preparer_->setFeatures(features);
    layouts_.setFeatures(std::move(features));
    unfinished_.clear();
    rangeDirty_ = true;
    viewport()->update();
}

void FontListView::setFontFiles(std::unordered_map<std::string, FontFile> files)
{
    setFontFiles(FamilyFiles(std::move(files)));
}

void FontListView::setFontFiles(FamilyFiles files)
{
    fontFiles_ = std::move(files);
    heightGuess_.forgetFaces();
    largeFiles_.clear();
    invalidateLayouts();
}

void FontListView::setInterfaceFont(const InterfaceFont& font)
{
    interfaceFamily_ = font.family;
    fallback_.setInterfaceFont(font.file);
    invalidateLayouts();
}

void FontListView::clear()
{
    if (!lines_.empty()) {
        announceAppendedLines();
        notifyBeforeClear(this);
    }
    ++generation_;
    lines_.clear();
    noteOf_.clear();
    noteTexts_.clear();
    noteIndex_.clear();
    lastNote_.clear();
    marks_.clear();
    markCount_ = 0;
    // The widths learnt of the texts go with the list, once the next one
    // shows it has others (see forgetOtherTexts).
    textsToForget_ = true;
    lines_.shrink_to_fit();
    // The faces are kept for the next list: a list's faces are the catalogue's
    // names, the same from list to list, and a filter's every keystroke makes
    // one (at 50,000 families, interning them anew was a seventh of it).
    insertionFace_ = baseFaceName();
    insertionPoints_ = pointsOf(font());
    anchor_ = cursor_ = Position{};
    // A new list reads again any font file that changed since it was opened.
    fonts_->reopenChanged();
    topLine_ = 0;
    topOffset_ = 0;
    aboveTop_ = 0;
    totalHeight_ = 0;
    invalidateLayouts();
}

std::string FontListView::baseFaceName() const
{
    return toStdString(font().family());
}

std::string FontListView::insertionFaceName() const
{
    return insertionFace_;
}

void FontListView::setInsertionFaceName(const std::string& face)
{
    insertionFace_ = face;
}

int FontListView::insertionPointSize() const
{
    return insertionPoints_;
}

void FontListView::setInsertionPointSize(int points)
{
    insertionPoints_ = points;
}

std::uint32_t FontListView::faceId(const std::string& face)
{
    // A list's lines alternate between the names' face and each family's own,
    // which its sample and empty lines share: the last two faces are asked first.
    for (const std::uint32_t recent : recentFaces_)
        if (recent < faceNames_.size() && faceNames_[recent] == face)
            return recent;
    auto [it, added] = faceIds_.try_emplace(face, static_cast<std::uint32_t>(faceNames_.size()));
    if (added)
        faceNames_.push_back(face);
    recentFaces_[1] = recentFaces_[0];
    recentFaces_[0] = it->second;
    return it->second;
}

// A list made again with the same sample (a filter, a size) has the texts the
// last one had, whose widths are kept: at fifty thousand entries scrolled
// through, forgetting them was a fifth of a keystroke in the name filter.
void FontListView::forgetOtherTexts(const std::string* sample)
{
    if (!textsToForget_)
        return;
    textsToForget_ = false;
    if (sample && *sample == listSample_)
        return;
    heightGuess_.forgetTexts();
    listSample_ = sample ? *sample : std::string();
}

void FontListView::appendLine(const std::string& text)
{
    forgetOtherTexts(nullptr);
    const auto points = static_cast<std::int16_t>(std::clamp(insertionPoints_, 1, 1000));
    // The text of one of the last few lines when it is the same (a list's
    // sample and empty line recur every few lines), else a copy of its own.
    std::shared_ptr<const std::string> shared;
    for (std::size_t back = 1; back <= 4 && back <= lines_.size() && !shared; ++back)
        if (lines_[lines_.size() - back].text() == text)
            shared = lines_[lines_.size() - back].shared;
    if (!shared)
        shared = std::make_shared<const std::string>(text);
    StoredLine line{std::move(shared), faceId(insertionFace_), points};
    line.height = LineHeightGuess::estimate(pixelsFor(line.points));
    totalHeight_ += line.height;
    lines_.push_back(std::move(line));
    ++generation_;
    // A screen reader hears of the lines appended in one go at once, after it.
    if (QAccessible::isActive() && !unannouncedLine_) {
        unannouncedLine_ = lines_.size() - 1;
        QTimer::singleShot(0, this, &FontListView::announceAppendedLines);
    }
    if (!rangeDirty_) {
        rangeDirty_ = true;
        viewport()->update();
    }
}

void FontListView::appendEntries(const std::vector<ListEntry>& entries, const std::string& sample,
                                 const std::string& baseFace)
{
    if (entries.empty())
        return;
    forgetOtherTexts(&sample);
    // The lines appendEntry gives, one entry after another: the name in the
    // base face at the insertion size, the sample in the entry's face larger by
    // its step, the empty line in its face at the insertion size.
    const std::size_t first = lines_.size();
    lines_.reserve(first + entries.size() * LinesPerEntry);
    faceNames_.reserve(faceNames_.size() + (entries.size() > placeFaces_.size() ? entries.size() : 0));
    const std::uint32_t baseId = faceId(baseFace);
    const auto sampleText = std::make_shared<const std::string>(sample);
    const auto emptyText = std::make_shared<const std::string>();
    const auto pointsOf = [](int points) { return static_cast<std::int16_t>(std::clamp(points, 1, 1000)); };
    const std::int16_t basePoints = pointsOf(insertionPoints_);
    const std::int64_t baseHeight = LineHeightGuess::estimate(pixelsFor(basePoints));
    std::int16_t samplePoints = 0;
    std::int64_t sampleHeight = 0;
    for (const ListEntry& entry : entries) {
        const std::size_t place = entry.cataloguePlace;
        if (place >= placeNames_.size()) {
            placeNames_.resize(place + 1);
            placeFaces_.resize(place + 1, UINT32_MAX);
        }
        std::shared_ptr<const std::string>& name = placeNames_[place];
        if (!name || *name != entry.name)
            name = std::make_shared<const std::string>(entry.name);
        // A place met for the first time takes a face of its own, with no
        // lookup (a face may so have two ids, which is no matter: an id only
        // names its face); a place whose face changed looks it up, so that
        // the faces grow with the catalogue's places, not with its changes.
        std::uint32_t& face = placeFaces_[place];
        if (face == UINT32_MAX) {
            face = static_cast<std::uint32_t>(faceNames_.size());
            faceNames_.push_back(entry.face);
        } else if (faceNames_[face] != entry.face) {
            face = faceId(entry.face);
        }
        if (const std::int16_t points = pointsOf(insertionPoints_ + entry.sizeStep); points != samplePoints) {
            samplePoints = points;
            sampleHeight = LineHeightGuess::estimate(pixelsFor(points));
        }
        lines_.push_back(StoredLine{name, baseId, basePoints, false, baseHeight});
        lines_.push_back(StoredLine{sampleText, face, samplePoints, false, sampleHeight});
        lines_.push_back(StoredLine{emptyText, face, basePoints, false, baseHeight});
        totalHeight_ += baseHeight + sampleHeight + baseHeight;
    }
    insertionFace_ = entries.back().face;
    ++generation_;
    if (QAccessible::isActive() && !unannouncedLine_) {
        unannouncedLine_ = first;
        QTimer::singleShot(0, this, &FontListView::announceAppendedLines);
    }
    if (!rangeDirty_) {
        rangeDirty_ = true;
        viewport()->update();
    }
}

void FontListView::announceAppendedLines()
{
    if (unannouncedLine_ && *unannouncedLine_ < lines_.size())
        notifyLinesAppended(this, *unannouncedLine_);
    unannouncedLine_.reset();
}

std::vector<SampleView::Line> FontListView::lines() const
{
    std::vector<Line> out;
    out.reserve(lines_.size());
    for (const auto& line : lines_)
        out.push_back({line.text(), faceNames_[line.face], line.points});
    return out;
}

void FontListView::setLineAnnotation(std::size_t line, const std::string& note)
{
    if (note.empty()) {
        if (line < noteOf_.size())
            noteOf_[line] = 0;
    } else {
        if (noteTexts_.empty() || note != lastNote_) {
            const auto [it, added] = noteIndex_.try_emplace(note, static_cast<std::uint32_t>(noteTexts_.size()));
            if (added)
                noteTexts_.push_back(toQString(note));
            lastNoteIndex_ = it->second;
            lastNote_ = note;
        }
        if (line >= noteOf_.size())
            noteOf_.resize(std::max(line + 1, lines_.size()), 0);
        noteOf_[line] = lastNoteIndex_ + 1;
    }
    // A list sets a note on most of its entries at once: one repaint for them.
    if (!noteUpdatePending_) {
        noteUpdatePending_ = true;
        viewport()->update();
    }
}

const QString* FontListView::annotationOf(std::size_t line) const
{
    if (line >= noteOf_.size() || noteOf_[line] == 0)
        return nullptr;
    return &noteTexts_[noteOf_[line] - 1];
}

std::string FontListView::lineAnnotation(std::size_t line) const
{
    const QString* note = annotationOf(line);
    return note ? toStdString(*note) : std::string();
}

QString FontListView::toPlainText() const
{
    QString text;
    for (const auto& line : lines_)
        text += toQString(line.text()) + '\n';
    return text;
}

double FontListView::pixelsFor(int points) const
{
    return points * logicalDpiY() / 72.0;
}

int FontListView::lineStep() const
{
    return std::max(1, static_cast<int>(std::ceil(pixelsFor(pointsOf(font())) * 1.3)));
}

void FontListView::setLineHeight(std::size_t index, std::int64_t height, bool measured)
{
    StoredLine& line = lines_[index];
    const std::int64_t delta = height - line.height;
    line.laidOut = measured;
    if (delta == 0)
        return;
    ++heightsVersion_;
    line.height = height;
    totalHeight_ += delta;
    // The top line stays where it is on screen; only what is above it moves.
    if (index < topLine_)
        aboveTop_ += delta;
    rangeDirty_ = true;
}

QFont FontListView::qtFont(int points) const
{
    QFont f = font();
    if (!interfaceFamily_.isEmpty())
        f.setFamilies(QStringList() << interfaceFamily_ << f.family());
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelsFor(points)))));
    return f;
}

void FontListView::invalidateLayouts()
{
    if (preparer_)
        preparer_->reset();
    layouts_.reset(-1);
    unfinished_.clear();
    rangeDirty_ = true;
    viewport()->update();
}

// Back to estimates, for a new width or font; the top line stays at the top.
void FontListView::resetHeights()
{
    ++heightsVersion_;
    totalHeight_ = 0;
    aboveTop_ = 0;
    // A list has lines of a few sizes only (an entry's name and empty line at
    // one, its sample at another), and asking the widget its dpi costs more
    // than the rest of a line's step: each size's estimate is made once.
    std::array<std::pair<std::int16_t, std::int64_t>, 4> estimates{};
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        StoredLine& line = lines_[i];
        line.laidOut = false;
        auto known = std::find_if(estimates.begin(), estimates.end(),
                                  [&](const auto& e) { return e.first == line.points; });
        if (known == estimates.end()) {
            std::rotate(estimates.rbegin(), estimates.rbegin() + 1, estimates.rend());
            known = estimates.begin();
            *known = {line.points, LineHeightGuess::estimate(pixelsFor(line.points))};
        }
        line.height = known->second;
        totalHeight_ += line.height;
        if (i < topLine_)
            aboveTop_ += line.height;
    }
}

// The line as the layout room is asked for it: a sample in its own font
// alone, as the second thread made it when it did (its rows placed here, at
// the width now); the view's own face (names, and faces it does not know) in
// the interface font's fallback chain.
std::unique_ptr<LineLayout> FontListView::makeLayout(std::size_t index, int width,
                                                    std::optional<LinePreparer::Prepared> prepared)
{
    const StoredLine& line = lines_[index];
    const std::string& face = faceNames_[line.face];
    LineToLayOut request{line.text(), {}, pixelsFor(line.points), [this, &line] { return qtFont(line.points); }};
    if (auto file = fontFiles_.find(face); file != fontFiles_.end()) {
        if (!prepared && preparer_)
            prepared = preparer_->take(index);
        const auto madeForThis = [&](const LinePreparer::Prepared& p) {
            const LinePreparer::Request& r = p.request;
            return r.text == line.text() && r.pixelSize == request.pixelSize && r.font.path == file->second.path
                && r.font.faceIndex == file->second.faceIndex && p.layout->features == layouts_.features();
        };
        if (prepared && madeForThis(*prepared)) {
            ++linesPreparedAhead_;
            placeRows(*prepared->layout, line.text(), width);
            return std::move(prepared->layout);
        }
        request.fonts = {file->second};
        return layOutLine(fonts_->faces(), std::move(request), width, layouts_.features());
    }
    request.fonts = fallback_.chainFor(fonts_->faces(), line.text());
    return layOutLine(fonts_->faces(), std::move(request), width);
}

QRect FontListView::textArea() const
{
    return {TextInset, 0, std::max(1, viewport()->width() - 2 * TextInset), viewport()->height()};
}

// A new width lays every line out anew, from estimates.
void FontListView::widthChanged()
{
    const int width = textWidth();
    if (width != layouts_.width()) {
        layouts_.reset(width);
        unfinished_.clear();
        resetHeights();
    }
}

const LineLayout& FontListView::addLayout(std::size_t line, std::unique_ptr<LineLayout> layout)
{
    if (const auto shown = unfinished_.find(line); shown != unfinished_.end()) {
        worstFinishMs_ = std::max(worstFinishMs_,
                                  std::chrono::duration<double, std::milli>(Clock::now() - shown->second).count());
        if (layout->height != lines_[line].height)
            ++linesResizedWhenFinished_;
        unfinished_.erase(shown);
    }
    heightGuess_.laidOut(lines_[line].text(), *layout);
    const LineLayout& made = layouts_.add(line, std::move(layout));
    setLineHeight(line, made.height);
    return made;
}

const LineLayout& FontListView::layoutOf(std::size_t line)
{
    widthChanged();
    if (const LineLayout* cached = layouts_.find(line))
        return *cached;
    return addLayout(line, makeLayout(line, textWidth()));
}

std::int64_t FontListView::heightOf(std::size_t line)
{
    const LineLayout* layout = layoutInFrame(line);
    return layout ? layout->height : lines_[line].height;
}

void FontListView::paintEvent(QPaintEvent* event)
{
    // A paint that finishes lines shown unfinished has a frame's time of its
    // own, in which the view makes some of them itself.
    const auto paintStart = Clock::now();
    noteUpdatePending_ = false;
    const bool finishing = !unfinished_.empty() && !inFrame();
    if (finishing)
        startInputFrame();
    shareLinesOnScreen(finishing);
    // The top line may have come out shorter than estimated, past the offset.
    if (!lines_.empty() && topOffset_ > 0 && topOffset_ >= heightOf(topLine_))
        scrollByPixels(0);
    // What the frame makes is made by now; the rest is drawing, which a
    // frame's budget keeps room for.
    const std::vector<ScreenLine>& shown = screenLines(true);
    const bool framed = inFrame();
    const auto drawStart = Clock::now();
    QPainter painter(viewport());
    const LineColours colours = lineColours();
    const QBrush background = viewport()->palette().brush(viewport()->backgroundRole());
    const double ratio = viewport()->devicePixelRatioF();
    const QRect visible = viewport()->rect();
    const std::int64_t viewHeight = visible.height();
    const int viewWidth = visible.width();

    // Rows are filled as far as ink may lie in them, and the last paint's focus
    // frame where it was.
    const int fillWidth = backgroundReach_.begin(painter, *viewport(), visible, background.color().rgba(), ratio);
    const QRect filled(visible.left(), visible.top(), fillWidth, visible.height());
    for (const QRect& stroke : backgroundReach_.strokesToClear())
        painter.fillRect(stroke, background);
    std::int64_t y = -topOffset_;
    const std::size_t i = shown.empty() ? topLine_ : shown.back().line + 1;
    std::vector<std::size_t> unfinished;
    for (const ScreenLine& on : shown) {
        const LineLayout* layout = layouts_.find(on.line);
        const std::size_t line = on.line;
        y = on.top;
        const std::int64_t height = on.height;
        // The background a line at a time, just before the line is drawn.
        LineRenderer::fillBackground(painter, background, filled, y, y + height, ratio);
        if (layout) {
            // Lines are laid out from the inset, the background from the edge.
            painter.translate(TextInset, 0);
            backgroundReach_.inked(TextInset
                                   + renderer_.paint(painter, *layout, lines_[line].text(), y, colours, ratio,
                                                     selectionOn(line), visible.translated(-TextInset, 0)));
            if (const QString* note = annotationOf(line))
                backgroundReach_.inked(TextInset
                                       + LineRenderer::paintNote(painter, *layout, y, qtFont(lines_[line].points),
                                                                 noteColour(), *note));
            if (marksInUse_ && lineRole(line) == EntryLine::Name && markShownOn(line))
                backgroundReach_.inked(TextInset + paintMark(painter, line, *layout, y, entryMarked(entryOfLine(line))));
            painter.translate(-TextInset, 0);
        } else {
            if (unfinished_.try_emplace(line, Clock::now()).second)
                ++linesShownUnfinished_;
            unfinished.push_back(line);
        }
        y += height;
    }
    finishedLines(topLine_, i);
    LineRenderer::fillBackground(painter, background, filled, y, viewHeight, ratio);
    if (lines_.empty() && !emptyNote_.isEmpty()) {
        painter.setPen(noteColour());
        painter.setFont(font());
        const int margin = lineStep() / 2;
        painter.drawText(QRect(margin, margin, std::max(1, viewWidth - 2 * margin), static_cast<int>(viewHeight) - margin),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, emptyNote_);
        backgroundReach_.inked(viewWidth);
    }
    if (hasFocus() && !lines_.empty())
        drawFocusMark(painter, shown);
    backgroundReach_.end(event->region().contains(visible));
    prepareAhead(unfinished, topLine_, i);
    frameTime_.end();
    const auto paintEnd = Clock::now();
    if (framed)
        frameTime_.drawn(std::chrono::duration_cast<FrameTime::Duration>(paintEnd - drawStart));
    paintMs_ += std::chrono::duration<double, std::milli>(paintEnd - paintStart).count();
    if (rangeDirty_) {
        // Heights measured while painting: the bar follows, and is repainted
        // after this paint rather than inside it.
        syncScrollBar();
        QTimer::singleShot(0, verticalScrollBar(), qOverload<>(&QWidget::update));
    }
}

// The palette's colours, read at each paint.
LineColours FontListView::lineColours() const
{
    const QPalette& colours = palette();
    return {colours.color(QPalette::Text), colours.color(QPalette::HighlightedText), colours.color(QPalette::Highlight),
            viewport()->palette().color(viewport()->backgroundRole())};
}

// The bytes of the line that the selection covers.
LineSelection FontListView::selectionOn(std::size_t line) const
{
    const auto [start, end] = selection();
    LineSelection on;
    on.selected = start < end && start.line <= line && line <= end.line;
    on.from = on.selected && start.line == line ? start.byte : 0;
    on.to = on.selected && end.line == line ? end.byte : lines_[line].text().size() + 1;
    on.throughEnd = line < end.line;
    return on;
}

QColor FontListView::noteColour() const
{
    return legibleSecondary(palette().color(QPalette::PlaceholderText), palette().color(QPalette::Text),
                            viewport()->palette().color(viewport()->backgroundRole()));
}

QColor FontListView::entryFrameColour() const
{
    constexpr double LeastFrameContrast = 3.0;
    const QColor base = viewport()->palette().color(viewport()->backgroundRole());
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor text = palette().color(QPalette::Text);
    // In sixteenths of the way from the highlight to the text colour, the first
    // that stands out enough; where not even the text does, black or white.
    for (int step = 0; step <= 16; ++step) {
        const auto towardsText = [&](float from, float to) { return from + (to - from) * static_cast<float>(step) / 16; };
        const QColor mixed = QColor::fromRgbF(towardsText(highlight.redF(), text.redF()),
                                              towardsText(highlight.greenF(), text.greenF()),
                                              towardsText(highlight.blueF(), text.blueF()));
        if (contrastRatio(mixed, base) >= LeastFrameContrast)
            return mixed;
    }
    return contrastRatio(Qt::black, base) >= contrastRatio(Qt::white, base) ? QColor(Qt::black) : QColor(Qt::white);
}

void FontListView::setEmptyNote(const QString& note)
{
    emptyNote_ = note;
    viewport()->update();
}

// A frame round the current entry's name and sample lines, a pixel wide, the
// width of the viewport. Drawn by the view rather than the style: styles draw
// focus frames faint (Fusion's is 1.7:1 on white) or dotted.
void FontListView::drawFocusMark(QPainter& painter, const std::vector<ScreenLine>& shown)
{
    const std::size_t first = currentEntryLine();
    const std::size_t end = std::min(gapLineOf(entryOfLine(first)), lines_.size()); // the empty line is left out
    if (end <= topLine_)
        return; // above the screen
    // Where the entry is: on screen, its place in the table; begun above the
    // top line, the held heights up to it. An entry below the screen has no mark.
    std::int64_t top = -topOffset_;
    if (first < topLine_) {
        for (std::size_t i = first; i < topLine_; ++i)
            top -= lines_[i].height;
    } else if (const ScreenLine* on = inTable(shown, first)) {
        top = on->top;
    } else {
        return;
    }
    std::int64_t bottom = top;
    for (std::size_t i = first; i < std::max(end, first + 1); ++i)
        bottom += i >= topLine_ ? heightOf(i) : lines_[i].height;
    if (bottom <= 0)
        return;
    // A little room over the name and under the sample's descenders, over the
    // empty lines either side, within the view; an edge scrolled out of the
    // view stays out of it.
    constexpr int Room = 2;
    const std::int64_t height = viewport()->height();
    const int from = static_cast<int>(top >= 0 ? std::max<std::int64_t>(top - Room, 0) : -1);
    const int to = static_cast<int>(bottom <= height ? std::min(bottom + Room, height) : height + 1);
    const QRect frame(0, from, viewport()->width(), to - from);
    const QColor colour = entryFrameColour();
    painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), colour);
    painter.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), colour);
    painter.fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), colour);
    painter.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), colour);
    // Cleared at the next paint, all of it (at a fractional pixel ratio an edge
    // may touch the device pixel beyond it).
    backgroundReach_.stroke(frame.adjusted(-1, -1, 1, 1));
}

void FontListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        invalidateLayouts();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        viewport()->update();
        break;
    default:
        break;
    }
}

bool FontListView::viewportEvent(QEvent* event)
{
    // A move to a screen of another pixel ratio: glyphs are rendered anew at the
    // new ratio (the cache is keyed by device size), so a repaint is enough.
    if (event->type() == QEvent::ScreenChangeInternal)
        viewport()->update();
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace glyphane::view
