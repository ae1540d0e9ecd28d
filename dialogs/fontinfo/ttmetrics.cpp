#include "dialogs/fontinfo/ttmetrics.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "dialogs/fontinfo/masterpage.h"
#include "formats/truetype/ttf_reference.h"
#include "model/font.h"
#include "model/options.h"
#include "platform/codelist.h"

using namespace win32;
using fontinfo::ShownUnits;
using fontinfo::StoredUnits;

namespace fontinfo {

namespace {

uint16 StoredU16(int32 shown, const FONT* font) {
  return uint16(std::clamp<int32>(StoredUnits(shown, font), 0, 0xFFFF));
}

// The glyphs of codes 32 to 255 as the font window charts the font.
std::vector<const GLYPH*> CodeGlyphs(const FONT* font) {
  std::vector<const GLYPH*> out;
  const bool symbol = font->info.ms_charset == FONTINFO::kCharsetSymbol;
  if (font->IsUnicodeChart() && font->unicodeIndex) {
    for (int c = 32; c <= 255; c++) {
      const int32 u = symbol ? 0xF000 + c : WinAnsiToUnicode(uint8(c));
      const uint16 g = font->unicodeIndex[size_t(u & 0xFFFF)];
      if (g != FONT::kNoGlyph)
        if (const GLYPH* glyph = font->GetGlyph(g)) out.push_back(glyph);
    }
    return out;
  }
  if (font->IsUnicodeChart()) {
    for (int32 i = 0; i < font->GlyphCount(); i++) {
      const GLYPH* g = font->GetGlyph(i);
      if (!g) continue;
      for (int k = 0; k < FONT::UnicodeCount(g); k++) {
        const int32 u = FONT::UnicodeAt(g, k);
        if (symbol ? (u >= 0xF020 && u <= 0xF0FF) : FindWinAnsiCode(u) >= 32) {
          out.push_back(g);
          break;
        }
      }
    }
    return out;
  }
  for (int32 cell = 32; cell <= std::min<int32>(255, font->lastCell); cell++)
    if (const GLYPH* g = font->GetCellGlyph(cell)) out.push_back(g);
  return out;
}

}  // namespace

// ---- vertical metrics -------------------------------------------------------

void VMETRICS::Load(const FONT* font) {
  if (!font) return;
  const TTINFO& t = font->ttinfo;
  typoAscender = ShownUnits(t.os2_s_typo_ascender, font);
  typoDescender = ShownUnits(t.os2_s_typo_descender, font);
  typoLineGap = ShownUnits(t.os2_s_typo_line_gap, font);
  winAscent = ShownUnits(t.os2_us_win_ascent, font);
  winDescent = -ShownUnits(t.os2_us_win_descent, font);
  hheaAscender = ShownUnits(t.hhea_ascender, font);
  hheaDescender = ShownUnits(t.hhea_descender, font);
  hheaLineGap = ShownUnits(t.hhea_line_gap, font);
  strikeoutPosition = ShownUnits(t.os2_y_strikeout_position, font);
  strikeoutSize = ShownUnits(t.os2_y_strikeout_size, font);
  averageWidth = t.os2_x_avg_width < 1 ? 0 : ShownUnits(t.os2_x_avg_width, font);
  mode = (t.head_flags & kHeadCustomWinMetrics) ? kCustom : kAutomatic;
  verticalMetrics = (t.head_flags & kHeadVerticalMetrics) != 0;
}

void VMETRICS::Store(FONT* font) const {
  if (!font) return;
  if (g_options) g_options->exportSettings.TTEAutoWinAscDesc = mode == kAutomatic ? 1 : 0;
  TTINFO& t = font->ttinfo;
  t.head_flags &= ~kHeadCustomWinMetrics;
  if (mode == kCustom) {
    t.head_flags |= kHeadCustomWinMetrics;
    t.hhea_line_gap = int16(StoredUnits(hheaLineGap, font));
    t.hhea_ascender = int16(StoredUnits(hheaAscender, font));
    t.hhea_descender = int16(StoredUnits(hheaDescender, font));
    t.os2_s_typo_line_gap = StoredUnits(typoLineGap, font);
    t.os2_s_typo_ascender = StoredUnits(typoAscender, font);
    t.os2_s_typo_descender = StoredUnits(typoDescender, font);
    // The two unsigned values stay within their 16 bits: a descent typed
    // above the baseline is 0, not a wrapped 65000.
    const uint16 u = StoredU16(winAscent, font);
    const uint16 d = StoredU16(-winDescent, font);
    // The VDMX records were measured for the old Windows values.
    if (u != t.os2_us_win_ascent || d != t.os2_us_win_descent) {
      t.os2_us_win_ascent = u;
      t.os2_us_win_descent = d;
      t.vdmx.clear();
    }
  }
  t.os2_y_strikeout_position = StoredUnits(strikeoutPosition, font);
  t.os2_y_strikeout_size = StoredUnits(strikeoutSize, font);
  if (averageWidth > 0) t.os2_x_avg_width = StoredUnits(averageWidth, font);
  if (verticalMetrics)
    t.head_flags |= kHeadVerticalMetrics;
  else
    t.head_flags &= ~kHeadVerticalMetrics;
}

bool VMETRICS::Recalculate(FONT* font) {
  if (!font) return false;
  const std::vector<const GLYPH*> glyphs = CodeGlyphs(font);
  if (glyphs.empty()) return false;
  int32 a = 0, e = 0;
  for (const GLYPH* g : glyphs) {
    SRECT box;
    const_cast<GLYPH*>(g)->GetBounds(0, &box, font->glyphs.get(), 0.0);
    if (box.xmin > box.xmax) continue;  // nothing drawn
    a = std::max<int32>(a, box.ymax);
    e = std::max<int32>(e, -int32(box.ymin));
  }
  winAscent = a;
  winDescent = -e;
  hheaAscender = a;
  hheaDescender = -e;
  // The gaps are parts of the whole height, ascent and depth.
  hheaLineGap = RoundInt((a + e) * 0.038);
  MASTER_INFO& m0 = font->masterSet.masters[0];
  const int32 ascender = m0.ascender, descender = m0.descender;
  const int32 wasModified = font->modified;
  font->AutoDimensions(0, 3);
  typoAscender = m0.ascender;
  typoDescender = m0.descender;
  m0.ascender = ascender;
  m0.descender = descender;
  font->modified = wasModified;
  typoLineGap = RoundInt((a + e) * 0.075);
  mode = kCustom;
  return true;
}

void VMETRICS::RecalculateStrikeout(const FONT* font) {
  if (!font) return;
  strikeoutSize = RoundInt(font->info.upm * 0.05);
  strikeoutPosition = RoundInt(font->info.upm * 0.25);
}

// ---- superscript ------------------------------------------------------------

void SUPERSCRIPT::Load(const FONT* font) {
  if (!font) return;
  const TTINFO& t = font->ttinfo;
  auto size = [font](int32 v) { return uint32(std::max(0, ShownUnits(v, font))); };
  subXOffset = ShownUnits(t.os2_y_subscript_x_offset, font);
  subYOffset = ShownUnits(t.os2_y_subscript_y_offset, font);
  superXOffset = ShownUnits(t.os2_y_superscript_x_offset, font);
  superYOffset = ShownUnits(t.os2_y_superscript_y_offset, font);
  subXSize = size(t.os2_y_subscript_x_size);
  subYSize = size(t.os2_y_subscript_y_size);
  superXSize = size(t.os2_y_superscript_x_size);
  superYSize = size(t.os2_y_superscript_y_size);
}

void SUPERSCRIPT::Store(FONT* font) const {
  if (!font) return;
  TTINFO& t = font->ttinfo;
  auto size = [font](uint32 v) { return StoredUnits(int32(std::min<uint32>(v, 0x7FFFFFFF)), font); };
  t.os2_y_subscript_x_offset = StoredUnits(subXOffset, font);
  t.os2_y_subscript_y_offset = StoredUnits(subYOffset, font);
  t.os2_y_superscript_x_offset = StoredUnits(superXOffset, font);
  t.os2_y_superscript_y_offset = StoredUnits(superYOffset, font);
  t.os2_y_subscript_x_size = size(subXSize);
  t.os2_y_subscript_y_size = size(subYSize);
  t.os2_y_superscript_x_size = size(superXSize);
  t.os2_y_superscript_y_size = size(superYSize);
}

// ---- head ---------------------------------------------------------------------

void HEADVALUES::Load(const FONT* font) {
  if (!font) return;
  lowestPpem = uint32(std::max<int32>(0, font->ttinfo.head_lowest_rec_ppem));
  directionHint = std::to_string(font->ttinfo.head_font_direction_hint);
}

void HEADVALUES::Store(FONT* font) const {
  if (!font) return;
  font->ttinfo.head_lowest_rec_ppem = int32(std::min(lowestPpem, kHighestLowestPpem));
  int hint = 0;
  if (std::sscanf(directionHint.c_str(), "%d", &hint) == 1)
    font->ttinfo.head_font_direction_hint = hint;
}

// ---- device metrics -------------------------------------------------------------

void DEVICEMETRICS::Load(const FONT* font) {
  if (!font) return;
  hdmxSizes = FormatCodeList(font->ttinfo.hdmx.data(), font->ttinfo.hdmx.size());
  createVdmx = (font->ttinfo.head_flags & kHeadCreateVDMX) != 0;
}

void DEVICEMETRICS::Store(FONT* font) const {
  if (!font) return;
  font->ttinfo.hdmx = ParseCodeList(hdmxSizes);
  if (createVdmx)
    font->ttinfo.head_flags |= kHeadCreateVDMX;
  else
    font->ttinfo.head_flags &= ~kHeadCreateVDMX;
}

}  // namespace fontinfo

