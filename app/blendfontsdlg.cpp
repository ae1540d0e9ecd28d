// The Blend Fonts dialog (app/blendfontsdlg.h).
#include "app/blendfontsdlg.h"

#include <QComboBox>
#include <QLabel>

#include <vector>

#include "actions/blendfonts.h"
#include "app/fmaincmds.h"
#include "ui/msgdlg.h"
#include "ui/previewctrl.h"
#include "ui/progress.h"
#include "ui/hooks.h"
#include "model/font.h"
#include "ui/desktop/messaging.h"

namespace {

using namespace win32;

const DialogTemplate kBlendFontsTemplate = {
    CBlendFontsDlg::kTemplateId,
    "Blend Fonts",
    300,
    196,
    {
        {-1, "STATIC", 7, 7, 140, 8, "Select the first font:", 0},
        {CBlendFontsDlg::kFirstFont, "COMBOBOX", 7, 17, 140, 120, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CBlendFontsDlg::kFirstPreview, "STATIC", 7, 33, 140, 34, "", SS_BLACKFRAME},
        {-1, "STATIC", 153, 7, 140, 8, "Select the second font:", 0},
        {CBlendFontsDlg::kSecondFont, "COMBOBOX", 153, 17, 140, 120, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CBlendFontsDlg::kSecondPreview, "STATIC", 153, 33, 140, 34, "", SS_BLACKFRAME},
        {CBlendFontsDlg::kBlend, "BUTTON", 7, 76, 140, 10, "Blend fonts", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {CBlendFontsDlg::kBuildMultipleMaster, "BUTTON", 7, 88, 140, 10, "Build the Multiple Master font", BS_AUTORADIOBUTTON},
        {CBlendFontsDlg::kDestinationLabel, "STATIC", 153, 76, 140, 8, "Destination font:", 0},
        {CBlendFontsDlg::kDestination, "COMBOBOX", 153, 86, 140, 120, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {CBlendFontsDlg::kAxisName, "COMBOBOX", 153, 86, 140, 80, "Weight\nWidth\nOpticalSize\nSerif",
         CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
        {CBlendFontsDlg::kAllSourceGlyphs, "BUTTON", 7, 108, 140, 10, "All existing source glyphs",
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {CBlendFontsDlg::kSelectedGlyphs, "BUTTON", 7, 120, 140, 10, "Selected destination glyphs", BS_AUTORADIOBUTTON},
        {CBlendFontsDlg::kAmountLabel, "STATIC", 153, 108, 58, 8, "Blend amount:", 0},
        {CBlendFontsDlg::kAmount1, "EDIT", 213, 106, 28, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CBlendFontsDlg::kAmount1Spin, "msctls_updown32", 241, 106, 10, 12, "", UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT},
        {CBlendFontsDlg::kAmount2, "EDIT", 255, 106, 28, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CBlendFontsDlg::kAmount2Spin, "msctls_updown32", 283, 106, 10, 12, "", UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT},
        {CBlendFontsDlg::kUniform, "BUTTON", 213, 122, 80, 10, "Uniform", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CBlendFontsDlg::kDoNotInterpolate, "BUTTON", 7, 140, 286, 10, "Do not interpolate compatible outlines", BS_AUTOCHECKBOX | WS_TABSTOP},
        {CBlendFontsDlg::kOption1, "BUTTON", 7, 156, 30, 10, "o1", BS_AUTORADIOBUTTON | WS_GROUP},
        {CBlendFontsDlg::kOption2, "BUTTON", 40, 156, 30, 10, "o2", BS_AUTORADIOBUTTON},
        {IDOK, "BUTTON", 189, 175, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 243, 175, 50, 14, "Cancel", WS_TABSTOP},
    }};

const char kProblem[] = "<problem with this font>";

QComboBox* Combo(const CDialog* d, int id) { return d->Item<QComboBox>(id); }

// The entry whose item data is the open-font index, -1 when none.
int EntryOf(QComboBox* c, int index) {
  for (int i = 0; c && i < c->count(); ++i)
    if (c->itemData(i).toInt() == index) return i;
  return -1;
}

int EntryNamed(QComboBox* c, const QString& name) {
  if (name.isEmpty()) return -1;
  for (int i = 0; c && i < c->count(); ++i)
    if (c->itemText(i) == name) return i;
  return -1;
}

int CommonRun(const QString& a, const QString& b) {
  int n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

CBlendFontsDlg::SETTINGS& CBlendFontsDlg::Settings() {
  static SETTINGS settings;
  return settings;
}

CBlendFontsDlg::CBlendFontsDlg(QWidget* parent) : CDialog(kBlendFontsTemplate, parent), frame_(parent) {
  for (int id : {kOption1, kOption2})
    if (QWidget* w = GetDlgItem(id)) w->hide(), w->setEnabled(false);
  if (auto* combo = Combo(this, kAxisName)) combo->setEditText(QStringLiteral("Weight"));
}

MsgResult CBlendFontsDlg::Ask(uint32_t id, WParam w, LParam l) const {
  return frame_ ? win::SendMessage(frame_, id, w, l) : 0;
}

FONT* CBlendFontsDlg::FontOf(int index) const {
  return index >= 0 ? ParamPtr<FONT>(Ask(UM_GETFONTBYINDEX, WParam(index), 0)) : nullptr;
}

QString CBlendFontsDlg::NameOf(int index) const {
  FONT* font = FontOf(index);
  return QString::fromStdString(font ? FontDisplayName(font) : std::string(kProblem));
}

int CBlendFontsDlg::Selected(int id) const {
  QComboBox* c = Combo(this, id);
  if (!c || c->currentIndex() < 0) return -1;
  return c->itemData(c->currentIndex()).toInt();
}

void CBlendFontsDlg::FillFirst() {
  QComboBox* c = Combo(this, kFirstFont);
  if (!c) return;
  QSignalBlocker block(c);
  c->clear();
  for (int i = 0; i < fontCount_; ++i) c->addItem(NameOf(i), i);
  const int current = int(Ask(UM_GETCURRENTFONTINDEX));
  c->setCurrentIndex(std::max(0, EntryOf(c, current)));
  SETTINGS& s = Settings();
  if (c->currentText() != s.lastFirstFont) s.lastFirstFont = s.lastSecondFont = s.lastDestinationFont = QString();
  lastFirst_ = Selected(kFirstFont);
}

void CBlendFontsDlg::FillSecond() {
  QComboBox* c = Combo(this, kSecondFont);
  if (!c) return;
  QSignalBlocker block(c);
  // The second list starts on its second entry.
  const int previous = c->count() > 0 ? c->currentIndex() : 1;
  const int first = Selected(kFirstFont), destination = Selected(kDestination);
  c->clear();
  for (int i = 0; i < fontCount_; ++i)
    if (i != first && i != destination) c->addItem(NameOf(i), i);
  int pick = EntryNamed(c, Settings().lastSecondFont);
  if (pick < 0) {
    const QString firstName = first >= 0 ? NameOf(first) : QString();
    int best = 0;
    if (!firstName.isEmpty() && firstName != kProblem)
      for (int i = 0; i < c->count(); ++i) {
        if (c->itemText(i) == kProblem) continue;
        const int run = CommonRun(firstName, c->itemText(i));
        if (run > best) best = run, pick = i;
      }
  }
  if (pick < 0) pick = std::min(std::max(previous, 0), c->count() - 1);
  c->setCurrentIndex(pick);
  lastSecond_ = Selected(kSecondFont);
}

void CBlendFontsDlg::FillDestination() {
  QComboBox* c = Combo(this, kDestination);
  if (!c) return;
  QSignalBlocker block(c);
  const int previous = c->currentIndex();
  const int first = Selected(kFirstFont), second = Selected(kSecondFont);
  c->clear();
  c->addItem(QStringLiteral("New font"), -1);
  for (int i = 0; i < fontCount_; ++i) {
    if (i == first || i == second) continue;
    FONT* font = FontOf(i);
    if (font && font->Masters() > 1) continue;
    c->addItem(NameOf(i), i);
  }
  int pick = EntryNamed(c, Settings().lastDestinationFont);
  if (pick < 0) pick = std::min(std::max(previous, 0), c->count() - 1);
  c->setCurrentIndex(pick);
}

void CBlendFontsDlg::UpdatePreviews() {
  for (auto [preview, id] : {std::make_pair(preview1_, kFirstFont), std::make_pair(preview2_, kSecondFont)}) {
    if (!preview) continue;
    preview->SetFont(FontOf(Selected(id)));
    preview->SetText("ABCabc123");
    preview->Redraw();
  }
}

void CBlendFontsDlg::ApplyEnableRules() {
  const bool mm = Item<QAbstractButton>(kBuildMultipleMaster) && Item<QAbstractButton>(kBuildMultipleMaster)->isChecked();
  const bool existing = Selected(kDestination) >= 0;
  const bool uniform = Item<QAbstractButton>(kUniform) && Item<QAbstractButton>(kUniform)->isChecked();
  auto enable = [this](int id, bool on) {
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  };
  for (int id : {kAllSourceGlyphs, kAmountLabel, kAmount1, kAmount1Spin, kUniform}) enable(id, !mm);
  enable(kSelectedGlyphs, !mm && existing);
  if ((mm || !existing) && Item<QAbstractButton>(kSelectedGlyphs) && Item<QAbstractButton>(kSelectedGlyphs)->isChecked()) {
    Item<QAbstractButton>(kAllSourceGlyphs)->setChecked(true);
    glyphSet_ = 0;
  }
  if (QWidget* w = GetDlgItem(kDestination)) w->setVisible(!mm);
  if (QWidget* w = GetDlgItem(kAxisName)) w->setVisible(mm);
  SetDlgItemText(kDestinationLabel, mm ? QStringLiteral("Name of the axis:") : QStringLiteral("Destination font:"));
  enable(kAmount2, !mm && !uniform);
  enable(kAmount2Spin, !mm && !uniform);
}

void CBlendFontsDlg::OnFirstChanged() {
  if (Selected(kFirstFont) == lastFirst_) return;
  lastFirst_ = Selected(kFirstFont);
  FillSecond();
  FillDestination();
  UpdatePreviews();
  ApplyEnableRules();
}

void CBlendFontsDlg::OnSecondChanged() {
  if (Selected(kSecondFont) == lastSecond_) return;
  lastSecond_ = Selected(kSecondFont);
  FillDestination();
  UpdatePreviews();
  ApplyEnableRules();
}

void CBlendFontsDlg::OnDestinationChanged() { ApplyEnableRules(); }

bool CBlendFontsDlg::OnInitDialog() {
  fontCount_ = int(Ask(UM_QUERY, QUERY_FONTCOUNT, 0));
  if (fontCount_ < 2) return CDialog::OnInitDialog();
  for (int id : {kAmount1Spin, kAmount2Spin})
    if (auto* spin = Item<CSpinButtonCtrl>(id)) spin->SetRange(0, 100);
  FillFirst();
  FillSecond();
  FillDestination();
  FillSecond();  // without the destination the first filling had none
  for (auto [slot, id] : {std::make_pair(&preview1_, kFirstPreview), std::make_pair(&preview2_, kSecondPreview)}) {
    QWidget* placeholder = GetDlgItem(id);
    auto* preview = new CFontPreview(this);
    preview->thinFrame = 1;
    if (placeholder) {
      preview->setGeometry(placeholder->geometry());
      placeholder->hide();
    }
    SetControlId(preview, id);
    preview->show();
    *slot = preview;
  }
  const bool result = CDialog::OnInitDialog();  // the settings into the controls
  UpdatePreviews();
  ApplyEnableRules();
  if (QComboBox* c = Combo(this, kFirstFont))
    connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { OnFirstChanged(); });
  if (QComboBox* c = Combo(this, kSecondFont))
    connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { OnSecondChanged(); });
  if (QComboBox* c = Combo(this, kDestination))
    connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { OnDestinationChanged(); });
  for (int id : {kBlend, kBuildMultipleMaster, kUniform}) OnClicked(id, [this] { ApplyEnableRules(); });
  return result;
}

void CBlendFontsDlg::DoDataExchange(CDataExchange* dx) {
  SETTINGS& s = Settings();
  DDX_Radio(dx, kBlend, s.mode);
  DDX_Radio(dx, kAllSourceGlyphs, glyphSet_);
  DDX_Text(dx, kAmount1, s.amount1);
  DDV_MinMaxInt(dx, s.amount1, 0, 200);
  DDX_Text(dx, kAmount2, s.amount2);
  DDX_Check(dx, kUniform, s.uniform);
  DDX_Check(dx, kDoNotInterpolate, s.doNotInterpolateCompatible);
  int o = 0;
  DDX_Radio(dx, kOption1, o);
}

void CBlendFontsDlg::OnOK() {
  if (!UpdateData(true)) return;
  SETTINGS& s = Settings();
  const int i1 = Selected(kFirstFont), i2 = Selected(kSecondFont), id = Selected(kDestination);
  FONT* f1 = FontOf(i1);
  FONT* f2 = FontOf(i2);
  if (!f1 || !f2) {
    EndDialog(IDOK);
    return;
  }
  s.lastFirstFont = Combo(this, kFirstFont)->currentText();
  s.lastSecondFont = Combo(this, kSecondFont)->currentText();
  s.lastDestinationFont = id >= 0 ? Combo(this, kDestination)->currentText() : QString();

  BLEND_FONTS_SETTINGS b;
  b.mode = s.mode;
  b.amount1 = s.amount1;
  b.amount2 = s.amount2;
  b.uniform = s.uniform;
  b.doNotInterpolateCompatible = s.doNotInterpolateCompatible;
  if (QComboBox* axis = Combo(this, kAxisName)) b.axisName = axis->currentText().toStdString();
  FONT* destination = s.mode == 0 ? FontOf(id) : nullptr;

  // The destination window's cell selection, one bit per cell.
  std::vector<bool> filter;
  const bool filtered = destination && glyphSet_ == 1;
  if (filtered) {
    filter.assign(size_t(destination->GlyphCount()), false);
    const auto* bits = reinterpret_cast<const uint32*>(Ask(UM_QUERY, QUERY_CELLSELECTION, LParam(id)));
    for (int32 cell = 0; bits && cell <= destination->lastCell; ++cell) {
      if (!((bits[cell >> 5] >> (cell & 31)) & 1u)) continue;
      const int32 g = destination->GetCellGlyphIndex(cell);
      if (g >= 0 && g < int32(filter.size())) filter[size_t(g)] = true;
    }
  }

  ProgressBegin();
  ProgressSetTitle(QStringLiteral("Processing"));
  ProgressSetText(QStringLiteral("Working..."));
  ProgressSetRange(0, f1->GlyphCount());
  BLEND_FONTS_RESULT r = BlendFonts(f1, f2, destination, b, filtered ? &filter : nullptr, [](int i) {
    PumpMessages();
    ProgressSetPos(i);
    PumpMessages();
    return !ProgressCancelled();
  });
  ProgressEnd();

  // The font list takes the new font over.
  if (r.created)
    Ask(UM_COMMAND, CMD_ADDFONT, PtrParam(r.created.release()));
  else if (destination)
    Ask(UM_GLYPHSETCHANGED, WParam(id), 0);
  if (r.unmatched) {
    CMsgDlg msg(this);
    msg.m_strMessage = QStringLiteral(
        "Some glyphs have different number of contours in first and second fonts. They were not blended.");
    msg.m_strQuestion = QStringLiteral("Please, check all glyphs in the destination font before exporting it.");
    msg.m_bShowCancel = 0;
    msg.DoModal();
  }
  EndDialog(IDOK);
}

void RegisterBlendFontsDialog() {
  Hooks().main.blendFonts = [](QWidget* parent) {
    CBlendFontsDlg dlg(parent);
    return dlg.DoModal() == IDOK ? 1 : 0;
  };
}
