/*
 * Exports a few glyphs as a temporary TrueType font and lets FreeType run their instructions to
 * show the hinted result. BuildPreviewGlyphs lists the glyphs with the components they need and
 * gives each text position its character code. Build exports that list under a unique name and
 * opens the file as a face, which Rasterise then renders at a given size. Rasterise always shows
 * the current glyph, and can hand back its hinted points, bitmap, box and metrics. Build drops the
 * previous face first, so Rasterise fails after an unsuccessful Build.
 */
#include "render/ttpreview.h"

#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "formats/truetype/ttexport.h"
#include "hinting/tthinterp.h"
#include "model/exarray.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/exportsettings.h"
#include "model/options.h"
#include "platform/tempfolder.h"
#include "render/grayraster.h"

namespace {

constexpr size_t kMaxTextGlyphs = 32;

// Appends the glyph unless listed; its list position (after the count).
int AddUnique(std::vector<int32>* list, int32 glyph) {
  // Entry 0 is the count and must not be taken for a glyph. Entry 1 holds glyph 0, so asking for
  // glyph 0 yields position 1 and adds nothing.
  for (size_t k = 1; k < list->size(); ++k)
    if ((*list)[k] == glyph) return int(k);
  list->push_back(glyph);
  return int(list->size() - 1);
}

// The glyph's components, and theirs (a composite of composites), once each.
void AddComponents(std::vector<int32>* list, const FONT* font, int32 glyph, int depth) {
  const GLYPH* g = font->GetGlyph(glyph);
  // The depth limit ends the recursion when components refer back to each other; AddUnique alone
  // would not, as the walk goes on into glyphs already listed.
  if (!g || !g->components || depth > 8) return;
  for (int32 i = 0; i < g->components->count; ++i) {
    const int32 c = g->components->items[i].glyph;
    if (c < 0 || c >= font->GlyphCount() || !font->GetGlyph(c)) continue;
    AddUnique(list, c);
    AddComponents(list, font, c, depth + 1);
  }
}

// The family name and the naming style of the export, the face name and
// style 0 for the preview font, put back in every case.
class NAMESCOPE {
 public:
  // The naming style is zeroed in the font's own export settings when its flag selects them, else
  // in the global options; with neither, only the family name changes. The destructor writes back
  // through the same pointer, so that record must stay in place during the scope.
  NAMESCOPE(FONT* font, const std::string& faceName) : font_(font) {
    family_ = std::move(font->info.family_name);
    font->info.family_name = std::make_unique<char[]>(faceName.size() + 1);
    std::memcpy(font->info.family_name.get(), faceName.c_str(), faceName.size() + 1);
    if (font->exportSettings && (font->exportFlags & FONT::kExportOwnSettings))
      naming_ = &font->exportSettings->TTEFontNames;
    else if (g_options)
      naming_ = &g_options->exportSettings.TTEFontNames;
    if (naming_) saved_ = *naming_, *naming_ = 0;
  }
  ~NAMESCOPE() {
    font_->info.family_name = std::move(family_);
    if (naming_) *naming_ = saved_;
  }
  NAMESCOPE(const NAMESCOPE&) = delete;
  NAMESCOPE& operator=(const NAMESCOPE&) = delete;

 private:
  FONT* font_;
  std::unique_ptr<char[]> family_;
  int32* naming_ = nullptr;
  int32 saved_ = 0;
};

}  // namespace

// The interpreter version belongs to the whole library, not to the face, so it is switched for
// this one load and then restored for the other users of a shared library. The glyph slot must
// already exist, as the library is reached through it.
FT_Error LoadClassicGlyph(FT_Face face, FT_UInt index, FT_Int32 flags) {
  FT_Library library = face->glyph->library;
  FT_UInt before = TT_INTERPRETER_VERSION_40;
  const bool have = FT_Property_Get(library, "truetype", "interpreter-version", &before) == 0;
  FT_UInt v35 = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(library, "truetype", "interpreter-version", &v35);
  const FT_Error e = FT_Load_Glyph(face, index, flags);
  if (have) FT_Property_Set(library, "truetype", "interpreter-version", &before);
  return e;
}

