// Monochrome cell pictures of whole real fonts, opened through our readers,
// against FreeType's own rendering of the same font file: FreeType loads each
// glyph in font units, maps its points with the picture's own map and renders
// them upright. Quadratic outlines reach the rasteriser exactly, so a
// TrueType picture must equal FreeType's pixel for pixel apart from the
// pixels dropout control adds; Type 1 curves are flattened into chords
// first, and the pixels where the chords and the exact curves fall apart are
// counted separately.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "session/fontlist.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/options.h"
#include "model/screenmap.h"
#include "ui/paint/glyphpainter.h"
#include "tests/support/program_tables.h"
#include "tests/support/system_files.h"

namespace {

using Bits = std::vector<uint8>;  // one byte per pixel, 1 = ink

// FreeType's rendering of an outline whose points are already in picture
// pixels (26.6, y up), with the given dropout flags.
Bits Render(FT_Library lib, FT_Outline* outline, int n, int flags) {
  const int pitch = (n + 15) / 16 * 2;
  std::vector<uint8> buffer(size_t(pitch) * n, 0);
  FT_Bitmap bm{};
  bm.rows = unsigned(n);
  bm.width = unsigned(n);
  bm.pitch = pitch;
  bm.buffer = buffer.data();
  bm.num_grays = 2;
  bm.pixel_mode = FT_PIXEL_MODE_MONO;
  const int saved = outline->flags;
  outline->flags = flags;
  FT_Outline_Get_Bitmap(lib, outline, &bm);
  outline->flags = saved;
  Bits out(size_t(n) * n, 0);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) out[size_t(y * n + x)] = (buffer[size_t(y * pitch + x / 8)] >> (7 - x % 8)) & 1;
  return out;
}

struct Outline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> ends;
  FT_Outline Get() {
    FT_Outline o{};
    o.n_points = short(points.size());
    o.n_contours = short(ends.size());
    o.points = points.data();
    o.tags = tags.data();
    o.contours = ends.data();
    return o;
  }
};

constexpr int kSmart = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;
constexpr int kNoDropouts = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_IGNORE_DROPOUTS;
constexpr int kFreeTypeDefault = FT_OUTLINE_HIGH_PRECISION;

struct Tally {
  int glyphs = 0;
  long inkPixels = 0;
  long dropoutPixels = 0;
  long chordPixels = 0;
  int worstDropout = 0, worstChord = 0;
  std::string worstDropoutGlyph, worstChordGlyph;
  long failures = 0;
  int moved = 0;  // pictures of glyphs our reader placed apart from FreeType
  std::vector<std::string> readApart;  // outlines our reader stored in another form
  std::string firstFailure;
};

struct Tables : PROGRAM_TABLES {
  Tables() { InitGrayRaster(); }
  ~Tables() { DoneGrayRaster(); }
};

