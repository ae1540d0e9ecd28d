/*
 * Carries the codepage choices of a source font, a destination font and its family group into a
 * conversion. ApplyNaming does it on an outline font together with names and style,
 * ApplyCodepageType1 on a Type 1 program, and ApplyCodepageTrueType on a TrueType conversion.
 * PreviewCodepages applies the same kind of choices for a chart, and GlyphOfCode then tells which
 * glyph a code shows. Where a source and a destination codepage both go onto a font, the source
 * goes first, so the destination decides the final encoding. One table of 256 codes is shared by
 * the whole process and holds the codepage applied last.
 */
#include "converter/engine/codepagestep.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "converter/app/settings.h"
#include "converter/engine/fontitems.h"
#include "converter/engine/ttconversion.h"
#include "converter/formats/codepages.h"
#include "converter/formats/t1program.h"
#include "model/encoding.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/strings.h"
#include "outline/transform.h"

namespace cvt {

namespace {

// Allocated once and kept for the life of the process, so a pointer to it stays valid while its
// contents change with each codepage applied.
uint16* g_sharedTable = nullptr;

uint16* Table() {
  if (!g_sharedTable) g_sharedTable = new uint16[256]();
  return g_sharedTable;
}

bool Empty(const char* s) { return !s || !*s; }

// Writes all 256 entries, with 0 for codes past the end of the codepage's table, so nothing of the
// previously applied codepage is left behind.
void FillSharedTable(const CODEPAGE& cp) {
  uint16* t = Table();
  for (int i = 0; i < 256; i++)
    t[i] = i < static_cast<int>(cp.table.size()) ? static_cast<uint16>(cp.table[i]) : 0;
}

// The clock hook, when set, stands in for the system time. The classic locale fixes the form
// whatever the user's settings, for example "03/09/24 14:05:00".
std::string LocalDateTime() {
  const auto& clock = CODEPAGE_STEP::Hooks().clock;
  const std::time_t now = clock ? clock() : std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << std::put_time(&tm, "%x %X");
  return s.str();
}

// The place of a weight name in the list of weight names (0 "thin" .. 5
// "regular" .. 9 "medium" .. 13 "bold" ..), -1 when it is none of them.
int WeightIndex(const char* name) {
  // The order is part of the logic: ApplyStyle picks names by ranges of these places, so a name
  // inserted in the middle would shift its ranges. "Light" gives 3 and "Regular" gives 5, in any
  // letter case.
  static const char* const kNames[] = {
      "thin",      "ultralight", "extralight", "light",    "book",      "regular",
      "plain",     "normal",     "roman",      "medium",   "demi",      "demibold",
      "semibold",  "bold",       "extrabold",  "heavy",    "heavyface", "black",
      "ultra",     "ultrablack", "fat",        "extrablack", "obese",   "all"};
  if (!name) return -1;
  for (int i = 0; i < static_cast<int>(sizeof kNames / sizeof kNames[0]); i++)
    if (strcasecmp(name, kNames[i]) == 0) return i;
  return -1;
}

bool IsType1Source(int32 kind) { return kind == kItemMacType1 || kind == kItemPCType1; }
bool IsTrueTypeDest(int32 kind) { return kind == kItemMacTrueType || kind == kItemPCTrueType; }

}  // namespace

// The caller gets the live table, not a snapshot: the next codepage applied to any font overwrites
// what it points to.
const uint16* SharedCodeTable() { return Table(); }

// One set of hooks serves every step object; a change made through the reference affects them all.
CODEPAGE_STEP::HOOKS& CODEPAGE_STEP::Hooks() {
  static HOOKS hooks;
  return hooks;
}

// The items are kept as pointers and read only when a method runs, so they must outlive the step.
// PreviewCodepages accepts a null dest or group, while the Apply methods that read them do not
// test for null.
CODEPAGE_STEP::CODEPAGE_STEP(int32 sourceDefault, int32 destDefault,
                             const SOURCE_FONT_ITEM* source, const DEST_FONT_ITEM* dest,
                             const DEST_FONT_ITEM* group)
    : sourceDefault_(sourceDefault),
      destDefault_(destDefault),
      source_(source),
      dest_(dest),
      group_(group) {
  Table();
}

// Any index outside the list, -1 included, gives null, so callers have to test the result. The
// codepage still belongs to the list.
const CODEPAGE* CODEPAGE_STEP::ListEntry(int32 index) const {
  auto& list = CodepageList();
  if (index < 0 || index >= static_cast<int32>(list.size())) return nullptr;
  return list[index].get();
}

std::unique_ptr<ENCODING> EncodingFromCodepage(const CODEPAGE& cp) {
  auto e = std::make_unique<ENCODING>();
  e->Reset();
  e->unicodes.Extend(255);
  // -1 marks a code without a Unicode value; read back as 16 bits it is 0xFFFF, the value
  // GlyphOfCode tests for.
  for (int32 c = 0; c < 256; c++) *e->unicodes.At(c) = -1;
  char name[NAMETABLE::kNameBufferSize];
  for (int32 c = 0; c < 256; c++) {
    const uint32 u = c < static_cast<int32>(cp.table.size()) ? cp.table[c] : 0;
    // A code with no value, with a value above 0xFFFF or with a value the name table cannot name
    // stays unnamed and keeps -1.
    if (u == 0 || u > 0xFFFF || !g_nameTable || !g_nameTable->GetName(name, int32(u))) continue;
    // A name belongs to one code only, the lowest. If 0x20 and 0xA0 both map to U+0020, 0x20 gets
    // the name and 0xA0 stays empty.
    if (e->HasName(name)) continue;
    // The value goes into 16 signed bits: U+FB01 is stored as -1279, and readers must mask with
    // 0xFFFF to get 0xFB01 back.
    e->SetName(c, name);
    *e->unicodes.At(c) = static_cast<int16>(u);
  }
  return e;
}

// Sets the OS/2 selection bits from the Mac style every time, but composes a style name only when
// the font has none.
void CODEPAGE_STEP::ApplyStyle(FONT* font, int16 macStyle) {
  const bool bold = macStyle & kStyleBold;
  const bool italic = macStyle & kStyleItalic;
  uint16 sel = 0;
  if (bold) sel |= 0x20;
  if (italic) sel |= 0x01;
  // The regular bit excludes the other two: bold italic gives 0x21, and a plain style gives 0x40
  // alone.
  if (!bold && !italic) sel = 0x40;
  font->ttinfo.os2_fs_selection = sel;
  if (!Empty(font->info.style_name.get())) return;
  std::string style;
  auto add = [&style](const std::string& w) {
    if (w.empty()) return;
    if (!style.empty()) style += ' ';
    style += w;
  };
  if (!Empty(font->info.width.get())) {
    // Width 5 is the normal width and is left out of the name, as is a width name not recognised
    // as 1 to 9.
    const int w = WidthFromName(font->info.width.get());
    if (w >= 1 && w <= 9 && w != 5) add(font->info.width.get());
  }
  // A weight name within these ranges is used as the font spells it; otherwise the bold flag
  // supplies the word. Weight "Regular" (5) with bold and italic set therefore gives "Bold
  // Italic", and without either flag it adds nothing.
  const int wt = WeightIndex(font->info.weight.get());
  if ((wt >= 1 && wt <= 4) || (wt >= 8 && wt <= 18))
    add(font->info.weight.get());
  else if (bold)
    add("Bold");
  if (italic) add("Italic");
  SetString(&font->info.style_name, style.c_str());
}

// Gives the glyphs the names and Unicode values that the source codepage implies. The glyphs are
// first mapped under the font's old encoding, because the new names are applied through that
// mapping.
void CODEPAGE_STEP::ApplySourceCodepage(FONT* font, const CODEPAGE& cp) {
  font->chartMode = kChartEncoding;
  font->MapEncoding();
  std::unique_ptr<ENCODING> built = EncodingFromCodepage(cp);
  // Only the source side fills placeholders, since only here are the encoding's names passed on to
  // glyphs.
  built->FillPlaceholders();
  if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
  font->encoding->Assign(built.get());
  font->ApplyEncodingNames(built->Names().data(), built->Count(), true);
  // Assigned a second time so that the encoding equals the built one whatever applying the names
  // did to it.
  font->encoding->Assign(built.get());
  font->encoding->UpdateUnicodes();
  font->GenerateUnicodes(false);
  font->chartMode = kChartCodepage;
  // The shared table must be filled before the range is mapped through it.
  FillSharedTable(cp);
  font->MapUnicodeRange(0, 255, Table());
}

// Replaces the encoding but, unlike the source side, does not apply its names to the glyphs. Run
// after ApplySourceCodepage, it finds glyphs that already carry their proper names and values.
void CODEPAGE_STEP::ApplyDestCodepage(FONT* font, const CODEPAGE& cp) {
  font->chartMode = kChartEncoding;
  font->MapEncoding();
  std::unique_ptr<ENCODING> built = EncodingFromCodepage(cp);
  if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
  font->encoding->Assign(built.get());
  font->encoding->UpdateUnicodes();
  font->chartMode = kChartCodepage;
  FillSharedTable(cp);
  font->MapUnicodeRange(0, 255, Table());
}

// The steps build on each other: the identifier uses the names set before it, and the style needs
// the fields cleared for an instance. False comes only from the encoding step, when a default
// codepage is needed and none is set; names, style and outlines have been changed by then.
bool CODEPAGE_STEP::ApplyNaming(FONT* font) {
  FONTINFO& info = font->info;
  const int32 destKind = dest_->kind;
  // 1. Menu name.
  if (destKind == kItemPCType1)
    SetString(&info.menu_name, LimitName(g_converterSettings.MenuIsFam ? dest_->FamilyName()
                                                                       : dest_->FullName())
                                   .c_str());
  else
    SetString(&info.menu_name, LimitName(group_->MenuName()).c_str());
  // 2. Family record id.
  info.fond_id = static_cast<uint16>(group_->fondId & 0xFFFF);
  // 3. An instance of a multiple-master source.
  if (source_->multipleMaster && !group_->multipleMaster && group_->weights) {
    // The names still describe the whole master font, so the destination's replace them. With
    // style, weight and width emptied, ApplyStyle composes a new style name from the bold and
    // italic flags alone.
    SetString(&info.font_name, LimitName(dest_->PSName()).c_str());
    SetString(&info.full_name, LimitName(dest_->FullName()).c_str());
    SetString(&info.family_name, LimitName(dest_->FamilyName()).c_str());
    SetString(&info.style_name, "");
    SetString(&info.weight, "");
    SetString(&info.width, "");
    info.unique_id = 0;
  }
  // 4. Font name without blanks and control characters.
  {
    std::string name = !Empty(info.font_name.get()) ? info.font_name.get()
                       : info.full_name       ? info.full_name.get()
                       : info.family_name     ? info.family_name.get()
                                              : "";
    std::string clean;
    // The cast matters where char is signed: bytes from 0x80 up would compare as negative and be
    // dropped. "My Font" becomes "MyFont".
    for (char c : name)
      if (static_cast<unsigned char>(c) > 32) clean += c;
    SetString(&info.font_name, clean.c_str());
  }
  // 5. Unique identifier.
  if (Empty(info.tt_u_id.get())) {
    // Built as designer;full name;version;time, with fallbacks for missing parts. An identifier
    // the font already has is kept.
    std::string id = !Empty(info.designer.get()) ? info.designer.get() : "Pelmarond 2 PC";
    id += ";";
    id += info.full_name.get() ? info.full_name.get() : (info.font_name ? info.font_name.get() : "");
    id += ";";
    id += !Empty(info.version.get()) ? info.version.get() : "2.0";
    id += ";";
    id += LocalDateTime();
    SetString(&info.tt_u_id, id.c_str());
  }
  // 6. Style.
  ApplyStyle(font, dest_->style);
  // 7. A Type 1 font matrix's slant put into the outlines of a TrueType
  // destination: x' = x + y tan(angle), leaning right for a positive angle.
  if (IsType1Source(source_->kind) && IsTrueTypeDest(destKind) && info.slant_angle != 0.0) {
    // At 12 degrees k is about 0.2126, so a point at height 700 moves about 149 units to the right
    // while points on the baseline stay.
    const double k = std::tan(info.slant_angle * M_PI / 180.0);
    for (int32 i = 0; i < font->GlyphCount(); i++) {
      GLYPH* g = font->GetGlyph(i);
      if (g && (g->count > 0 || (g->components && g->components->count > 0)))
        Slant(g, 0, k, 0.0, SPOINT(0, 0), 0);
    }
  }
  // 8. Windows font family.
  if (info.ms_id == 0) info.ms_id = 5;
  // 9. Encoding.
  const int32 groupChoice = group_->codepageChoice;
  // Going by names leaves the encoding as it is; only the chart mode changes.
  if (groupChoice == kCodepageByNames) {
    font->chartMode = kChartCodepage;
  } else {
    const CODEPAGE* s = nullptr;
    // Records whether the font may be marked as having a predefined encoding; both the source and
    // the destination side must agree.
    bool standard = false;
    const int32 srcChoice = source_->codepageChoice;
    if (srcChoice == kCodepageUnicode || srcChoice == kCodepageByNames) {
      standard = true;
    } else if (srcChoice == kCodepageDefault) {
      // -1 means that no default codepage is set, and the conversion cannot go on without one.
      if (sourceDefault_ == -1) return false;
      s = ListEntry(sourceDefault_);
      standard = source_->predefinedEncoding;
    } else {
      s = ListEntry(srcChoice);
    }
    const CODEPAGE* d = nullptr;
    // A Unicode group on a PC TrueType destination needs no destination codepage, so d stays null
    // and a missing default is no failure here.
    if (destKind == kItemPCTrueType && group_->unicode) {
      standard = false;
    } else {
      if (groupChoice == kCodepageUnicode || groupChoice == kCodepageDefault) {
        if (destDefault_ == -1) return false;
        d = ListEntry(destDefault_);
      } else {
        d = ListEntry(groupChoice);
      }
      // The destination codepage must carry the default mark of its own platform: 1 for PC Type 1,
      // 2 for Mac Type 1.
      if (standard)
        standard = d && ((destKind == kItemPCType1 && d->defaultMark == 1) ||
                         (destKind == kItemMacType1 && d->defaultMark == 2));
    }
    if (s) ApplySourceCodepage(font, *s);
    if (d) ApplyDestCodepage(font, *d);
    if (!s && !d) font->chartMode = kChartCodepage;
    // Only the two Type 1 kinds get here with the flag still set, so 4 stands for the Mac one.
    if (standard) font->encodingNumber = destKind == kItemPCType1 ? 1 : 4;
  }
  // 10. The own encoding follows the current one.
  if (font->ownEncoding && font->encoding) font->ownEncoding->Assign(font->encoding.get());
  return true;
}

// Works on local copies of the codepages, because their flags are rewritten and the list's entries
// must keep theirs. The flag f carries the predefined state of the source on to g, which
// SetEncoding receives.
bool CODEPAGE_STEP::ApplyCodepageType1(T1_PROGRAM* program, bool toMac) {
  const bool predefined = program->encodingForm == 0;
  CODEPAGE s;
  bool f = false;
  const int32 srcChoice = source_->codepageChoice;
  if (srcChoice == kCodepageDefault) {
    const CODEPAGE* cp = ListEntry(sourceDefault_);
    if (sourceDefault_ == -1 || !cp) return false;
    s.Assign(*cp);
    s.flags = (s.flags & ~CPG_MARK_MASK) | CPG_LISTED;
    f = predefined && s.defaultMark != 0;
  } else if (srcChoice == kCodepageByNames) {
    s.flags = CPG_FONT_MAPPING;
    f = predefined;
  } else {
    if (const CODEPAGE* cp = ListEntry(srcChoice)) s.Assign(*cp);
    s.flags = (s.flags & ~CPG_MARK_MASK) | CPG_LISTED;
  }
  CODEPAGE d;
  bool g = false;
  bool haveD = true;
  const int32 groupChoice = group_->codepageChoice;
  if (groupChoice == kCodepageDefault) {
    const CODEPAGE* cp = ListEntry(destDefault_);
    if (destDefault_ == -1 || !cp) return false;
    d.Assign(*cp);
    d.flags = (d.flags & ~CPG_MARK_MASK) | CPG_LISTED;
    g = f && d.defaultMark != 0;
  } else if (groupChoice == kCodepageByNames) {
    d.flags = CPG_BY_NAMES;
    // Taken from the program itself rather than from f: by names, a predefined encoding counts
    // whatever source codepage was chosen.
    g = predefined;
  } else {
    const CODEPAGE* cp = ListEntry(groupChoice);
    // A choice outside the list is passed to SetEncoding as a null destination instead of an empty
    // codepage.
    haveD = cp != nullptr;
    if (cp) d.Assign(*cp);
    d.flags = (d.flags & ~CPG_MARK_MASK) | CPG_LISTED;
    g = f && d.defaultMark != 0;
  }
  // A program that could not be re-encoded is not written under the new
  // encoding's name.
  return program->SetEncoding(&s, haveD ? &d : nullptr, toMac, g) != 0;
}

bool CODEPAGE_STEP::ApplyCodepageTrueType(TT_CONVERSION* conversion, bool toMac) {
  // Clones the entry, since the conversion takes ownership and the flags are changed. An index
  // outside the list gives null.
  auto listed = [this](int32 index) -> std::unique_ptr<CODEPAGE> {
    const CODEPAGE* cp = ListEntry(index);
    if (!cp) return nullptr;
    std::unique_ptr<CODEPAGE> copy = cp->Clone();
    copy->flags = (copy->flags & ~CPG_MARK_MASK) | CPG_LISTED;
    return copy;
  };
  // A codepage with no table of its own, whose flag alone tells the conversion how to map.
  auto marked = [](uint32 mark) {
    auto cp = std::make_unique<CODEPAGE>();
    cp->flags = mark;
    return cp;
  };
  std::unique_ptr<CODEPAGE> s;
  const int32 srcChoice = source_->codepageChoice;
  if (srcChoice == kCodepageUnicode || srcChoice == kCodepageByNames) {
    s = marked(CPG_FONT_MAPPING);
  } else if (srcChoice == kCodepageDefault) {
    if (sourceDefault_ == -1) return false;
    s = listed(sourceDefault_);
  } else {
    s = listed(srcChoice);
  }
  std::unique_ptr<CODEPAGE> d;
  const int32 groupChoice = group_->codepageChoice;
  // The Unicode setting counts only for PC output; the same group converted for the Mac goes on to
  // the codepage choices below.
  if (dest_->kind == kItemPCTrueType && !toMac && group_->unicode) {
    d = marked(CPG_FONT_MAPPING);
  } else if (groupChoice == kCodepageUnicode || groupChoice == kCodepageDefault) {
    if (destDefault_ == -1) return false;
    d = listed(destDefault_);
  } else if (groupChoice == kCodepageByNames) {
    d = marked(CPG_BY_NAMES);
  } else {
    d = listed(groupChoice);
  }
  // Both codepages and the style must be in place before the conversion runs. It reports success
  // as zero, whereas SetEncoding reports it as nonzero.
  conversion->sourceCodepage = std::move(s);
  conversion->destCodepage = std::move(d);
  conversion->style = dest_->style;
  return (toMac ? conversion->ConvertForMac() : conversion->ConvertForPC()) == 0;
}

namespace {

// A preview of a font that keeps its own mapping charts the codes of its
// encoding, each cell the glyph its name gives (its Unicode values may be
// none of the encoding's). With a TrueType font's own codes, code i names
// glyph codes[i] and its cell holds that glyph: set after the names are
// mapped, since two codes may reach one glyph and two glyphs share a name.
void ShowOwnMapping(FONT* font, const std::vector<int32>* codes) {
  font->MapEncoding();  // every glyph named
  if (codes && !codes->empty()) {
    ENCODING own;
    own.Reset();
    for (int32 c = 0; c < 256 && c < int32(codes->size()); c++)
      if (const GLYPH* g = font->GetGlyph((*codes)[size_t(c)])) own.SetName(c, g->GetName());
    if (!font->encoding) font->encoding = std::make_unique<ENCODING>();
    font->encoding->Assign(&own);
    font->encoding->UpdateUnicodes();
    // Maps the cells by name first; the loop below then overwrites each with its exact glyph. If
    // codes 65 and 97 both reach glyph 36, both cells end up holding 36.
    font->MapEncoding();
    for (int32 c = 0; c < 256; c++) {
      // Codes past the end of the list, and indexes without a glyph, give an empty cell.
      const int32 g = c < int32(codes->size()) ? (*codes)[size_t(c)] : -1;
      *font->cellMap->At(c) = font->GetGlyph(g) ? g : -1;
    }
  }
  font->chartMode = kChartEncoding;
}

}  // namespace

// Without destFlag only the source codepage is applied. False means that a needed default codepage
// is not set, and the font is then untouched.
bool CODEPAGE_STEP::PreviewCodepages(FONT* font, int32 sourceChoice, int32 destChoice,
                                     bool destFlag, const std::vector<int32>* ownCodes) {
  if (destFlag && destChoice == kCodepageByNames) {
    ShowOwnMapping(font, ownCodes);
    return true;
  }
  const CODEPAGE* s = nullptr;
  if (sourceChoice == kCodepageDefault) {
    if (sourceDefault_ == -1) return false;
    s = ListEntry(sourceDefault_);
  } else if (sourceChoice >= 0) {
    s = ListEntry(sourceChoice);
  }
  const CODEPAGE* d = nullptr;
  if (destFlag && !(dest_ && dest_->kind == kItemPCTrueType && group_ && group_->unicode)) {
    if (destChoice == kCodepageUnicode || destChoice == kCodepageDefault) {
      if (destDefault_ == -1) return false;
      d = ListEntry(destDefault_);
    } else {
      d = ListEntry(destChoice);
    }
  }
  if (s) ApplySourceCodepage(font, *s);
  if (d) ApplyDestCodepage(font, *d);
  // With no codepage to apply, the chart falls back to the font's own codes.
  if (!s && !d) {
    ShowOwnMapping(font, ownCodes);
    return true;
  }
  // The Apply methods map the cells before they replace the encoding, so the cells have to be
  // mapped again for the final one.
  font->MapEncoding();
  return true;
}

namespace {

// Whether the font's codes can only go by glyph names: no code of its
// encoding has a Unicode value, or no glyph has one.
bool ByGlyphNames(const FONT* font) {
  bool codes = false;
  for (int32 i = 0; i < font->encoding->unicodes.count && !codes; ++i)
    codes = (font->encoding->unicodes.items[i] & 0xFFFF) != 0xFFFF && font->encoding->GetName(i);
  if (!codes) return true;
  for (int32 g = 0; g < font->GlyphCount(); g++)
    if (const GLYPH* gl = font->GetGlyph(g); gl && (gl->GetUnicode(0) & 0xFFFF) != 0xFFFF) return false;
  return true;
}

}  // namespace

// The table must have room for 256 entries; each becomes 1 when its code reaches a glyph and 0
// otherwise.
void CODEPAGE_STEP::FillCodePresence(const FONT* font, uint16* table) {
  for (int32 i = 0; i < 256; i++) table[i] = GlyphOfCode(font, i, nullptr) >= 0 ? 1 : 0;
}

// Tries the chart cell, then the code's Unicode value, then its exact name, and returns -1 when
// none gives a glyph. The position is the place of the matched value among the glyph's Unicode
// values, and 0 for a match by cell or name.
int32 CODEPAGE_STEP::GlyphOfCode(const FONT* font, int32 i, int* position) {
  if (position) *position = 0;
  // The cells of an encoding chart hold glyph indexes.
  const bool encodingCells = font->chartMode == kChartEncoding || font->chartMode == kChartGlyphOrder;
  const bool haveCell = encodingCells && font->cellMapValid && font->cellMap && i < font->cellMap->count;
  const int32 cell = haveCell ? font->cellMap->items[i] : -1;
  // A filled cell is final: if its glyph does not exist the answer is -1, with no search by value
  // or name. Only an empty cell goes on to those.
  if (haveCell && cell != 0xFFFF && cell != -1) return font->GetGlyph(cell) ? cell : -1;
  const char* name = font->encoding ? font->encoding->GetName(i) : nullptr;
  if (!name) return -1;
  // The values are kept in 16 bits: only 0xFFFF means none (U+FB01 and
  // the other values from 0x8000 up read back negative).
  int32 u = i < font->encoding->unicodes.count ? font->encoding->unicodes.items[i] : -1;
  u &= 0xFFFF;
  if (u != 0xFFFF)
    for (int32 g = 0; g < font->GlyphCount(); g++) {
      // When several glyphs carry the value, the one with the lowest index wins.
      const GLYPH* gl = font->GetGlyph(g);
      const int at = gl ? gl->FindUnicode(u) : -1;
      if (at >= 0) {
        if (position) *position = at;
        return g;
      }
    }
  // An encoding by glyph names (its codes carry no Unicode value, or the
  // glyphs carry none): the code's glyph is the one of exactly that name.
  if (!*name || std::strcmp(name, ".notdef") == 0 || !ByGlyphNames(font)) return -1;
  for (int32 g = 0; g < font->GlyphCount(); g++) {
    const GLYPH* gl = font->GetGlyph(g);
    const char* own = gl ? gl->GetName() : nullptr;
    if (own && std::strcmp(own, name) == 0) return g;
  }
  return -1;
}

}  // namespace cvt