TT_PREVIEW_GLYPHS BuildPreviewGlyphs(const FONT* font, int32 current, const std::vector<int32>& text) {
  TT_PREVIEW_GLYPHS out;
  out.list = {0, 0, current};
  if (!font) return out;
  // Components of the current glyph come before the text glyphs, so codes follow list positions
  // and not text order. With current 5 made from glyph 8, and text 9, 5 of plain glyphs otherwise,
  // the list ends as {4, 0, 5, 8, 9} and the codes are 65 and 63.
  AddComponents(&out.list, font, current, 0);
  const size_t n = std::min(text.size(), kMaxTextGlyphs);
  for (size_t i = 0; i < n; ++i) {
    const int32 g = text[i];
    if (g < 0 || g >= font->GlyphCount() || !font->GetGlyph(g)) {
      // A glyph that does not exist gets the code of output glyph 0, so the codes stay in step
      // with the text positions.
      out.codes.push_back(kPreviewGlyphCode - 1);
      continue;
    }
    // List position k is output glyph k - 1, at code 62 + (k - 1).
    out.codes.push_back(kPreviewGlyphCode - 2 + uint32(AddUnique(&out.list, g)));
    AddComponents(&out.list, font, g, 0);
  }
  out.list[0] = int32(out.list.size() - 1);
  return out;
}

TT_PREVIEW_FONT::TT_PREVIEW_FONT() = default;

TT_PREVIEW_FONT::~TT_PREVIEW_FONT() {
  Remove();
  if (own_) FT_Done_FreeType(own_);
}

FT_Library TT_PREVIEW_FONT::Library() {
  // The shared library is preferred; a private one is made only when there is none, and only the
  // private one is freed by the destructor.
  if (FT_Library shared = GrayRasterLibrary()) return shared;
  if (!own_ && FT_Init_FreeType(&own_) != 0) own_ = nullptr;
  return own_;
}

void TT_PREVIEW_FONT::Remove() {
  if (face_) FT_Done_Face(face_);
  face_ = nullptr;
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
  faceName_.clear();
}

bool TT_PREVIEW_FONT::Build(FONT* font, const std::vector<int32>& list, uint32 flags) {
  Remove();
  // The first entry must count the entries after it, as BuildPreviewGlyphs leaves it.
  if (!font || list.empty() || list[0] != int32(list.size() - 1)) return false;
  if (!folder_) folder_ = std::make_unique<TEMPFOLDER>();
  if (!folder_->ok()) return false;
  // A unique name in the private folder: the file is made, then written.
  std::string path = folder_->File("~kvXXXXXX");
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::close(fd);
  path.assign(name.data());
  const std::string base = path.substr(path.rfind('/') + 1);
  const std::string faceName = "KV3~TT" + base;
  bool ok = false;
  {
    // Declared before the exporter, so the names are put back after the exporter is gone, and also
    // if the export throws.
    NAMESCOPE names(font, faceName);
    TT_EXPORT exporter(path.c_str());
    if (exporter.error == TTEXPORT_OK)
      ok = exporter.Export(font, nullptr, flags, nullptr, list.data()) == TTEXPORT_OK;
  }
  FT_Library library = ok ? Library() : nullptr;
  FT_Face face = nullptr;
  // A failed open is treated like a failed export: the file is deleted and the members stay
  // cleared.
  if (library && FT_New_Face(library, path.c_str(), 0, &face) != 0) face = nullptr;
  if (!face) {
    ::unlink(path.c_str());
    return false;
  }
  face_ = face;
  path_ = path;
  faceName_ = faceName;
  return true;
}

