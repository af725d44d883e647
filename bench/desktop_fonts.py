"""The "desktop" font set: the fonts of a Japanese desktop, as Debian packages them.

The set is exactly the font files of PACKAGES (and of the packages that a
metapackage among them depends on, such as fonts-dejavu's core and extra), listed
through a fontconfig configuration of the bench's own: the system's rules
(/etc/fonts/conf.d: hinting, antialiasing, the LCD filter, aliases, as a desktop
renders with them) and, as font folders, the folders that hold those files.

The folders are found with `dpkg -L` each time the configuration is written, not
listed here: where a package puts its files differs between packages (truetype,
opentype, type1; fonts-urw-base35 has two folders) and may change with a
package's version, and dpkg knows what is installed on this machine. A folder that
also holds another package's fonts (/usr/share/fonts/truetype/noto is shared by
every Noto package) keeps those out with fontconfig's <rejectfont>, so that the set
does not grow with whatever else the machine has.

`python3 bench/desktop_fonts.py FOLDER` writes FOLDER/fonts.conf and prints its path.
"""
import os
import subprocess
import sys
from xml.sax.saxutils import escape

PACKAGES = [
    "fonts-noto-cjk", "fonts-noto-cjk-extra", "fonts-noto-core", "fonts-ipafont", "fonts-ipaexfont",
    "fonts-vlgothic", "fonts-takao-gothic", "fonts-dejavu", "fonts-liberation2", "fonts-urw-base35",
    "fonts-noto-color-emoji",
]
FONT_SUFFIXES = (".ttf", ".ttc", ".otf", ".otc", ".pfb", ".pfa", ".t1", ".woff", ".woff2")
SYSTEM_RULES = "/etc/fonts/conf.d"


def _files_of(package):
    out = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("%s is not installed (bash scripts/setup-deps.sh bench installs it)" % package)
    return [line for line in out.stdout.splitlines() if line.startswith("/")]


def _font_dependencies(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Depends}", package], capture_output=True, text=True, check=True)
    names = []
    for alternative in out.stdout.split(","):
        name = alternative.split("|")[0].split("(")[0].strip().split(":")[0]
        if name.startswith("fonts-"):
            names.append(name)
    return names


def font_files(packages=PACKAGES):
    """The packages' font files as dpkg lists them, following metapackages (a
    package without font files of its own stands for the font packages it
    depends on)."""
    files = set()
    seen = set()
    todo = list(packages)
    while todo:
        package = todo.pop()
        if package in seen:
            continue
        seen.add(package)
        own = [f for f in _files_of(package) if f.lower().endswith(FONT_SUFFIXES) and os.path.isfile(f)]
        files.update(own)
        if not own:
            todo.extend(_font_dependencies(package))
    return files


def write_config(folder):
    files = font_files()
    real = {os.path.realpath(f) for f in files}
    folders = sorted({os.path.dirname(f) for f in files})
    # Other fonts in the same folders are kept out, file by file.
    others = []
    for d in folders:
        for name in sorted(os.listdir(d)):
            path = os.path.join(d, name)
            if name.lower().endswith(FONT_SUFFIXES) and path not in files and os.path.realpath(path) not in real:
                others.append(path)
    os.makedirs(folder, exist_ok=True)
    conf = os.path.join(folder, "fonts.conf")
    lines = ['<?xml version="1.0"?>', '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">', "<fontconfig>",
             '  <include ignore_missing="yes">%s</include>' % SYSTEM_RULES]
    lines += ["  <dir>%s</dir>" % escape(d) for d in folders]
    if others:
        lines.append("  <selectfont><rejectfont>")
        lines += ["    <glob>%s</glob>" % escape(p) for p in others]
        lines.append("  </rejectfont></selectfont>")
    lines += ["  <cachedir>%s</cachedir>" % escape(os.path.join(os.path.abspath(folder), "cache")), "</fontconfig>"]
    text = "\n".join(lines) + "\n"
    # Rewritten only when it changes, so that fontconfig's cache stays valid.
    if not os.path.exists(conf) or open(conf, encoding="utf-8").read() != text:
        with open(conf, "w", encoding="utf-8") as f:
            f.write(text)
    return conf, len(files), folders, others


if __name__ == "__main__":
    path, count, dirs, rejected = write_config(sys.argv[1])
    print(path)
    print("%d font files in %d folders; %d other files kept out" % (count, len(dirs), len(rejected)),
          file=sys.stderr)
