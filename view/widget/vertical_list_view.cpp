#include "view/widget/vertical_list_view.h"

#include "listing/entry_lines.h"
#include "view/accessible/accessibility_events.h"
#include "view/accessible/accessible_text_view.h"
#include "view/render/font_files.h"
#include "view/render/secondary_text.h"
#include "view/render/vertical_renderer.h"
#include "platform/thread_wake.h"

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

// The window's own glyphs: the second threads make most samples, each with
// its glyphs; the view renders the names' and notes' glyphs, and those of a
// sample past its atlas's bound.
constexpr std::size_t WindowGlyphBytes = 1u << 20;
// A held Page Down brings a whole screen of new entries each frame, each in a
// face not open yet: two threads make them, each with a face open at a time.
constexpr std::size_t AheadThreads = 2;

} // namespace

VerticalListView::VerticalListView(QWidget* parent)
    : QAbstractScrollArea(parent), fonts_(std::make_unique<FontFiles>(nullptr, MaxOpenFaces, WindowGlyphBytes)),
      renderer_(std::make_unique<VerticalRenderer>(*fonts_))
{
    setObjectName("VerticalList");
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list starts on the right: the bar's start is at its right end.
    horizontalScrollBar()->setInvertedAppearance(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // Its background is painted with its entries, not by Qt behind them (and
    // behind the window's), which would fill the screen twice more a frame.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibleTextFactory();
    setPreparingAhead(true);
}

VerticalListView::~VerticalListView() = default;

void VerticalListView::setPreparingAhead(bool on)
{
    if (on == (preparer_ != nullptr))
        return;
    asked_.clear();
    preparer_ = on ? std::make_unique<VerticalPreparer>(nullptr, AheadThreads) : nullptr;
    if (!preparer_)
        return;
    preparer_->setFeatures(features_);
    // On the thread: the entries it made are taken on the view's own thread.
    if (!madeAhead_)
        madeAhead_ = new platform::ThreadWake([this] { adoptMadeAhead(); }, this);
    preparer_->setOnMade([wake = madeAhead_] { wake->wake(); });
}

void VerticalListView::forgetDrawn()
{
    drawn_.clear();
    notes_.clear();
    largestEntryBytes_ = 0;
    asked_.clear();
    if (preparer_)
        preparer_->reset();
}

void VerticalListView::setFileOf(FileOf fileOf)
{
    fileOf_ = std::move(fileOf);
    forgetDrawn();
    viewport()->update();
}

void VerticalListView::setNameFont(const FontFile& file)
{
    nameFont_ = file;
    forgetDrawn();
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
    forgetDrawn();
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
    asked_.clear();
    if (preparer_)
        preparer_->setFeatures(features_);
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
    if (beforeScreen) {
        fitting_ = true;
        bar->setValue(value + change);
        fitting_ = false;
    }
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

VerticalEntryRequest VerticalListView::requestOf(std::size_t entry, const Colours& inks, bool shown) const
{
    const ListEntry& listed = entries_[entry];
    VerticalEntryRequest request;
    request.line = entry;
    request.name = listed.name;
    request.note = listed.note;
    request.nameFont = nameFont_;
    request.sampleFont = fileOf_ ? fileOf_(listed.face) : std::nullopt;
    request.sample = sample_;
    request.namePixels = namePixels();
    request.samplePixels = samplePixels(listed);
    request.columnHeight = columnHeight();
    request.devicePixelRatio = viewport()->devicePixelRatioF();
    request.text = inks.text.rgba();
    request.secondary = inks.secondary.rgba();
    request.background = inks.base.rgba();
    request.shown = shown;
    return request;
}

const VerticalListView::Drawn& VerticalListView::drawn(std::size_t entry)
{
    if (const auto found = drawn_.find(entry); found != drawn_.end())
        return found->second;
    // Taken off the thread's queue, or waited for while the thread makes it.
    if (preparer_)
        if (auto prepared = preparer_->take(entry); prepared && adopt(std::move(*prepared)))
            return drawn_.find(entry)->second;
    ++stats_.madeAtOnce;
    keep(entry, makeVerticalEntry(*fonts_, declared_, requestOf(entry, colours(), true), features_, &notes_));
    return drawn_.find(entry)->second;
}

bool VerticalListView::adopt(VerticalPreparer::Prepared&& prepared)
{
    const VerticalEntryRequest& asked = prepared.request;
    const VerticalEntryRequest now = requestOf(asked.line, colours(), asked.shown);
    if (asked.line >= entries_.size() || asked.columnHeight != now.columnHeight
        || asked.devicePixelRatio != now.devicePixelRatio || asked.namePixels != now.namePixels
        || asked.samplePixels != now.samplePixels || asked.text != now.text || asked.secondary != now.secondary
        || asked.background != now.background)
        return false;
    ++stats_.madeAhead;
    layOutNames(*fonts_, prepared.entry, asked, &notes_);
    keep(asked.line, std::move(prepared.entry));
    return true;
}

// Kept, its slot fitted to it, and the entries farthest from the screen let go
// while the kept entries are past their bounds.
void VerticalListView::keep(std::size_t entry, Drawn&& made)
{
    largestEntryBytes_ = std::max(largestEntryBytes_, made.glyphBytes());
    const Drawn& kept = drawn_.insert_or_assign(entry, std::move(made)).first->second;
    fitSlot(entry, kept);
    trimKept();
}

std::size_t VerticalListView::openFaces() const
{
    return fonts_->openFaces();
}

std::size_t VerticalListView::keptBytes() const
{
    std::size_t bytes = 0;
    for (const auto& [entry, kept] : drawn_)
        bytes += kept.glyphBytes();
    return bytes;
}

std::pair<std::size_t, std::size_t> VerticalListView::shownRange() const
{
    const std::size_t first = firstShown();
    std::size_t end = first;
    while (end < entries_.size() && entryRect(end).right() >= 0)
        ++end;
    return {first, end};
}

void VerticalListView::trimKept()
{
    std::size_t bytes = keptBytes();
    if (drawn_.size() <= MaxKept && bytes <= MaxKeptBytes)
        return;
    const auto shown = shownRange();
    const std::size_t first = shown.first;
    const std::size_t end = shown.second;
    const auto distance = [first, end](std::size_t entry) {
        return entry < first ? first - entry : entry >= end ? entry - end + 1 : 0;
    };
    // Those asked ahead last: they are the next on screen.
    const auto asked = [this](std::size_t entry) { return std::find(asked_.begin(), asked_.end(), entry) != asked_.end(); };
    std::vector<std::pair<bool, std::size_t>> far;
    for (const auto& [entry, kept] : drawn_)
        if (distance(entry) > 0)
            far.emplace_back(asked(entry), entry);
    std::sort(far.begin(), far.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? !a.first : distance(a.second) > distance(b.second);
    });
    for (const auto& [wasAsked, entry] : far) {
        if (drawn_.size() <= MaxKept && bytes <= MaxKeptBytes)
            break;
        const auto it = drawn_.find(entry);
        bytes -= it->second.glyphBytes();
        if (wasAsked)
            ++stats_.droppedUnseen;
        drawn_.erase(it);
    }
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

// The entries on screen not made yet, shown first, then up to two screens
// past the screen in the direction of the last scroll: they are the next to
// come into view. No more than the kept entries' room holds besides the
// screen's, at the largest entry's size, so that none made is let go unseen.
void VerticalListView::askAhead(const std::vector<std::size_t>& shownMissing)
{
    if (!preparer_ || entries_.empty())
        return;
    const Colours inks = colours();
    std::vector<VerticalEntryRequest> requests;
    for (const std::size_t entry : shownMissing)
        requests.push_back(requestOf(entry, inks, true));
    const auto [first, end] = shownRange();
    std::size_t onScreen = 0;
    for (std::size_t entry = first; entry < end; ++entry)
        if (const auto it = drawn_.find(entry); it != drawn_.end())
            onScreen += it->second.glyphBytes();
    const std::size_t largest = std::max<std::size_t>(1, largestEntryBytes_);
    const std::size_t room = onScreen < MaxKeptBytes ? (MaxKeptBytes - onScreen) / largest : 0;
    const std::size_t most = std::min(room, MaxKept - std::min(MaxKept, end - first));
    const std::int64_t reach = 2 * std::int64_t{std::max(1, viewport()->width())};
    asked_.clear();
    std::int64_t width = 0;
    for (std::size_t k = 0; k < most && width < reach; ++k) {
        std::size_t entry = 0;
        if (scrolledBack_) {
            if (k >= first)
                break;
            entry = first - 1 - k;
        } else {
            entry = end + k;
            if (entry >= entries_.size())
                break;
        }
        width += slots_[entry].width();
        if (drawn_.contains(entry))
            continue;
        asked_.push_back(entry);
        requests.push_back(requestOf(entry, inks, false));
    }
    preparer_->prepare(std::move(requests));
}

// Between frames, the entries the thread has made are kept, so that it goes on
// with the next.
void VerticalListView::adoptMadeAhead()
{
    if (!preparer_)
        return;
    for (const std::size_t entry : asked_) {
        if (drawn_.contains(entry))
            continue;
        VerticalPreparer::Progress progress{};
        if (auto prepared = preparer_->takeIfMade(entry, progress))
            adopt(std::move(*prepared));
    }
}

// The entries on screen not made yet are asked of the thread from the screen's
// near end, and made here from its far end back until the two meet.
void VerticalListView::makeEntriesOnScreen()
{
    if (!preparer_)
        return;
    std::vector<std::size_t> missing;
    for (std::size_t entry = firstShown(); entry < entries_.size() && entryRect(entry).right() >= 0; ++entry)
        if (!drawn_.contains(entry))
            missing.push_back(entry);
    if (missing.empty())
        return;
    askAhead(missing);
    std::size_t thread = missing.size(); // missing[0, thread) are left to the thread
    for (std::size_t k = missing.size(); k-- > 0;) {
        VerticalPreparer::Progress progress{};
        if (auto prepared = preparer_->takeIfMade(missing[k], progress)) {
            adopt(std::move(*prepared));
            break; // the thread got this far
        }
        if (progress == VerticalPreparer::Progress::Making)
            break;
        drawn(missing[k]);
        thread = k;
    }
    for (std::size_t k = 0; k < thread; ++k)
        drawn(missing[k]);
}

void VerticalListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const QPalette& colours = palette();
    // Not a structured binding: the part painter below captures the base colour.
    const Colours inks = this->colours();
    const QColor& text = inks.text;
    const QColor& base = inks.base;
    const QColor& secondary = inks.secondary;
    const double ratio = viewport()->devicePixelRatioF();
    if (entries_.empty())
        return;
    // Made first, each given the width it takes, then painted where that puts it.
    makeEntriesOnScreen();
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
    askAhead({});
}

void VerticalListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    forgetDrawn();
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
        forgetDrawn();
        placeEntries();
    } else if (event->type() == QEvent::PaletteChange) {
        forgetDrawn(); // the glyphs were made in the colours before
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

void VerticalListView::scrollContentsBy(int dx, int /*dy*/)
{
    // The list goes on leftwards: the bar's value grows by -dx (Qt gives the
    // change as for a list from the left), and the contents move right as far.
    if (!fitting_ && dx != 0)
        scrolledBack_ = dx > 0;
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
