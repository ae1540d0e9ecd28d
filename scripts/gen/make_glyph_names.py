#!/usr/bin/python3
"""Generates the glyph name table and the alias table of the "mapping" folder.

  data/mapping/STANDARD.NAM  standard glyph names and their Unicode values,
                             from the Adobe Glyph List (fontTools.agl).
  data/mapping/alias.dat     composition recipes ("Aacute A+acute") derived
                             from the canonical decompositions of Unicode's
                             UnicodeData.txt (Debian package unicode-data).

Name table: every single-code-point entry of the glyph list becomes a line
"0xXXXX name". A Unicode value is named by one primary entry: the name the
glyph list for new fonts gives it, else its first name in list order; every
other name of that value is marked secondary with "!". Names of several code
points are left out (the table holds single 16-bit values). Lines are sorted
by value, then by name, as the editor itself writes the file.

Alias table: each character of the Basic Multilingual Plane with a canonical
decomposition gets a recipe of glyph names joined by "+": the base, then the
accents. A combining accent is named by its spacing form where Unicode has
one (U+0301 becomes "acute"), so recipes use the accent glyphs fonts carry.

Run:  /usr/bin/python3 scripts/gen/make_glyph_names.py [--unicode-data PATH] [--out DIR]
"""

import argparse
import os
import sys

import fontTools.agl as agl

UNICODE_DATA = "/usr/share/unicode/UnicodeData.txt"
# Combining accents whose spacing form has no compatibility decomposition.
# U+0326 (comma below) is named by the glyph list's spacing "commaaccent".
SPACING_EXTRA = {0x0300: 0x0060, 0x0302: 0x02C6, 0x030C: 0x02C7, 0x0326: 0xF6C3}
# Characters that would end a glyph name inside a recipe.
RECIPE_SYNTAX = set("+_=%<^>~| \t")


def read_glyph_list():
    """(name, value) pairs of the full glyph list in its own order."""
    pairs = []
    for line in agl._aglText.splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, codes = line.split(";")
        codes = codes.split()
        if len(codes) != 1:
            continue  # several code points
        value = int(codes[0], 16)
        if value > 0xFFFF:
            continue
        pairs.append((name, value))
    return pairs


def build_name_table(pairs):
    """Entries (value, name, secondary) and the primary name of each value."""
    primary = {}
    for value, name in agl.UV2AGL.items():
        if value <= 0xFFFF:
            primary[value] = name
    for name, value in pairs:
        primary.setdefault(value, name)
    entries = []
    for name, value in pairs:
        entries.append((value, name, primary[value] != name))
    # The order of the editor's own writer: value, then name byte-wise.
    entries.sort(key=lambda e: (e[0], e[1].encode("latin-1")))
    return entries, primary


def read_unicode_data(path):
    chars = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) < 6:
                continue
            chars[int(fields[0], 16)] = (fields[2], fields[5])
    return chars


def build_aliases(chars, primary):
    def glyph_name(cp):
        return primary.get(cp, "uni%04X" % cp)

    # Spacing form of each combining accent: the lowest character whose
    # compatibility decomposition is a space and that accent.
    spacing = dict(SPACING_EXTRA)
    for cp in sorted(chars):
        decomp = chars[cp][1]
        if decomp.startswith("<compat>"):
            parts = decomp.split()[1:]
            if len(parts) == 2 and parts[0] == "0020":
                spacing.setdefault(int(parts[1], 16), cp)

    aliases = []
    for cp in sorted(chars):
        if cp > 0xFFFF:
            continue
        decomp = chars[cp][1]
        if not decomp or decomp.startswith("<"):
            continue  # no canonical decomposition
        parts = [int(p, 16) for p in decomp.split()]
        if any(p > 0xFFFF for p in parts):
            continue
        names = [glyph_name(parts[0])]
        for p in parts[1:]:
            category = chars.get(p, ("", ""))[0]
            if category == "Mn" and p in spacing:
                names.append(glyph_name(spacing[p]))
            else:
                names.append(glyph_name(p))
        name = glyph_name(cp)
        recipe = "+".join(names)
        if recipe == name:
            continue
        if any(c in RECIPE_SYNTAX for n in names + [name] for c in n):
            continue
        aliases.append((name, recipe))
    return aliases


def write_lines(path, header, lines):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(header + "\n")
        for line in lines:
            f.write(line + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--unicode-data", default=UNICODE_DATA)
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "data", "mapping"))
    args = parser.parse_args()

    pairs = read_glyph_list()
    entries, primary = build_name_table(pairs)
    write_lines(
        os.path.join(args.out, "STANDARD.NAM"),
        "%%KORVANE NAMETABLE",
        ["0x%04X %s%s" % (v, "!" if secondary else "", n) for v, n, secondary in entries])

    chars = read_unicode_data(args.unicode_data)
    aliases = build_aliases(chars, primary)
    write_lines(
        os.path.join(args.out, "alias.dat"),
        "%%KORVANE ALIASES",
        ["%s %s" % (n, r) for n, r in aliases])
    print("%d names, %d aliases" % (len(entries), len(aliases)), file=sys.stderr)


if __name__ == "__main__":
    main()
