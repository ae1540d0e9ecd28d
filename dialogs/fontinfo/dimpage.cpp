/*
 * Edits a font's vertical dimensions, angles, underline and pitch through one record, and marks
 * the dimension in hand as a guide line on a sample glyph. LoadFromFont settles the master, fills
 * the record and resets the sample; DoDataExchange moves values between record and controls; Store
 * writes the record to the font. Typing in a dimension or slant field enters the record at once,
 * so the sample follows without a full exchange. A typed slant angle and the measurements of
 * Recalculate reach the font before Store does. The two check-box settings are static and thus
 * shared by all fonts.
 */
#include "dialogs/fontinfo/dimpage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <charconv>
#include <cstdio>

#include "dialogs/fontinfo/masterpage.h"
#include "model/font.h"
#include "ui/paint/canvas.h"
#include "ui/paint/paint_resources.h"

using namespace win32;
using fontinfo::DIMENSIONS;

namespace fontinfo {

bool DIMENSIONS::copyToTrueType = false;
bool DIMENSIONS::synchronizeAngles = true;

// The master index has to name an existing master before the call. Only the four dimensions and
// the bounding box depend on it; angles, underline, pitch and line gap belong to the whole font.
void DIMENSIONS::Load(FONT* font) {
  if (!font) return;
  const MASTER_INFO& m = font->masterSet.masters[master];
  ascender = m.ascender;
  descender = m.descender;
  capHeight = m.cap_height;
  xHeight = m.x_height;
  const FONTINFO& i = font->info;
  italicAngle = i.italic_angle;
  slantAngle = i.slant_angle;
  underlinePosition = i.underline_position;
  // The cast shows the signed 16-bit field as unsigned: a stored -5 appears as 65531, and the
  // casts in Store turn 65531 back into -5.
  underlineThickness = uint16(i.underline_thickness);
  fixedPitch = i.is_fixed_pitch != 0;
  lineGap = ShownUnits(font->ttinfo.os2_s_typo_line_gap, font);
  // The box is computed into the master first and read from there afterwards, which is why Load
  // needs a font it can change. Four int16 values take at most 35 characters in this format, so 64
  // bytes hold the text.
  font->CalcBoundingBox(master, false, false);
  const int16* b = font->masterSet.masters[master].bbox;
  char text[64];
  std::snprintf(text, sizeof text, "(%d, %d) - (%d, %d)", b[0], b[1], b[2], b[3]);
  boundingBox = text;
}

void DIMENSIONS::Store(FONT* font) const {
  if (!font) return;
  MASTER_INFO& m = font->masterSet.masters[master];
  m.ascender = ascender;
  m.descender = descender;
  // With the option off, the three OS/2 values stay as they are, and an edited line gap is then
  // not stored either. The record holds font units, so the values pass through StoredUnits here as
  // the line gap passes through ShownUnits in Load.
  if (copyToTrueType) {
    TTINFO& t = font->ttinfo;
    t.os2_s_typo_ascender = StoredUnits(ascender, font);
    t.os2_s_typo_descender = StoredUnits(descender, font);
    t.os2_s_typo_line_gap = StoredUnits(lineGap, font);
  }
  m.x_height = xHeight;
  m.cap_height = capHeight;
  FONTINFO& i = font->info;
  // Ticking overwrites whatever panose[3] held, while unticking clears it only if it is 9: a
  // proportion of 4 survives a store with the box off.
  i.is_fixed_pitch = fixedPitch ? 1 : 0;
  // The PANOSE proportion follows: 9 is "monospaced".
  if (fixedPitch)
    i.panose[3] = 9;
  else if (i.panose[3] == 9)
    i.panose[3] = 0;
  i.italic_angle = italicAngle;
  i.slant_angle = slantAngle;
  i.underline_position = int16(underlinePosition);
  i.underline_thickness = int16(uint16(underlineThickness));
}

void DIMENSIONS::Recalculate(FONT* font) {
  if (!font) return;
  font->AutoDimensions(master, 15);
  // Load replaces the whole record with the font's values, so the proposed italic angle has to be
  // set after it or it would be overwritten.
  Load(font);
  italicAngle = (font->info.font_style & 1) ? -12 : 0;
}

bool DIMENSIONS::SlantTyped(FONT* font, const std::string& typed) {
  std::string text = typed.substr(0, 255);
  size_t b = 0;
  while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) b++;
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand: "
  // +12.5" gives 12.5. Parsing stops at the first character that does not fit, so "12abc" gives
  // 12.
  if (b < text.size() && text[b] == '+') b++;
  double v = 0;
  const auto [end, error] = std::from_chars(text.data() + b, text.data() + text.size(), v);
  // Empty text and a lone "-" end here with record and font unchanged. The finite test is needed
  // because from_chars also reads "inf" and "nan" as numbers.
  if (error != std::errc() || !std::isfinite(v)) return false;
  slantAngle = v;
  if (synchronizeAngles) italicAngle = v;
  if (font) font->info.slant_angle = v;
  return true;
}

