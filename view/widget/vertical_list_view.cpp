#include "view/widget/vertical_list_view.h"

#include "listing/entry_lines.h"
#include "view/accessible/accessibility_events.h"
#include "view/accessible/accessible_text_view.h"
#include "view/render/font_files.h"
#include "view/render/secondary_text.h"
#include "view/render/vertical_renderer.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace glyphane::view {

const char* const VerticalListView::NotVerticalText = ::glyphane::view::NotMadeForVerticalText;

namespace {

// Characters in UTF-8 text: what a column of it is long, an em each at most.
std::size_t characters(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A column's pitch for text at a pixel size: the em and the space a face's
// line usually takes beyond it.
int pitchOf(double pixels)
{
    return static_cast<int>(std::ceil(pixels * 1.5));
}

// Kept shaped: the entries of a few screens.
constexpr std::size_t MaxDrawn = 256;

} // namespace

VerticalListView::VerticalListView(QWidget* parent)
    : QAbstractScrollArea(parent), fonts_(std::make_unique<FontFiles>()),
      renderer_(std::make_unique<VerticalRenderer>(*fonts_))
{
    setObjectName("VerticalList");
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list starts on the right: the bar's start is at its right end.
    horizontalScrollBar()->setInvertedAppearance(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    installAccessibleTextFactory();
    ahead_.setSingleShot(true);
    ahead_.setInterval(0);
    connect(&ahead_, &QTimer::timeout, this, &VerticalListView::prepareAhead);
}

VerticalListView::~VerticalListView() = default;

void VerticalListView::setFileOf(FileOf fileOf)
{
    fileOf_ = std::move(fileOf);
    drawn_.clear();
    viewport()->update();
}

void VerticalListView::setNameFont(const FontFile& file)
{
    nameFont_ = file;
    drawn_.clear();
    viewport()->update();
}

void VerticalListView::setEntries(const ListEntries& entries, const std::string& sample)
{
    const std::string currentName = current_ < entries_.size() ? entries_[current_].name : std::string();
    const bool sameList = sample == sample_ && entries.size() == entries_.size()
                          && std::equal(entries.begin(), entries.end(), entries_.begin(),
                                        [](const ListEntry& a, const ListEntry& b) { return a.name == b.name; });
    // The same list again (a mark, a note changed) keeps the widths its slots
    // were given, so that it stays where it is on screen.
    if (!sameList)
        notifyBeforeClear(this);
    std::vector<Slot> fitted;
    if (sameList)
        for (std::size_t k = 0; k < entries.size(); ++k)
            fitted.push_back(entries[k].note == entries_[k].note ? slots_[k] : slotOf(entries[k]));
    entries_ = entries;
    sample_ = sample;
    drawn_.clear();
    current_ = 0;
    for (std::size_t k = 0; k < entries_.size(); ++k)
        if (entries_[k].name == currentName)
            current_ = k;
    const int offset = horizontalScrollBar()->value();
    if (sameList && fitted.size() == slots_.size()) {
        slots_ = std::move(fitted);
        restack();
    } else {
        placeEntries();
    }
    if (!sameList)
        horizontalScrollBar()->setValue(0);
    else
        horizontalScrollBar()->setValue(offset);
    viewport()->update();
    if (!sameList) {
        ++generation_;
        notifyLinesAppended(this, 0);
    }
}

void VerticalListView::setSampleFeatures(const FontFeatures& features)
{
    if (features == features_)
        return;
    features_ = features;
    drawn_.clear();
    viewport()->update();
}

double VerticalListView::namePixels() const
{
    return std::max(1, QFontInfo(font()).pixelSize());
}

double VerticalListView::samplePixels(const ListEntry& entry) const
{
    // The name's points and the entry's step, as the horizontal list sizes it.
    const double namePoints = std::round(namePixels() * 72.0 / 96.0);
    return (namePoints + entry.sizeStep) * logicalDpiY() / 72.0;
}

int VerticalListView::columnHeight() const
{
    return std::max(1, viewport()->height() - 2 * Margin);
}

VerticalListView::Slot VerticalListView::slotOf(const ListEntry& entry) const
{
    const double height = columnHeight();
    const auto columns = [height](std::size_t chars, double pixels) {
        return std::max<int>(1, static_cast<int>(std::ceil(static_cast<double>(chars) * pixels / height)));
    };
    const double name = namePixels();
    const double sample = samplePixels(entry);
    Slot slot;
    slot.name = columns(characters(entry.name) + (entry.marked ? 2 : 0), name) * pitchOf(name);
    // Room for the note and the mark of a font not made for vertical text,
    // whether the font has it or not: known only once its headers are read.
    slot.note = columns(characters(entry.note) + 1 + characters(NotVerticalText), name) * pitchOf(name);
    slot.sample = columns(characters(sample_), sample) * pitchOf(sample);
    return slot;
}

void VerticalListView::placeEntries()
{
    slots_.clear();
    slots_.reserve(entries_.size());
    for (const ListEntry& entry : entries_)
        slots_.push_back(slotOf(entry));
    restack();
}

void VerticalListView::restack()
{
    starts_.clear();
    starts_.reserve(slots_.size() + 1);
    std::int64_t at = 0;
    for (const Slot& slot : slots_) {
        starts_.push_back(at);
        at += slot.width();
    }
    starts_.push_back(at);
    syncScrollBar();
}

// The slot as wide as the columns its texts are set in take, in place of the
// estimate: no room for a note it has not, as many columns as it fills. An
// entry right of the screen's right edge moves the list along with it, so that
// what is on screen stays where it is.
void VerticalListView::fitSlot(std::size_t entry, const Drawn& shown)
{
    // As the part is painted: its columns at their pitch, from the right, and
    // the room a column's pitch leaves around a line narrower than it.
    const auto widthOf = [](const VerticalLayout& layout, bool has, int estimate) {
        if (!has || layout.columns.empty())
            return has ? 0 : estimate;
        const double pitch = layout.width / static_cast<double>(layout.columns.size());
        // The last columns may hold nothing but the spaces a break left there.
        const auto filled = std::find_if(layout.columns.rbegin(), layout.columns.rend(),
                                         [](const VerticalLayout::Column& c) { return c.first < c.last; });
        const auto columns = static_cast<double>(layout.columns.rend() - filled);
        return static_cast<int>(std::ceil(columns * pitch + std::max(0.0, pitchOf(layout.pixelSize) - pitch)));
    };
    Slot& slot = slots_[entry];
    const Slot fitted{widthOf(shown.name, shown.hasName, slot.name), widthOf(shown.note, shown.hasNote, 0),
                      widthOf(shown.sample, shown.hasSample, slot.sample)};
    const int change = fitted.width() - slot.width();
    slot = fitted;
    if (change == 0)
        return;
    QScrollBar* bar = horizontalScrollBar();
    const bool beforeScreen = starts_[entry] < bar->value();
    const int value = bar->value();
    restack();
    if (beforeScreen)
        bar->setValue(value + change);
}

void VerticalListView::syncScrollBar()
{
    const std::int64_t width = starts_.empty() ? 0 : starts_.back();
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, static_cast<int>(std::clamp<std::int64_t>(width - viewport()->width(), 0, INT32_MAX)));
    bar->setPageStep(std::max(1, viewport()->width()));
    bar->setSingleStep(std::max(1, pitchOf(namePixels())));
}

int VerticalListView::rightEdgeOf(std::size_t entry) const
{
    return static_cast<int>(viewport()->width() + horizontalScrollBar()->value() - slotStart(entry));
}

QRect VerticalListView::entryRect(std::size_t entry) const
{
    if (entry >= slots_.size())
        return {};
    const int right = rightEdgeOf(entry);
    const int width = slots_[entry].width();
    return {right - width, 0, width, viewport()->height()};
}

QRect VerticalListView::nameRect(std::size_t entry) const
{
    if (entry >= slots_.size())
        return {};
    const Slot& slot = slots_[entry];
    return {rightEdgeOf(entry) - Margin - slot.name, Margin, slot.name, columnHeight()};
}

QRect VerticalListView::noteRect(std::size_t entry) const
{
    if (entry >= slots_.size())
        return {};
    const Slot& slot = slots_[entry];
    return {nameRect(entry).left() - slot.note, Margin, slot.note, columnHeight()};
}

QRect VerticalListView::sampleRect(std::size_t entry) const
{
    if (entry >= slots_.size())
        return {};
    const Slot& slot = slots_[entry];
    return {noteRect(entry).left() - slot.sample, Margin, slot.sample, columnHeight()};
}

std::optional<std::size_t> VerticalListView::entryAt(const QPoint& point) const
{
    if (starts_.empty() || point.y() < 0 || point.y() >= viewport()->height())
        return std::nullopt;
    // Slots run from the right: the distance from the list's right edge.
    const std::int64_t from = viewport()->width() + horizontalScrollBar()->value() - point.x();
    if (from <= 0 || from > starts_.back())
        return std::nullopt;
    const auto after = std::lower_bound(starts_.begin(), starts_.end(), from);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

bool VerticalListView::madeForVertical(const FontFile& file)
{
    const VerticalSupport support = declared_.vertical(file);
    return support.forms && support.metrics;
}

std::string VerticalListView::noteOf(const ListEntry& entry)
{
    const auto file = fileOf_ ? fileOf_(entry.face) : std::nullopt;
    return verticalNote(entry.note, !file || madeForVertical(*file));
}

const VerticalListView::Drawn& VerticalListView::drawn(std::size_t entry)
{
    if (const auto found = drawn_.find(entry); found != drawn_.end())
        return found->second;
    // Full: the entries far from this one go, never the ones on screen with it
    // (a screen holds a few dozen) nor those made ready beside them, which
    // would all be shaped again at once.
    if (drawn_.size() >= MaxDrawn)
        std::erase_if(drawn_, [entry](const auto& kept) {
            return (kept.first > entry ? kept.first - entry : entry - kept.first) > MaxDrawn / 2;
        });
    Drawn& made = drawn_[entry];
    const ListEntry& shown = entries_[entry];
    const double height = columnHeight();
    if (!nameFont_.path.empty()) {
        made.name = layOutVertical(fonts_->faces(), nameFont_, shown.name, namePixels(), height);
        made.hasName = made.name.text.loaded;
        const std::string note = noteOf(shown);
        if (!note.empty()) {
            made.note = layOutVertical(fonts_->faces(), nameFont_, note, namePixels(), height);
            made.hasNote = made.note.text.loaded;
        }
    }
    // An entry with no file of its own ("Default") is drawn in the names' font.
    const auto file = fileOf_ ? fileOf_(shown.face) : std::nullopt;
    if (file || !nameFont_.path.empty()) {
        made.sample = layOutVertical(fonts_->faces(), file ? *file : nameFont_, sample_, samplePixels(shown), height,
                                     features_);
        made.hasSample = made.sample.text.loaded;
    }
    fitSlot(entry, made);
    return made;
}

VerticalListView::Colours VerticalListView::colours() const
{
    const QColor text = palette().color(QPalette::Text);
    const QColor base = palette().color(QPalette::Base);
    return {text, base, legibleSecondary(palette().color(QPalette::PlaceholderText), text, base)};
}

// The entry at the screen's right edge; the entries on screen follow it leftwards.
std::size_t VerticalListView::firstShown() const
{
    const auto first = std::upper_bound(starts_.begin(), starts_.end() - 1, std::int64_t{horizontalScrollBar()->value()});
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, first - starts_.begin() - 1));
}

