#!/usr/bin/python3
"""The vertical list's figures beside the horizontal list's, measured in the
same run on the same sets: held input in a 1920x1080 window at pixel ratio 1
and 2 (glyphane_vertical_bench held, glyphane_bench held), the whole list paged
(glyphane_vertical_bench whole, glyphane_bench big-window) against the vertical
engine alone on one thread (glyphane_vertical_bench), the first screen after
縦書き is switched, and peak memory. Writes a Markdown table.

  vertical_figures.py --build build/default --out docs/bench/vertical.md [--sets desktop,10000]
  vertical_figures.py --from docs/bench/vertical.json --out docs/bench/vertical.md   (the table again)
"""
import argparse
import datetime
import json
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_bench  # noqa: E402

INPUTS = ("wheel", "arrows", "pages", "drag")
NAMES = {"wheel": "wheel", "arrows": "Down held", "pages": "Page Down held", "drag": "scroll bar dragged"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build")
    parser.add_argument("--out", required=True)
    parser.add_argument("--sets", default="desktop,10000")
    parser.add_argument("--from", dest="earlier", help="the figures of an earlier run, written again")
    args = parser.parse_args()
    if args.earlier:
        with open(args.earlier) as f:
            earlier = json.load(f)
        write(earlier["rows"], earlier["when"], args.out)
        return 0
    if not args.build:
        parser.error("--build is needed to measure")
    build = os.path.abspath(args.build)
    program = os.path.join(build, "program")
    vertical = os.path.join(program, "glyphane_vertical_bench")
    horizontal = os.path.join(program, "glyphane_bench")
    sample = run_bench.SAMPLE
    rows = []
    for name in args.sets.split(","):
        env = run_bench.font_set(build, name)
        run_bench.warm_files(build, env)
        load_before = os.getloadavg()[0]
        row = {"set": name}
        for ratio in (1, 2):
            ratio_env = dict(env, QT_SCALE_FACTOR=str(ratio))
            for held in INPUTS:
                v = run_bench.json_of([vertical, "held", held, sample], ratio_env)
                h = run_bench.json_of([horizontal, "held", held, sample], ratio_env)
                row["%s%d" % (held, ratio)] = (v["worst_frame_ms"], v["median_frame_ms"], h["worst_frame_ms"],
                                               h["median_frame_ms"])
                row["rss%d" % ratio] = max(row.get("rss%d" % ratio, (0, 0))[0], v["rss_kb"]), max(
                    row.get("rss%d" % ratio, (0, 0))[1], h["rss_kb"])
        whole = run_bench.json_of([vertical, "whole", sample], env)
        across = run_bench.json_of([horizontal, "big-window", sample], env)
        engine = run_bench.json_of([vertical, "--text", sample], env)
        row["whole"] = (whole["scroll_ms"], whole["worst_frame_ms"], engine["vertical_ms"], across["scroll_ms"])
        switches = [run_bench.json_of([vertical, "switch", sample], env) for _ in range(3)]
        row["switch"] = tuple(statistics.median(s[k] for s in switches) for k in ("on_first_ms", "on_again_ms", "off_ms"))
        row["fonts"] = whole["fonts"]
        row["load"] = (load_before, os.getloadavg()[0])
        rows.append(row)
    write(rows, datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), args.out)
    return 0


def write(rows, now, out):
    lines = ["# The vertical list's figures", "",
             "Measured %s by `bench/vertical_figures.py`, one run a set; load average (1 minute) before and after "
             "each set on 15 cores: %s. Times in ms, memory in MB; each cell is the vertical list's figure, then "
             "the horizontal list's in the same run." % (
                 now, ", ".join("%s %.1f → %.1f" % (r["set"], r["load"][0], r["load"][1]) for r in rows)), "",
             "Held input in a 1920×1080 window, worst frame (median frame), vertical / horizontal:", ""]
    header = ["set"] + ["%s ×%d" % (NAMES[h], ratio) for ratio in (1, 2) for h in INPUTS]
    lines += ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for r in rows:
        cells = [r["set"]]
        for ratio in (1, 2):
            for held in INPUTS:
                vw, vm, hw, hm = r["%s%d" % (held, ratio)]
                cells.append("%.1f (%.1f) / %.1f (%.1f)" % (vw, vm, hw, hm))
        lines.append("| " + " | ".join(cells) + " |")
    lines += ["", "The whole list paged with Page Down at ratio 1, against the vertical engine alone (every "
              "family's sample shaped, laid out and painted on one thread, no window); the first screen after "
              "縦書き is turned on (the first time, which makes the view, and again) and off, median of 3; peak RSS "
              "of the held input at each ratio, vertical / horizontal:", ""]
    header = ["set", "families", "whole-list scroll", "worst page", "vertical engine", "scroll ÷ engine",
              "horizontal whole-list scroll", "on, first", "on, again", "off", "peak RSS ×1", "peak RSS ×2"]
    lines += ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for r in rows:
        scroll, worst, engine, across = r["whole"]
        on_first, on_again, off = r["switch"]
        lines.append("| " + " | ".join([
            r["set"], str(r["fonts"]), "%.0f" % scroll, "%.1f" % worst, "%.0f" % engine, "%.2f×" % (scroll / engine),
            "%.0f" % across, "%.1f" % on_first, "%.1f" % on_again, "%.1f" % off,
            "%.1f / %.1f" % (r["rss1"][0] / 1024, r["rss1"][1] / 1024),
            "%.1f / %.1f" % (r["rss2"][0] / 1024, r["rss2"][1] / 1024)]) + " |")
    lines += ["", "Targets:", "", "| target | figure | met |", "|---|---|---|"]
    for r in rows:
        frames = [r["%s%d" % (held, ratio)][0] for ratio in (1, 2) for held in INPUTS]
        scroll, _, engine, _ = r["whole"]
        lines.append("| every frame ≤ 16 ms under held input at ×1 and ×2 (%s) | worst %.1f ms | %s |" % (
            r["set"], max(frames), "yes" if max(frames) <= 16 else "no"))
        lines.append("| whole-list scroll ≤ 2× the vertical engine alone (%s) | %.2f× | %s |" % (
            r["set"], scroll / engine, "yes" if scroll <= 2 * engine else "no"))
        on = max(r["switch"][0], r["switch"][1])
        lines.append("| 縦書き switched on to its first screen ≤ 100 ms (%s) | %.1f ms | %s |" % (
            r["set"], on, "yes" if on <= 100 else "no"))
        for ratio in (1, 2):
            v, h = r["rss%d" % ratio]
            lines.append("| peak RSS ≤ the horizontal list's + 10%%, ×%d (%s) | %.1f MB of %.1f MB | %s |" % (
                ratio, r["set"], v / 1024, 1.1 * h / 1024, "yes" if v <= 1.1 * h else "no"))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.splitext(out)[0] + ".json", "w") as f:
        json.dump({"when": now, "rows": rows}, f, indent=1)
    print("\n".join(lines))


if __name__ == "__main__":
    sys.exit(main())
