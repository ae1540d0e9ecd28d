/*
 * Turns a few glyphs of a font into a temporary Type 1 font that FreeType can open.
 * BuildT1PreviewGlyphs makes the counted subset list that Build expects, and ClampInstance settles
 * the weights before anything is written. Build renames the font for the time of the export,
 * writes the outline file and then the metrics, and adopts the files only once the face has
 * opened. Each Build starts by removing the previous result, so a face obtained earlier is dead
 * after the call.
 */
#include "render/t1preview.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "formats/postscript/pfm.h"
#include "formats/postscript/t1writer.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/fontmetrics.h"
#include "model/weightvector.h"
#include "platform/tempfolder.h"

namespace {

constexpr size_t kMaxTextGlyphs = 32;

std::unique_ptr<char[]> Copy(const std::string& s) {
  auto p = std::make_unique<char[]>(s.size() + 1);
  std::memcpy(p.get(), s.c_str(), s.size() + 1);
  return p;
}

// The font's information as a preview font carries it, put back when the
// scope ends.
class INFOSCOPE {
 public:
  // The strings are moved out rather than copied, so weight and width are null while the scope
  // lives, and the destructor hands the same buffers back. The scope holds a reference into the
  // font, which must therefore outlive it.
  INFOSCOPE(FONT* font, const std::string& name) : info_(font->info) {
    fontName_ = std::move(info_.font_name);
    fullName_ = std::move(info_.full_name);
    menuName_ = std::move(info_.menu_name);
    familyName_ = std::move(info_.family_name);
    weight_ = std::move(info_.weight);
    width_ = std::move(info_.width);
    italic_ = info_.italic_angle;
    style_ = info_.font_style;
    charset_ = info_.ms_charset;
    info_.font_name = Copy(name);
    info_.full_name = Copy(name);
    info_.menu_name = Copy(name);
    info_.family_name = Copy(name);
    info_.italic_angle = 0.0;
    info_.font_style = 64;
  }
  ~INFOSCOPE() {
    info_.font_name = std::move(fontName_);
    info_.full_name = std::move(fullName_);
    info_.menu_name = std::move(menuName_);
    info_.family_name = std::move(familyName_);
    info_.weight = std::move(weight_);
    info_.width = std::move(width_);
    info_.italic_angle = italic_;
    info_.font_style = style_;
    info_.ms_charset = charset_;
  }
  INFOSCOPE(const INFOSCOPE&) = delete;
  INFOSCOPE& operator=(const INFOSCOPE&) = delete;

 private:
  FONTINFO& info_;
  std::unique_ptr<char[]> fontName_, fullName_, menuName_, familyName_, weight_, width_;
  double italic_ = 0.0;
  uint16 style_ = 64, charset_ = 0;
};

}  // namespace

T1_PREVIEW_GLYPHS BuildT1PreviewGlyphs(const FONT* font, int32 current, const std::vector<int32>& text) {
  T1_PREVIEW_GLYPHS out;
  out.list = {0, 0, current};
  const size_t n = std::min(text.size(), kMaxTextGlyphs);
  for (size_t k = 0; k < n; ++k) {
    const int32 g = text[k];
    int32 slot = -1;
    // The search starts at the current glyph, so a text glyph equal to it gets slot 0. With
    // current 7 and text 9, 7, 9 the list ends as {3, 0, 7, 9} and the slots are 1, 0, 1.
    for (size_t i = 2; i < out.list.size(); ++i)
      if (out.list[i] == g) slot = int32(i - 2);
    if (slot < 0) {
      out.list.push_back(g);
      slot = int32(out.list.size() - 3);
    }
    out.glyphs.push_back(g);
    out.slots.push_back(slot);
  }
  // The count leaves out its own entry; Build refuses a list where the two disagree.
  out.list[0] = int32(out.list.size() - 1);
  (void)font;
  return out;
}

