#!/usr/bin/python3
"""Glyphane's benchmarks, side by side with the floor, in one run.

For each font set (synthetic sets of N families made with fontTools, each with a
private fontconfig configuration that also lists Debian's IPA Gothic; "desktop",
the fonts of a Japanese desktop as Debian packages them, listed by a
configuration of the bench's own (desktop_fonts.py); and "real", whatever fonts
the machine has) it measures, each figure the median of --runs runs with min and
max:

  start-up      process start until the main window is shown, against an empty
                Qt window and `fc-list : family`
  list          Enter until "出力完了" and the first screen painted
  scroll        the whole list page by page, and the worst single step; also
                with every line made by the view itself, without the second
                thread that makes the lines past the screen ready
  rss           peak resident memory after scrolling the whole list
  export        the HTML document of the whole list written to disk
  floor         FreeType + HarfBuzz alone: open each face and shape the sample
                (and, for scrolling, rasterise every glyph); one face for each
                family fontconfig lists first in a face's names, and (for
                comparison) one for each of the list's entries, as the view
                shows them: a face listed under more names (its name in another
                language, a weight fontconfig names apart) is opened for each
  finding       with a 20-character mixed sample (FIND_SAMPLE), whose Japanese
                and accented letters the synthetic fonts lack, so that every
                synthetic family's name line gets a missing-character mark:
                  list with marks   Enter until the first screen is painted,
                                    the marks pass included
                  marks             the marks pass alone, timed in the same
                                    window right after the list: the window's
                                    own steps (the sample's counted characters,
                                    each entry's missing count from
                                    fontconfig's character sets, the note on its
                                    name line) and the first screen repainted
                                    with the notes. This is what the list costs
                                    beyond the list without marks.
                  keystroke         each key of "synthetic 0001" typed into the
                                    name filter, and 4 Backspaces, until the
                                    filtered list's first screen is painted
                  coverage switch   the coverage filter turned on (a short list)
                                    and off (the whole list again), 3 times each,
                                    until the first screen is painted
                  peak RSS          with the list and its marks, the whole list
                                    scrolled page by page, the tooltips of the
                                    first screen read, and both filters used;
                                    taken before the marks pass is timed, which
                                    needs a font finder of the bench's own
  shortlist     with the same sample: an entry on the first screen marked and
                unmarked by Space until the view has repainted (20 times: the
                median and the worst); 1,000 entries marked (all of a smaller
                set) and "印を付けたフォントのみ" switched on and off, 3 times
                each, until its first screen is painted; what the marks hold
                (the target's figure): the heap that 1,000 entries each made
                current with Space and the whole list scrolled leave in use,
                less what the same steps leave without Space in another
                process (each scroll of a 10,000 list leaves some 4 MB more in
                use, marks or not); and the rise in peak memory over the steps
                with marks, which includes those 4 MB
  pdf           the whole list written as a PDF through the window's command
                (print_bench.cpp), once per set: time, size, pages, peak memory
  held input    in a 1920x1080 window at pixel ratio 1 and 2, in real time, each
                event through the window's event path: the wheel (3 lines a
                notch, 20 notches a second), Down and Page Down held
                (auto-repeat at 30 a second), and the scroll bar dragged from
                top to bottom in one second; the worst frame of each, and the
                peak memory of all of them. Where the view reports lines it
                showed before they were finished ("lines_shown_unfinished",
                "worst_finish_ms" in the bench's JSON), their count and the
                worst time to finish one are reported too; the view does not
                report them yet, and the columns appear once it does.
                Targets take the worst figure of all runs.

It writes results.md, results.json and plot.png into --out. With --merge, the
sets of an earlier results.json in --out that this run does not measure are
kept as they were, each with its own number of runs and load, so that one set
can be measured again alone.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

import desktop_fonts

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
SAMPLE = "Glyphane かなカナ 漢字 0123"
FIND_SAMPLE = "Aa漢字かなカナ0123 Éé!?あア亜"  # 20 characters, Latin and Japanese
IPA_DIR = "/usr/share/fonts/opentype/ipafont-gothic"
HELD_INPUTS = ("wheel", "arrows", "pages", "drag")
HELD_NAMES = {"wheel": "wheel", "arrows": "Down held", "pages": "Page Down held", "drag": "scroll bar dragged"}
RATIOS = (1, 2)


def font_set(build, name):
    """The environment for a font set, making the set first if needed."""
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env.setdefault("XDG_RUNTIME_DIR", os.path.join(build, "bench", "runtime"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    if name == "real":
        env.pop("FONTCONFIG_FILE", None)
        return env
    folder = os.path.join(build, "bench", "fonts-%s" % name)
    conf = os.path.join(folder, "fonts.conf")
    if name == "desktop":
        conf, count, folders, kept_out = desktop_fonts.write_config(folder)
        print("bench: desktop set, %d font files in %d folders (%d other files kept out)" % (
            count, len(folders), len(kept_out)), flush=True)
    elif not os.path.exists(conf):
        subprocess.run(["/usr/bin/python3", os.path.join(SOURCE, "tests", "fixtures", "make_fonts.py"), folder,
                        "--count", str(name), "--extra-dir", IPA_DIR], check=True)
    env["FONTCONFIG_FILE"] = conf
    subprocess.run(["fc-list", ":", "family"], env=env, check=True, stdout=subprocess.DEVNULL)  # warm the cache
    return env


def warm_files(build, env):
    """Reads every font file of the set once, unmeasured, so that the runs that
    follow (the view's and the floor's alike) find them in the page cache: the
    machine may have dropped them since they were last read."""
    subprocess.run([os.path.join(build, "bench", "glyphane_floor"), SAMPLE, "--raster"], env=env, check=True,
                   stdout=subprocess.DEVNULL)


def time_until_shown(command, env):
    start = time.perf_counter()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for line in proc.stdout:
        if line.strip() == "shown":
            elapsed = (time.perf_counter() - start) * 1000
            break
    else:
        raise RuntimeError("%s never showed its window" % command)
    proc.wait()
    return elapsed


def time_command(command, env):
    start = time.perf_counter()
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def json_of(command, env):
    out = subprocess.run(command, env=env, check=True, capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def summary(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values)}


def measure(build, name, runs):
    env = font_set(build, name)
    load_before = os.getloadavg()[0]
    program_dir = os.path.join(build, "program")
    bench = os.path.join(program_dir, "glyphane_bench")
    floor = os.path.join(build, "bench", "glyphane_floor")
    samples = {k: [] for k in ("fc_list", "empty", "startup", "list", "scroll", "worst_step", "rss_mb", "export",
                               "floor", "floor_raster", "floor_raster_stream", "floor_raster_listed", "scroll_one_thread", "big1_worst", "big2_worst",
                               "wheel_worst", "many_blocks", "find_list", "marks", "marks_worst",
                               "keystroke_worst", "coverage_worst", "find_rss_mb", "held_rss_mb", "peak_rss_mb",
                               "mark", "mark_worst", "marked_only_worst", "marks_rss_rise_mb", "marks_heap_mb")}
    for ratio in RATIOS:
        for held in HELD_INPUTS:
            samples["%s%d_worst" % (held, ratio)] = []
            samples["%s%d_worst_cpu" % (held, ratio)] = []
    unfinished = {"lines_shown_unfinished": [], "worst_finish_ms": [], "lines_resized_when_finished": []}
    env2 = dict(env, QT_SCALE_FACTOR="2")
    fonts = 0
    for _ in range(runs):
        warm_files(build, env)
        samples["fc_list"].append(time_command(["fc-list", ":", "family"], env))
        samples["empty"].append(time_until_shown([bench, "empty-window"], env))
        samples["startup"].append(time_until_shown([bench, "startup"], env))
        session = json_of([bench, "session", SAMPLE], env)
        fonts = session["fonts"]
        samples["list"].append(session["list_ms"])
        samples["scroll"].append(session["scroll_ms"])
        samples["worst_step"].append(session["worst_step_ms"])
        samples["rss_mb"].append(session["rss_kb"] / 1024)
        samples["export"].append(session["export_ms"])
        alone = json_of([bench, "session", SAMPLE], dict(env, GLYPHANE_BENCH_ONE_THREAD="1"))
        samples["scroll_one_thread"].append(alone["scroll_ms"])
        samples["floor"].append(json_of([floor, SAMPLE], env)["ms"])
        samples["floor_raster"].append(json_of([floor, SAMPLE, "--raster"], env)["ms"])
        samples["floor_raster_stream"].append(json_of([floor, SAMPLE, "--raster", "--stream"], env)["ms"])
        # The floor over the faces of the list's entries: a face listed under
        # several names (languages, weights named apart) counts once per name.
        faces = os.path.join(build, "bench", "faces-%s.txt" % name)
        with open(faces, "w") as out:
            subprocess.run([bench, "faces"], env=env, check=True, stdout=out, stderr=subprocess.DEVNULL)
        samples["floor_raster_listed"].append(json_of([floor, SAMPLE, "--raster", "--faces", faces], env)["ms"])
        samples["big1_worst"].append(json_of([bench, "big-window", SAMPLE], env)["worst_frame_ms"])
        samples["big2_worst"].append(json_of([bench, "big-window", SAMPLE], env2)["worst_frame_ms"])
        samples["wheel_worst"].append(json_of([bench, "wheel", SAMPLE], env)["worst_frame_ms"])
        samples["many_blocks"].append(json_of([bench, "many-blocks"], env)["first_screen_ms"])
        finding = json_of([bench, "finding", FIND_SAMPLE], env)
        samples["find_list"].append(finding["list_ms"])
        samples["marks"].append(finding["marks_ms"])
        samples["marks_worst"].append(finding["marks_worst_ms"])
        samples["keystroke_worst"].append(finding["keystroke_worst_ms"])
        samples["coverage_worst"].append(max(finding["coverage_on_worst_ms"], finding["coverage_off_worst_ms"]))
        samples["find_rss_mb"].append(finding["rss_kb"] / 1024)
        marking = json_of([bench, "shortlist", FIND_SAMPLE], env)
        samples["mark"].append(marking["mark_ms"])
        samples["mark_worst"].append(marking["mark_worst_ms"])
        samples["marked_only_worst"].append(max(marking["marked_only_on_worst_ms"], marking["marked_only_off_worst_ms"]))
        samples["marks_rss_rise_mb"].append((marking["rss_marked_kb"] - marking["rss_unmarked_kb"]) / 1024)
        unmarked = json_of([bench, "shortlist", FIND_SAMPLE, "unmarked"], env)
        samples["marks_heap_mb"].append((marking["heap_marks_kb"] - unmarked["heap_marks_kb"]) / 1024)
        held_rss = 0
        seen = {k: [] for k in unfinished}
        for ratio in RATIOS:
            ratio_env = env if ratio == 1 else dict(env, QT_SCALE_FACTOR=str(ratio))
            for held in HELD_INPUTS:
                out = json_of([bench, "held", held, SAMPLE], ratio_env)
                samples["%s%d_worst" % (held, ratio)].append(out["worst_frame_ms"])
                samples["%s%d_worst_cpu" % (held, ratio)].append(out["worst_frame_cpu_ms"])
                held_rss = max(held_rss, out["rss_kb"])
                for k in unfinished:
                    if k in out:
                        seen[k].append(out[k])
        samples["held_rss_mb"].append(held_rss / 1024)
        samples["peak_rss_mb"].append(max(held_rss, session["rss_kb"], finding["rss_kb"]) / 1024)
        # Over all held inputs of the run: lines shown unfinished added up, the worst finish.
        if seen["lines_shown_unfinished"]:
            unfinished["lines_shown_unfinished"].append(sum(seen["lines_shown_unfinished"]))
        if seen["worst_finish_ms"]:
            unfinished["worst_finish_ms"].append(max(seen["worst_finish_ms"]))
        if seen["lines_resized_when_finished"]:
            unfinished["lines_resized_when_finished"].append(sum(seen["lines_resized_when_finished"]))
    # Once: writing the PDF takes seconds, and its figures vary little.
    pdf = json_of([os.path.join(program_dir, "glyphane_print_bench"), SAMPLE], env)
    result = {k: summary(v) for k, v in samples.items()}
    result["pdf"] = pdf
    for k, v in unfinished.items():
        if v:  # only once the view reports it
            result[k] = summary(v)
    result["set"] = name
    result["fonts"] = fonts
    result["runs"] = runs
    result["measured"] = time.strftime("%Y-%m-%d %H:%M")
    # Another build on the machine slows every figure: the load is part of the result.
    result["load"] = [load_before, os.getloadavg()[0]]
    med = {k: v["median"] for k, v in result.items() if isinstance(v, dict) and "median" in v}
    result["ratios"] = {
        "list_to_floor": med["list"] / med["floor"],
        "scroll_to_floor_raster": med["scroll"] / med["floor_raster"],
        "startup_budget_ms": med["empty"] + 3 * med["fc_list"],
        "startup_to_budget": med["startup"] / (med["empty"] + 3 * med["fc_list"]),
    }
    return result


def fmt(s, unit="ms"):
    if s is None:
        return "–"  # not measured in that set's run
    return "%.1f (%.1f–%.1f)" % (s["median"], s["min"], s["max"])


def pdf_table(results):
    """The whole list written as a PDF, one run a set."""
    measured = [r for r in results if "pdf" in r]
    if not measured:
        return []
    lines = ["", "The whole list written as a PDF through the window's command (one run):", "",
             "| set | entries | time (ms) | size (MB) | pages | peak RSS (MB) |", "|---|---|---|---|---|---|"]
    for r in measured:
        p = r["pdf"]
        lines.append("| %s | %d | %.0f | %.1f | %d | %.1f |" % (
            r["set"], p["entries"], p["pdf_ms"], p["pdf_bytes"] / 1e6, p["pages"], p["rss_kb"] / 1024))
    return lines


def pdf_targets(by_set):
    targets = []
    if "pdf" in by_set.get("1000", {}):
        p = by_set["1000"]["pdf"]
        targets.append(("PDF of 1,000 ≤ 5 s", "%.1f s" % (p["pdf_ms"] / 1000), p["pdf_ms"] <= 5000))
        targets.append(("PDF of 1,000 ≤ 20 MB", "%.1f MB" % (p["pdf_bytes"] / 1e6), p["pdf_bytes"] <= 20e6))
    if "pdf" in by_set.get("10000", {}):
        p = by_set["10000"]["pdf"]
        targets.append(("peak RSS writing the PDF of 10,000 ≤ 150 MB", "%.1f MB" % (p["rss_kb"] / 1024),
                        p["rss_kb"] / 1024 <= 150))
    return targets


def write_markdown(results, path, runs):
    lines = []
    if all(r.get("runs") == runs for r in results):
        lines.append("Median of %d runs, with min–max; times in ms, memory in MB. Ratios are to the floor "
                     "measured in the same run." % runs)
    else:
        lines.append("Median of each set's runs, with min–max; times in ms, memory in MB. Ratios are to the floor "
                     "measured in the same run. Each set's runs and when: %s." % ", ".join(
                         "%s %s" % (r["set"], "%d runs on %s" % (r["runs"], r["measured"]) if "runs" in r
                                    else "in an earlier run") for r in results))
    lines.append("Load average (1 minute) before and after each set, on %d cores: %s." % (
        os.cpu_count(), ", ".join("%s %.2f → %.2f" % (r["set"], r["load"][0], r["load"][1]) for r in results)))
    lines.append("")
    lines.append("| set | catalogue | start-up | empty window + 3×fc-list | list | floor | list ÷ floor | "
                 "scroll | worst step | floor + raster | scroll ÷ floor | peak RSS | export |")
    lines.append("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for r in results:
        q = r["ratios"]
        lines.append("| %s | %d | %s | %.1f | %s | %s | %.2f× | %s | %s | %s | %.2f× | %s | %s |" % (
            r["set"], r["fonts"], fmt(r["startup"]), q["startup_budget_ms"], fmt(r["list"]), fmt(r["floor"]),
            q["list_to_floor"], fmt(r["scroll"]), fmt(r["worst_step"]), fmt(r["floor_raster"]),
            q["scroll_to_floor_raster"], fmt(r["rss_mb"]), fmt(r["export"])))
    lines.append("")
    lines.append("| set | floor + raster, mapped | floor + raster, pread stream | floor + raster, every listed entry's face | "
                 "scroll on one thread | "
                 "1920×1080 scroll, worst frame | same at ratio 2 | wheel through 1,000 entries, worst frame | "
                 "first screen, 200 blocks |")
    lines.append("|---|---|---|---|---|---|---|---|---|")
    for r in results:
        lines.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            r["set"], fmt(r["floor_raster"]), fmt(r["floor_raster_stream"]),
            fmt(r["floor_raster_listed"]) if "floor_raster_listed" in r else "–", fmt(r["scroll_one_thread"]),
            fmt(r["big1_worst"]),
            fmt(r["big2_worst"]), fmt(r["wheel_worst"]), fmt(r["many_blocks"])))
    lines.append("")
    lines.append("With the 20-character mixed sample \"%s\":" % FIND_SAMPLE)
    lines.append("")
    lines.append("| set | list with marks | marks pass | marks pass, worst | keystroke in the name filter, worst | "
                 "coverage filter switched, worst | peak RSS, all in use |")
    lines.append("|---|---|---|---|---|---|---|")
    for r in results:
        lines.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            r["set"], fmt(r["find_list"]), fmt(r["marks"]), fmt(r["marks_worst"]), fmt(r["keystroke_worst"]),
            fmt(r["coverage_worst"]), fmt(r["find_rss_mb"])))
    lines.append("")
    lines.append("The shortlist, with the same sample (1,000 entries marked, or all of a smaller set):")
    lines.append("")
    lines.append("| set | mark by Space, repainted | same, worst | 印を付けたフォントのみ switched, worst | "
                 "heap the marks hold | peak RSS rise over the same steps |")
    lines.append("|---|---|---|---|---|---|")
    for r in results:
        lines.append("| %s | %s | %s | %s | %s | %s |" % (
            r["set"], fmt(r.get("mark")), fmt(r.get("mark_worst")), fmt(r.get("marked_only_worst")),
            fmt(r.get("marks_heap_mb")), fmt(r.get("marks_rss_rise_mb"))))
    lines.append("")
    lines.append("Held input in a 1920×1080 window, in real time, through the window's event path: the wheel "
                 "(3 lines a notch, 20 notches a second), Down and Page Down held (auto-repeat, 30 a second), the "
                 "scroll bar dragged from top to bottom in one second. Worst frame of each, at pixel ratio 1 and 2:")
    lines.append("")
    header = ["set"] + ["%s ×%d" % (HELD_NAMES[h], ratio) for ratio in RATIOS for h in HELD_INPUTS]
    header += ["peak RSS, held input", "peak RSS, any"]
    with_unfinished = any("lines_shown_unfinished" in r or "worst_finish_ms" in r for r in results)
    if with_unfinished:
        header += ["lines shown unfinished", "worst time to finish one", "lines finished in another height"]
    lines.append("| " + " | ".join(header) + " |")
    lines.append("|" + "---|" * len(header))
    for r in results:
        cells = [r["set"]] + [fmt(r.get("%s%d_worst" % (h, ratio))) for ratio in RATIOS for h in HELD_INPUTS]
        cells += [fmt(r.get("held_rss_mb")), fmt(r.get("peak_rss_mb"))]
        if with_unfinished:
            cells += [fmt(r[k]) if k in r else "–"
                      for k in ("lines_shown_unfinished", "worst_finish_ms", "lines_resized_when_finished")]
        lines.append("| " + " | ".join(cells) + " |")
    # The same frames in the window thread's CPU time: what a loaded machine
    # does not stretch (a frame waiting for a core counts here only as it runs).
    lines.append("")
    lines.append("The same held input, the worst frame in the window thread's CPU time:")
    lines.append("")
    header = ["set"] + ["%s ×%d" % (HELD_NAMES[h], ratio) for ratio in RATIOS for h in HELD_INPUTS]
    lines.append("| " + " | ".join(header) + " |")
    lines.append("|" + "---|" * len(header))
    for r in results:
        cells = [r["set"]] + [fmt(r.get("%s%d_worst_cpu" % (h, ratio))) for ratio in RATIOS for h in HELD_INPUTS]
        lines.append("| " + " | ".join(cells) + " |")
    lines += pdf_table(results)
    by_set = {r["set"]: r for r in results}
    targets = pdf_targets(by_set)
    if "3000" in by_set:
        r = by_set["3000"]
        q = r["ratios"]
        targets.append(("list ≤ 0.5× floor (3,000)", "%.2f×" % q["list_to_floor"], q["list_to_floor"] <= 0.5))
        targets.append(("scroll ≤ 2× floor with rasterising (3,000)", "%.2f×" % q["scroll_to_floor_raster"],
                        q["scroll_to_floor_raster"] <= 2))
        targets.append(("no scroll step over 50 ms (3,000)", "%.1f ms" % r["worst_step"]["max"],
                        r["worst_step"]["max"] <= 50))
        targets.append(("peak RSS ≤ 80 MB (3,000)", "%.1f MB" % r["rss_mb"]["max"], r["rss_mb"]["max"] <= 80))
        targets.append(("start-up ≤ empty window + 3× fc-list (3,000)", "%.0f ms of %.0f ms" % (
            r["startup"]["median"], q["startup_budget_ms"]), q["startup_to_budget"] <= 1))
    if "3000" in by_set and "10000" in by_set:
        a, b = by_set["3000"], by_set["10000"]
        worst = max(b[k]["median"] / a[k]["median"] for k in ("startup", "list", "scroll", "rss_mb", "export"))
        targets.append(("linear: 10,000 ≤ 3.6× 3,000 (worst figure)", "%.2f×" % worst, worst <= 3.6))
    if "10000" in by_set:
        e = by_set["10000"]["export"]["median"]
        targets.append(("export of 10,000 ≤ 50 ms", "%.1f ms" % e, e <= 50))
        r = by_set["10000"]
        for key, name in (("big1_worst", "1920×1080 whole-list scroll, worst frame ≤ 16 ms (10,000)"),
                          ("big2_worst", "1920×1080 at ratio 2, worst frame ≤ 16 ms (10,000)"),
                          ("wheel_worst", "wheel through 1,000 entries, worst frame ≤ 16 ms (10,000)")):
            targets.append((name, "%.1f ms" % r[key]["max"], r[key]["max"] <= 16))
        targets.append(("first screen with 200 blocks ≤ 100 ms (10,000)", "%.1f ms" % r["many_blocks"]["max"],
                        r["many_blocks"]["max"] <= 100))
        targets.append(("coverage marks ≤ 30 ms beyond the list without them (10,000)",
                        "%.1f ms" % r["marks_worst"]["max"], r["marks_worst"]["max"] <= 30))
        targets.append(("keystroke in the name filter to first screen ≤ 50 ms (10,000)",
                        "%.1f ms" % r["keystroke_worst"]["max"], r["keystroke_worst"]["max"] <= 50))
        targets.append(("coverage filter switched to first screen ≤ 50 ms (10,000)",
                        "%.1f ms" % r["coverage_worst"]["max"], r["coverage_worst"]["max"] <= 50))
        targets.append(("peak RSS with marks, filters and tooltips ≤ 90 MB (10,000)",
                        "%.1f MB" % r["find_rss_mb"]["max"], r["find_rss_mb"]["max"] <= 90))
        if "mark_worst" in r:
            targets.append(("an entry marked or unmarked, repainted ≤ 16 ms (10,000)",
                            "%.1f ms" % r["mark_worst"]["max"], r["mark_worst"]["max"] <= 16))
            targets.append(("印を付けたフォントのみ switched to first screen ≤ 50 ms (10,000, 1,000 marked)",
                            "%.1f ms" % r["marked_only_worst"]["max"], r["marked_only_worst"]["max"] <= 50))
            targets.append(("memory with 1,000 marked rises ≤ 1 MB (10,000; the heap the marks hold)",
                            "%.2f MB" % r["marks_heap_mb"]["max"], r["marks_heap_mb"]["max"] <= 1))
    if "10000" in by_set and "50000" in by_set:
        a, b = by_set["10000"], by_set["50000"]
        for key, name in (("list", "list"), ("scroll", "whole-list scroll")):
            ratio = b[key]["median"] / a[key]["median"]
            targets.append(("linear: %s of 50,000 ≤ 5.5× 10,000" % name, "%.2f×" % ratio, ratio <= 5.5))
    if "50000" in by_set:
        r = by_set["50000"]
        q = r["ratios"]
        for key, name in (("keystroke_worst", "keystroke in the name filter"),
                          ("coverage_worst", "coverage filter switched")):
            targets.append(("%s to first screen ≤ 50 ms (50,000)" % name, "%.1f ms" % r[key]["max"],
                            r[key]["max"] <= 50))
        targets.append(("first screen with 200 blocks ≤ 100 ms (50,000)", "%.1f ms" % r["many_blocks"]["max"],
                        r["many_blocks"]["max"] <= 100))
        targets.append(("peak RSS, any mode, ≤ 150 MB (50,000)", "%.1f MB" % r["peak_rss_mb"]["max"],
                        r["peak_rss_mb"]["max"] <= 150))
        targets.append(("start-up ≤ empty window + 3× fc-list (50,000)", "%.0f ms of %.0f ms" % (
            r["startup"]["median"], q["startup_budget_ms"]), q["startup_to_budget"] <= 1))
    # A frame at 120 Hz: every held input at both ratios, on the large sets and the desktop's.
    for name, label in (("desktop", "desktop"), ("10000", "10,000"), ("50000", "50,000")):
        if name not in by_set:
            continue
        r = by_set[name]
        for ratio in RATIOS:
            for held in HELD_INPUTS:
                worst = r.get("%s%d_worst" % (held, ratio))
                if worst is None:
                    continue
                targets.append(("1920×1080, %s at ratio %d, worst frame ≤ 8.3 ms (%s)" % (HELD_NAMES[held], ratio, label),
                                "%.1f ms" % worst["max"], worst["max"] <= 8.3))
    if "desktop" in by_set:
        r = by_set["desktop"]
        q = r["ratios"]
        targets.append(("scroll ≤ 2× floor with rasterising (desktop)", "%.2f×" % q["scroll_to_floor_raster"],
                        q["scroll_to_floor_raster"] <= 2))
        targets.append(("start-up ≤ empty window + 3× fc-list (desktop)", "%.0f ms of %.0f ms" % (
            r["startup"]["median"], q["startup_budget_ms"]), q["startup_to_budget"] <= 1))
        targets.append(("list ≤ 0.5× floor (desktop)", "%.2f×" % q["list_to_floor"], q["list_to_floor"] <= 0.5))
        targets.append(("coverage marks ≤ 30 ms beyond the list without them (desktop)",
                        "%.1f ms" % r["marks_worst"]["max"], r["marks_worst"]["max"] <= 30))
        targets.append(("keystroke in the name filter to first screen ≤ 50 ms (desktop)",
                        "%.1f ms" % r["keystroke_worst"]["max"], r["keystroke_worst"]["max"] <= 50))
        targets.append(("coverage filter switched to first screen ≤ 50 ms (desktop)",
                        "%.1f ms" % r["coverage_worst"]["max"], r["coverage_worst"]["max"] <= 50))
        today = max(r["rss_mb"]["max"], r["find_rss_mb"]["max"])
        targets.append(("peak RSS after the whole-list scroll, and with marks, filters and tooltips, ≤ 90 MB (desktop)",
                        "%.1f MB" % today, today <= 90))
        targets.append(("peak RSS, any mode (held input at 1920×1080 too), ≤ 90 MB (desktop)",
                        "%.1f MB" % r["peak_rss_mb"]["max"], r["peak_rss_mb"]["max"] <= 90))
        if "worst_finish_ms" in r:
            targets.append(("a line shown unfinished finished within 100 ms (desktop)",
                            "%.1f ms" % r["worst_finish_ms"]["max"], r["worst_finish_ms"]["max"] <= 100))
        if "lines_resized_when_finished" in r:
            targets.append(("lines finished in another height than shown (desktop)",
                            "%d" % r["lines_resized_when_finished"]["max"], r["lines_resized_when_finished"]["max"] == 0))
    if targets:
        lines.append("")
        lines.append("| target | measured | met |")
        lines.append("|---|---|---|")
        for name, value, met in targets:
            lines.append("| %s | %s | %s |" % (name, value, "yes" if met else "**no**"))
    text = "\n".join(lines) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return text


def write_plot(results, path):
    synthetic = [r for r in results if r["set"].isdigit()]
    if len(synthetic) < 2:
        return False
    data = path + ".dat"
    with open(data, "w") as f:
        for r in sorted(synthetic, key=lambda r: r["fonts"]):
            f.write("%d %f %f %f %f\n" % (r["fonts"], r["list"]["median"], r["floor"]["median"],
                                          r["scroll"]["median"], r["floor_raster"]["median"]))
    script = """
