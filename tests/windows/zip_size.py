#!/usr/bin/python3
"""Checks the Windows zip as a user downloads it: every executable and DLL in it
is stripped (no COFF symbol table, no debugging section), and the zip and the
folder it unpacks to stay within their bounds in bytes.

  zip_size.py ZIP MAX_ZIP_BYTES MAX_UNPACKED_BYTES
"""
import os
import struct
import sys
import zipfile

import pefile

path, max_zip, max_unpacked = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
failures = []


def section_names(pe, data):
    """The sections' names. A name longer than eight bytes is "/offset" into the
    string table after the symbol table: the debugging sections' names are such
    names, and so are Qt's own (.qtmetadata), which stripping keeps, with a
    string table and no symbols."""
    table = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    for section in pe.sections:
        name = section.Name.rstrip(b"\0").decode("latin-1")
        if name.startswith("/") and name[1:].isdigit() and pe.FILE_HEADER.PointerToSymbolTable:
            start = table + int(name[1:])
            name = data[start:data.index(b"\0", start)].decode("latin-1")
        yield name


with zipfile.ZipFile(path) as archive:
    unpacked = 0
    binaries = 0
    for info in archive.infolist():
        unpacked += info.file_size
        if not info.filename.lower().endswith((".exe", ".dll")):
            continue
        binaries += 1
        data = archive.read(info)
        pe = pefile.PE(data=data, fast_load=True)
        if pe.FILE_HEADER.NumberOfSymbols:
            failures.append("%s: a symbol table of %d symbols" % (info.filename, pe.FILE_HEADER.NumberOfSymbols))
        debug = [n for n in section_names(pe, data) if n.startswith((".debug", ".zdebug"))]
        if debug:
            failures.append("%s: debugging sections %s" % (info.filename, " ".join(debug)))

if binaries == 0:
    failures.append("no executable or DLL in the zip")
zipped = os.path.getsize(path)
if zipped > max_zip:
    failures.append("the zip is %d bytes, over %d" % (zipped, max_zip))
if unpacked > max_unpacked:
    failures.append("the folder unpacks to %d bytes, over %d" % (unpacked, max_unpacked))

print("%d binaries; zip %d bytes, unpacked %d bytes" % (binaries, zipped, unpacked))
for failure in failures:
    print("FAIL " + failure)
sys.exit(1 if failures else 0)