void ClampInstance(const FONT* font, const WEIGHTVECTOR* in, WEIGHTVECTOR* out) {
  const int masters = font ? std::max(1, int(font->Masters())) : 1;
  if (in) {
    out->Assign(in);
  } else {
    out->Init(masters);
    out->SelectMaster(0);
  }
  // Without an axis record or a second master there is no range to clamp to, and the weights stay
  // as assigned above.
  if (!font || !font->axis || masters < 2) return;
  const MM_DESIGN& d = *font->axis;
  double design[4];
  const int axes = d.GetDesignVector(out, design);
  for (int a = 0; a < axes && a < MM_DESIGN::kMaxAxes; ++a) {
    const int n = d.mapCount[a];
    // An axis without map pairs keeps its value. Otherwise the lowest and highest first members of
    // the pairs are its limits, whatever order the pairs are in: pairs at 200, 800 and 500 pull a
    // value of 900 back to 800.
    if (n <= 0) continue;
    double lo = d.designMap[a][0][0], hi = lo;
    for (int i = 1; i < n && i < MM_DESIGN::kMaxMapPairs; ++i) {
      lo = std::min(lo, d.designMap[a][i][0]);
      hi = std::max(hi, d.designMap[a][i][0]);
    }
    design[a] = std::clamp(design[a], lo, hi);
  }
  // The clamping was done on design coordinates, so the weights have to be computed again from
  // them.
  d.GetWeightVector(design, out);
}

T1_PREVIEW_FONT::T1_PREVIEW_FONT() = default;

T1_PREVIEW_FONT::~T1_PREVIEW_FONT() {
  Remove();
  if (library_) FT_Done_FreeType(library_);
}

void T1_PREVIEW_FONT::Remove() {
  // The face goes before its file is unlinked and, in the destructor, before the library that owns
  // it.
  if (face_) FT_Done_Face(face_);
  face_ = nullptr;
  for (std::string* f : {&pfb_, &pfm_}) {
    if (!f->empty()) ::unlink(f->c_str());
    f->clear();
  }
  name_.clear();
}

bool T1_PREVIEW_FONT::Build(FONT* font, const WEIGHTVECTOR* weights, const std::vector<int32>& list, uint16 flags) {
  Remove();
  if (!font || list.empty() || list[0] != int32(list.size() - 1)) return false;
  if (!folder_) folder_ = std::make_unique<TEMPFOLDER>();
  if (!folder_->ok()) return false;
  // The unique name: a file made for it, gone again once the two files
  // that take its name are written.
  std::string probe = folder_->File("~kvXXXXXX");
  // mkstemp writes the final name over the X characters, so it needs a writable, terminated copy.
  std::vector<char> name(probe.begin(), probe.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::close(fd);
  probe.assign(name.data());
  const std::string base = probe.substr(probe.rfind('/') + 1);
  const std::string fontName = "KV3~T1" + base;
  const std::string pfb = probe + ".pfb", pfm = probe + ".pfm";
  WEIGHTVECTOR instance;
  ClampInstance(font, weights, &instance);
  bool ok = false;
  {
    INFOSCOPE info(font, fontName);
    {
      // The inner block ends the stream's life before the metrics are written and before FreeType
      // opens the file.
      T1ESTREAM stream(pfb.c_str(), false);
      stream.SetSubset(list.data());
      ok = stream.error == T1E_OK && stream.WriteSingleMasterFont(font, flags, &instance, nullptr) == 1 &&
           stream.error == T1E_OK;
    }
    if (ok) {
      FONTMETRICS metrics(font, &instance, list.data());
      ok = WritePFM(&metrics, pfm.c_str(), 4096, font) != FONTMETRICS::kMetricsFileError;
    }
  }
  ::unlink(probe.c_str());
  // The library is created at the first successful write and kept for later builds; only the
  // destructor frees it.
  if (ok && !library_ && FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  FT_Face face = nullptr;
  if (ok && library_ && FT_New_Face(library_, pfb.c_str(), 0, &face) != 0) face = nullptr;
  if (!face) {
    ::unlink(pfb.c_str());
    ::unlink(pfm.c_str());
    return false;
  }
  // The members are set only here, after every step has succeeded, so a failed build leaves the
  // object as empty as Remove made it.
  face_ = face;
  name_ = fontName;
  pfb_ = pfb;
  pfm_ = pfm;
  return true;
}