void Compare(const char* path, const std::vector<int>& sizes, bool cubic, Tally* t) {
  FT_Library lib = GrayRasterLibrary();
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, path, 0, &face), 0) << path;
  FONTLIST list;
  list.interactive = 0;
  ASSERT_GE(list.OpenFont(path, nullptr), 0) << path;
  FONT* font = list.CurrentFont();
  ASSERT_NE(font, nullptr);
  const int em = font->info.upm;
  ASSERT_EQ(em, face->units_per_EM);
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    GLYPH* g = font->GetGlyph(i);
    if (!g || !g->name) continue;
    const FT_UInt index = FT_Get_Name_Index(face, g->GetName());
    if (!index) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
      continue;
    const FT_Outline& src = face->glyph->outline;
    t->glyphs++;
    for (int n : sizes) {
      SCOPED_TRACE(testing::Message() << (g->GetName() ? g->GetName() : "") << " at " << n);
      GLYPH_PAINTER painter;
      painter.SetGlyph(g);
      HEAPBYTES picture = painter.RenderMono(SPOINT(int16(n), int16(n)), font->glyphs.get(), em);
      ASSERT_NE(picture, nullptr);
      const int rowBytes = (n + 15) / 16 * 2;
      Bits ours(size_t(n) * n);
      for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
          ours[size_t(y * n + x)] = !((picture[y * rowBytes + x / 8] >> (7 - x % 8)) & 1);

      SCREENMAP map;
      GLYPH_PAINTER::PictureMap(g, n, n, font->glyphs.get(), em, &map);
      // FreeType's font-unit outline through the picture's map, upright.
      bool sameForm = true;
      Outline exact;
      int first = 0;
      for (int c = 0; c < src.n_contours; c++) {
        const int last = src.contours[c];
        const int count = last - first + 1;
        // A contour that begins off the curve is the same closed curve begun
        // at its first on-curve point, as our readers store it.
        int start = first;
        while (start <= last && !(src.tags[start] & 1)) start++;
        if (start > last) start = first;
        for (int j = 0; j < count; j++) {
          const int k = first + (start - first + j) % count;
          const FT_Vector& q = src.points[k];
          if (!(src.tags[k] & 1) && count > 1) {
            // A conic whose control sits on an on-curve end is a straight
            // line; our readers keep it as one, and the scan converter
            // decides pixels exactly on such an edge by the form it is
            // given. Where the next (previous) point is a control too, the
            // line ends at their implied on-curve midpoint, which then
            // stands in the control's place.
            const int pk = k == first ? last : k - 1, nk = k == last ? first : k + 1;
            const FT_Vector& a = src.points[pk];
            const FT_Vector& b = src.points[nk];
            const bool onPrev = (src.tags[pk] & 1) && a.x == q.x && a.y == q.y;
            const bool onNext = (src.tags[nk] & 1) && b.x == q.x && b.y == q.y;
            if (onPrev || onNext) {
              const FT_Vector& other = onPrev ? b : a;
              const bool otherOn = onPrev ? (src.tags[nk] & 1) : (src.tags[pk] & 1);
              if (!otherOn) {
                const FT_Pos sx = q.x + other.x, sy = q.y + other.y;
                if (sx % 2 || sy % 2) {
                  sameForm = false;  // a midpoint between font units
                } else {
                  exact.points.push_back(FT_Vector{sx / 2, sy / 2});
                  exact.tags.push_back(FT_CURVE_TAG_ON);
                }
              }
              continue;
            }
          }
          exact.points.push_back(q);
          exact.tags.push_back(src.tags[k]);
        }
        if (!exact.points.empty() && (exact.ends.empty() || exact.ends.back() != short(exact.points.size() - 1)))
          exact.ends.push_back(short(exact.points.size() - 1));
        first = last + 1;
      }
      // Where our reader placed the glyph a unit apart (a left side bearing
      // in the metrics that differs from the outline's own), every point is
      // off by the same amount: FreeType's outline moves with it, since the
      // placement is the reader's business and the pixels this test's.
      {
        std::unique_ptr<GLYPH> copy = std::make_unique<GLYPH>(g);
        GLYPH_PAINTER::PrepareGlyph(nullptr, copy.get(), font->glyphs.get(), false);
        VIEWXFORM units;
        std::vector<GLYPH_PAINTER::MONOPOINT> pts;
        GLYPH_PAINTER::ToMonoPoints(&units, copy.get(), &pts);
        if (!pts.empty() && pts.size() == exact.points.size()) {
          const FT_Pos dx = pts[0].x - exact.points[0].x, dy = pts[0].y - exact.points[0].y;
          bool same = dx || dy;
          for (size_t k = 0; k < pts.size() && same; k++)
            same = pts[k].x - exact.points[k].x == dx && pts[k].y - exact.points[k].y == dy;
          if (same) {
            t->moved++;
            for (FT_Vector& q : exact.points) q.x += dx, q.y += dy;
          }
        }
        if (!cubic) {
          sameForm = sameForm && pts.size() == exact.points.size();
          for (size_t k = 0; k < pts.size() && sameForm; k++)
            sameForm = pts[k].x == exact.points[k].x && pts[k].y == exact.points[k].y;
        }
      }
      for (FT_Vector& q : exact.points)
        q = FT_Vector{map.ToScreenX(int32(q.x)), FT_Pos(n) * 64 - map.ToScreenY(int32(q.y))};
      FT_Outline e = exact.Get();
      const Bits e0 = Render(lib, &e, n, kNoDropouts);
      const Bits e5 = Render(lib, &e, n, kSmart);
      const Bits edef = Render(lib, &e, n, kFreeTypeDefault);
      // The chords our pictures are made of, for the cubic fonts.
      Bits c0 = e0, c5 = e5;
      if (cubic) {
        std::unique_ptr<GLYPH> copy = std::make_unique<GLYPH>(g);
        GLYPH_PAINTER::PrepareGlyph(nullptr, copy.get(), font->glyphs.get(), false);
        VIEWXFORM view;
        view.map = &map;
        std::vector<GLYPH_PAINTER::MONOPOINT> pts;
        GLYPH_PAINTER::ToMonoPoints(&view, copy.get(), &pts);
        Outline chords;
        for (size_t k = 0; k < pts.size(); k++) {
          if ((pts[k].kind & 0x10) && k > 0) chords.ends.push_back(short(k - 1));
          chords.points.push_back(FT_Vector{pts[k].x, FT_Pos(n) * 64 - pts[k].y});
          chords.tags.push_back(char(pts[k].kind & 1));
        }
        if (!pts.empty()) chords.ends.push_back(short(pts.size() - 1));
        FT_Outline c = chords.Get();
        if (!pts.empty()) {
          c0 = Render(lib, &c, n, kNoDropouts);
          c5 = Render(lib, &c, n, kSmart);
        } else {
          c0.assign(c0.size(), 0);
          c5.assign(c5.size(), 0);
        }
      }
      int dropouts = 0, chordPixels = 0, others = 0;
      for (size_t p = 0; p < ours.size(); p++) {
        t->inkPixels += ours[p];
        const bool chord = e0[p] != c0[p] || e5[p] != c5[p];
        chordPixels += chord;
        if (ours[p] == edef[p] && ours[p] == e5[p]) continue;
        if (chord) continue;
        // Dropout control only adds ink where the plain scan left none.
        if (!e0[p] && !c0[p]) {
          dropouts++;
          continue;
        }
        if (others++ == 0 && sameForm && t->failures == 0)
          t->firstFailure = std::string(g->GetName()) + " at " + std::to_string(n) + ": pixel " +
                            std::to_string(p % size_t(n)) + ", " + std::to_string(p / size_t(n));
      }
      // Where our reader stored a quadratic outline in another form than the
      // file's (an on-curve point added inside a conic), the pictures may
      // differ: that is the reader's matter, listed. The same points must
      // give the same pixels.
      if (others && !sameForm) {
        t->readApart.push_back(std::string(g->GetName()) + "@" + std::to_string(n));
      } else {
        t->failures += others;
      }
      t->dropoutPixels += dropouts;
      t->chordPixels += chordPixels;
      if (dropouts > t->worstDropout) {
        t->worstDropout = dropouts;
        t->worstDropoutGlyph = std::string(g->GetName()) + "@" + std::to_string(n);
      }
      if (chordPixels > t->worstChord) {
        t->worstChord = chordPixels;
        t->worstChordGlyph = std::string(g->GetName()) + "@" + std::to_string(n);
      }
    }
  }
  FT_Done_Face(face);
}

