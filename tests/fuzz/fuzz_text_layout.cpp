// Any bytes wrapped at any width: the rows cover the line exactly once and in
// order, each row's display-order runs cover the row exactly once, and every
// range stays inside the line. Widths come from a per-character table taken
// from the input, zero widths included.
#include "view/text/bidi_paragraph.h"
#include "view/text/line_breaks.h"
#include "view/text/text_runs.h"
#include "view/text/visual_rows.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace glyphane::view;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const double width = input.ConsumeIntegralInRange<int>(-2, 400);
    const auto base = static_cast<BaseDirection>(input.ConsumeIntegralInRange<int>(0, 2));
    std::vector<std::uint8_t> byteWidths = input.ConsumeBytes<std::uint8_t>(16);
    if (byteWidths.empty())
        byteWidths.push_back(1);
    const std::string line = input.ConsumeBytesAsString(input.remaining_bytes());

    // A byte's width depends on its value: lead bytes carry a character's width.
    const MeasureBytes measure = [&](std::size_t begin, std::size_t end) {
        check(begin <= end && end <= line.size());
        double w = 0;
        for (std::size_t i = begin; i < end; ++i)
            w += byteWidths[static_cast<std::uint8_t>(line[i]) % byteWidths.size()] % 8;
        return w;
    };

    const std::vector<VisualRow> rows = layoutRows(line, width, measure, base);
    check(!rows.empty());
    std::size_t next = 0;
    for (const VisualRow& row : rows) {
        check(row.bytes.begin == next && row.bytes.end <= line.size());
        check(row.bytes.end > row.bytes.begin || line.empty());
        next = row.bytes.end;

        std::vector<ByteRange> pieces;
        for (const TextRun& run : row.runs) {
            check(run.begin < run.end);
            check(((run.level & 1) != 0) == (run.direction == Direction::RightToLeft));
            pieces.push_back({run.begin, run.end});
        }
        std::sort(pieces.begin(), pieces.end(), [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
        std::size_t covered = row.bytes.begin;
        for (const ByteRange& piece : pieces) {
            check(piece.begin == covered);
            covered = piece.end;
        }
        check(covered == row.bytes.end);
    }
    check(next == line.size());

    // The logical runs cover the line too.
    std::size_t covered = 0;
    for (const TextRun& run : textRuns(line, base)) {
        check(run.begin == covered && run.end > run.begin);
        covered = run.end;
    }
    check(covered == line.size());
    return 0;
}
