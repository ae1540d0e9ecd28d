/*
 * Lets a font carry its own Type 1 and TrueType export settings in place of the program's, with
 * one page for each format. Both pages share a single EXPORTSETTINGS record on the font, created
 * on first need, while a separate flag per page says whether that page's part is in use. OWNEXPORT
 * handles the record and the flag, and its Read and Write steps copy only the fields of the page
 * concerned. ConnectSwitch joins this to the dialogs: it saves the controls, changes the record,
 * shows the result and then adjusts which controls are enabled.
 */
#include "dialogs/fontinfo/exportpages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <algorithm>

#include "dialogs/fontinfo/pagetext.h"
#include "dialogs/tthautohint.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/options.h"

using namespace win32;

namespace fontinfo {

// ---- the switch ----------------------------------------------------------------------

EXPORTSETTINGS& OWNEXPORT::Record(FONT* font) {
  // A new record starts as a full copy of the program's options, so the fields of the other page
  // hold sensible values too before that page is ever stored. Without g_options it keeps the
  // defaults of its constructor.
  if (!font->exportSettings) {
    font->exportSettings = std::make_unique<EXPORTSETTINGS>();
    if (g_options) font->exportSettings->FromOptions(*g_options);
  }
  return *font->exportSettings;
}

// Returns true only when a record was created, which tells the caller to reload the page from it.
// Going back to the defaults clears the flag but leaves the record on the font.
bool OWNEXPORT::Toggle(FONT* font, bool nowDefault) {
  useDefault = nowDefault;
  if (!font) return false;
  if (useDefault) {
    font->exportFlags &= uint16(~flag);
    return false;
  }
  font->exportFlags |= flag;
  if (font->exportSettings) return false;
  Record(font);
  return true;
}

namespace {

// The settings a page shows: the font's own, else the program's.
EXPORTSETTINGS Shown(const FONT* font) {
  if (font->exportSettings) return *font->exportSettings;
  EXPORTSETTINGS s;
  if (g_options) s.FromOptions(*g_options);
  return s;
}

}  // namespace

void OWNEXPORT::Load(const FONT* font) {
  if (!font) return;
  // Own settings need both the record and this page's flag, since the record may exist only
  // because the other page made it. The values shown come from the record whenever there is one,
  // even with the flag clear.
  useDefault = !font->exportSettings || !(font->exportFlags & flag);
  Read(Shown(font));
}

void OWNEXPORT::Store(FONT* font) const {
  if (!font) return;
  // With the default chosen only the flag changes; the page's values are not written to a record.
  if (useDefault) {
    font->exportFlags &= uint16(~flag);
    return;
  }
  font->exportFlags |= flag;
  // Write touches this page's fields only, so storing one page keeps what the other put into the
  // shared record.
  Write(Record(font));
}

void OWNEXPORT::Reset(FONT* font) {
  if (!font || !g_options) return;
  // This refills the whole shared record, the other page's fields included. The flag is left
  // alone, so the Load that follows keeps the state of the switch.
  Record(font).FromOptions(*g_options);
  Load(font);
}

// ---- Type 1 -----------------------------------------------------------------------------

const char* const T1EXPORT::kEncodingNames[kEncodings] = {
    "Always write custom encoding",
    "Always write Standard Encoding",
    "Select encoding automatically",
    "Export Unicode codepage if codepage mode is active",
};

// The flag differs from the one TTEXPORT passes, so a font can use its own Type 1 settings and the
// default TrueType ones, or the reverse.
T1EXPORT::T1EXPORT() : OWNEXPORT(FONT::kExportOwnSettings) {}

void T1EXPORT::Read(const EXPORTSETTINGS& s) {
  pfm = s.T1PFM;
  afm = s.T1AFM;
  useOs2 = s.T1UseOS2;
  // A stored value outside the list, such as 7 with four entries, is shown as entry 0.
  encoding = s.T1Encoding >= 0 && s.T1Encoding < kEncodings ? s.T1Encoding : 0;
  sort = s.T1Sort;
  terminal = s.T1Terminal;
}

void T1EXPORT::Write(EXPORTSETTINGS& s) const {
  s.T1PFM = pfm;
  s.T1AFM = afm;
  s.T1UseOS2 = useOs2;
  // A combo box without a selection gives -1; the record then keeps its earlier encoding.
  if (encoding >= 0) s.T1Encoding = encoding;
  s.T1Sort = sort;
  s.T1Terminal = terminal;
}

// ---- TrueType ---------------------------------------------------------------------------

TTEXPORT::TTEXPORT() : OWNEXPORT(FONT::kExportOwnTrueType) {}

void TTEXPORT::Read(const EXPORTSETTINGS& s) {
  hint = s.TTEHint;
  visual = s.TTEVisual;
  bitmaps = s.TTEWriteBitmaps;
  keep = s.TTEKeep;
  autohint = s.TTEAutohint;
  noReorder = s.TTENoReorder;
  copyHdmx = s.CopyHDMXData;
  // The export value is unpacked against the current code page list together with the count last
  // saved in the options, or -1 when there are no options.
  rows.Load(s.TTEExportUnicode, s.TTECmap10, g_options ? g_options->CodepagesCount : -1, listed);
}

void TTEXPORT::Write(EXPORTSETTINGS& s) const {
  s.TTEHint = hint;
  s.TTEVisual = visual;
  s.TTEWriteBitmaps = bitmaps;
  s.TTEKeep = keep;
  s.TTEAutohint = autohint;
  s.TTENoReorder = noReorder;
  s.CopyHDMXData = copyHdmx;
  s.TTEExportUnicode = rows.Pack(listed);
  s.TTECmap10 = rows.cmap10;
  // This changes the program's options although the settings go to the font: the count has to
  // match the list that Pack has just used, because Read passes it to rows.Load next time.
  if (g_options) g_options->CodepagesCount = int32(listed.ids.size());
}

}  // namespace fontinfo