set terminal pngcairo size 760,440 font ",10"
set output '%s'
set logscale xy
set xrange [80:80000]
set xlabel 'font families'
set ylabel 'ms'
set key top left
set grid
plot '%s' using 1:2 with linespoints title 'list (Enter to first screen)', \\
     '%s' using 1:3 with linespoints title 'floor: open and shape', \\
     '%s' using 1:4 with linespoints title 'scroll whole list', \\
     '%s' using 1:5 with linespoints title 'floor: open, shape, rasterise'
""" % (path, data, data, data, data)
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    os.remove(data)
    return True


def update_readme(readme, table, plot_rel):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    begin, end = "<!-- bench:begin -->", "<!-- bench:end -->"
    if begin not in text or end not in text:
        return
    block = begin + "\n" + table + ("\n![time against number of fonts](%s)\n" % plot_rel if plot_rel else "") + end
    text = text[:text.index(begin)] + block + text[text.index(end) + len(end):]
    with open(readme, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--sets", default="100,1000,3000,10000,50000:1,real",
                        help="the sets, comma-separated; NAME:RUNS measures that set RUNS times instead of --runs")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--out", required=True)
    parser.add_argument("--readme")
    parser.add_argument("--merge", action="store_true",
                        help="keep the sets of an earlier results.json in --out that this run does not measure")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    os.makedirs(args.out, exist_ok=True)
    results = []
    names = []
    runs_of = {}
    for item in (n.strip() for n in args.sets.split(",")):
        # NAME:RUNS gives a set its own number of runs: the largest set takes
        # minutes a run, where the others take seconds.
        name, _, runs = item.partition(":")
        if name and name not in names:  # a set named twice is measured once
            names.append(name)
            runs_of[name] = int(runs) if runs else args.runs
    for name in names:
        print("bench: %s fonts, %d run%s..." % (name, runs_of[name], "" if runs_of[name] == 1 else "s"), flush=True)
        results.append(measure(build, name, runs_of[name]))
    earlier = os.path.join(args.out, "results.json")
    if args.merge and os.path.exists(earlier):
        with open(earlier) as f:
            kept = [r for r in json.load(f) if r["set"] not in names]
        results = kept + results
    with open(os.path.join(args.out, "results.json"), "w") as f:
        json.dump(results, f, indent=1)
    table = write_markdown(results, os.path.join(args.out, "results.md"), args.runs)
    plotted = write_plot(results, os.path.join(args.out, "plot.png"))
    print(table)
    if args.readme:
        rel = os.path.relpath(os.path.join(args.out, "plot.png"), os.path.dirname(os.path.abspath(args.readme)))
        update_readme(args.readme, table, rel if plotted else None)
    return 0


if __name__ == "__main__":
    sys.exit(main())
