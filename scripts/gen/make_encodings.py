#!/usr/bin/python3
"""Generates the encoding files of the "encoding" folder (data/encoding/*.enc).

Each file starts with "%%KORVANE ENCODING: <number>; <name>" and lists one
glyph name and its code per line. The numbers are the ones the editor asks
for: 1 is the standard encoding of new fonts and metrics files, 2 Adobe
StandardEncoding (the codes that Type 1 accented-glyph composites refer to),
3 ISOLatin1Encoding and 7 SymbolEncoding (the encodings a Type 1 file can name
instead of listing its own) and 8 the Windows character set in glyph names,
through which the multiple-master metrics (MMM) files give their codes.

Sources:
  - Adobe StandardEncoding and Mac OS Roman: fontTools.encodings
    (python3-fonttools);
  - ISOLatin1Encoding, SymbolEncoding and the Dingbats encoding: Ghostscript's
    encoding vectors (Debian package libgs10-common);
  - the Windows, KOI8 and ISO code page layouts: Python's codecs, each code
    named by the primary name the editor's own glyph name table
    (data/mapping/STANDARD.NAM) gives its Unicode value, else "uniXXXX".
Control codes are left out; a name already used by a lower code is left out
too (an encoding names a glyph only once).

Run:  /usr/bin/python3 scripts/gen/make_encodings.py [--out DIR] [--check]

--check follows scripts/gen/pinned_inputs.py: whole files when fontTools, Python's
codecs and Ghostscript's vectors are the ones recorded below, else every
name and code the shipped files give must still be given so.
"""

import argparse
import os
import sys

import fontTools

import pinned_inputs

from fontTools.encodings.MacRoman import MacRoman
from fontTools.encodings.StandardEncoding import StandardEncoding

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NAME_TABLE = os.path.join(ROOT, "data", "mapping", "STANDARD.NAM")
GS_INIT = "/usr/share/ghostscript"

# fontTools 4.38.0, Python 3.11 and libgs10-common 10.0.0 (Debian 12).
RECORDED = {
    "fontTools": "4.38.0",
    "python codecs": "3.11",
    "gs_il1_e.ps": "187d875e44fafc4faf7bf3f723d9c8838c28d2875dd8bf29666e6e5dcbf999aa",
    "gs_sym_e.ps": "1067da44a9c028ff406c087edbd3d604024e7a1a916a5a346963246278ac8634",
    "gs_dbt_e.ps": "4d4dc9993b709821787dafc2e1b5f0d0813a4d5c3efc221665a8be81ae19336b",
}

# (number, display name, file name, source)
ENCODINGS = [
    (1, "StandardEncoding", "standard.enc", ("codec", "cp1252")),
    (2, "Adobe StandardEncoding", "adobestd.enc", ("list", StandardEncoding)),
    (3, "ISOLatin1Encoding", "isolatin1.enc", ("ps", "gs_il1_e.ps")),  # see KEEP_LAST
    (4, "Macintosh Roman", "macroman.enc", ("list", MacRoman)),
    (5, "MS Windows 1250 Central European", "cp1250.enc", ("codec", "cp1250")),
    (6, "MS Windows 1251 Cyrillic", "cp1251.enc", ("codec", "cp1251")),
    (7, "SymbolEncoding", "symbol.enc", ("ps", "gs_sym_e.ps")),
    (8, "MS Windows 1252 Western", "cp1252.enc", ("codec", "cp1252")),
    (9, "MS Windows 1253 Greek", "cp1253.enc", ("codec", "cp1253")),
    (10, "MS Windows 1254 Turkish", "cp1254.enc", ("codec", "cp1254")),
    (11, "MS Windows 1255 Hebrew", "cp1255.enc", ("codec", "cp1255")),
    (12, "MS Windows 1256 Arabic", "cp1256.enc", ("codec", "cp1256")),
    (13, "MS Windows 1257 Baltic", "cp1257.enc", ("codec", "cp1257")),
    (14, "MS Windows 1258 Vietnamese", "cp1258.enc", ("codec", "cp1258")),
    (15, "DingbatsEncoding", "dingbats.enc", ("ps", "gs_dbt_e.ps")),
    (16, "KOI8-R Cyrillic", "koi8r.enc", ("codec", "koi8_r")),
    (17, "ISO 8859-2 Latin 2", "iso8859-2.enc", ("codec", "iso8859_2")),
]


