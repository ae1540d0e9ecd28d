// The TrueType data a glyph of an opened TrueType font keeps (its points,
// instructions and advances as read) is written where it still describes
// the glyph, and never where an edit left it behind, whatever road the edit
// took: the model's transforms, nodes edited in place, a contour deleted,
// Redo of an edit, a glyph read back from the native glyph stream, a width
// changed. Each road runs on its own glyph of DejaVu Sans; the font is
// generated and read back with fontTools.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "session/fontlist.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/undostore.h"
#include "outline/transform.h"
#include "tests/formats/truetype/ttexport_hinted_support.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

namespace {

using ttexporttest::Temp;

// fontTools' reading of a glyph: advance, bounds, instruction bytes.
struct READ {
  int advance = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, code = 0, contours = 0;
  bool operator==(const READ& o) const {
    return advance == o.advance && xMin == o.xMin && yMin == o.yMin && xMax == o.xMax &&
           yMax == o.yMax && code == o.code && contours == o.contours;
  }
  bool SameOutline(const READ& o) const {
    return xMin == o.xMin && yMin == o.yMin && xMax == o.xMax && yMax == o.yMax &&
           contours == o.contours;
  }
};

std::map<std::string, READ> ReadBack(const std::string& path, const std::vector<std::string>& names) {
  std::vector<std::string> args = {
      "-c",
      "import sys\nfrom fontTools.ttLib import TTFont\nf=TTFont(sys.argv[1]); g=f['glyf']\n"
      "for n in sys.argv[2:]:\n"
      "  x=g[n]; x.recalcBounds(g)\n"
      "  code=len(x.program.getBytecode()) if hasattr(x,'program') else 0\n"
      "  print(n, f['hmtx'][n][0], x.xMin, x.yMin, x.xMax, x.yMax, code, x.numberOfContours)\n",
      path};
  args.insert(args.end(), names.begin(), names.end());
  const testproc::RESULT r = testproc::Python(args);
  EXPECT_EQ(r.status, 0) << r.out;
  std::map<std::string, READ> out;
  for (const char* line = r.out.c_str(); line && *line;) {
    char name[64];
    READ v;
    if (std::sscanf(line, "%63s %d %d %d %d %d %d %d", name, &v.advance, &v.xMin, &v.yMin, &v.xMax,
                    &v.yMax, &v.code, &v.contours) == 8)
      out[name] = v;
    line = std::strchr(line, '\n');
    if (line) ++line;
  }
  return out;
}

// The outline's point i of master 0 moved.
void MoveNode(GLYPH* g, int i, int dx, int dy) {
  NODE* n = g->GetNode(i);
  ASSERT_TRUE(n);
  for (int k = 0; k < n->PointCount(); ++k) {
    SPOINT& p = n->Point(k, 0, g->masters);
    p.x = int16(p.x + dx);
    p.y = int16(p.y + dy);
  }
}

struct ROAD {
  const char* name;
  const char* glyph;
  std::function<void(FONT*, GLYPH*)> edit;
  bool outline;  // the outline changes (else only the advance)
};

}  // namespace

