#!/usr/bin/python3
"""Generates the code page tables of the editor from Python's codecs.

  data/codepage/*.cpg         code page files read at start-up: a first line
                              "%%KORVANE CODEPAGE: <number>; <name>", then one
                              line "code unicode" per defined code (double-byte
                              code pages list their two-byte codes as
                              lead byte * 256 + trail byte).
  model/codepage_builtin.inc  the 28 single-byte tables compiled into the
                              program: a head word (the OS/2 code page range
                              bit, 0xFFFF for none), the 256 values, a final 0.
                              Codes the published mapping leaves undefined map
                              to themselves; the rows of DEVIATIONS keep the
                              older tables' values where those differ.

Code page 936 is Python's gbk codec plus the euro sign at 0x80 that Windows
(and glibc's CP936) add. The symbol code page maps every code c to 0xF000 + c,
as symbol fonts are mapped.

Run:  /usr/bin/python3 scripts/gen/make_codepages.py [--root DIR] [--check]

--check follows scripts/gen/pinned_inputs.py: whole files under the Python whose
codecs are recorded below, else every code the shipped files map must still
map so (codes a newer codec defines where the shipped table has none are not
asked for).
"""

import argparse
import os
import re
import sys

import pinned_inputs

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# (number, name, file name, codec)
FILES = [
    (1252, "MS Windows 1252 Latin 1", "cp1252.cpg", "cp1252"),
    (1250, "MS Windows 1250 Central Europe", "cp1250.cpg", "cp1250"),
    (1251, "MS Windows 1251 Cyrillic", "cp1251.cpg", "cp1251"),
    (1253, "MS Windows 1253 Greek", "cp1253.cpg", "cp1253"),
    (1254, "MS Windows 1254 Turkish", "cp1254.cpg", "cp1254"),
    (1255, "MS Windows 1255 Hebrew", "cp1255.cpg", "cp1255"),
    (1256, "MS Windows 1256 Arabic", "cp1256.cpg", "cp1256"),
    (1257, "MS Windows 1257 Baltic", "cp1257.cpg", "cp1257"),
    (1258, "MS Windows 1258 Vietnamese", "cp1258.cpg", "cp1258"),
    (874, "MS Windows 874 Thai", "cp874.cpg", "cp874"),
    (932, "MS Windows 932 Japanese Shift-JIS", "cp932.cpg", "cp932"),
    (936, "MS Windows 936 Simplified Chinese GBK", "cp936.cpg", "gbk"),
    (949, "MS Windows 949 Korean", "cp949.cpg", "cp949"),
    (950, "MS Windows 950 Traditional Chinese Big5", "cp950.cpg", "cp950"),
    (42, "MS Windows Symbol", "symbol.cpg", "symbol"),
    (10000, "MacOS Roman", "macroman.cpg", "mac_roman"),
    (10029, "MacOS Central European", "maclatin2.cpg", "mac_latin2"),
    (10007, "MacOS Cyrillic", "maccyrillic.cpg", "mac_cyrillic"),
    (10006, "MacOS Greek", "macgreek.cpg", "mac_greek"),
    (10081, "MacOS Turkish", "macturkish.cpg", "mac_turkish"),
    (10079, "MacOS Icelandic", "maciceland.cpg", "mac_iceland"),
    (437, "MS DOS 437 US", "cp437.cpg", "cp437"),
    (737, "MS DOS 737 Greek", "cp737.cpg", "cp737"),
    (775, "MS DOS 775 Baltic", "cp775.cpg", "cp775"),
    (850, "MS DOS 850 Latin 1", "cp850.cpg", "cp850"),
    (852, "MS DOS 852 Latin 2", "cp852.cpg", "cp852"),
    (855, "MS DOS 855 Cyrillic", "cp855.cpg", "cp855"),
    (857, "MS DOS 857 Turkish", "cp857.cpg", "cp857"),
    (860, "MS DOS 860 Portuguese", "cp860.cpg", "cp860"),
    (861, "MS DOS 861 Icelandic", "cp861.cpg", "cp861"),
    (862, "MS DOS 862 Hebrew", "cp862.cpg", "cp862"),
    (863, "MS DOS 863 Canadian French", "cp863.cpg", "cp863"),
    (864, "MS DOS 864 Arabic", "cp864.cpg", "cp864"),
    (865, "MS DOS 865 Nordic", "cp865.cpg", "cp865"),
    (866, "MS DOS 866 Russian", "cp866.cpg", "cp866"),
    (869, "MS DOS 869 Modern Greek", "cp869.cpg", "cp869"),
    (20866, "KOI8-R Russian", "koi8r.cpg", "koi8_r"),
    (21866, "KOI8-U Ukrainian", "koi8u.cpg", "koi8_u"),
    (28591, "ISO 8859-1 Latin 1", "iso8859-1.cpg", "iso8859_1"),
    (28592, "ISO 8859-2 Latin 2", "iso8859-2.cpg", "iso8859_2"),
    (28593, "ISO 8859-3 Latin 3", "iso8859-3.cpg", "iso8859_3"),
    (28594, "ISO 8859-4 Baltic", "iso8859-4.cpg", "iso8859_4"),
    (28595, "ISO 8859-5 Cyrillic", "iso8859-5.cpg", "iso8859_5"),
    (28597, "ISO 8859-7 Greek", "iso8859-7.cpg", "iso8859_7"),
    (28599, "ISO 8859-9 Turkish", "iso8859-9.cpg", "iso8859_9"),
    (28605, "ISO 8859-15 Latin 9", "iso8859-15.cpg", "iso8859_15"),
]