# ISOLatin1Encoding names four accents twice, at 0x9x and at their ISO 8859-1
# codes; an encoding file can give a name one code only, and the ISO code is
# the one text uses.
KEEP_LAST = {"isolatin1.enc": {"dieresis", "macron", "acute", "cedilla"}}


def primary_names():
    names = {}
    with open(NAME_TABLE, encoding="latin-1") as f:
        next(f)
        for line in f:
            parts = line.split()
            if len(parts) != 2 or line.startswith("%") or parts[1].startswith("!"):
                continue
            names.setdefault(int(parts[0], 0), parts[1])
    return names


def find_gs_file(name):
    for dirpath, _, files in sorted(os.walk(GS_INIT)):
        if name in files:
            return os.path.join(dirpath, name)
    sys.exit("%s not found under %s (install libgs10-common)" % (name, GS_INIT))


def set_gs_folder(folder):
    global GS_INIT
    GS_INIT = folder


def ps_vector(name):
    """The 256 names of a Ghostscript encoding vector file."""
    tokens = []
    with open(find_gs_file(name), encoding="latin-1") as f:
        for line in f:
            tokens += line.split("%")[0].split()
    start = next(i for i, t in enumerate(tokens) if t.endswith("Encoding") and t.startswith("/"))
    out = []
    i = start + 1
    while len(out) < 256 and i < len(tokens):
        t = tokens[i]
        if t == "StandardEncoding":
            first, count = int(tokens[i + 1]), int(tokens[i + 2])
            assert tokens[i + 3:i + 6] == ["getinterval", "aload", "pop"], tokens[i:i + 6]
            out += StandardEncoding[first:first + count]
            i += 6
        elif t.startswith("/"):
            out.append(t[1:])
            i += 1
        else:
            break
    if len(out) != 256:
        sys.exit("%s: %d names read, 256 expected" % (name, len(out)))
    return out


def codec_vector(codec, names):
    out = []
    for code in range(256):
        try:
            ch = bytes([code]).decode(codec)
        except UnicodeDecodeError:
            out.append(None)
            continue
        value = ord(ch)
        if value < 0x20 or 0x7F <= value < 0xA0:
            out.append(None)  # control characters are not glyphs
            continue
        out.append(names.get(value, "uni%04X" % value))
    return out


def build(source, names, keep_last=()):
    kind, arg = source
    if kind == "list":
        vector = list(arg)
    elif kind == "ps":
        vector = ps_vector(arg)
    else:
        vector = codec_vector(arg, names)
    lines = []
    used = set()
    for code, name in enumerate(vector):
        if code < 32 or code == 127:
            continue  # control codes
        if not name or name == ".notdef" or name in used:
            continue
        if name in keep_last and name in vector[code + 1:]:
            continue
        used.add(name)
        lines.append("%s %d" % (name, code))
    return lines


def render(number, display, lines):
    return "%%%%KORVANE ENCODING: %d; %s\n" % (number, display) + "".join(l + "\n" for l in lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(ROOT, "data", "encoding"))
    parser.add_argument("--gs", default=GS_INIT,
                        help="the folder searched for Ghostscript's encoding vectors")
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in --out instead of writing them")
    args = parser.parse_args()
    set_gs_folder(args.gs)
    names = primary_names()
    os.makedirs(args.out, exist_ok=True)
    actual = {"fontTools": fontTools.version, "python codecs": pinned_inputs.python_version()}
    for _, _, _, (kind, arg) in ENCODINGS:
        if kind == "ps":
            actual[arg] = pinned_inputs.digest(find_gs_file(arg))
    differ = pinned_inputs.differing(RECORDED, actual)
    if args.check:
        pinned_inputs.report(differ)
    bad = 0
    for number, display, filename, source in ENCODINGS:
        text = render(number, display, build(source, names, KEEP_LAST.get(filename, ())))
        path = os.path.join(args.out, filename)
        if args.check:
            try:
                with open(path, encoding="latin-1", newline="") as f:
                    shipped = f.read()
                same = shipped == text or (differ and pinned_inputs.lines_held(shipped, text))
            except OSError:
                same = False
            if not same:
                print("differs: %s" % path)
                bad += 1
        else:
            with open(path, "w", encoding="latin-1", newline="\n") as f:
                f.write(text)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