void Report(const char* path, const Tally& t) {
  std::printf(
      "%s: %d glyphs, %ld ink pixels; dropout pixels %ld (worst %d, %s); chord pixels %ld "
      "(worst %d, %s); pictures of glyphs placed apart %d; other differences %ld %s\n",
      path, t.glyphs, t.inkPixels, t.dropoutPixels, t.worstDropout, t.worstDropoutGlyph.c_str(),
      t.chordPixels, t.worstChord, t.worstChordGlyph.c_str(), t.moved, t.failures,
      t.firstFailure.c_str());
  for (const std::string& name : t.readApart) std::printf("  read in another form: %s\n", name.c_str());
}

TEST(CellPicturesAgainstFreeType, TrueTypeOutlinesGiveFreeTypesPixels) {
  Tables tables;
  Tally t;
  Compare(sysfiles::kDejaVuSans, {16, 32, 64}, false, &t);
  Report(sysfiles::kDejaVuSans, t);
  EXPECT_GT(t.glyphs, 5000);
  EXPECT_EQ(t.failures, 0) << t.firstFailure;
  EXPECT_EQ(t.chordPixels, 0);
  EXPECT_TRUE(t.readApart.empty());
}

TEST(CellPicturesAgainstFreeType, Type1OutlinesDifferOnlyWhereChordsLeaveTheCurves) {
  Tables tables;
  Tally t;
  Compare(sysfiles::kNimbusSansPfb, {16, 32, 64}, true, &t);
  Report(sysfiles::kNimbusSansPfb, t);
  EXPECT_GT(t.glyphs, 500);
  EXPECT_EQ(t.failures, 0) << t.firstFailure;
  // Thirty chords keep within a small fraction of a pixel of the curves:
  // only pixel centres in that sliver change.
  EXPECT_LT(t.chordPixels, t.inkPixels / 200);
}

}  // namespace
