#include "render/sysoutline.h"

#include <algorithm>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "outline/cubic2quad.h"
#include "model/iterator.h"

namespace {

constexpr uint16 kOnCurve = 1;
constexpr uint16 kControl = 0;
constexpr uint16 kContourStart = 0x101;

// 26.6 to whole units: the floor, as the system's fixed values lose their
// fraction.
int32 Units(FT_Pos v) { return int32(v >> 6); }

// Collects the quadratic points of converted cubic curves as records.
class SplineRecords : public TO_BSPLINE {
 public:
  explicit SplineRecords(std::vector<SYSOUTLINE_POINT>* out) : out_(out) {}
  void AddPoint(const IPOINT& p, int onCurve) override {
    out_->push_back({p.x, p.y, onCurve ? kOnCurve : kControl});
  }

 private:
  std::vector<SYSOUTLINE_POINT>* out_;
};

// One contour of the outline, from index first to last inclusive.
void ContourRecords(const FT_Outline& o, int first, int last, int penX, int penY,
                    std::vector<SYSOUTLINE_POINT>* out) {
  const int n = last - first + 1;
  if (n <= 0) return;
  auto pt = [&](int i) {
    const FT_Vector& v = o.points[first + ((i % n) + n) % n];
    return IPOINT(Units(v.x) + penX, Units(v.y) + penY);
  };
  auto tag = [&](int i) { return FT_CURVE_TAG(o.tags[first + ((i % n) + n) % n]); };
  // The contour starts at an on-curve point: its first, else its last, else
  // the midpoint of the two (a ring of control points only).
  int begin = 0;
  IPOINT start;
  if (tag(0) == FT_CURVE_TAG_ON) {
    start = pt(0);
    begin = 1;
  } else if (tag(n - 1) == FT_CURVE_TAG_ON) {
    start = pt(n - 1);
    begin = 0;
    // The walk below then ends one point early.
  } else {
    const FT_Vector& a = o.points[first];
    const FT_Vector& b = o.points[last];
    start = IPOINT(Units((a.x + b.x) / 2) + penX, Units((a.y + b.y) / 2) + penY);
    begin = 0;
  }
  const int end = (tag(0) != FT_CURVE_TAG_ON && tag(n - 1) == FT_CURVE_TAG_ON) ? n - 1 : n;
  out->push_back({start.x, start.y, kContourStart});
  IPOINT current = start;
  bool lastOn = true;
  for (int i = begin; i < end; i++) {
    const char t = tag(i);
    if (t == FT_CURVE_TAG_ON) {
      current = pt(i);
      out->push_back({current.x, current.y, kOnCurve});
      lastOn = true;
    } else if (t == FT_CURVE_TAG_CONIC) {
      const IPOINT c = pt(i);
      out->push_back({c.x, c.y, kControl});
      lastOn = false;
    } else {
      // A cubic: two controls and the point after them (the start when the
      // curve closes the contour).
      const IPOINT c1 = pt(i);
      const IPOINT c2 = i + 1 < end ? pt(i + 1) : start;
      const IPOINT e = i + 2 < end ? pt(i + 2) : start;
      SplineRecords sink(out);
      sink.last = current;
      sink.Convert(CURVE(current, c1, c2, e));
      current = e;
      lastOn = true;
      i += 2;
      if (i >= end) {
        // Closed on the start: the conversion wrote it as the last point.
        return;
      }
    }
  }
  // A contour that ends on control points closes with a curve to its start,
  // so the start ends it again; a closing line stays implied.
  if (!lastOn) out->push_back({start.x, start.y, kOnCurve});
}

}  // namespace

SYSTEM_FONT::SYSTEM_FONT() = default;

SYSTEM_FONT::~SYSTEM_FONT() { Close(); }

void SYSTEM_FONT::Close() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
  face_ = nullptr;
  library_ = nullptr;
  path_.clear();
  faceIndex_ = 0;
  size_ = 0;
}

bool SYSTEM_FONT::Open(const std::string& path, int faceIndex, int size) {
  Close();
  if (size < 1 || size > 65535 || faceIndex < 0) return false;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), faceIndex, &face) != 0) {
    Close();
    return false;
  }
  face_ = face;
  if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) {
    Close();
    return false;
  }
  path_ = path;
  faceIndex_ = faceIndex;
  size_ = size;
  return true;
}

bool SYSTEM_FONT::SetCellHeight(int cell) {
  FT_Face face = static_cast<FT_Face>(face_);
  if (!face || cell < 1 || cell > 65535 || face->units_per_EM == 0) return false;
  double units = 0;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
    units = double(os2->usWinAscent) + double(os2->usWinDescent);
  if (units <= 0) units = double(face->ascender) - double(face->descender);
  if (units <= 0) units = face->units_per_EM;
  // The em in 26.6 pixels; the scale keeps its fraction, so a cell of 120
  // units spans 120 units whatever the font's em.
  const double em = double(cell) * face->units_per_EM / units;
  const FT_F26Dot6 height = FT_F26Dot6(std::max(1.0, std::min(em * 64.0 + 0.5, 65535.0 * 64.0)));
  if (FT_Set_Char_Size(face, 0, height, 72, 72) != 0) return false;
  size_ = cell;
  return true;
}

bool SYSTEM_FONT::Select(const std::string& description, int size) {
  Close();
  // A configuration of its own, freed after the match, so that nothing of
  // fontconfig stays behind between selections.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(description.c_str()));
  if (!pattern) {
    FcConfigDestroy(config);
    return false;
  }
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) {
    FcConfigDestroy(config);
    return false;
  }
  FcChar8* file = nullptr;
  int index = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    ok = Open(reinterpret_cast<const char*>(file), index & 0xFFFF, size);
  }
  FcPatternDestroy(match);
  FcConfigDestroy(config);
  return ok;
}

int FetchCharacterPoints(const SYSTEM_FONT& font, uint32 code, int penX, int penY,
                         std::vector<SYSOUTLINE_POINT>* points) {
  points->clear();
  FT_Face face = static_cast<FT_Face>(font.Face());
  if (!face) return 0;
  const FT_UInt glyph = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return 0;
  const int advance = int((face->glyph->advance.x + 32) >> 6);
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return advance;
  const FT_Outline& o = face->glyph->outline;
  int first = 0;
  for (int c = 0; c < o.n_contours; c++) {
    const int last = o.contours[c];
    if (last < first || last >= o.n_points) break;  // a broken outline stops here
    ContourRecords(o, first, last, penX, penY, points);
    first = last + 1;
  }
  return advance;
}

int CharacterOutline(SIMPLE_ITERATOR* sink, const SYSTEM_FONT& font, uint32 code, int penX,
                     int penY) {
  std::vector<SYSOUTLINE_POINT> points;
  const int advance = FetchCharacterPoints(font, code, penX, penY, &points);
  if (!sink) return advance;
  // Fed from the last record to the first: each contour is traced backwards
  // and closes when its first point has been added.
  bool started = false;
  for (size_t k = points.size(); k-- > 0;) {
    const SYSOUTLINE_POINT& r = points[k];
    const IPOINT p(r.x, r.y);
    if (!started) {
      sink->MoveTo(&p, 0);
      started = true;
    } else {
      sink->AddPoint(&p, r.kind & 0xFF);
    }
    if (r.kind == kContourStart) {
      sink->EndContour();
      started = false;
    }
  }
  return advance;
}
