#pragma once
// Where the list goes on printed pages, in the units the list is laid out in:
// the view's pixels at 96 to the inch, so a sample prints at the size in points
// it shows. A page has a header (the sample, the date), the body, where entries
// follow one another, and a footer ("n / N"). An entry is never split between
// pages unless it alone is taller than the body; then it is cut between rows.
#include <QRectF>
#include <QSizeF>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphane::view {

inline constexpr double PrintUnitsPerInch = 96;
// The margin on every side: 15 mm, rounded up to a whole unit so that the body
// lies on whole pixels of a rendering at 96 dpi or a multiple of it.
inline constexpr double PrintMarginMillimetres = 15;
double printMarginUnits();
inline constexpr double PrintHeaderHeight = 28; // the header's band, its rule and the gap below it
inline constexpr double PrintFooterHeight = 24; // the gap above the footer and its line
inline constexpr double PrintPageTextPixels = 12; // the header's and footer's text size (9 pt)

// The parts of a page inside its margins, from the margins' top left corner.
struct PageFrame {
    QRectF header;
    QRectF body;
    QRectF footer;
    int bodyWidth = 1; // the width lines are wrapped at
    std::int64_t bodyHeight = 1;
};
// The frame of a printable area of `size` units.
PageFrame pageFrame(QSizeF size);

// What pagination needs of an entry: its height, the height that must fit on a
// page (without the empty line that closes it), and where it may be cut (the
// tops of its rows), given only for an entry taller than a page.
struct EntryExtent {
    std::int64_t height = 0;
    std::int64_t inkHeight = 0;
    std::vector<std::int64_t> cuts;
};

// The part [from, to) of an entry, in the entry's own coordinates.
struct PageSlice {
    std::size_t entry = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    bool cut = false; // a part of an entry taller than a page: drawn clipped to [from, to)
};
// A page's slices, placed one after another from the body's top.
using PrintedPage = std::vector<PageSlice>;

// The entries on pages of `bodyHeight`; at least one page, empty for no entries.
std::vector<PrintedPage> paginate(const std::vector<EntryExtent>& entries, std::int64_t bodyHeight);

} // namespace glyphane::view