// The names in each row are tried from left to right, so their order is the preference: a font
// with both "H" and "I" shows "I" for the ascender but "H" for the cap height.
GLYPH* DIMENSIONS::SampleGlyph(const FONT* font, Sample which) {
  static const std::vector<const char*> kNames[kSamples] = {
      {"I", "H", "T", "one", "Iota", "afii10026"},
      {"b", "d", "afii10066", "delta"},
      {"g", "eta", "afii10085"},
      {"H", "I", "K", "L", "afii10031", "E", "Epsilon"},
      {"x", "y", "v", "w", "kappa", "afii10087"},
  };
  if (!font || which < 0 || which >= kSamples) return nullptr;
  for (const char* name : kNames[which])
    if (GLYPH* g = font->GlyphByName(name)) return g;
  return nullptr;
}

}  // namespace fontinfo

void CTTO_DimSample::PaintOverlay(CANVAS* canvas, void*) {
  if (!guideLine || !canvas || !g_paintResources) return;
  canvas->SelectPen(g_paintResources->Pen(PAINT_RESOURCES::kPenRed));
  // The value is in font units and is mapped at each paint, so the line keeps its height on the
  // glyph when the view changes.
  const int y = view.MapY(guideValue);
  canvas->MoveTo(0, y);
  canvas->LineTo(width(), y);
}

