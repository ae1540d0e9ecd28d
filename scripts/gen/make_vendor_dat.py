#!/usr/bin/python3
"""Writes data/data/vendor.dat, the vendor list of the Font Info dialog's
key identification page: one line per OS/2 vendor code, the code and the
manufacturer's name (name record 8), taken from the fonts of the Debian font
packages scripts/install-deps installs.

    scripts/gen/make_vendor_dat.py [--out data/data/vendor.dat]

Lines starting with "%" are comments; the page skips them.
"""
import argparse
import os
import re
import subprocess
import sys

from fontTools.ttLib import TTFont, TTCollection

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def font_packages():
    text = open(os.path.join(ROOT, 'scripts', 'install-deps')).read()
    return sorted(set(re.findall(r'\b(fonts-[a-z0-9.+-]+)', text)))


def package_files(package):
    try:
        out = subprocess.run(['dpkg', '-L', package], capture_output=True, text=True,
                             check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return []
    return [p for p in out.splitlines()
            if p.lower().endswith(('.ttf', '.otf', '.ttc')) and os.path.isfile(p)]


def faces(path):
    if path.lower().endswith('.ttc'):
        return TTCollection(path, lazy=True).fonts
    return [TTFont(path, lazy=True)]


def manufacturer(font):
    names = font['name']
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        record = names.getName(8, platform, encoding, language)
        if record:
            return ' '.join(record.toUnicode().split())
    return ''


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--out', default=os.path.join(ROOT, 'data', 'data', 'vendor.dat'))
    args = parser.parse_args()
    vendors = {}
    for package in font_packages():
        for path in package_files(package):
            try:
                for font in faces(path):
                    if 'OS/2' not in font or 'name' not in font:
                        continue
                    code = font['OS/2'].achVendID.strip().strip('\0')
                    name = manufacturer(font)
                    # A code is the run of visible characters the page reads.
                    if not code or not name or re.search(r'[^\x21-\x7e]', code) or len(code) > 4:
                        continue
                    vendors.setdefault(code, set()).add(name)
            except Exception as e:  # a font fontTools cannot read adds nothing
                print('%s: %s' % (path, e), file=sys.stderr)
    with open(args.out, 'w', encoding='cp1252', errors='replace', newline='\n') as f:
        f.write('% OS/2 vendor codes and manufacturer names, written by\n')
        f.write('% scripts/gen/make_vendor_dat.py from the installed font packages.\n')
        for code in sorted(vendors, key=str.upper):
            f.write('%s\t%s\n' % (code, sorted(vendors[code])[0][:254]))


if __name__ == '__main__':
    main()