// A few milliseconds at a time, so that input waiting is taken between them.
void VerticalListView::prepareAhead()
{
    if (entries_.empty() || !isVisible())
        return;
    constexpr qint64 Budget = 4;
    QElapsedTimer spent;
    spent.start();
    const Colours inks = colours();
    const double ratio = viewport()->devicePixelRatioF();
    const std::int64_t from = std::max<std::int64_t>(0, horizontalScrollBar()->value() - viewport()->width());
    const std::int64_t to = std::int64_t{horizontalScrollBar()->value()} + 2 * viewport()->width();
    const std::size_t shown = firstShown();
    // The next screen first (further on, to the left), then the one before.
    // No further either way than the cache keeps around any one of them, so
    // that making one never lets go of another.
    constexpr std::size_t Reach = MaxDrawn / 5;
    std::vector<std::size_t> wanted;
    for (std::size_t entry = shown; entry < entries_.size() && entry <= shown + Reach && starts_[entry] < to; ++entry)
        wanted.push_back(entry);
    for (std::size_t entry = shown; entry-- > 0 && entry + Reach >= shown && starts_[entry + 1] > from;)
        wanted.push_back(entry);
    for (const std::size_t entry : wanted) {
        if (drawn_.contains(entry))
            continue;
        if (spent.elapsed() >= Budget) {
            ahead_.start();
            return;
        }
        const Drawn& made = drawn(entry);
        renderer_->prepare(made.name, inks.text, inks.base, ratio);
        renderer_->prepare(made.note, inks.secondary, inks.base, ratio);
        renderer_->prepare(made.sample, inks.text, inks.base, ratio);
    }
}

