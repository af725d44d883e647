// What a frame of the view makes, and what it leaves to the second thread: the
// lines on screen made in the frame's time or shown unfinished at the height
// their font's headers give, and the lines asked of the thread ahead of the
// scroll.
#include "view/widget/font_list_view.h"

#include "platform/font_file_reader.h"
#include "view/fonts/font_faces.h"
#include "view/layout/line_layouter.h"
#include "view/layout/shaping.h"

#include <algorithm>

namespace glyphane::view {

const LineLayout* FontListView::layoutInFrame(std::size_t line)
{
    widthChanged();
    if (const LineLayout* cached = layouts_.find(line))
        return cached;
    if (!mayShowUnfinished(line))
        return &layoutOf(line);
    LinePreparer::Progress progress{};
    if (auto prepared = preparer_->takeIfMade(line, progress))
        return &addLayout(line, makeLayout(line, textWidth(), std::move(prepared)));
    // Made here while the frame has time, unless its face is costly to open:
    // that is left to the other thread, and so is a line it is making now
    // (taking it would wait for it).
    const FontFile& file = fontFiles_.find(faceNames_[lines_[line].face])->second;
    const bool makeHere = !costlyToOpen(file) && !frameTimeSpent() && progress != LinePreparer::Progress::Making;
    if (progress == LinePreparer::Progress::Failed || makeHere || !reserveHeight(line))
        return &makeInFrame(line);
    return nullptr;
}

const LineLayout& FontListView::makeInFrame(std::size_t line)
{
    const LineLayout& layout = layoutOf(line);
    if (inFrame())
        renderer_.renderGlyphs(layout, lineColours(), viewport()->devicePixelRatioF());
    return layout;
}

bool FontListView::reserveHeight(std::size_t line)
{
    const StoredLine& stored = lines_[line];
    const double pixels = pixelsFor(stored.points);
    if (!heightGuess_.fitsOneRow(stored.text(), pixels, textWidth()))
        return false;
    if (stored.laidOut)
        return true; // measured before (a line made once keeps its height)
    const FontFile& file = fontFiles_.find(faceNames_[stored.face])->second;
    const auto height = heightGuess_.oneRow(file, stored.text(), pixels);
    if (!height)
        return false;
    setLineHeight(line, *height, false);
    return true;
}

// A face not open whose file is over a megabyte: opening a CJK collection's
// face takes up to tens of milliseconds on a cold cache, a small face a
// fraction of one.
bool FontListView::costlyToOpen(const FontFile& file)
{
    return !fonts_->faces().isOpen(file) && isLargeFile(file);
}

bool FontListView::isLargeFile(const FontFile& file)
{
    constexpr off_t LargeFile = 1 << 20;
    auto [large, added] = largeFiles_.try_emplace(&file, false);
    if (added) {
        const auto identity = platform::FileIdentity::ofPath(file.path);
        large->second = identity && identity->size > LargeFile;
    }
    return large->second;
}

// Input that scrolls starts a frame: what it and the paint after it make
// themselves shares the frame's time.
void FontListView::startInputFrame()
{
    frameTime_.start(Clock::now());
}

bool FontListView::frameTimeSpent() const
{
    return frameTime_.makingSpent(Clock::now());
}

// Only sample lines in an installed family's file: the second thread makes
// those. Names (the interface font) are always drawn at once.
bool FontListView::mayShowUnfinished(std::size_t line) const
{
    return inFrame() && preparer_ && fontFiles_.contains(faceNames_[lines_[line].face]);
}

// Lines that left the screen unfinished count as finished when they left: the
// time they were shown unfinished is what a person saw.
void FontListView::finishedLines(std::size_t firstShown, std::size_t endShown)
{
    const auto now = Clock::now();
    std::erase_if(unfinished_, [&](const auto& entry) {
        if (entry.first >= firstShown && entry.first < endShown)
            return false;
        worstFinishMs_ = std::max(worstFinishMs_, std::chrono::duration<double, std::milli>(now - entry.second).count());
        return true;
    });
}

// The lines shown unfinished first, then the sample lines of about two screens
// past [firstLine, lastLine), the lines on screen, in the direction of the last
// scroll, for the second thread to make ready: they are the next to come into view.
void FontListView::prepareAhead(const std::vector<std::size_t>& unfinished, std::size_t firstLine, std::size_t lastLine)
{
    if (!preparer_ || lines_.empty())
        return;
    constexpr std::size_t MostLines = 256;
    const std::int64_t ahead = 2 * std::max<std::int64_t>(1, viewport()->height());
    const double ratio = viewport()->devicePixelRatioF();
    const QRgb colour = palette().color(QPalette::Text).rgba();
    const QRgb background = viewport()->palette().color(viewport()->backgroundRole()).rgba();
    std::vector<LinePreparer::Request> requests;
    const auto request = [&](std::size_t line, bool shown) {
        const StoredLine& stored = lines_[line];
        if (layouts_.contains(line))
            return;
        const auto file = fontFiles_.find(faceNames_[stored.face]);
        if (file != fontFiles_.end())
            requests.push_back(
                {line, stored.text(), file->second, pixelsFor(stored.points), ratio, colour, background, shown});
    };
    for (const std::size_t line : unfinished)
        request(line, true);
    std::int64_t height = 0;
    for (std::size_t k = 0; k < MostLines && height < ahead; ++k) {
        std::size_t line = 0;
        if (scrolledUp_) {
            if (k >= firstLine)
                break;
            line = firstLine - 1 - k;
        } else {
            line = lastLine + k;
            if (line >= lines_.size())
                break;
        }
        height += lines_[line].height;
        request(line, false);
    }
    preparer_->prepare(std::move(requests));
}

// The lines on screen that are not made yet are asked of the second thread from
// the top down, and made here from the bottom up until the two meet, so that a
// page that scrolls into view is made on both threads at once. In a frame only
// while the frame has time; in a frame of input, lines whose faces are costly to
// open are left to the paint, which shows them unfinished where it may (unless
// `anyFace`).
void FontListView::shareLinesOnScreen(bool anyFace)
{
    if (!preparer_ || lines_.empty())
        return;
    widthChanged();
    std::vector<std::size_t> notMade;
    const std::int64_t viewHeight = viewport()->height();
    std::int64_t y = -topOffset_;
    std::size_t end = topLine_;
    for (; end < lines_.size() && y < viewHeight; ++end) {
        if (!layouts_.contains(end))
            notMade.push_back(end);
        y += lines_[end].height;
    }
    if (notMade.empty())
        return;
    prepareAhead(notMade, topLine_, end);
    for (auto it = notMade.rbegin(); it != notMade.rend() && !frameTimeSpent(); ++it) {
        const std::size_t line = *it;
        const auto file = fontFiles_.find(faceNames_[lines_[line].face]);
        if (file == fontFiles_.end())
            continue; // a name: the paint draws it in the interface font
        LinePreparer::Progress progress{};
        if (auto prepared = preparer_->takeIfMade(line, progress)) {
            addLayout(line, makeLayout(line, textWidth(), std::move(prepared)));
            break; // the thread got this far down
        }
        if (progress == LinePreparer::Progress::Making)
            break;
        // A line that may be shown unfinished is left to the thread if its
        // face is costly to open; one that may not is made now, here.
        if (inFrame() && !anyFace && costlyToOpen(file->second) && reserveHeight(line))
            continue;
        makeInFrame(line);
    }
}

} // namespace glyphane::view