// The outputs are optional and are filled in stages, so a false result may come after the
// interpreter's points were already replaced. A glyph without ink, such as a space, still
// succeeds, with an empty box and a freed image.
bool TT_PREVIEW_FONT::Rasterise(TTH_INTERPRETER* interpreter, int ppem, IMAGE* image, IRECT* box,
                                int16 pair[2]) {
  if (!face_ || ppem <= 0) return false;
  if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(ppem)) != 0) return false;
  // The classic interpreter, as a TrueType rasteriser of its time runs the
  // instructions.
  const FT_UInt index = FT_Get_Char_Index(face_, kPreviewGlyphCode);
  const FT_Error e = LoadClassicGlyph(face_, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_MONO);
  if (e != 0 || face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_GlyphSlot slot = face_->glyph;
  const FT_Pos advance = slot->advance.x;

  // The points have to be read before FT_Render_Glyph, which turns the slot from an outline into a
  // bitmap. They are in 64ths of a pixel.
  if (interpreter) {
    const FT_Outline& o = slot->outline;
    std::vector<TTH_POINT>& points = interpreter->points;
    if (o.n_points > 0) {
      points.clear();
      int c = 0;
      for (int i = 0; i < o.n_points; ++i) {
        // c counts the contours already ended. With contour ends 3 and 7, point 3 raises c to 1,
        // and point 4 is then a start because it follows contours[0].
        const bool start = i == 0 || (c > 0 && i == o.contours[c - 1] + 1);
        if (c < o.n_contours && i == o.contours[c]) ++c;
        const bool on = (FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON);
        uint16 kind = on ? TTH_POINT::kOnCurve : TTH_POINT::kOffCurve;
        if (start) kind |= TTH_POINT::kContourStart;
        points.emplace_back(int32(o.points[i].x), int32(o.points[i].y), kind, 0);
      }
    } else {
      points = interpreter->unhintedPoints;
      // The last two entries are dropped because the origin and advance points are appended again
      // below, with the hinted advance.
      if (points.size() >= 2) points.resize(points.size() - 2);
    }
    // The origin and the advance point, as the interpreter lists them.
    points.emplace_back(0, 0, TTH_POINT::kPhantom, 0);
    points.emplace_back(int32(advance), 0, TTH_POINT::kPhantom, 0);
  }

  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& b = slot->bitmap;
  if (pair) {
    pair[0] = int16(slot->bitmap_left);
    // Rounds 64ths to whole pixels: an advance of 650 gives 682 / 64 = 10.
    pair[1] = int16((advance + 32) / 64);
  }
  if (image) image->Free();
  if (b.width == 0 || b.rows == 0 || !b.buffer) {
    if (box) box->SetEmpty();
    return true;
  }
  if (box) {
    // The bitmap's place is in whole pixels and the box in 64ths: a left of 1 and a width of 5
    // give xmin 64 and xmax 384.
    box->xmin = slot->bitmap_left * 64;
    box->xmax = box->xmin + int32(b.width) * 64;
    box->ymax = slot->bitmap_top * 64;
    box->ymin = box->ymax - int32(b.rows) * 64;
  }
  if (!image) return true;
  try {
    // If the image cannot be created, the box and the metrics found so far still count as a
    // success.
    image->Create(int32(b.width), int32(b.rows));
  } catch (int) {
    return true;
  }
  // Set bits are background here, so the image starts full and the loop clears a bit for each
  // inked pixel.
  image->Fill(true);
  // FreeType's rows run top-down; the image's first row is the bottom one.
  for (unsigned r = 0; r < b.rows; ++r) {
    // The pitch is signed, and the cast keeps the product signed too; an unsigned row times a
    // negative pitch would wrap.
    const unsigned char* src = b.buffer + ptrdiff_t(r) * b.pitch;
    const int32 y = int32(b.rows - 1 - r);
    // The leftmost pixel is the high bit of its byte: x 10 is tested in byte 1 with mask 0x20.
    for (unsigned x = 0; x < b.width; ++x)
      if (src[x >> 3] & (0x80 >> (x & 7))) image->SetBit(int32(x), y, false);
  }
  return true;
}