namespace {

enum : uint32 { kBmpRecalculate = 476 };

// The line gap field overlaps the Recalculate button in this layout, which works only because
// OnInitDialog hides the field.
DialogTemplate DimensionsTemplate() {
  using P = CTTO_Dimensions;
  const uint32 edit = ES_AUTOHSCROLL | WS_TABSTOP;
  const uint32 check = BS_AUTOCHECKBOX | WS_TABSTOP;
  return PageTemplate(
      P::kTemplateId, "Most important font dimensions",
      {
          {-1, "STATIC", 4, 6, 126, 8, "Set dimensions for the &master:", 0},
          {P::kMasterId, "COMBOBOX", 132, 4, 136, 80, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
          {-1, "STATIC", 4, 26, 50, 8, "&Ascender:", 0},
          {P::kAscenderId, "EDIT", 56, 24, 46, 12, "", edit},
          {-1, "STATIC", 4, 42, 50, 8, "&Descender:", 0},
          {P::kDescenderId, "EDIT", 56, 40, 46, 12, "", edit},
          {-1, "STATIC", 4, 58, 50, 8, "&Caps height:", 0},
          {P::kCapHeightId, "EDIT", 56, 56, 46, 12, "", edit},
          {-1, "STATIC", 4, 74, 50, 8, "&x height:", 0},
          {P::kXHeightId, "EDIT", 56, 72, 46, 12, "", edit},
          {P::kLineGapId, "EDIT", 56, 88, 46, 12, "", edit},
          {P::kRecalculateId, "BCGButton", 4, 90, 98, 16, "&Recalculate", WS_TABSTOP},
          {P::kCopyTrueTypeId, "BUTTON", 4, 112, 200, 10, "Copy values to TrueType metrics", check},
          {P::kSampleFrameId, "STATIC", 114, 24, 154, 82, "", SS_BLACKFRAME},
          {-1, "STATIC", 4, 130, 50, 8, "&Italic angle:", 0},
          {P::kItalicId, "EDIT", 56, 128, 46, 12, "", edit},
          {-1, "STATIC", 114, 130, 50, 8, "&Slant angle:", 0},
          {P::kSlantId, "EDIT", 166, 128, 46, 12, "", edit},
          {P::kSynchronizeId, "BUTTON", 56, 144, 190, 10, "S&ynchronize Slant and Italic angles",
           check},
          {-1, "STATIC", 4, 162, 50, 8, "Underline:", 0},
          {P::kUnderlineId, "EDIT", 56, 160, 46, 12, "", edit},
          {-1, "STATIC", 114, 162, 50, 8, "Thickness:", 0},
          {P::kThicknessId, "EDIT", 166, 160, 46, 12, "", edit},
          {P::kMonospacedId, "BUTTON", 4, 178, 90, 10, "Font is monospaced", check},
          {P::kPanoseNoteId, "STATIC", 96, 176, 172, 12,
           "This option is synchronized with the Panose identification settings", 0},
          {-1, "STATIC", 4, 192, 40, 8, "Font BBox:", 0},
          {P::kBoundingBoxId, "STATIC", 46, 192, 160, 8, "", SS_NOPREFIX},
          {P::kUpmButtonId, "BUTTON", 0, 0, 10, 10, "Set new UPM value", 0},
      });
}

}  // namespace

CTTO_Dimensions::CTTO_Dimensions(QWidget* dialog) : CTTO_RecordPage(DimensionsTemplate(), dialog) {}

bool CTTO_Dimensions::OnInitDialog() {
  // Neither the line gap nor the UPM button of the template is shown.
  for (int id : {int(kLineGapId), int(kUpmButtonId), int(kSampleFrameId)}) GetDlgItem(id)->hide();
  SetImageButton(GetDlgItem(kRecalculateId), kBmpRecalculate);
  SetPageNoteStyle(GetDlgItem(kPanoseNoteId));
  if (auto* note = qobject_cast<QLabel*>(GetDlgItem(kPanoseNoteId))) note->setWordWrap(true);
  sample_ = new CTTO_DimSample(this);
  SetControlId(sample_, kSampleId);
  // The hidden frame serves as a placeholder: the sample takes its rectangle, so moving the frame
  // in the template moves the sample.
  sample_->setGeometry(GetDlgItem(kSampleFrameId)->geometry());
  sample_->show();
  connect(Item<QComboBox>(kMasterId), &QComboBox::activated, this, [this] { OnMasterChanged(); });
  OnClicked(kRecalculateId, [this] { OnRecalculate(); });
  // textEdited fires for the user's typing only, not for text set by the program, so filling the
  // fields from the record does not run these handlers.
  connect(Item<QLineEdit>(kSlantId), &QLineEdit::textEdited, this, [this] { OnSlantEdited(); });
  for (int id : {int(kAscenderId), int(kDescenderId), int(kCapHeightId), int(kXHeightId),
                 int(kLineGapId)}) {
    connect(Item<QLineEdit>(id), &QLineEdit::textEdited, this, [this, id] { OnFieldEdited(id); });
    GetDlgItem(id)->installEventFilter(this);
  }
  GetDlgItem(kItalicId)->installEventFilter(this);
  GetDlgItem(kSlantId)->installEventFilter(this);
  return CTTO_Core::OnInitDialog();
}

void CTTO_Dimensions::LoadFromFont() {
  if (!font) return;
  // The master is settled before data.Load, which uses it as an index; a number kept from another
  // font might not exist in this one.
  if (FollowPageFont(Item<QComboBox>(kMasterId), font, &listFont_)) data.master = 0;
  if (sample_) sample_->SetFont(font);
  data.Load(font);
  if (!sample_) return;
  WEIGHTVECTOR wv;
  wv.Init(font->Masters());
  wv.SelectMaster(data.master);
  sample_->SetWeightVector(&wv);
  ShowSample(DIMENSIONS::kDefault, false, 0);
}

void CTTO_Dimensions::DoDataExchange(CDataExchange* dx) {
  // The program-run boxes first: a refused field does not lose them.
  DDX_Check(dx, kCopyTrueTypeId, DIMENSIONS::copyToTrueType);
  DDX_Check(dx, kSynchronizeId, DIMENSIONS::synchronizeAngles);
  DDX_Text(dx, kAscenderId, data.ascender);
  DDX_Text(dx, kDescenderId, data.descender);
  DDX_Text(dx, kCapHeightId, data.capHeight);
  DDX_Text(dx, kXHeightId, data.xHeight);
  DDX_Text(dx, kItalicId, data.italicAngle);
  DDX_Text(dx, kSlantId, data.slantAngle);
  DDX_Text(dx, kUnderlineId, data.underlinePosition);
  DDX_Text(dx, kThicknessId, data.underlineThickness);
  DDX_Check(dx, kMonospacedId, data.fixedPitch);
  // The field is hidden but still exchanged, so the loaded line gap survives the round trip to
  // Store.
  DDX_Text(dx, kLineGapId, data.lineGap);
  if (!dx->saveAndValidate)
    SetDlgItemText(kBoundingBoxId, QString::fromStdString(data.boundingBox));
}

void CTTO_Dimensions::ShowSample(DIMENSIONS::Sample which, bool line, int32 value) {
  if (!sample_) return;
  sample_->SetGlyph(DIMENSIONS::SampleGlyph(font, which));
  sample_->guideLine = line;
  sample_->guideValue = value;
  sample_->FitGlyph();
  sample_->Redraw();
}

void CTTO_Dimensions::OnMasterChanged() {
  ChangePageMaster(this, Item<QComboBox>(kMasterId), &data.master);
}

void CTTO_Dimensions::OnRecalculate() {
  if (!font) return;
  data.Recalculate(font);
  UpdateData(false);
  ShowSample(DIMENSIONS::kDefault, false, 0);
}

void CTTO_Dimensions::OnSlantEdited() {
  if (!data.SlantTyped(font, GetDlgItemText(kSlantId).toStdString())) return;
  // The italic field receives the typed text itself, not a reformatted number; SlantTyped has
  // already put the same value into the record.
  if (DIMENSIONS::synchronizeAngles) SetDlgItemText(kItalicId, GetDlgItemText(kSlantId));
  if (sample_) sample_->Redraw();
}

namespace {

// The line gap has no sample of its own and shares the descender's.
DIMENSIONS::Sample SampleOf(int id) {
  switch (id) {
    case CTTO_Dimensions::kAscenderId: return DIMENSIONS::kAscender;
    case CTTO_Dimensions::kDescenderId:
    case CTTO_Dimensions::kLineGapId: return DIMENSIONS::kDescender;
    case CTTO_Dimensions::kCapHeightId: return DIMENSIONS::kCapHeight;
    case CTTO_Dimensions::kXHeightId: return DIMENSIONS::kXHeight;
    default: return DIMENSIONS::kDefault;
  }
}

}  // namespace

void CTTO_Dimensions::OnFieldFocus(int id) {
  if (id == kItalicId || id == kSlantId) {
    ShowSample(DIMENSIONS::kDefault, false, 0);
    return;
  }
  int32 value = 0;
  switch (id) {
    case kAscenderId: value = data.ascender; break;
    case kDescenderId:
    case kLineGapId: value = data.descender; break;
    case kCapHeightId: value = data.capHeight; break;
    case kXHeightId: value = data.xHeight; break;
    // Fields without a case leave the sample as it is.
    default: return;
  }
  ShowSample(SampleOf(id), true, value);
}

void CTTO_Dimensions::OnFieldEdited(int id) {
  // The typed integer at once, without a refusal while typing.
  auto typed = [this](int field, int32* out) {
    bool ok = false;
    const int v = GetDlgItemText(field).trimmed().toInt(&ok);
    // On text that is no integer, such as "75x" or an emptied field, the record keeps its last
    // good value and the guide line stays put.
    if (ok) *out = v;
    return ok;
  };
  int32 value = 0;
  switch (id) {
    case kAscenderId:
      if (!typed(id, &data.ascender)) return;
      value = data.ascender;
      break;
    case kDescenderId:
    case kLineGapId:
      // Both fields are read whichever was edited, and a failed parse is ignored: the line is then
      // drawn at the last good descender.
      typed(kLineGapId, &data.lineGap);
      typed(kDescenderId, &data.descender);
      value = data.descender;
      break;
    case kCapHeightId:
      if (!typed(id, &data.capHeight)) return;
      value = data.capHeight;
      break;
    case kXHeightId:
      if (!typed(id, &data.xHeight)) return;
      value = data.xHeight;
      break;
    default: return;
  }
  if (!sample_) return;
  // Recalculate and a reload switch the line off, so typing switches it on again. The glyph itself
  // was chosen when the field got the focus.
  sample_->guideLine = true;
  sample_->guideValue = value;
  sample_->Redraw();
}

bool CTTO_Dimensions::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed and then passed on, so the field still handles its focus as usual.
  if (event->type() == QEvent::FocusIn)
    if (auto* w = qobject_cast<QWidget*>(watched)) OnFieldFocus(ControlId(w));
  return CTTO_RecordPage::eventFilter(watched, event);
}