# The codecs of Python 3.11 (Debian 12).
RECORDED = {"python codecs": "3.11"}

DOUBLE_BYTE = {"cp932", "gbk", "cp949", "cp950"}
EXTRA = {"gbk": {0x80: 0x20AC}}

# The built-in tables: (codec, head word, {code: value} deviations). A value
# None keeps the code itself.
BUILTIN = [
    ("cp1252", 0, {0x8E: None, 0x9E: None}),
    ("cp1250", 1, {}),
    ("cp1251", 2, {}),
    ("cp1253", 3, {0xAA: 0xF8F9, 0xD2: 0xF8FA, 0xFF: 0xF8FB}),
    ("cp1254", 4, {}),
    ("cp1255", 5, dict([(0x80, None), (0xA4, None), (0xCA, 0x05BA)]
                       + [(c, 0xF888 + c - 0xD4) for c in range(0xD4, 0xE0)]
                       + [(0xFB, 0xF894), (0xFC, 0xF895), (0xFF, 0xF896)])),
    ("cp1256", 6, {0x8A: None, 0x8F: None, 0x98: None, 0x9A: None, 0x9F: None,
                   0xAA: 0xF897, 0xC0: 0xF898, 0xFF: 0xF899}),
    ("cp1257", 7, {0xA1: 0xF8FC, 0xA5: 0xF8FD}),
    ("cp1258", 8, {}),
    ("mac_roman", 29, {0xBD: 0x2126, 0xDB: 0x00A4}),
    ("koi8_r", 0xFFFF, {}),
    ("iso8859_2", 0xFFFF, {}),
    ("cp437", 63, {}),
    ("cp500", 0xFFFF, {}),
    ("cp737", 60, {}),
    ("cp775", 59, {}),
    ("cp850", 62, {}),
    ("cp852", 58, {}),
    ("cp855", 57, {}),
    ("cp857", 56, {0xD5: 0xF8BB, 0xE7: 0xF8BC, 0xF2: 0xF8BD}),
    ("cp860", 55, {}),
    ("cp861", 54, {}),
    ("cp863", 52, {}),
    ("cp865", 50, {}),
    ("cp866", 49, {}),
    ("cp869", 48, {}),
    ("cp875", 0xFFFF, {}),
    ("symbol", 0xFFFF, {}),
]


