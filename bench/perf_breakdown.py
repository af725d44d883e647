#!/usr/bin/python3
"""Where a line's time goes, from a perf recording with call graphs.

Reads `perf script` output (perf record --call-graph dwarf) and counts each
sample once, by thread, under the step of the view it was taken in and the work
it was doing (each the frame nearest the leaf that names one), so that the file
reads FreeType makes while loading a glyph count as reads, inside the glyph step,
and a face opened while a line is shaped counts as opening.

  perf script -i perf.data | python3 bench/perf_breakdown.py [--threads] [--lines N] [--only A,B]

With --only, only samples with a frame naming one of A, B... count (for the
scroll alone: FontListView::paintEvent,LinePreparer::run).
With --lines N the per-line figures are the step's share of the CPU time
sampled divided by N (perf's sample period is given in the header).
"""
import argparse
import collections
import re
import sys

# The view's steps, innermost first (the first match from the leaf wins).
STEPS = [
    ("open", ("FontFiles::open", "FontFiles::covers")),
    ("settings", ("FontFiles::renderSettings",)),
    ("close", ("FontFiles::~FontFiles", "Face::~Face", "FontFiles::reopenChanged")),
    ("shape", ("FontFiles::shape",)),
    ("glyphs", ("FontFiles::glyph",)),
    ("draw", ("QPainter::", "QRasterPaintEngine")),
    ("atlas (second thread)", ("LinePreparer::make",)),
    ("handing over", ("LinePreparer::take", "LinePreparer::prepare", "LinePreparer::run")),
    ("lay out, other", ("FontListView::makeLayout", "FontListView::layoutOf", "wrapLine", "BidiParagraph")),
    ("paint, other", ("FontListView::paintEvent",)),
]
# The work, most specific first (the first match from the leaf wins).
WORK = [
    ("file reads (pread)", ("preadAll", "readFontFile", "__libc_pread", "__x64_sys_pread64")),
    ("page faults", ("asm_exc_page_fault", "exc_page_fault")),
    ("fontconfig render settings", ("FcFontRenderPrepare", "FcConfigSubstitute", "FcDefaultSubstitute")),
    ("HarfBuzz table loading", ("hb_face_reference_table", "hb_sanitize", "hb_blob_create", "_hb_ft_reference_table",
                                "hb_ot_face_t", "hb_table_lazy_loader_t", "hb_lazy_loader_t")),
    ("HarfBuzz plan", ("hb_shape_plan_create",)),
    ("HarfBuzz shaping", ("hb_shape_plan_execute", "hb_shape_full", "hb_shape")),
    ("FreeType rasterising", ("FT_Render_Glyph", "ft_smooth_render", "gray_")),
    ("FreeType outline loading", ("FT_Load_Glyph", "cff_", "tt_", "af_", "ps_hints")),
    ("FreeType opening", ("FT_Open_Face", "FT_Select_Charmap")),
    ("image creation", ("QImage::QImage", "QImageData", "FontFiles::tintFor", "FontFiles::keep")),
    ("memory (malloc/free)", ("malloc", "_int_free", "cfree", "__libc_free", "operator new", "operator delete",
                              "unlink_chunk", "sysmalloc", "munmap", "mmap")),
]


def match(frame, names):
    return any(n in frame for n in names)


def classify(stack):
    """stack: frames from leaf to root."""
    step = "other"
    for frame in stack:
        hit = next((name for name, keys in STEPS if match(frame, keys)), None)
        if hit:
            step = hit
            break
    work = "other"
    for frame in stack:
        hit = next((name for name, keys in WORK if match(frame, keys)), None)
        if hit:
            work = hit
            break
    if work == "other" and stack:
        # Frames of a library without symbols (FreeType's internals): named by
        # the library and the step they were in.
        leaf = stack[0]
        if "libfreetype" in leaf:
            work = {"open": "FreeType opening", "close": "FreeType closing"}.get(step, "FreeType outline loading")
        elif "libfontconfig" in leaf:
            work = "fontconfig render settings"
        elif "libharfbuzz" in leaf:
            work = "HarfBuzz shaping"
        elif "libQt6Gui" in leaf and step == "draw":
            work = "drawing"
        elif step == "glyphs" and "FontFiles::glyph" in leaf:
            work = "image creation"  # the tinting loop itself
        elif "[kernel" in leaf:
            work = "kernel, other"
    return step, work


def samples(lines):
    header = re.compile(r"^(\S.*?)\s+(\d+)(?:/(\d+))?\s+.*?(\d+)\s+(\S+):\s*$")
    current = None
    stack = []
    for line in lines:
        if not line.strip():
            if current:
                yield current, stack
            current, stack = None, []
            continue
        if not line.startswith((" ", "\t")):
            parts = line.split()
            # comm pid/tid time: period event:
            tid = next((p for p in parts if re.match(r"^\d+(/\d+)?$", p)), "?")
            period = 1
            for k, p in enumerate(parts):
                if p.endswith(":") and k > 0 and parts[k - 1].isdigit():
                    period = int(parts[k - 1])
            current = (parts[0], tid.split("/")[-1], period)
            continue
        frame = line.strip().split(None, 1)
        stack.append(frame[1] if len(frame) > 1 else frame[0])
    if current:
        yield current, stack


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--threads", action="store_true", help="a table for each thread")
    parser.add_argument("--lines", type=int, default=0, help="lines drawn, for microseconds per line")
    parser.add_argument("--only", default="", help="count only samples with a frame naming one of these")
    args = parser.parse_args()
    only = [o for o in args.only.split(",") if o]
    table = collections.defaultdict(lambda: collections.Counter())
    total = collections.Counter()
    periods = collections.Counter()
    for (comm, tid, period), stack in samples(sys.stdin):
        if only and not any(o in frame for frame in stack for o in only):
            continue
        key = tid if args.threads else "all"
        step, work = classify(stack)
        table[key][(step, work)] += period
        total[key] += period
        periods[key] += period
    for key in sorted(table, key=lambda k: -total[k]):
        t = total[key]
        print("thread %s: %.0f ms sampled" % (key, t / 1e6) if args.threads else "%.0f ms sampled" % (t / 1e6))
        by_step = collections.Counter()
        by_work = collections.Counter()
        for (step, work), v in table[key].items():
            by_step[step] += v
            by_work[work] += v
        per_line = (lambda v: " %8.1f µs/line" % (v / 1e3 / args.lines)) if args.lines else (lambda v: "")
        print("  by step:")
        for step, v in by_step.most_common():
            print("    %-28s %5.1f%%%s" % (step, 100 * v / t, per_line(v)))
        print("  by work:")
        for work, v in by_work.most_common():
            print("    %-28s %5.1f%%%s" % (work, 100 * v / t, per_line(v)))
        print("  step × work (≥ 1%):")
        for (step, work), v in table[key].most_common():
            if v / t >= 0.01:
                print("    %-10s %-28s %5.1f%%%s" % (step, work, 100 * v / t, per_line(v)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
