#pragma once
// What tests and benchmarks do to the view that the program never does: wait
// for the second thread, hold it, read its frame's clock, and repaint as a new
// window's first paint.
#include "view/widget/font_list_view.h"

namespace glyphane::view {

class FontListViewTestPeer {
public:
    // Waits for the second thread to make every line it was asked for.
    static void waitForLinesAhead(FontListView& view)
    {
        if (view.preparer_)
            view.preparer_->waitUntilIdle();
    }
    // Held, the second thread starts no line: the view shows, in a frame, the
    // lines it was asked for as if it were slow.
    static void holdLinesAhead(FontListView& view, bool on)
    {
        if (view.preparer_)
            view.preparer_->hold(on);
    }
    // The frame's clock: what drawing a screen is expected to take.
    static const FrameTime& frameTime(const FontListView& view) { return view.frameTime_; }
    // Repaints now, filling every row whole, as the first paint into a new
    // window does (to compare a screen with what later paints left).
    static void repaintWhole(FontListView& view)
    {
        view.backgroundReach_.forget();
        view.viewport()->repaint();
    }
};

} // namespace glyphane::view
