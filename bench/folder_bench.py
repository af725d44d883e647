#!/usr/bin/python3
"""Fonts in a folder against the same fonts installed (glyphane_folder_bench).

  folder_bench.py BUILD_DIR [--runs N]

Makes, under BUILD_DIR/bench: a set of 3,000 synthetic families with IPA Gothic
(the installed set, its fontconfig cache made before any run), a configuration
of IPA Gothic alone (the installed fonts when the 3,000 are a folder), and a
folder of 10,000 files of which 5,000 are synthetic fonts and 5,000 are not
fonts. Prints each case's median time, families and peak RSS, and the targets;
then the view's frames on the 3,000 (glyphane_bench's whole-list scroll in a
1920×1080 window at pixel ratio 1 and 2, and the wheel through 1,000 entries),
installed and as a folder opened in the window, each run's worst frame.
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IPA_DIR = "/usr/share/fonts/opentype/ipafont-gothic"
MAKE_FONTS = os.path.join(SOURCE, "tests", "fixtures", "make_fonts.py")
SAMPLE = "Glyphane かなカナ 漢字 0123"
FRAME_TARGET_MS = 16


def config(path, dirs, cache):
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<fontconfig>\n')
        for d in dirs:
            f.write("  <dir>%s</dir>\n" % d)
        f.write("  <cachedir>%s</cachedir>\n</fontconfig>\n" % cache)


def make_sets(bench):
    fonts = os.path.join(bench, "folder-3000")
    if not os.path.exists(os.path.join(fonts, "fonts.conf")):
        subprocess.run(["/usr/bin/python3", MAKE_FONTS, fonts, "--count", "3000", "--extra-dir", IPA_DIR], check=True)
    ipa_only = os.path.join(bench, "folder-ipa-only")
    os.makedirs(ipa_only, exist_ok=True)
    config(os.path.join(ipa_only, "fonts.conf"), [IPA_DIR], os.path.join(ipa_only, "cache"))
    mixed = os.path.join(bench, "folder-10000-files")
    if not os.path.exists(os.path.join(mixed, "done")):
        subprocess.run(["/usr/bin/python3", MAKE_FONTS, mixed, "--count", "5000"], check=True)
        os.remove(os.path.join(mixed, "fonts.conf"))
        rng = random.Random(5)
        for i in range(5000):
            # Text, images and archives a font folder also holds, at their sizes.
            kind = ["txt", "png", "zip", "pdf", "md"][i % 5]
            folder = os.path.join(mixed, "other", "%02d" % (i % 50))
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "file-%04d.%s" % (i, kind)), "wb") as f:
                f.write(rng.randbytes(rng.randint(100, 20000)))
        open(os.path.join(mixed, "done"), "w").close()
    return fonts, ipa_only, mixed


def run(build, env, args):
    out = subprocess.run([os.path.join(build, "program", "glyphane_folder_bench")] + args, env=env, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


def median_of(build, env, args, runs):
    results = [run(build, env, args) for _ in range(runs)]
    return results[0] | {"ms": statistics.median(r["ms"] for r in results),
                         "ms_min": min(r["ms"] for r in results), "ms_max": max(r["ms"] for r in results),
                         "peak_rss_mb": max(r["peak_rss_mb"] for r in results)}


def worst_frames(build, env, runs):
    """The median of each frame case's worst frame over `runs` runs."""
    bench = os.path.join(build, "program", "glyphane_bench")
    cases = [("big-window", env), ("big-window", env | {"QT_SCALE_FACTOR": "2"}), ("wheel", env)]
    worst = []
    for mode, case_env in cases:
        values = []
        for _ in range(runs):
            out = subprocess.run([bench, mode, SAMPLE], env=case_env, check=True, capture_output=True, text=True).stdout
            values.append(json.loads(out.strip().splitlines()[-1])["worst_frame_ms"])
        worst.append((statistics.median(values), min(values), max(values)))
    return worst


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    bench = os.path.join(args.build, "bench")
    fonts, ipa_only, mixed = make_sets(bench)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    installed_env = env | {"FONTCONFIG_FILE": os.path.join(fonts, "fonts.conf")}
    folder_env = env | {"FONTCONFIG_FILE": os.path.join(ipa_only, "fonts.conf")}
    for e in (installed_env, folder_env):
        subprocess.run(["fc-list", ":", "family"], env=e, check=True, stdout=subprocess.DEVNULL)  # caches made
    # Every file read once, unmeasured, so that each case finds them in the page cache.
    run(args.build, folder_env, ["folder", fonts, mixed])
    installed = median_of(args.build, installed_env, ["installed"], args.runs)
    folder = median_of(args.build, folder_env, ["folder", fonts], args.runs)
    files = median_of(args.build, folder_env, ["folder", mixed], args.runs)
    # The same through the window: the installed set made and listed, against
    # the window made with IPA Gothic alone and the folder opened in it.
    window_installed = median_of(args.build, installed_env, ["window"], args.runs)
    window_folder = median_of(args.build, folder_env, ["window", fonts], args.runs)
    print("| case | time (ms) | families | entries | files read as fonts | other files | peak RSS (MB) |")
    print("|---|---|---|---|---|---|---|")
    for label, r in [("3,000 installed", installed), ("3,000 in a folder", folder),
                     ("10,000 files, 5,000 fonts", files),
                     ("window: 3,000 installed, listed", window_installed),
                     ("window: 3,000 in a folder opened, listed", window_folder)]:
        print("| %s | %.1f (%.1f–%.1f) | %d | %d | %d | %d | %.1f |" % (
            label, r["ms"], r["ms_min"], r["ms_max"], r["families"], r["entries"], r["font_files"],
            r["not_fonts"], r["peak_rss_mb"]))
    frames_installed = worst_frames(args.build, installed_env, args.runs)
    frames_folder = worst_frames(args.build, folder_env | {"GLYPHANE_BENCH_FOLDER": fonts}, args.runs)
    print()
    print("| frames (worst, ms) | 1920×1080 whole list ×1 | same ×2 | wheel through 1,000 entries |")
    print("|---|---|---|---|")
    for label, frames in [("3,000 installed", frames_installed), ("3,000 in a folder opened", frames_folder)]:
        print("| %s | %s |" % (label, " | ".join("%.1f (%.1f–%.1f)" % f for f in frames)))
    ratio = folder["ms"] / installed["ms"]
    window_ratio = window_folder["ms"] / window_installed["ms"]
    rss_bound = installed["peak_rss_mb"] * 1.1
    window_rss_bound = window_installed["peak_rss_mb"] * 1.1
    print()
    print("| target | measured | met |")
    print("|---|---|---|")
    print("| 3,000-family folder ≤ 1.5× installed | %.2f× | %s |" % (ratio, "yes" if ratio <= 1.5 else "**no**"))
    print("| window: 3,000-family folder listed ≤ 1.5× installed listed | %.2f× | %s |" % (
        window_ratio, "yes" if window_ratio <= 1.5 else "**no**"))
    print("| window: peak RSS with the folder ≤ installed + 10%% | %.1f of %.1f MB | %s |" % (
        window_folder["peak_rss_mb"], window_rss_bound,
        "yes" if window_folder["peak_rss_mb"] <= window_rss_bound else "**no**"))
    for name, (median, _, _) in zip(["1920×1080 whole-list scroll", "1920×1080 at ratio 2", "wheel through 1,000 entries"],
                                    frames_folder):
        print("| window: 3,000-family folder, %s, worst frame ≤ %d ms | %.1f ms | %s |" % (
            name, FRAME_TARGET_MS, median, "yes" if median <= FRAME_TARGET_MS else "**no**"))
    print("| 10,000 files (5,000 no fonts) ≤ 2 s | %.0f ms | %s |" % (files["ms"], "yes" if files["ms"] <= 2000 else "**no**"))
    print("| peak RSS, 3,000-family folder ≤ installed + 10%% | %.1f of %.1f MB | %s |" % (
        folder["peak_rss_mb"], rss_bound, "yes" if folder["peak_rss_mb"] <= rss_bound else "**no**"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