namespace {

enum : uint32 { kBmpRecalculate = 476 };
const uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;

DialogTemplate VMetricsTemplate() {
  using P = CTTO_VMetrics;
  return PageTemplate(
      P::kTemplateId, "Additional font metrics (TrueType-specific)",
      {
          {P::kOS2LabelId, "STATIC", 4, 4, 128, 10, " [OS/2] ", 0},
          {-1, "STATIC", 8, 20, 64, 8, "TypoAscender:", 0},
          {P::kTypoAscenderId, "EDIT", 76, 18, 50, 12, "", kEdit},
          {-1, "STATIC", 8, 36, 64, 8, "TypoDescender:", 0},
          {P::kTypoDescenderId, "EDIT", 76, 34, 50, 12, "", kEdit},
          {-1, "STATIC", 8, 52, 64, 8, "TypoLineGap:", 0},
          {P::kTypoLineGapId, "EDIT", 76, 50, 50, 12, "", kEdit},
          {-1, "STATIC", 8, 68, 64, 8, "WinAscent:", 0},
          {P::kWinAscentId, "EDIT", 76, 66, 50, 12, "", kEdit},
          {-1, "STATIC", 8, 84, 64, 8, "WinDescent:", 0},
          {P::kWinDescentId, "EDIT", 76, 82, 50, 12, "", kEdit},
          {P::kHheaLabelId, "STATIC", 140, 4, 128, 10, " [hhea] ", 0},
          {-1, "STATIC", 144, 20, 60, 8, "Ascender:", 0},
          {P::kHheaAscenderId, "EDIT", 208, 18, 50, 12, "", kEdit},
          {-1, "STATIC", 144, 36, 60, 8, "Descender:", 0},
          {P::kHheaDescenderId, "EDIT", 208, 34, 50, 12, "", kEdit},
          {-1, "STATIC", 144, 52, 60, 8, "LineGap:", 0},
          {P::kHheaLineGapId, "EDIT", 208, 50, 50, 12, "", kEdit},
          {P::kRecalculateId, "BCGButton", 144, 66, 114, 16, "Recalculate", WS_TABSTOP},
          {P::kAutomaticId, "BUTTON", 4, 102, 250, 10,
           "Calculate values &automatically (recommended)", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
          {P::kCustomId, "BUTTON", 4, 114, 250, 10, "Set &custom values", BS_AUTORADIOBUTTON},
          {-1, "STATIC", 4, 136, 84, 8, "Strikeout position:", WS_GROUP},
          {P::kStrikeoutPositionId, "EDIT", 90, 134, 44, 12, "", kEdit},
          {-1, "STATIC", 4, 152, 84, 8, "Strikeout thickness:", 0},
          {P::kStrikeoutSizeId, "EDIT", 90, 150, 44, 12, "", kEdit},
          {P::kRecalculateStrikeoutId, "BCGButton", 144, 140, 114, 16, "Recalculate", WS_TABSTOP},
          {-1, "STATIC", 4, 172, 84, 8, "Average width:", 0},
          {P::kAverageWidthId, "EDIT", 90, 170, 44, 12, "", kEdit},
          {P::kNoteId, "STATIC", 140, 168, 128, 16,
           "Leave zero in this field to calculate value automatically", 0},
          {P::kVerticalId, "BUTTON", 4, 188, 200, 10, "Create [vmtx] and [vhea] tables",
           BS_AUTOCHECKBOX | WS_TABSTOP},
      });
}

DialogTemplate SuperscriptTemplate() {
  using P = CTTO_Superscript;
  return PageTemplate(P::kTemplateId, "Superscript and subscript positions",
                      {
                          {-1, "STATIC", 60, 6, 46, 8, "X pos", SS_CENTER},
                          {-1, "STATIC", 112, 6, 46, 8, "Y pos", SS_CENTER},
                          {-1, "STATIC", 164, 6, 46, 8, "X size", SS_CENTER},
                          {-1, "STATIC", 216, 6, 46, 8, "Y size", SS_CENTER},
                          {-1, "STATIC", 4, 20, 54, 8, "S&ubscript:", 0},
                          {P::kSubXOffsetId, "EDIT", 60, 18, 46, 12, "", kEdit},
                          {P::kSubYOffsetId, "EDIT", 112, 18, 46, 12, "", kEdit},
                          {P::kSubXSizeId, "EDIT", 164, 18, 46, 12, "", kEdit},
                          {P::kSubYSizeId, "EDIT", 216, 18, 46, 12, "", kEdit},
                          {-1, "STATIC", 4, 38, 54, 8, "Su&perscript:", 0},
                          {P::kSuperXOffsetId, "EDIT", 60, 36, 46, 12, "", kEdit},
                          {P::kSuperYOffsetId, "EDIT", 112, 36, 46, 12, "", kEdit},
                          {P::kSuperXSizeId, "EDIT", 164, 36, 46, 12, "", kEdit},
                          {P::kSuperYSizeId, "EDIT", 216, 36, 46, 12, "", kEdit},
                      });
}

DialogTemplate HeadTemplate() {
  using P = CTTO_Head;
  return PageTemplate(P::kTemplateId, "[head] table settings",
                      {
                          {-1, "STATIC", 4, 6, 80, 8, "LowestRecPPeM:", 0},
                          {P::kLowestPpemId, "EDIT", 86, 4, 50, 12, "", kEdit},
                          {-1, "STATIC", 4, 24, 80, 8, "fontDirectionHint:", 0},
                          {P::kDirectionHintId, "COMBOBOX", 86, 22, 50, 80, "0\n1\n2\n-1\n-2",
                           CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
                      });
}

DialogTemplate DeviceTemplate() {
  using P = CTTO_Device;
  return PageTemplate(
      P::kTemplateId, "Device-dependent metrics [hdmx] and [vdmx]",
      {
          {-1, "STATIC", 4, 4, 264, 18,
           "[hdmx] table PPMs (use ',' and '-' to define ranges, like this: 11-13, 15, 16):", 0},
          {P::kSizesId, "EDIT", 4, 24, 264, 12, "", kEdit},
          {-1, "STATIC", 4, 40, 264, 18,
           "Note that these values will not be used if you try to keep existing TrueType hints.",
           0},
          {P::kVdmxId, "BUTTON", 4, 66, 264, 18,
           "Create [vdmx] table (it is necessary if this font has vertical delta instructions)",
           BS_AUTOCHECKBOX | WS_TABSTOP},
      });
}

const int kVerticalFields[] = {
    CTTO_VMetrics::kWinAscentId,     CTTO_VMetrics::kWinDescentId,
    CTTO_VMetrics::kHheaAscenderId,  CTTO_VMetrics::kHheaDescenderId,
    CTTO_VMetrics::kTypoLineGapId,   CTTO_VMetrics::kHheaLineGapId,
    CTTO_VMetrics::kTypoAscenderId,  CTTO_VMetrics::kTypoDescenderId,
};

}  // namespace

// ---- vertical metrics page -------------------------------------------------------

CTTO_VMetrics::CTTO_VMetrics(QWidget* dialog) : CTTO_RecordPage(VMetricsTemplate(), dialog) {}

bool CTTO_VMetrics::OnInitDialog() {
  SetPageSectionStyle(GetDlgItem(kOS2LabelId));
  SetPageSectionStyle(GetDlgItem(kHheaLabelId));
  SetPageNoteStyle(GetDlgItem(kNoteId));
  if (auto* note = qobject_cast<QLabel*>(GetDlgItem(kNoteId))) note->setWordWrap(true);
  // The tables are written whenever the font has vertical metrics.
  GetDlgItem(kVerticalId)->hide();
  data.mode = g_options && g_options->exportSettings.TTEAutoWinAscDesc
                  ? fontinfo::VMETRICS::kAutomatic
                  : fontinfo::VMETRICS::kCustom;
  SetImageButton(GetDlgItem(kRecalculateId), kBmpRecalculate);
  SetImageButton(GetDlgItem(kRecalculateStrikeoutId), kBmpRecalculate);
  OnClicked(kRecalculateId, [this] { OnRecalculate(); });
  OnClicked(kRecalculateStrikeoutId, [this] { OnRecalculateStrikeout(); });
  for (int id : kVerticalFields) GetDlgItem(id)->installEventFilter(this);
  return CTTO_Core::OnInitDialog();
}

void CTTO_VMetrics::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kAutomaticId, data.mode);
  DDX_Check(dx, kVerticalId, data.verticalMetrics);
  DDX_Text(dx, kTypoAscenderId, data.typoAscender);
  DDX_Text(dx, kTypoDescenderId, data.typoDescender);
  DDX_Text(dx, kTypoLineGapId, data.typoLineGap);
  DDX_Text(dx, kWinAscentId, data.winAscent);
  DDX_Text(dx, kWinDescentId, data.winDescent);
  DDX_Text(dx, kHheaAscenderId, data.hheaAscender);
  DDX_Text(dx, kHheaDescenderId, data.hheaDescender);
  DDX_Text(dx, kHheaLineGapId, data.hheaLineGap);
  DDX_Text(dx, kStrikeoutPositionId, data.strikeoutPosition);
  DDX_Text(dx, kStrikeoutSizeId, data.strikeoutSize);
  DDX_Text(dx, kAverageWidthId, data.averageWidth);
}

