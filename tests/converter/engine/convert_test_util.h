// Helpers of the conversion tests: the window's questions answered from a
// script, a progress that records what it was shown and can press Cancel,
// and the conversion log read back.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "converter/app/converterlog.h"
#include "converter/engine/convertrun.h"
#include "converter/engine/fonttrees.h"

namespace converttest {

struct SCRIPTED_ASK : cvt::CONVERTER_ASK {
  // File Already Exists answers in order; Skip once they run out.
  std::deque<int32> answers;
  std::string saveAsPath;
  std::vector<std::string> asked;
  std::vector<std::string> messages;
  std::vector<std::vector<cvt::CONVERT_FAILURE>> reports;

  bool ReportReadError(const std::string&, const std::string&, const std::string& message,
                       bool* dontShow) override {
    messages.push_back(message);
    *dontShow = false;
    return true;
  }
  int32 FileAlreadyExists(const std::string& path, std::string* newPath) override {
    asked.push_back(path);
    int32 a = cvt::kExistsSkip;
    if (!answers.empty()) {
      a = answers.front();
      answers.pop_front();
    }
    if (a == cvt::kExistsSaveAs) *newPath = saveAsPath;
    return a;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ReportFailures(const std::vector<cvt::CONVERT_FAILURE>& failures) override {
    reports.push_back(failures);
  }
};

struct RECORDING_PROGRESS : cvt::CONVERT_PROGRESS {
  std::vector<std::string> lines;  // "source | destination"
  std::vector<int32> positions;
  int32 pumps = 0;
  int32 cancelAtPump = -1;  // presses Cancel at this pump (counted from 1)

  void SetRange(int32, int32) override {}
  void SetPosition(int32 position) override { positions.push_back(position); }
  void SetLines(const std::string& source, const std::string& destination) override {
    lines.push_back(source + " | " + destination);
  }
  void PumpMessages(bool* cancel) override {
    if (++pumps == cancelAtPump) *cancel = true;
  }
};

// The conversion log in a folder of its own for the life of the object.
class LOG_CAPTURE {
 public:
  explicit LOG_CAPTURE(const std::string& folder) {
    g_converterLog.SetFolder(folder + "/");
    g_converterLog.Start();
  }
  ~LOG_CAPTURE() {
    g_converterLog.Stop();
    g_converterLog.SetFolder("");
  }
  // The texts of the lines written so far, without their time stamps.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    std::ifstream in(g_converterLog.Path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // "dd.mm.yy hh:mm:ss  " then the text.
      out.push_back(line.size() > 19 ? line.substr(19) : std::string());
    }
    return out;
  }
  bool Has(const std::string& text) const {
    for (const std::string& l : Lines())
      if (l == text) return true;
    return false;
  }
};

// Compares PC Type 1 files with their sources. Arguments: the road
// ("direct" or "model"), the Windows character set the PFM and INF must
// name ("-" when not checked), the kerning pairs compared ("all", or
// "macroman": those between glyphs of Mac OS Roman, at least 100), then
// triples of source PFB, source AFM and written PFB. t1disasm's FontName,
// FullName and FamilyName; every charstring ("direct": the same text) or
// sampled glyph boxes within one unit ("model", fontTools); every glyph's
// hsbw width and the written AFM's width (afmLib) against the source AFM;
// the source AFM's kerning pairs between encoded glyphs of the written
// AFM; and the PFM: character set, and the width of every code against the
// written AFM's glyph of that code.
inline const char* const kType1FamilyCheck = R"PY(
import sys, os, re, struct, subprocess
from fontTools import afmLib, agl
from fontTools.t1Lib import T1Font
from fontTools.pens.boundsPen import BoundsPen
mode, charset, kerning = sys.argv[1], sys.argv[2], sys.argv[3]
args = sys.argv[4:]
roman = set()
for c in range(32, 256):
    u = 0x20AC if c == 0xDB else ord(bytes([c]).decode('mac_roman'))
    if u in agl.UV2AGL: roman.add(agl.UV2AGL[u])