TEST(StoredTrueTypeOutline, EveryRoadOfAnEditReachesTheGeneratedFont) {
  OPTIONS options;
  options.TTIKeepHints = 1;
  g_options = &options;
  FONTLIST list;
  FONT* font = hintedtest::OpenFontFile(list, sysfiles::kDejaVuSans);
  ASSERT_NE(font, nullptr);
  UNDOSTORE undo;

  const std::vector<ROAD> roads = {
      {"the glyph shifted (actions, the metrics window)", "E",
       [](FONT* f, GLYPH* g) {
         const SPOINT d(40, 0);
         Shift(g, 0, &d, 0, f->glyphs.get());
       },
       true},
      {"nodes edited in place (scripts, tools)", "F",
       [](FONT*, GLYPH* g) {
         for (int i = 0; i < g->count; ++i) MoveNode(g, i, 0, 25);
       },
       true},
      {"a contour deleted", "B", [](FONT*, GLYPH* g) { g->DeleteContour(1); }, true},
      {"redo of an edit", "D",
       [&undo](FONT* f, GLYPH* g) {
         int32 key = -1;
         f->FindGlyph("D", &key, false);
         undo.Remember(g, key, 1);
         for (int i = 0; i < g->count; ++i) MoveNode(g, i, 30, 0);
         std::unique_ptr<GLYPH> back = undo.Undo(g, key);
         ASSERT_TRUE(back);
         g->CopyFrom(back.get());
         ASSERT_TRUE(g->CurrentTTData()) << "Undo gives the record back";
         std::unique_ptr<GLYPH> again = undo.Redo(key);
         ASSERT_TRUE(again);
         g->CopyFrom(again.get());
       },
       true},
      {"read back from the glyph stream (native files, undo, the clipboard)", "P",
       [](FONT*, GLYPH* g) {
         for (int i = 0; i < g->count; ++i) MoveNode(g, i, -20, 0);
         BYTESTREAM s(65536);
         s.growable = 1;
         ASSERT_TRUE(g->WriteStream(&s));
         BYTESTREAM in;
         in.Attach(s.data, s.Length());
         GLYPH copy(1);
         ASSERT_TRUE(copy.ReadStream(&in));
         g->CopyFrom(&copy);
       },
       true},
      {"the width", "T", [](FONT*, GLYPH* g) { g->Metrics(0).x = int16(g->Metrics(0).x + 111); },
       false},
  };

  std::vector<std::string> names = {"A"};
  std::map<std::string, SRECT> boxes;
  std::map<std::string, int> widths, contours;
  for (const ROAD& road : roads) {
    SCOPED_TRACE(road.name);
    int32 index = -1;
    ASSERT_TRUE(font->FindGlyph(road.glyph, &index, false));
    GLYPH* g = font->GetGlyph(index);
    const TTGLYPHDATA* read = g->CurrentTTData();
    ASSERT_TRUE(read);
    ASSERT_FALSE(read->Instructions().empty());
    road.edit(font, g);
    if (HasFailure()) return;
    names.push_back(road.glyph);
    g->GetBounds(0, &boxes[road.glyph], font->glyphs.get(), 0.0);
    widths[road.glyph] = g->Metrics(0).x;
    contours[road.glyph] = g->GetContoursNumber();
  }

  const std::string out = Temp("stored_roads.ttf").string();
  ASSERT_EQ(list.WriteFontFile(font, out.c_str(), 0, -1, list.current), kWriteOK);
  const std::map<std::string, READ> made = ReadBack(out, names);
  const std::map<std::string, READ> source = ReadBack(sysfiles::kDejaVuSans, names);
  ASSERT_EQ(made.size(), names.size());
  for (const ROAD& road : roads) {
    SCOPED_TRACE(road.name);
    const READ& m = made.at(road.glyph);
    const READ& s = source.at(road.glyph);
    const SRECT& box = boxes[road.glyph];
    EXPECT_EQ(m.advance, widths[road.glyph]);
    // The outline as the edit left it.
    EXPECT_EQ(m.xMin, box.xmin);
    EXPECT_EQ(m.yMin, box.ymin);
    EXPECT_EQ(m.xMax, box.xmax);
    EXPECT_EQ(m.yMax, box.ymax);
    EXPECT_EQ(m.contours, contours[road.glyph]);
    if (road.outline) {
      EXPECT_FALSE(m.SameOutline(s)) << "the stored points were written";
    } else {
      // Only the advance changed: the stored outline and its instructions stay.
      EXPECT_EQ(m.code, s.code);
      EXPECT_GT(m.code, 0);
    }
  }
  // A glyph nobody edited is written as it was read.
  EXPECT_EQ(made.at("A"), source.at("A"));
  g_options = nullptr;
}