void VerticalListView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    // Not a structured binding: the part painter below captures the base colour.
    const Colours inks = this->colours();
    const QColor& text = inks.text;
    const QColor& base = inks.base;
    const QColor& secondary = inks.secondary;
    const double ratio = viewport()->devicePixelRatioF();
    if (entries_.empty())
        return;
    ahead_.start();
    // Shaped first, each given the width it takes, then painted where that puts it.
    for (std::size_t entry = firstShown(); entry < entries_.size() && entryRect(entry).right() >= 0; ++entry)
        drawn(entry);
    for (std::size_t entry = firstShown(); entry < entries_.size(); ++entry) {
        const QRect slot = entryRect(entry);
        if (slot.right() < 0)
            break;
        const Drawn& shown = drawn(entry);
        const auto paintPart = [&](const VerticalLayout& layout, bool has, const QRect& part, const QColor& colour) {
            if (!has)
                return;
            painter.save();
            painter.setClipRect(part);
            // The first column at the part's right, centred in its pitch.
            const double pitch = layout.columns.empty() ? 0 : layout.width / layout.columns.size();
            const double spare = pitchOf(layout.pixelSize) - pitch;
            // On whole pixels: the glyphs fall on the grid as they do in a line drawn alone.
            const double left = std::round(part.right() + 1 - layout.width - std::max(0.0, spare) / 2);
            renderer_->paint(painter, layout, QPointF(left, part.top()),
                             colour, base, ratio);
            painter.restore();
        };
        paintPart(shown.name, shown.hasName, nameRect(entry), text);
        if (!shown.hasName) {
            // No font to set names in: the interface's, turned as sideways text is.
            painter.save();
            const QRect part = nameRect(entry);
            painter.setClipRect(part);
            painter.translate(part.right(), part.top());
            painter.rotate(90);
            painter.setPen(text);
            painter.drawText(QRect(0, 0, part.height(), part.width()), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromStdString(entries_[entry].name));
            painter.restore();
        }
        paintPart(shown.note, shown.hasNote, noteRect(entry), secondary);
        paintPart(shown.sample, shown.hasSample, sampleRect(entry), text);
        if (entries_[entry].marked) {
            // The shortlist's mark: a bar down the slot's right edge.
            painter.fillRect(QRect(slot.right() - Margin / 2, Margin, Margin / 2 - 1, columnHeight()),
                             colours.color(QPalette::Highlight));
        }
        if (entry == current_) {
            QPen pen(hasFocus() ? colours.color(QPalette::Highlight) : secondary);
            pen.setStyle(hasFocus() ? Qt::SolidLine : Qt::DotLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(slot.adjusted(1, 1, -2, -2));
        }
    }
}

void VerticalListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    drawn_.clear();
    // The column height sets how many columns each slot takes: placed anew,
    // with the current entry kept where it can be seen.
    placeEntries();
    if (current_ < entries_.size())
        ensureEntryVisible(current_);
}

void VerticalListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        drawn_.clear();
        placeEntries();
    }
}

// Over a name, its tooltip (font names may hold markup: shown as plain text).
bool VerticalListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const auto entry = entryAt(help->pos());
    const QString text = entry && toolTipOf_ && nameRect(*entry).contains(help->pos()) ? toolTipOf_(nameLineOf(*entry))
                                                                                       : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), viewport(),
                           nameRect(*entry));
    return true;
}

void VerticalListView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    viewport()->update();
}

void VerticalListView::setCurrentEntry(std::size_t entry)
{
    if (entry >= entries_.size())
        return;
    current_ = entry;
    ensureEntryVisible(entry);
    viewport()->update();
    notifyCaretMoved(this);
}

void VerticalListView::ensureEntryVisible(std::size_t entry)
{
    QScrollBar* bar = horizontalScrollBar();
    const std::int64_t start = slotStart(entry);
    const std::int64_t end = start + slots_[entry].width();
    const std::int64_t shown = viewport()->width();
    if (start < bar->value())
        bar->setValue(static_cast<int>(start));
    else if (end > bar->value() + shown)
        bar->setValue(static_cast<int>(std::min<std::int64_t>(start, end - shown)));
}

