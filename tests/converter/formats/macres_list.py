"""Lists the resources of MacBinary files with fontTools' resource reader.

Usage: macres_list.py FILE...
For each file a line "FILE path", then one line per resource in the order of
the fork's type list and reference lists:
  TYPEHEX ID ATTR NAMEHEX|- DATAHEX
or "ERROR text" when fontTools cannot read the fork.
"""
import io
import struct
import sys

from fontTools.misc.macRes import ResourceReader


def resource_fork(data):
    data_len, rsrc_len = struct.unpack(">LL", data[83:91])
    start = 128 + (data_len + 127) // 128 * 128
    return data[start:start + rsrc_len]


for path in sys.argv[1:]:
    print("FILE", path)
    with open(path, "rb") as f:
        fork = resource_fork(f.read())
    try:
        reader = ResourceReader(io.BytesIO(fork))
    except Exception as e:  # the oracle's own refusal
        print("ERROR", type(e).__name__)
        continue
    for res_type in reader.types:
        for res in reader[res_type]:
            name = "-" if res.name is None else res.name.encode("mac-roman").hex()
            print(res_type.encode("mac-roman").hex(), res.id, res.attr, name,
                  res.data.hex() or "-")