void CTTO_VMetrics::OnRecalculate() {
  if (!font) return;
  // The fields not measured keep what was typed.
  UpdateData(true);
  if (data.Recalculate(font)) UpdateData(false);
}

void CTTO_VMetrics::OnRecalculateStrikeout() {
  UpdateData(true);
  data.RecalculateStrikeout(font);
  UpdateData(false);
}

bool CTTO_VMetrics::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && data.mode == fontinfo::VMETRICS::kAutomatic) {
    // Typing a vertical value means setting custom values.
    const bool read = UpdateData(true);
    data.mode = fontinfo::VMETRICS::kCustom;
    if (read) {
      UpdateData(false);
    } else {
      CDataExchange dx{this, false};
      DDX_Radio(&dx, kAutomaticId, data.mode);
    }
  }
  return CTTO_RecordPage::eventFilter(watched, event);
}

// ---- the other three ---------------------------------------------------------------

CTTO_Superscript::CTTO_Superscript(QWidget* dialog)
    : CTTO_RecordPage(SuperscriptTemplate(), dialog) {}

void CTTO_Superscript::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSubXOffsetId, data.subXOffset);
  DDX_Text(dx, kSubYOffsetId, data.subYOffset);
  DDX_Text(dx, kSubXSizeId, data.subXSize);
  DDX_Text(dx, kSubYSizeId, data.subYSize);
  DDX_Text(dx, kSuperXOffsetId, data.superXOffset);
  DDX_Text(dx, kSuperYOffsetId, data.superYOffset);
  DDX_Text(dx, kSuperXSizeId, data.superXSize);
  DDX_Text(dx, kSuperYSizeId, data.superYSize);
}

CTTO_Head::CTTO_Head(QWidget* dialog) : CTTO_RecordPage(HeadTemplate(), dialog) {}

void CTTO_Head::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kLowestPpemId, data.lowestPpem);
  DDX_Text(dx, kDirectionHintId, data.directionHint);
}

CTTO_Device::CTTO_Device(QWidget* dialog) : CTTO_RecordPage(DeviceTemplate(), dialog) {}

void CTTO_Device::DoDataExchange(CDataExchange* dx) {
  DDX_AnsiText(dx, kSizesId, data.hdmxSizes);
  DDX_Check(dx, kVdmxId, data.createVdmx);
}