void VerticalListView::moveCurrent(std::ptrdiff_t by)
{
    if (entries_.empty())
        return;
    const auto last = static_cast<std::ptrdiff_t>(entries_.size()) - 1;
    setCurrentEntry(static_cast<std::size_t>(std::clamp(static_cast<std::ptrdiff_t>(current_) + by, std::ptrdiff_t{0}, last)));
}

// A screen further or back, the current entry moved as far.
void VerticalListView::page(bool forward)
{
    if (entries_.empty())
        return;
    QScrollBar* bar = horizontalScrollBar();
    const std::int64_t target = slotStart(current_) + (forward ? 1 : -1) * std::int64_t{viewport()->width()};
    bar->setValue(bar->value() + (forward ? 1 : -1) * bar->pageStep());
    const std::int64_t clamped = std::clamp<std::int64_t>(target, 0, starts_.back() - 1);
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), clamped);
    setCurrentEntry(static_cast<std::size_t>(after - starts_.begin()) - 1);
}

void VerticalListView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const auto line = [this] { return nameLineOf(current_); };
    switch (event->key()) {
    // Entries run leftwards: Left and Down go on to the next, Right and Up back.
    case Qt::Key_Left:
    case Qt::Key_Down:
        moveCurrent(1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Up:
        moveCurrent(-1);
        return;
    case Qt::Key_PageDown:
        page(true);
        return;
    case Qt::Key_PageUp:
        page(false);
        return;
    case Qt::Key_Home:
        setCurrentEntry(0);
        return;
    case Qt::Key_End:
        if (!entries_.empty())
            setCurrentEntry(entries_.size() - 1);
        return;
    case Qt::Key_Space:
        if (current_ < entries_.size())
            Q_EMIT entryMarkRequested(line());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current_ < entries_.size())
            Q_EMIT entryOpenRequested(line());
        return;
    case Qt::Key_F1:
        if (modifiers == Qt::ShiftModifier && current_ < entries_.size()) {
            Q_EMIT entryDetailsRequested(line(), viewport()->mapToGlobal(nameRect(current_).topLeft()));
            return;
        }
        break;
    case Qt::Key_F10:
        if (modifiers == Qt::ShiftModifier && current_ < entries_.size()) {
            Q_EMIT entryMenuRequested(line(), viewport()->mapToGlobal(nameRect(current_).center()));
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void VerticalListView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (const auto entry = entryAt(event->position().toPoint())) {
        current_ = *entry;
        viewport()->update();
        notifyCaretMoved(this);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void VerticalListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (const auto entry = entryAt(event->position().toPoint()); entry && event->button() == Qt::LeftButton)
        Q_EMIT entryOpenRequested(nameLineOf(*entry));
}

void VerticalListView::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        const auto entry = entryAt(event->pos());
        if (!entry)
            return;
        current_ = *entry;
        viewport()->update();
        Q_EMIT entryMenuRequested(nameLineOf(*entry), event->globalPos());
        return;
    }
    if (current_ < entries_.size())
        Q_EMIT entryMenuRequested(nameLineOf(current_), viewport()->mapToGlobal(nameRect(current_).center()));
}

void VerticalListView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore(); // the window's: the sample size
        return;
    }
    // Turned towards the user (down), the list goes on to the left.
    const QPoint angle = event->angleDelta();
    wheelAngle_ += angle.y() != 0 ? angle.y() : angle.x();
    const int notches = wheelAngle_ / 120;
    wheelAngle_ -= notches * 120;
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - notches * 3 * bar->singleStep());
    event->accept();
}

} // namespace glyphane::view
