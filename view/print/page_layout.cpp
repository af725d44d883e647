/*
 * Splits a printable area into header, body and footer, and spreads entries over pages of a given
 * body height. paginate() keeps the height used on the current page and opens a new page when an
 * entry's ink no longer fits. It draws nothing: the result is slices that refer to entries by
 * index.
 */
#include "view/print/page_layout.h"

#include <algorithm>
#include <cmath>

namespace glyphane::view {

double printMarginUnits()
{
    // 15 mm is about 56.69 units, so the margin comes out as 57.
    return std::ceil(PrintMarginMillimetres / 25.4 * PrintUnitsPerInch);
}

PageFrame pageFrame(QSizeF size)
{
    PageFrame frame;
    const double width = std::max(1.0, std::floor(size.width()));
    // At least 28 + 24 + 1 = 53 units, so the body is never less than 1 high.
    const double height = std::max(PrintHeaderHeight + PrintFooterHeight + 1, std::floor(size.height()));
    frame.header = QRectF(0, 0, width, PrintHeaderHeight);
    frame.footer = QRectF(0, height - PrintFooterHeight, width, PrintFooterHeight);
    frame.body = QRectF(0, PrintHeaderHeight, width, frame.footer.top() - PrintHeaderHeight);
    frame.bodyWidth = static_cast<int>(width);
    frame.bodyHeight = static_cast<std::int64_t>(frame.body.height());
    return frame;
}

std::vector<PrintedPage> paginate(const std::vector<EntryExtent>& entries, std::int64_t bodyHeight)
{
    bodyHeight = std::max<std::int64_t>(1, bodyHeight);
    std::vector<PrintedPage> pages(1);
    std::int64_t used = 0;
    const auto newPage = [&] {
        pages.emplace_back();
        used = 0;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const EntryExtent& entry = entries[i];
        if (entry.inkHeight <= bodyHeight) {
            if (used > 0 && used + entry.inkHeight > bodyHeight)
                newPage();
            // The closing empty line may run past the body's end: it shows nothing.
            const std::int64_t to = std::min(entry.height, bodyHeight - used);
            pages.back().push_back({i, 0, std::max(to, entry.inkHeight)});
            // The full height counts, even past the page: on a body of 100 with 70 used, an entry
            // 40 high with 30 of ink fits, and used becomes 110, which sends the next entry to a
            // new page.
            used += entry.height;
            continue;
        }
        // Taller than a page: on pages of its own, each cut at the last row top
        // that fits (or at the page's end, for a row taller than a page).
        if (used > 0)
            newPage();
        std::int64_t from = 0;
        while (entry.inkHeight - from > bodyHeight) {
            std::int64_t to = from + bodyHeight;
            // The cuts must ascend. With a body of 100 and cuts at 0, 40, 80 and 120, the first
            // part ends at 80. A cut not beyond from is passed over, or the loop would never
            // advance.
            const auto cut = std::upper_bound(entry.cuts.begin(), entry.cuts.end(), to);
            if (cut != entry.cuts.begin() && *(cut - 1) > from)
                to = *(cut - 1);
            pages.back().push_back({i, from, to, true});
            newPage();
            from = to;
        }
        const std::int64_t to = std::min(entry.height, from + bodyHeight);
        pages.back().push_back({i, from, to, true});
        used = to - from;
    }
    if (pages.size() > 1 && pages.back().empty())
        pages.pop_back();
    return pages;
}

} // namespace glyphane::view