// ---- the pages ---------------------------------------------------------------------------

namespace {

const uint32 kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
const uint32 kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The controls whose top lies below the separator follow the switch.
void EnableBelow(CDialog* page, int separatorId, bool enabled) {
  const QWidget* separator = page->GetDlgItem(separatorId);
  if (!separator) return;
  // Position decides, not a list of IDs: a control added to a template follows the switch only if
  // its top lies lower than the separator. The switch sits above the line and so stays usable.
  // Captions with ID -1 are passed over.
  const int bottom = separator->geometry().bottom();
  for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (ControlId(w) > 0 && w->geometry().top() > bottom) w->setEnabled(enabled);
}

DialogTemplate T1Template() {
  using P = CTTO_T1Export;
  // The string is static so that the pointer taken from it below stays valid after the function
  // returns.
  static const std::string encodings =
      fontinfo::ListItems(fontinfo::T1EXPORT::kEncodingNames, fontinfo::T1EXPORT::kEncodings);
  return PageTemplate(
      P::kTemplateId, "Type 1 export options",
      {
          {P::kDefaultId, "BUTTON", 4, 4, 200, 10, "Use default export options", kCheck},
          {P::kSeparatorId, "STATIC", 4, 18, 262, 2, "", SS_ETCHEDHORZ},
          {P::kPfmId, "BUTTON", 4, 26, 200, 10, "Make &PFM file", kCheck},
          {P::kAfmId, "BUTTON", 4, 40, 200, 10, "Make &AFM and INF files", kCheck},
          {P::kOs2Id, "BUTTON", 4, 54, 262, 10,
           "Use WinAscent and WinDescent as font vertical size", kCheck},
          {-1, "STATIC", 4, 72, 100, 8, "Encoding options:", 0},
          {P::kEncodingId, "COMBOBOX", 4, 82, 220, 80, encodings.c_str(), kDropList},
          {P::kSortId, "BUTTON", 4, 102, 200, 10, "Automatically sort glyphs", kCheck},
          {P::kTerminalId, "BUTTON", 4, 116, 200, 10, "Open Type 1 E&xport Terminal", kCheck},
          {P::kResetId, "BUTTON", 4, 136, 80, 14, "Reset to default", WS_TABSTOP},
      });
}

DialogTemplate TTTemplate() {
  using P = CTTO_TTExport;
  return PageTemplate(
      P::kTemplateId, "TrueType export options",
      {
          {P::kDefaultId, "BUTTON", 4, 4, 200, 10, "Use default export options", kCheck},
          {P::kSeparatorId, "STATIC", 4, 18, 262, 2, "", SS_ETCHEDHORZ},
          {P::kHintId, "BUTTON", 4, 24, 200, 10, "Export &hinted TrueType font", kCheck},
          {P::kKeepId, "BUTTON", 14, 36, 190, 10, "&Keep existing TrueType instructions", kCheck},
          {P::kVisualId, "BUTTON", 14, 48, 190, 10, "Export &visual TrueType hints", kCheck},
          {P::kAutohintId, "BUTTON", 14, 60, 150, 10, "Aut&ohint unhinted glyphs", kCheck},
          {P::kAutohintOptionsId, "BUTTON", 170, 58, 96, 14, "Autohinting Options...", WS_TABSTOP},
          {P::kBitmapsId, "BUTTON", 4, 74, 200, 10, "Export embedded bitmaps", kCheck},
          {P::kNoReorderId, "BUTTON", 4, 86, 200, 10, "Do not reorder glyphs", kCheck},
          {P::kCopyHdmxId, "BUTTON", 4, 98, 262, 10, "Copy HDMX data from base to composite glyph",
           kCheck},
          {P::kUnicodeId, "BUTTON", 4, 110, 262, 10,
           "&Use Unicode indexes as a base for TrueType encoding", kCheck},
          {-1, "STATIC", 14, 122, 252, 8, "Use following code&page for first 256 glyphs", 0},
          {P::kCodepageId, "COMBOBOX", 24, 132, 170, 120, "", kDropList},
          {P::kOnly256Id, "BUTTON", 14, 148, 252, 10,
           "Export only first &256 glyphs of the selected codepage", kCheck},
          {P::kMsCharSetId, "BUTTON", 4, 160, 262, 10,
           "Put MS Char Set value into fsSelection field", kCheck},
          {-1, "STATIC", 4, 174, 262, 8, "Use following codepage to build cmap(1,0) table:", 0},
          {P::kCmap10Id, "COMBOBOX", 14, 184, 170, 120, "", kDropList},
          {P::kResetId, "BUTTON", 190, 183, 76, 14, "Reset to default", WS_TABSTOP},
      });
}

// What the switch of either page does, with the page's own enabling after.
template <typename PAGE>
void ConnectSwitch(PAGE* page, std::function<void()> enable) {
  // The controls are saved first so that edits made before the click are not lost. Only a newly
  // created record makes the page reload; otherwise the values on show stay.
  page->OnClicked(PAGE::kDefaultId, [page, enable] {
    page->UpdateData(true);
    const bool on = page->template Item<QAbstractButton>(PAGE::kDefaultId)->isChecked();
    if (page->data.Toggle(page->font, on)) {
      page->data.Load(page->font);
      page->UpdateData(false);
    }
    // Needed here as well as in DoDataExchange, because without a reload there is no outgoing
    // exchange to update the enabling.
    enable();
  });
  page->OnClicked(PAGE::kResetId, [page, enable] {
    page->UpdateData(true);
    page->data.Reset(page->font);
    page->UpdateData(false);
    enable();
  });
}

}  // namespace

