// The "Type 1", "TrueType" and "OpenType" pages: how fonts are imported and
// generated, the Type 1 autohinter's limits, the code pages of the TrueType
// encoding and the OpenType layout tables and names.
#include <QComboBox>
#include <QLabel>

#include "dialogs/options/optpagewnds.h"
#include "dialogs/tthautohint.h"
#include "model/options.h"
#include "ui/paint/gdi.h"

namespace {
using namespace win32;

// BS_AUTOCHECKBOX makes a box flip its own state when clicked, so click handlers on these pages
// only have to read the new state and never set it.
constexpr uint32 kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// This style scrolls long input sideways but does not restrict what can be typed. The conversion
// of the text happens in the DDX_Text calls of DoDataExchange, and the two ratio fields need that
// freedom because they hold fractions.
constexpr uint32 kNumber = ES_AUTOHSCROLL | WS_TABSTOP;

// Each row gives id, class, position, size, text and style. For a combo box the text is the list
// of entries, split by newlines, and DoDataExchange stores only the index of the chosen one. The
// order of entries is therefore part of the stored value: index 2 of the encoding list means
// "Select encoding automatically", and inserting an entry before it would change what existing
// records mean. Rows with id -1 are labels that no code here looks up.
const DialogTemplate kType1Template = {
    IDD_OPT_TYPE1, "Type 1", kOptPageCx, kOptPageCy, {
        {IDC_OPT_SECTION1, "STATIC", 6, 4, 200, 8, "Type 1 Import", 0},
        {IDC_T1_DECOMPOSE, "BUTTON", 12, 16, 300, 10, "&Decompose all composite glyphs", kCheck},
        {IDC_T1_UNICODE, "BUTTON", 12, 29, 300, 10, "&Generate Unicode indexes for all glyphs", kCheck},
        {IDC_OPT_SECTION2, "STATIC", 6, 45, 200, 8, "Type 1 Export", 0},
        {IDC_T1_PFM, "BUTTON", 12, 57, 150, 10, "Make &PFM file", kCheck},
        {IDC_T1_AFM, "BUTTON", 166, 57, 150, 10, "Make &AFM and INF files", kCheck},
        {IDC_T1_USE_OS2, "BUTTON", 12, 70, 300, 10, "Use WinAscent and WinDescent as font vertical size", kCheck},
        {-1, "STATIC", 12, 86, 70, 8, "Encoding options:", 0},
        {IDC_T1_ENCODING, "COMBOBOX", 84, 84, 230, 80,
         "Always write custom encoding\nAlways write Standard Encoding\nSelect encoding automatically\n"
         "Export Unicode codepage if codepage mode is active",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {IDC_T1_SORT, "BUTTON", 12, 102, 150, 10, "Automatically sort glyphs", kCheck},
        {IDC_T1_TERMINAL, "BUTTON", 166, 102, 150, 10, "Open Type 1 E&xport Terminal", kCheck},
        {IDC_T1_AUTOHINT, "BUTTON", 12, 115, 150, 10, "Autohint exported font", kCheck | WS_DISABLED},
        {IDC_T1_ACTIVE_ONLY, "BUTTON", 166, 115, 150, 10, "&Export only glyphs that are in the active encoding",
         kCheck | WS_DISABLED},
        {IDC_OPT_SECTION3, "STATIC", 6, 131, 200, 8, "Type 1 Autohinting Options", 0},
        {-1, "STATIC", 70, 144, 50, 8, "Min width", 0},
        {-1, "STATIC", 124, 144, 50, 8, "Max width", 0},
        {-1, "STATIC", 178, 144, 50, 8, "Min. length", 0},
        {-1, "STATIC", 232, 144, 60, 8, "Aspect ratio", 0},
        {-1, "STATIC", 12, 158, 56, 8, "Horizontal:", 0},
        {IDC_T1_MIN_HWIDTH, "EDIT", 70, 156, 48, 12, "", kNumber},
        {IDC_T1_MAX_HWIDTH, "EDIT", 124, 156, 48, 12, "", kNumber},
        {IDC_T1_MIN_HLEN, "EDIT", 178, 156, 48, 12, "", kNumber},
        {IDC_T1_HRATIO, "EDIT", 232, 156, 60, 12, "", kNumber},
        {-1, "STATIC", 12, 174, 56, 8, "Vertical:", 0},
        {IDC_T1_MIN_VWIDTH, "EDIT", 70, 172, 48, 12, "", kNumber},
        {IDC_T1_MAX_VWIDTH, "EDIT", 124, 172, 48, 12, "", kNumber},
        {IDC_T1_MIN_VLEN, "EDIT", 178, 172, 48, 12, "", kNumber},
        {IDC_T1_VRATIO, "EDIT", 232, 172, 60, 12, "", kNumber},
        {-1, "STATIC", 12, 190, 300, 8, "All values are relative to UPM = 1000 units", 0},
        {IDC_T1_REMOVE_HINTS, "BUTTON", 12, 204, 300, 10, "&Remove all existing hints before autohinting", kCheck},
    }};

// The two code page combo boxes have an empty text because their entries depend on the record and
// are added in OnInitDialog. The three boxes indented under "Export hinted TrueType fonts" are the
// ones EnableHinting switches on and off.
const DialogTemplate kTrueTypeTemplate = {
    IDD_OPT_TRUETYPE, "TrueType", kOptPageCx, kOptPageCy, {
        {IDC_OPT_SECTION1, "STATIC", 6, 4, 200, 8, "TrueType Import", 0},
        {IDC_TT_CONVERT, "BUTTON", 12, 15, 200, 10, "Convert TrueType outlines into Type &1 outlines", kCheck},
        {IDC_TT_SCALE1000, "BUTTON", 220, 15, 146, 10, "Scale the font to 1000 UPM", kCheck},
        {IDC_TT_KEEP_HINTS, "BUTTON", 12, 27, 200, 10, "&Save TrueType hinting information", kCheck},
        {IDC_TT_DECOMPOSE, "BUTTON", 220, 27, 146, 10, "Decompose composites", kCheck},
        {IDC_TT_READ_BITMAPS, "BUTTON", 12, 39, 200, 10, "Import embedded bitmaps", kCheck},
        {IDC_TT_STORE_TABLES, "BUTTON", 220, 39, 146, 10, "Store custom TrueType tables", kCheck},
        {IDC_TT_IMPORT_AUTOHINT, "BUTTON", 12, 51, 200, 10, "&Autohint imported font", kCheck},
        {IDC_OPT_SECTION2, "STATIC", 6, 67, 200, 8, "TrueType Export", 0},
        {IDC_TT_HINT, "BUTTON", 12, 78, 200, 10, "Export &hinted TrueType fonts", kCheck},
        {IDC_TT_KEEP, "BUTTON", 22, 90, 190, 10, "&Keep existing TrueType instructions", kCheck},
        {IDC_TT_VISUAL, "BUTTON", 22, 102, 190, 10, "Export &visual TrueType hints", kCheck},
        {IDC_TT_AUTOHINT, "BUTTON", 22, 114, 190, 10, "Aut&ohint unhinted glyphs", kCheck},
        {IDC_TT_WRITE_BITMAPS, "BUTTON", 220, 78, 146, 10, "Export embedded bitmaps", kCheck},
        {IDC_TT_NO_REORDER, "BUTTON", 220, 90, 146, 10, "Do not reorder glyphs", kCheck},
        {IDC_TT_SYMBOL_1252, "BUTTON", 220, 102, 146, 10,
         "Map symbol fonts to 1252 codepage on import and export", kCheck | WS_DISABLED},
        {IDC_TT_COPY_HDMX, "BUTTON", 12, 126, 354, 10, "Copy HDMX data from base to composite glyph", kCheck},
        {IDC_TT_UNICODE, "BUTTON", 12, 140, 354, 10, "&Use Unicode indexes as a base for TrueType encoding", kCheck},
        // The code page lists under their texts, wide enough for the
        // longest code page names.
        {-1, "STATIC", 22, 153, 344, 8, "Use following code&page for first 256 glyphs:", 0},
        {IDC_TT_CODEPAGE, "COMBOBOX", 32, 163, 220, 120, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {IDC_TT_ONLY256, "BUTTON", 22, 180, 344, 10, "Export only first &256 glyphs of the selected codepage",
         kCheck},
        {IDC_TT_MS_CHARSET, "BUTTON", 12, 193, 354, 10, "Put MS Char Set value into fsSelection field", kCheck},
        {-1, "STATIC", 12, 207, 354, 8, "Use following codepage to build cmap(1,0) table:", 0},
        {IDC_TT_CMAP10, "COMBOBOX", 22, 217, 230, 120, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {IDC_TT_AUTOHINT_OPTIONS, "BUTTON", 12, 235, 100, 14, "Autohinting Options...", WS_TABSTOP},
    }};

// The check boxes indented to x = 22 depend on the box above them: two on the import box and two
// on the export box. Enable keeps that dependency, so a box moved in or out of such a group has to
// be changed there too. Both name lists are stored by index, which fixes the order of their
// entries.
const DialogTemplate kOpenTypeTemplate = {
    IDD_OPT_OPENTYPE, "OpenType", kOptPageCx, kOptPageCy, {
        {IDC_OPT_SECTION1, "STATIC", 6, 4, 200, 8, "OpenType Import", 0},
        {IDC_OT_READ, "BUTTON", 12, 15, 300, 10, "Import OpenType tables", kCheck},
        {IDC_OT_READ_KERN, "BUTTON", 22, 27, 290, 10, "Import kerning from the 'kern\" feature", kCheck},
        {IDC_OT_MORT, "BUTTON", 22, 39, 290, 10, "Interpret \"mort\" table", kCheck},
        {IDC_OT_IMPORT_NAMES, "COMBOBOX", 12, 52, 240, 80,
         "Read only non-English name records\nDo not read OpenType name records\nRead all OpenType name records",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {IDC_OPT_SECTION2, "STATIC", 6, 72, 200, 8, "OpenType Export", 0},
        {IDC_OT_EXPORT, "BUTTON", 12, 83, 300, 10, "Export OpenType Tables", kCheck},
        {IDC_OT_WRITE_KERN, "BUTTON", 22, 95, 290, 10, "Generate \"kern\" feature if it  is not defined", kCheck},
        {IDC_OT_EXPORT_VOLT, "BUTTON", 22, 107, 290, 10, "Export VOLT data", kCheck},
        {IDC_OT_EXPORT_NAMES, "COMBOBOX", 12, 120, 312, 80,
         "Append OpenType name records to the names exported by default\nDo not export OpenType name records\n"
         "Export only OpenType name records - ignore default names",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {IDC_OT_GDEF, "BUTTON", 12, 137, 300, 10, "Export GDEF table", kCheck},
        {IDC_OT_SUBRIZE, "BUTTON", 12, 149, 300, 10, "Use subroutines to compress outlines in OTF fonts", kCheck},
        {IDC_OT_CLASSES, "BUTTON", 12, 161, 300, 10, "Add all glyph classes to OpenType feature definition code",
         kCheck},
        {IDC_OT_MAC_NAMES, "BUTTON", 12, 173, 300, 10, "Use the OpenType names as menu names on Macintosh", kCheck},
        {IDC_OPT_SECTION3, "STATIC", 6, 189, 200, 8, "Other Options", 0},
        {IDC_OT_GENERATE, "BUTTON", 12, 200, 312, 10,
         "Generate basic set of OpenType features for every imported Type 1 font", kCheck},
        {IDC_OPT_NOTE, "STATIC", 22, 212, 302, 24,
         "Korvane will try to generate cpsp, frac, liga and ordn features if imported font contains necessary "
         "glyphs. This feature works only with standard Latin fonts.",
         SS_LEFT},
    }};

}  // namespace

// ---------------------------------------------------------------------------
// Type 1

COptHintsPage::COptHintsPage(OPT_TYPE1& record, QWidget* parent)
    : CRecordPage(kType1Template, record, parent) {
  // The autohint and active-encoding boxes stay hidden.
  for (int id : {IDC_T1_AUTOHINT, IDC_T1_ACTIVE_ONLY})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  // This list is separate from the one in DoDataExchange. A new control has to be added there to
  // be stored and here to mark the page as modified.
  MarkModifiedOn({IDC_T1_DECOMPOSE, IDC_T1_UNICODE, IDC_T1_PFM, IDC_T1_AFM, IDC_T1_USE_OS2, IDC_T1_ENCODING,
                  IDC_T1_SORT, IDC_T1_TERMINAL, IDC_T1_AUTOHINT, IDC_T1_ACTIVE_ONLY, IDC_T1_MIN_HWIDTH,
                  IDC_T1_MIN_VWIDTH, IDC_T1_MAX_HWIDTH, IDC_T1_MAX_VWIDTH, IDC_T1_MIN_HLEN, IDC_T1_MIN_VLEN,
                  IDC_T1_HRATIO, IDC_T1_VRATIO, IDC_T1_REMOVE_HINTS});
}

// Runs in both directions: with saveAndValidate set it reads the controls into the record,
// otherwise it fills the controls from the record. Each call ties one control to one field, so a
// single line serves loading and saving alike.
void COptHintsPage::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, IDC_T1_DECOMPOSE, r_.decompose);
  DDX_Check(dx, IDC_T1_UNICODE, r_.unicode);
  DDX_Check(dx, IDC_T1_PFM, r_.pfm);
  DDX_Check(dx, IDC_T1_AFM, r_.afm);
  DDX_Check(dx, IDC_T1_USE_OS2, r_.useOS2);
  DDX_CBIndex(dx, IDC_T1_ENCODING, r_.encoding);
  // A combo box without a selection reads back as -1, which is no valid encoding choice. It
  // becomes 0, the first entry, while 0 to 3 pass unchanged. The clamp applies only when saving,
  // so loading never alters the record.
  if (dx->saveAndValidate) r_.encoding = std::max(r_.encoding, 0);
  DDX_Check(dx, IDC_T1_SORT, r_.sort);
  DDX_Check(dx, IDC_T1_TERMINAL, r_.terminal);
  // The box is hidden and disabled, so the user cannot change it. Exchanging it still carries the
  // stored setting into the box and back out again.
  DDX_Check(dx, IDC_T1_AUTOHINT, r_.autohint);
  // Unlike its neighbours, this hidden box is tied to a member of the page and not to the record,
  // so its state does not reach the record from here.
  DDX_Check(dx, IDC_T1_ACTIVE_ONLY, activeOnly_);
  // The widths and lengths are stored as typed, without scaling. By the label on the page they
  // refer to an em of 1000 units, so 80 stands for 8 percent of the em whatever the UPM of the
  // font.
  DDX_Text(dx, IDC_T1_MIN_HWIDTH, r_.minHWidth);
  DDX_Text(dx, IDC_T1_MIN_VWIDTH, r_.minVWidth);
  DDX_Text(dx, IDC_T1_MAX_HWIDTH, r_.maxHWidth);
  DDX_Text(dx, IDC_T1_MAX_VWIDTH, r_.maxVWidth);
  DDX_Text(dx, IDC_T1_MIN_HLEN, r_.minHLen);
  DDX_Text(dx, IDC_T1_MIN_VLEN, r_.minVLen);
  DDX_Text(dx, IDC_T1_HRATIO, r_.hRatio, 15);
  // Accepts 0 to 1000. As in MFC, a range check has to follow directly after the exchange of its
  // own field, because a failure is reported against the control exchanged last. The same holds
  // for the vertical ratio below.
  DDV_MinMaxDouble(dx, r_.hRatio, 0, 1000);
  DDX_Text(dx, IDC_T1_VRATIO, r_.vRatio, 15);
  DDV_MinMaxDouble(dx, r_.vRatio, 0, 1000);
  DDX_Check(dx, IDC_T1_REMOVE_HINTS, r_.removeHints);
}

// ---------------------------------------------------------------------------
// TrueType

COptTrueType::COptTrueType(OPT_TRUETYPE& record, QWidget* parent)
    : CRecordPage(kTrueTypeTemplate, record, parent) {
  // The box stays in the template and in DoDataExchange, where it is tied to symbol1252_ and not
  // to the record.
  if (QWidget* w = GetDlgItem(IDC_TT_SYMBOL_1252)) w->hide();
  MarkModifiedOn({IDC_TT_CONVERT, IDC_TT_SCALE1000, IDC_TT_KEEP_HINTS, IDC_TT_DECOMPOSE, IDC_TT_READ_BITMAPS,
                  IDC_TT_STORE_TABLES, IDC_TT_IMPORT_AUTOHINT, IDC_TT_KEEP, IDC_TT_VISUAL, IDC_TT_AUTOHINT,
                  IDC_TT_WRITE_BITMAPS, IDC_TT_NO_REORDER, IDC_TT_COPY_HDMX, IDC_TT_ONLY256, IDC_TT_CODEPAGE,
                  IDC_TT_CMAP10});
  // The click first has to reach r_.hint through UpdateData, since EnableHinting looks at the
  // record and not at the box. In the other order the dependent boxes would follow the state
  // before the click.
  OnClicked(IDC_TT_HINT, [this] {
    UpdateData(true);
    EnableHinting();
  });
  // Same order as above: EnableOnly256 tests r_.unicode, which is stale until UpdateData has read
  // the box.
  OnClicked(IDC_TT_UNICODE, [this] {
    UpdateData(true);
    EnableOnly256();
  });
  // The code page choice decides whether "only 256" can apply.
  if (auto* list = Item<QComboBox>(IDC_TT_CODEPAGE))
    connect(list, &QComboBox::activated, this, [this] {
      // The activated signal comes only from a choice by the user, not from setting the index in
      // code, so filling the page does not run this handler. The new index must be in the record
      // before EnableOnly256 tests it.
      UpdateData(true);
      EnableOnly256();
    });
  // The TrueType autohinter's options, set in their own dialog.
  OnClicked(IDC_TT_AUTOHINT_OPTIONS, [this] {
    // The dialog gets this page only as its parent. Nothing from the TrueType record is handed
    // over, and neither the result nor any value is read back here.
    CTTH_Autohint dialog(this);
    dialog.DoModalOnOptions();
  });
}

// Fills both code page lists, then loads the controls, then sets the enabled states. The lists
// must be filled first, because an index cannot be selected in an empty combo box; the enabling
// comes last so that it works on the finished page.
bool COptTrueType::OnInitDialog() {
  auto* first = Item<QComboBox>(IDC_TT_CODEPAGE);
  auto* cmap = Item<QComboBox>(IDC_TT_CMAP10);
  if (first && cmap) {
    // This list has one fixed entry before the names and the other has two, so the same code page
    // has different indexes in them. The first name in r_.listed.names is index 1 here and index 2
    // in the cmap list. Index 0 means no reencoding, which EnableOnly256 relies on.
    first->addItem(QStringLiteral("Do not reencode first 256 characters"));
    cmap->addItem(QStringLiteral("[Mac OS Roman (default)]"));
    cmap->addItem(QStringLiteral("[Current codepage in the Font Window]"));
    for (const std::string& name : r_.listed.names) {
      first->addItem(QString::fromUtf8(name.c_str()));
      cmap->addItem(QString::fromUtf8(name.c_str()));
    }
  }
  COptionsPage::OnInitDialog();
  EnableHinting();
  EnableOnly256();
  return true;
}

// Transfers the whole page in the direction given by saveAndValidate. The click handlers above
// call it through UpdateData(true), so it also runs while the page is in use and not just when it
// closes.
void COptTrueType::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, IDC_TT_CONVERT, r_.convert);
  DDX_Check(dx, IDC_TT_SCALE1000, r_.scale1000);
  DDX_Check(dx, IDC_TT_KEEP_HINTS, r_.keepHints);
  DDX_Check(dx, IDC_TT_DECOMPOSE, r_.decompose);
  DDX_Check(dx, IDC_TT_READ_BITMAPS, r_.readBitmaps);
  DDX_Check(dx, IDC_TT_STORE_TABLES, r_.storeTables);
  DDX_Check(dx, IDC_TT_IMPORT_AUTOHINT, r_.importAutohint);
  DDX_Check(dx, IDC_TT_HINT, r_.hint);
  DDX_Check(dx, IDC_TT_KEEP, r_.keep);
  DDX_Check(dx, IDC_TT_VISUAL, r_.visual);
  DDX_Check(dx, IDC_TT_AUTOHINT, r_.autohint);
  DDX_Check(dx, IDC_TT_WRITE_BITMAPS, r_.writeBitmaps);
  DDX_Check(dx, IDC_TT_NO_REORDER, r_.noReorder);
  DDX_Check(dx, IDC_TT_COPY_HDMX, r_.copyHdmx);
  DDX_Check(dx, IDC_TT_SYMBOL_1252, symbol1252_);
  DDX_Check(dx, IDC_TT_UNICODE, r_.unicode);
  DDX_CBIndex(dx, IDC_TT_CODEPAGE, r_.firstCodepage);
  DDX_Check(dx, IDC_TT_ONLY256, r_.only256);
  DDX_Check(dx, IDC_TT_MS_CHARSET, r_.msCharSet);
  DDX_CBIndex(dx, IDC_TT_CMAP10, r_.cmap10);
  if (dx->saveAndValidate) {
    // No selection arrives as -1 and is stored as 0. For the first 256 characters that means no
    // reencoding, and for the cmap(1,0) table it means the Mac OS Roman default.
    r_.firstCodepage = std::max(r_.firstCodepage, 0);
    r_.cmap10 = std::max(r_.cmap10, 0);
  }
}

// Only the enabled state changes. The checks in the three boxes and their fields in the record
// stay, so turning hinting off and on again brings back the earlier choices.
void COptTrueType::EnableHinting() {
  for (int id : {IDC_TT_KEEP, IDC_TT_VISUAL, IDC_TT_AUTOHINT}) EnableItem(id, r_.hint);
}

// Needs both the Unicode box and a real code page. Index 0 is the "Do not reencode" entry, so with
// the Unicode box checked an index of 0 disables the box and 1, the first named code page, enables
// it.
void COptTrueType::EnableOnly256() { EnableItem(IDC_TT_ONLY256, r_.unicode && r_.firstCodepage > 0); }

// ---------------------------------------------------------------------------
// OpenType

COptOpenType::COptOpenType(OPT_OPENTYPE& record, QWidget* parent)
    : CRecordPage(kOpenTypeTemplate, record, parent) {
  MarkModifiedOn({IDC_OT_READ_KERN, IDC_OT_IMPORT_NAMES, IDC_OT_EXPORT_VOLT, IDC_OT_WRITE_KERN,
                  IDC_OT_EXPORT_NAMES, IDC_OT_GDEF, IDC_OT_SUBRIZE, IDC_OT_CLASSES, IDC_OT_MAC_NAMES,
                  IDC_OT_GENERATE});
  // The import and export boxes are not in the list above because their clicks also have to update
  // dependent boxes. One handler serves both, since Enable refreshes both groups whichever box was
  // clicked. UpdateData comes first because Enable reads the record.
  for (int id : {IDC_OT_READ, IDC_OT_EXPORT})
    OnClicked(id, [this] {
      UpdateData(true);
      Enable();
      SetModified();
    });
}

// Gives the explanatory note a small font, loads the controls and then sets the dependent boxes
// from the record. Enable also has to run here, as no click has happened yet when the page opens.
bool COptOpenType::OnInitDialog() {
  if (QWidget* note = GetDlgItem(IDC_OPT_NOTE)) {
    QFont small(FontSubstitute(QStringLiteral("Small Fonts")));
    small.setPointSize(7);
    note->setFont(small);
  }
  COptionsPage::OnInitDialog();
  Enable();
  return true;
}

// The kerning, mort and VOLT boxes are exchanged even while they are disabled, so their settings
// survive when the import or export box is turned off.
void COptOpenType::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, IDC_OT_READ, r_.readOT);
  DDX_Check(dx, IDC_OT_READ_KERN, r_.readKernFeature);
  DDX_CBIndex(dx, IDC_OT_IMPORT_NAMES, r_.importNames);
  DDX_Check(dx, IDC_OT_MORT, r_.mort);
  DDX_Check(dx, IDC_OT_EXPORT, r_.exportOT);
  DDX_Check(dx, IDC_OT_EXPORT_VOLT, r_.exportVOLT);
  DDX_Check(dx, IDC_OT_WRITE_KERN, r_.writeKernFeature);
  DDX_CBIndex(dx, IDC_OT_EXPORT_NAMES, r_.exportNames);
  DDX_Check(dx, IDC_OT_GDEF, r_.writeGDEF);
  DDX_Check(dx, IDC_OT_SUBRIZE, r_.subrize);
  DDX_Check(dx, IDC_OT_CLASSES, r_.addClasses);
  DDX_Check(dx, IDC_OT_MAC_NAMES, r_.smartMacNames);
  DDX_Check(dx, IDC_OT_GENERATE, r_.generate);
  if (dx->saveAndValidate) {
    // An empty selection, -1, is stored as the first entry of each list: reading only non-English
    // records on import and appending to the default names on export.
    r_.importNames = std::max(r_.importNames, 0);
    r_.exportNames = std::max(r_.exportNames, 0);
  }
}

// Expects r_ to be up to date, so a caller that reacts to a click has to run UpdateData(true)
// first. The name lists, GDEF, subroutine and class options are not tied to either box and stay as
// they are.
void COptOpenType::Enable() {
  EnableItem(IDC_OT_WRITE_KERN, r_.exportOT);
  EnableItem(IDC_OT_EXPORT_VOLT, r_.exportOT);
  EnableItem(IDC_OT_READ_KERN, r_.readOT);
  EnableItem(IDC_OT_MORT, r_.readOT);
}
