#!/usr/bin/python3
"""Independent reading of an Adobe CMap's Unicode-to-CID blocks.

Reads the cidchar and cidrange blocks of a CMap whose codes are Unicode
values, and prints for every CID the largest Unicode value below 0xFFFF
mapped to it, as "cid unicode" lines in decimal. A code defined twice keeps
its last definition.
"""
import re
import sys


def main(path):
    text = open(path, encoding="latin-1").read()
    # Comments run from % to the end of the line.
    text = re.sub(r"%[^\n\r]*", "", text)
    code_to_cid = {}
    for block in re.finditer(r"begincidchar(.*?)endcidchar", text, re.S):
        for code, cid in re.findall(r"<([0-9A-Fa-f]+)>\s+(\d+)", block.group(1)):
            code_to_cid[int(code, 16)] = int(cid)
    for block in re.finditer(r"begincidrange(.*?)endcidrange", text, re.S):
        for lo, hi, cid in re.findall(r"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s+(\d+)", block.group(1)):
            lo, hi, cid = int(lo, 16), int(hi, 16), int(cid)
            for code in range(lo, hi + 1):
                code_to_cid[code] = cid + code - lo
    best = {}
    for code, cid in code_to_cid.items():
        if code > 0xFFFE:
            continue
        if code > best.get(cid, -1):
            best[cid] = code
    for cid in sorted(best):
        print(cid, best[cid])


if __name__ == "__main__":
    main(sys.argv[1])
