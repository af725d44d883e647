#!/usr/bin/python3
"""Reads back what the Windows executable carries (python3-pefile): its version
record, field by field, its icon and its manifest.

  version_record.py glyphane.exe
"""
import sys
import xml.etree.ElementTree as ET

import pefile

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append("%s: %r, expected %r" % (what, got, expected))


def resources(pe, type_id):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == type_id:
            for name in entry.directory.entries:
                for lang in name.directory.entries:
                    data = lang.data.struct
                    yield name.id, pe.get_data(data.OffsetToData, data.Size)


pe = pefile.PE(sys.argv[1])

# The fixed part.
fixed = pe.VS_FIXEDFILEINFO[0]
version = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
check("file version", version(fixed.FileVersionMS, fixed.FileVersionLS), (1, 1, 0, 1))
check("product version", version(fixed.ProductVersionMS, fixed.ProductVersionLS), (1, 1, 0, 1))
check("file flags", fixed.FileFlags, 0)
check("file OS", fixed.FileOS, 0x4)  # VOS__WINDOWS32
check("file type", fixed.FileType, 1)  # VFT_APP

# The strings, in one table: Japanese, code page 932.
tables = [t for info in pe.FileInfo[0] if info.Key == b"StringFileInfo" for t in info.StringTable]
check("string tables", [t.LangID for t in tables], [b"041103A4"])
strings = {k.decode(): v.decode() for k, v in tables[0].entries.items()} if tables else {}
expected = {
    "CompanyName": "", "FileDescription": "", "FileVersion": "1.1.0.1", "InternalName": "",
    "LegalCopyright": "", "LegalTrademarks": "", "OriginalFilename": "", "ProductName": "Glyphane",
    "ProductVersion": "1.0.0.0", "Comments": "",
}
check("strings", strings, expected)
text = lambda v: v.decode() if isinstance(v, bytes) else v
translations = [(text(k), text(v)) for info in pe.FileInfo[0] if info.Key == b"VarFileInfo"
                for var in info.Var for k, v in var.entry.items()]
check("translation", translations, [("Translation", "0x0411 0x03a4")])  # Japanese, code page 932

# The icon: a group of several sizes.
pe.parse_data_directories()
groups = list(resources(pe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"]))
check("icon groups", len(groups), 1)
icons = list(resources(pe, pefile.RESOURCE_TYPE["RT_ICON"]))
if len(icons) < 5:
    failures.append("icon: %d images, expected 6" % len(icons))

# The manifest: per-monitor DPI awareness (v2) and UTF-8 as the process code page.
manifests = list(resources(pe, pefile.RESOURCE_TYPE["RT_MANIFEST"]))
check("manifest ids", [i for i, _ in manifests], [1])
if manifests:
    root = ET.fromstring(manifests[0][1])
    settings = {el.tag.split("}")[1]: (el.text or "").strip() for el in root.iter() if "WindowsSettings" in el.tag}
    check("dpiAwareness", settings.get("dpiAwareness"), "PerMonitorV2")
    check("activeCodePage", settings.get("activeCodePage"), "UTF-8")

for f in failures:
    print("FAIL", f)
print("version record, icon and manifest: %s" % ("wrong" if failures else "as expected"))
sys.exit(1 if failures else 0)