def single(codec, code):
    """The Unicode value of one byte, or None."""
    if codec == "symbol":
        return 0xF000 + code
    try:
        s = bytes([code]).decode(codec)
    except UnicodeDecodeError:
        return EXTRA.get(codec, {}).get(code)
    return ord(s) if len(s) == 1 and ord(s) <= 0xFFFF else None


def mapping(codec):
    pairs = []
    for code in range(256):
        v = single(codec, code)
        if v is not None:
            pairs.append((code, v))
    if codec in DOUBLE_BYTE:
        for lead in range(0x81, 0xFF):
            if single(codec, lead) is not None:
                continue  # a single-byte code, not a lead byte
            for trail in range(0x40, 0xFF):
                try:
                    s = bytes([lead, trail]).decode(codec)
                except UnicodeDecodeError:
                    continue
                if len(s) == 1 and ord(s) <= 0xFFFF:
                    pairs.append((lead * 256 + trail, ord(s)))
    return pairs


def render_file(number, name, codec):
    out = ["%%%%KORVANE CODEPAGE: %d; %s\n" % (number, name)]
    for code, value in mapping(codec):
        out.append(("0x%02X 0x%04X\n" if code < 256 else "0x%04X 0x%04X\n") % (code, value))
    return "".join(out)


def builtin_table(codec, deviations):
    values = []
    for code in range(256):
        if code in deviations:
            v = deviations[code]
        else:
            v = single(codec, code)
        values.append(code if v is None else v)
    return values


def render_builtin():
    out = ["// Generated by scripts/gen/make_codepages.py from Python's codecs; do not edit.\n",
           "// Head word, the values of the codes 0 to 255, a final 0.\n"]
    for codec, head, deviations in BUILTIN:
        values = [head] + builtin_table(codec, deviations) + [0]
        out.append("{  // %s\n" % codec)
        for i in range(0, len(values), 12):
            out.append("    " + ", ".join("0x%04X" % v for v in values[i:i + 12]) + ",\n")
        out.append("},\n")
    return "".join(out)


def builtin_values(text):
    """The tables of codepage_builtin.inc as lists of numbers."""
    return [[int(v, 16) for v in re.findall(r"0x[0-9A-F]+", block)]
            for block in text.split("{")[1:]]


def builtin_held(shipped, regenerated):
    a, b = builtin_values(shipped), builtin_values(regenerated)
    if len(a) != len(b):
        return False
    for ta, tb in zip(a, b):
        if len(ta) != len(tb) or ta[0] != tb[0] or ta[-1] != tb[-1]:
            return False
        for code, (va, vb) in enumerate(zip(ta[1:-1], tb[1:-1])):
            # A code the shipped table leaves undefined maps to itself.
            if va != vb and va != code:
                return False
    return True


def emit(path, text, check, held=None):
    if check:
        try:
            with open(path, encoding="latin-1", newline="") as f:
                shipped = f.read()
            if shipped == text or (held and held(shipped, text)):
                return 0
        except OSError:
            pass
        print("differs: %s" % path)
        return 1
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="latin-1", newline="\n") as f:
        f.write(text)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=ROOT)
    parser.add_argument("--check", action="store_true",
                        help="compare with the files under --root instead of writing them")
    args = parser.parse_args()
    differ = pinned_inputs.differing(RECORDED, {"python codecs": pinned_inputs.python_version()})
    if args.check:
        pinned_inputs.report(differ)
    bad = 0
    for number, name, filename, codec in FILES:
        bad += emit(os.path.join(args.root, "data", "codepage", filename),
                    render_file(number, name, codec), args.check,
                    pinned_inputs.lines_held if differ else None)
    bad += emit(os.path.join(args.root, "model", "codepage_builtin.inc"), render_builtin(), args.check,
                builtin_held if differ else None)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