CTTO_T1Export::CTTO_T1Export(QWidget* dialog) : CTTO_RecordPage(T1Template(), dialog) {}

bool CTTO_T1Export::OnInitDialog() {
  ConnectSwitch(this, [this] { EnableBelow(this, kSeparatorId, !data.useDefault); });
  return CTTO_Core::OnInitDialog();
}

void CTTO_T1Export::DoDataExchange(CDataExchange* dx) {
  if (!font) return;
  DDX_Check(dx, kDefaultId, data.useDefault);
  DDX_Check(dx, kPfmId, data.pfm);
  DDX_Check(dx, kAfmId, data.afm);
  DDX_Check(dx, kOs2Id, data.useOs2);
  DDX_CBIndex(dx, kEncodingId, data.encoding);
  DDX_Check(dx, kSortId, data.sort);
  DDX_Check(dx, kTerminalId, data.terminal);
  // On the way out the switch may have changed with the font, so the enabling is brought into line
  // with it.
  if (!dx->saveAndValidate) EnableBelow(this, kSeparatorId, !data.useDefault);
}

CTTO_TTExport::CTTO_TTExport(QWidget* dialog) : CTTO_RecordPage(TTTemplate(), dialog) {}

bool CTTO_TTExport::OnInitDialog() {
  auto* first = Item<QComboBox>(kCodepageId);
  auto* cmap = Item<QComboBox>(kCmap10Id);
  // Fixed rows come first, one in this list and two in the other, so the first listed code page is
  // row 1 here and row 2 in the cmap list. The cmap row is saved as it is, so adding or moving
  // fixed rows would change the meaning of saved settings.
  first->addItem(QStringLiteral("Do not reencode first 256 characters"));
  cmap->addItem(QStringLiteral("[Mac OS Roman (default)]"));
  cmap->addItem(QStringLiteral("[Current codepage in the Font Window]"));
  for (const std::string& name : data.listed.names) {
    first->addItem(QString::fromUtf8(name.c_str()));
    cmap->addItem(QString::fromUtf8(name.c_str()));
  }
  auto enable = [this] {
    const bool own = !data.useDefault;
    EnableBelow(this, kSeparatorId, own);
    // EnableBelow has already disabled everything under the separator; going on would enable some
    // of those controls again.
    if (!own) return;
    for (int id : {int(kKeepId), int(kVisualId), int(kAutohintId)})
      GetDlgItem(id)->setEnabled(data.hint);
    GetDlgItem(kOnly256Id)->setEnabled(data.Only256Enabled());
  };
  ConnectSwitch(this, enable);
  for (int id : {int(kHintId), int(kUnicodeId)})
    OnClicked(id, [this, enable] {
      // The enabling is decided from the record, so the clicked state has to be saved into it
      // first.
      UpdateData(true);
      enable();
    });
  connect(first, &QComboBox::activated, this, [this, enable] {
    UpdateData(true);
    enable();
  });
  // The autohinter's options are the program's, as in the Options sheet.
  OnClicked(kAutohintOptionsId, [this] {
    CTTH_Autohint dialog(this);
    dialog.DoModalOnOptions();
  });
  // DoDataExchange runs this after filling the controls and skips the step as long as it is not
  // set.
  enable_ = enable;
  return CTTO_Core::OnInitDialog();
}