def dis(path):
    return subprocess.run(['/usr/bin/t1disasm', path], capture_output=True, text=True, errors='replace').stdout
def info(text):
    return [re.search(r'/%s \(?/?([^)\n]*?)\)? (readonly )?def' % k, text).group(1) for k in ('FontName', 'FullName', 'FamilyName')]
def charstrings(text):
    return dict(re.findall(r'^/(\S+) \{\n(.*?)\n\t\}', text[text.index('/CharStrings'):], re.M | re.S))
def beside(pfb, ext):
    folder, base = os.path.dirname(pfb), os.path.splitext(os.path.basename(pfb))[0]
    for f in os.listdir(folder):
        if f.lower() == (base + ext).lower(): return os.path.join(folder, f)
def pfm(path):
    d = open(path, 'rb').read()
    first, last = d[95], d[96]
    ext = struct.unpack_from('<I', d, 123)[0]
    widths = struct.unpack_from('<%dH' % (last - first + 1), d, ext)
    return d[85], {first + i: w for i, w in enumerate(widths)}
bad = []
for i in range(0, len(args), 3):
    srcPfb, srcAfm, out = args[i:i + 3]
    tag = os.path.basename(out)
    ds, do = dis(srcPfb), dis(out)
    if info(ds) != info(do): bad.append((tag, 'names', info(ds), info(do)))
    cs, co = charstrings(ds), charstrings(do)
    a = afmLib.AFM(srcAfm)
    if mode == 'direct':
        if cs != co: bad.append((tag, 'charstrings', sorted(set(cs) ^ set(co))[:4], [g for g in cs if g in co and cs[g] != co[g]][:4]))
    else:
        s, o = T1Font(srcPfb), T1Font(out); s.parse(); o.parse()
        sg, og = s.getGlyphSet(), o.getGlyphSet()
        for g in sorted(cs)[::7]:
            if g not in og: bad.append((tag, 'missing', g)); continue
            pa, pb = BoundsPen(sg), BoundsPen(og); sg[g].draw(pa); og[g].draw(pb)
            if (pa.bounds is None) != (pb.bounds is None) or (pa.bounds and any(abs(x - y) > 1 for x, y in zip(pa.bounds, pb.bounds))):
                bad.append((tag, 'bounds', g, pa.bounds, pb.bounds))
    for g, body in co.items():
        w = int(re.search(r'(-?\d+) hsbw', body).group(1))
        if g in a._chars and a._chars[g][1] != w: bad.append((tag, 'hsbw', g, a._chars[g][1], w))
    outAfm = afmLib.AFM(beside(out, '.afm'))
    if outAfm.FontName != a.FontName: bad.append((tag, 'afm name', outAfm.FontName))
    for g, c in outAfm._chars.items():
        if g in a._chars and c[1] != a._chars[g][1]: bad.append((tag, 'afm width', g, c[1], a._chars[g][1]))
    encoded = {g for g, c in outAfm._chars.items() if c[0] >= 0}
    if kerning == 'macroman': encoded &= roman
    pairs = 0
    for (l, r), v in a._kerning.items():
        if l in encoded and r in encoded:
            pairs += 1
            if outAfm._kerning.get((l, r)) != v: bad.append((tag, 'kern', l, r, v, outAfm._kerning.get((l, r))))
    if kerning == 'macroman' and pairs < 100: bad.append((tag, 'few pairs', pairs))
    cs_, widths = pfm(beside(out, '.pfm'))
    if charset != '-' and cs_ != int(charset): bad.append((tag, 'charset', cs_))
    byCode = {c[0]: c[1] for g, c in outAfm._chars.items() if c[0] >= 0}
    for code, w in widths.items():
        if code in byCode and byCode[code] != w: bad.append((tag, 'pfm width', code, w, byCode[code]))
    if charset != '-':
        inf = open(beside(out, '.inf'), 'rb').read().decode('latin-1')
        if 'WindowsCharSet %s' % charset not in inf: bad.append((tag, 'inf charset'))
    print(tag, len(co), pairs, len(widths))
print('bad', len(bad), bad[:8])
)PY";

}  // namespace converttest
