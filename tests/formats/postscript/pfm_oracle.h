// An independent reading of PFM files: a small Python program that unpacks
// the documented layout with struct (no code of ours), for the PFM tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "oracle_run.h"

namespace pfmoracle {

// Prints one line for each value, a key and then its numbers, which Parse splits again. The fixed
// header takes 117 bytes, so the extension is unpacked at 117, and the offsets in it lead to the
// metrics block, the width table, the driver name and the pair table. Texts go out as hex, with -
// for an empty one, so that spaces or line ends in them cannot break the line format.
const char kParser[] = R"PY(
import struct, sys
d = open(sys.argv[1], 'rb').read()
h = struct.unpack_from('<HI60sHHHHHHHBBBHBHHBHHBBBBHIIII', d, 0)
names = ['version', 'size', 'copyright', 'type', 'points', 'vres', 'hres', 'ascent',
         'intleading', 'extleading', 'italic', 'underline', 'strikeout', 'weight', 'charset',
         'pixwidth', 'pixheight', 'pitchfamily', 'avgwidth', 'maxwidth', 'first', 'last',
         'default', 'break', 'widthbytes', 'device', 'face', 'bits', 'bitsoffset']
f = dict(zip(names, h))
print('copyright', f.pop('copyright').split(b'\0')[0].hex() or '-')
for k, v in f.items():
    print(k, v)
print('actualsize', len(d))
e = struct.unpack_from('<HIIIIIII', d, 117)
for k, v in zip(['extsize', 'etm', 'extent', 'origin', 'kernpairs', 'trackkern', 'driver', 'reserved'], e):
    print(k, v)
m = struct.unpack_from('<26h', d, e[1])
for k, v in zip(['etmsize', 'pointsize', 'orientation', 'masterheight', 'minscale', 'maxscale',
                 'masterunits', 'capheight', 'xheight', 'lcascent', 'lcdescent', 'slant',
                 'superscript', 'subscript', 'supersize', 'subsize', 'ulofs', 'ulwidth',
                 'dulupper', 'dullower', 'dulupperw', 'dullowerw', 'strikeofs', 'strikewidth',
                 'etmpairs', 'tracks'], m):
    print(k, v)
def cstr(at):
    return d[at:d.index(b'\0', at)].hex() or '-'
print('devicename', cstr(f['device']))
print('facename', cstr(f['face']))
print('drivername', cstr(e[6]))
n = f['last'] - f['first'] + 1
print('widths', *struct.unpack_from('<%dH' % n, d, e[2]))
(count,) = struct.unpack_from('<H', d, e[4])
print('paircount', count)
for i in range(count):
    l, r, v = struct.unpack_from('<BBh', d, e[4] + 2 + 4 * i)
    print('pair', l, r, v)
)PY";

// What the script printed, under its key names. Looking up a key with [] that was not printed
// gives 0 or an empty text instead of an error. The pairs keep the order of the file, so tests can
// check the order too.
struct PFMVIEW {
  std::map<std::string, long> fields;
  std::map<std::string, std::string> texts;
  std::vector<int> widths;
  std::vector<std::tuple<int, int, int>> pairs;  // left code, right code, value
};

// A failing script is reported with EXPECT_EQ, since ASSERT_EQ cannot be used in a function that
// returns a value; the caller then gets whatever was printed before the failure.
inline PFMVIEW Parse(const std::string& path) {
  oracle::RESULT r = oracle::Python(kParser, {path});
  EXPECT_EQ(r.status, 0) << "the Python PFM parser failed on " << path;
  PFMVIEW v;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "widths") {
      int w;
      while (words >> w) v.widths.push_back(w);
    } else if (key == "pair") {
      int a, b, c;
      words >> a >> b >> c;
      v.pairs.emplace_back(a, b, c);
    } else if (key == "copyright" || key == "devicename" || key == "facename" ||
               key == "drivername") {
      std::string hex, t;
      words >> hex;
      // Two hex digits make one byte, so 4142 becomes AB; the - of an empty text leaves t empty.
      for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        t += char(std::stoi(hex.substr(i, 2), nullptr, 16));
      v.texts[key] = t;
    } else {
      long n = 0;
      words >> n;
      v.fields[key] = n;
    }
  }
  return v;
}

}  // namespace pfmoracle
