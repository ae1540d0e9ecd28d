// A snapshot of what a font of the model holds, to tell whether an
// operation that should only read the font (a generation) changed it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/native/savestream.h"
#include "model/bytestream.h"
#include "model/clock.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "tests/support/scoped_engine_hooks.h"

namespace fontsnapshot {

inline std::time_t FixedClock() { return 1000000000; }

inline std::string Hex(const uint8* p, size_t n) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

// What the user's font holds, as lines to compare: slot by slot the glyph
// as its stream gives it (name, outline, metrics, hints, components,
// kerning, TrueType data and program) with its serial, codes and state,
// then the kerning the layout data holds as read and the native file of the font
// (the records, names, classes, tables, layout texts and the kerning as
// read), 64 bytes a line. The masters' bounding boxes and widths, which a
// written generation works out for the font, are left out here.
inline std::vector<std::string> Snapshot(FONT* f, const std::string& scratch) {
  std::vector<std::string> lines;
  lines.push_back("glyphs " + std::to_string(f->GlyphCount()) + " modified " +
                  std::to_string(f->modified) + " hook " + std::to_string(f->changeHook != nullptr));
  BYTESTREAM s(1 << 16);
  for (int32 i = 0; i < f->glyphs->count * f->glyphs->width; ++i) {
    const GLYPH* g = f->glyphs->items[i];
    std::string line = "glyph " + std::to_string(i);
    if (g) {
      s.Rewind();
      g->WriteStream(&s);
      s.PutInt(g->GetUnicodeCount());
      for (int u = 0; u < g->GetUnicodeCount(); ++u) s.PutInt(g->GetUnicode(u));
      s.PutInt(int32(g->state));
      s.PutInt(g->ttComponentFlags);
      s.PutInt(g->Masters());
      line += " " + std::string(g->GetName() ? g->GetName() : "") + " serial " +
              std::to_string(g->serial) + ": " + Hex(s.data, size_t(s.Length()));
    }
    lines.push_back(line);
  }
  if (const OT_DATA* d = f->otData.get()) {
    std::string pairs = "kern as read";
    for (const auto& [key, value] : d->kernAsRead.pairs)
      pairs += " " + std::to_string(key) + "=" + std::to_string(value);
    lines.push_back(pairs);
  }
  MASTER_INFO derived[MASTER_SET::kMasters];
  for (int m = 0; m < MASTER_SET::kMasters; ++m) {
    MASTER_INFO& mi = f->masterSet.masters[m];
    derived[m] = mi;
    for (int16& v : mi.bbox) v = 0;
    mi.averageWidth = mi.maximumWidth = 0;
  }
  {
    ScopedEngineHooks clock(wallclock::Hooks());
    clock->now = FixedClock;
    SAVESTREAM native(scratch.c_str());
    EXPECT_TRUE(native.is_open() && native.WriteFont(f, nullptr) && native.Close());
  }
  for (int m = 0; m < MASTER_SET::kMasters; ++m) f->masterSet.masters[m] = derived[m];
  std::ifstream in(scratch, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (size_t at = 0; at < bytes.size(); at += 64)
    lines.push_back("native " + std::to_string(at) + ": " +
                    Hex(reinterpret_cast<const uint8*>(bytes.data()) + at,
                        std::min<size_t>(64, bytes.size() - at)));
  return lines;
}

// The lines of two snapshots that differ (the first few), empty when none.
inline std::string Changes(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::string out;
  if (before.size() != after.size())
    out += "lines " + std::to_string(before.size()) + " -> " + std::to_string(after.size()) + "\n";
  int shown = 0;
  for (size_t i = 0; i < std::min(before.size(), after.size()) && shown < 4; ++i)
    if (before[i] != after[i]) {
      out += "- " + before[i].substr(0, 400) + "\n+ " + after[i].substr(0, 400) + "\n";
      ++shown;
    }
  return out;
}

}  // namespace fontsnapshot