void CTTO_TTExport::DoDataExchange(CDataExchange* dx) {
  if (!font) return;
  DDX_Check(dx, kDefaultId, data.useDefault);
  DDX_Check(dx, kHintId, data.hint);
  DDX_Check(dx, kVisualId, data.visual);
  DDX_Check(dx, kBitmapsId, data.bitmaps);
  DDX_Check(dx, kKeepId, data.keep);
  DDX_Check(dx, kAutohintId, data.autohint);
  DDX_Check(dx, kNoReorderId, data.noReorder);
  DDX_Check(dx, kCopyHdmxId, data.copyHdmx);
  DDX_Check(dx, kUnicodeId, data.rows.unicode);
  DDX_CBIndex(dx, kCodepageId, data.rows.firstCodepage);
  DDX_Check(dx, kOnly256Id, data.rows.only256);
  DDX_Check(dx, kMsCharSetId, data.rows.msCharSet);
  DDX_CBIndex(dx, kCmap10Id, data.rows.cmap10);
  if (dx->saveAndValidate) {
    // A list without a selection gives -1, which is raised to 0, the first fixed row.
    data.rows.firstCodepage = std::max(data.rows.firstCodepage, 0);
    data.rows.cmap10 = std::max(data.rows.cmap10, 0);
  } else if (enable_) {
    enable_();
  }
}
