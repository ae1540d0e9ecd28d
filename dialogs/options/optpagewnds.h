// The windows of the Options sheet's pages and the Colors dialog (no
// signals of their own, so no meta-object either); each page
// exchanges the record of dialogs/options/optpages.h that the sheet holds.
#pragma once

#include <QPointer>

#include <array>
#include <functional>

#include "dialogs/options/optionsheet.h"

class CColorButton;

// Every page has this template size (dialog units).
constexpr int kOptPageCx = 372, kOptPageCy = 252;

// Control ids the tests and handlers name.
enum : int {
  // General
  IDC_OPT_NORESCALE_EPS = 1742,
  IDC_OPT_AUTOSAVE = 1800,
  IDC_OPT_AUTOSAVE_TICK = 1801,
  IDC_OPT_BACKUP = 1573,
  IDC_OPT_UNICODE_STRINGS = 1574,
  IDC_OPT_NOTE = 2014,
  IDC_OPT_BITMAP_SIZE = 2082,
  IDC_OPT_QUORVEL_USE = 2089,
  IDC_OPT_QUORVEL_PATH = 2090,
  IDC_OPT_BROWSE = 2043,
  IDC_OPT_CATALOGUE = 2091,
  // Glyph
  IDC_OPT_CHECKLIST = 1936,
  IDC_OPT_ASCENDER = 1003,
  IDC_OPT_DESCENDER = 1004,
  IDC_OPT_DUPLICATE_X = 1005,
  IDC_OPT_DUPLICATE_Y = 1006,
  IDC_OPT_PASTE_X = 1008,
  IDC_OPT_PASTE_Y = 1009,
  IDC_OPT_GRID_X = 1001,
  IDC_OPT_GRID_Y = 1002,
  IDC_OPT_HIT_DISTANCE = 1010,
  IDC_OPT_TRACK_HINTS = 1570,
  IDC_OPT_TRACK_GUIDES = 1571,
  IDC_OPT_TRACK_GLOBAL = 1572,
  IDC_OPT_TRACK_OFFSET = 1007,
  IDC_OPT_COLORS = 2075,
  // Colors dialog
  IDC_COLOR_MASK = 2074,
  IDC_COLOR_SHOW_NODES = 2079,
  IDC_COLOR_TEMPLATE = 2075,
  IDC_COLOR_COMPONENTS = 1994,
  IDC_COLOR_CLOSEPATH = 1995,
  IDC_COLOR_ARROWS = 2081,
  IDC_COLOR_BACKGROUND = 1996,
  IDC_COLOR_ECHO = 1997,
  IDC_COLOR_VMETRICS = 1998,
  // Font
  IDC_OPT_SAMPLE_SIZE = 1496,
  IDC_OPT_CAPTIONS = 1497,
  IDC_OPT_CAPTION_FONT = 1494,
  IDC_OPT_TEMPLATES = 1473,
  IDC_OPT_TEMPLATE_FONT = 1495,
  IDC_OPT_USE_TEMPLATE = 1474,
  IDC_OPT_APPLY_TEMPLATE = 1818,
  IDC_OPT_PREVIEW_MARKS = 1578,
  IDC_OPT_HINT_MARKS = 1636,
  IDC_OPT_MASK_MARKS = 1637,
  IDC_OPT_AUTO_UNICODE = 1594,
  IDC_OPT_DBLCLICK_OPENS = 1596,
  IDC_OPT_DBLCLICK_NEW = 1600,
  IDC_OPT_DRAGDROP = 1597,
  IDC_OPT_SMOOTH_ICONS = 1598,
  IDC_OPT_SHOW_NOTES = 1599,
  IDC_OPT_SORTING = 1852,
  IDC_OPT_AUTOHIDE = 1595,
  // Vettoscan
  IDC_OPT_REDUCE = 1727,
  IDC_OPT_ALIGN = 1728,
  // Trace
  IDC_TRACE_PRESET = 1527,
  IDC_TRACE_TOLERANCE = 1046,
  IDC_TRACE_CURVE = 1047,
  IDC_TRACE_ANGLE = 1048,
  IDC_TRACE_TOLERANCE_TEXT = 1116,
  IDC_TRACE_CURVE_TEXT = 1117,
  IDC_TRACE_ANGLE_TEXT = 1286,
  IDC_TRACE_CURVES = 1049,
  IDC_TRACE_EXTREMES = 1050,
  // Type 1
  IDC_T1_DECOMPOSE = 1489,
  IDC_T1_UNICODE = 1490,
  IDC_T1_PFM = 1491,
  IDC_T1_AFM = 1473,
  IDC_T1_USE_OS2 = 1991,
  IDC_T1_ENCODING = 1492,
  IDC_T1_SORT = 1644,
  IDC_T1_TERMINAL = 1642,
  IDC_T1_AUTOHINT = 1488,
  IDC_T1_ACTIVE_ONLY = 1587,
  IDC_T1_MIN_HWIDTH = 1002,
  IDC_T1_MIN_VWIDTH = 1003,
  IDC_T1_MAX_HWIDTH = 1004,
  IDC_T1_MAX_VWIDTH = 1005,
  IDC_T1_MIN_HLEN = 1006,
  IDC_T1_MIN_VLEN = 1007,
  IDC_T1_HRATIO = 1008,
  IDC_T1_VRATIO = 1009,
  IDC_T1_REMOVE_HINTS = 1111,
  // TrueType
  IDC_TT_CONVERT = 1360,
  IDC_TT_SCALE1000 = 1368,
  IDC_TT_KEEP_HINTS = 1361,
  IDC_TT_DECOMPOSE = 1364,
  IDC_TT_READ_BITMAPS = 1366,
  IDC_TT_STORE_TABLES = 1367,
  IDC_TT_IMPORT_AUTOHINT = 1362,
  IDC_TT_HINT = 1341,
  IDC_TT_KEEP = 1339,
  IDC_TT_VISUAL = 1340,
  IDC_TT_AUTOHINT = 1344,
  IDC_TT_WRITE_BITMAPS = 1345,
  IDC_TT_NO_REORDER = 1777,
  IDC_TT_COPY_HDMX = 1346,
  IDC_TT_SYMBOL_1252 = 1365,
  IDC_TT_UNICODE = 1342,
  IDC_TT_CODEPAGE = 1543,
  IDC_TT_ONLY256 = 1343,
  IDC_TT_MS_CHARSET = 1752,
  IDC_TT_CMAP10 = 1544,
  IDC_TT_AUTOHINT_OPTIONS = 1731,
  // OpenType
  IDC_OT_READ = 1369,
  IDC_OT_READ_KERN = 1368,
  IDC_OT_IMPORT_NAMES = 1910,
  IDC_OT_MORT = 1376,
  IDC_OT_EXPORT = 1370,
  IDC_OT_EXPORT_VOLT = 1371,
  IDC_OT_WRITE_KERN = 1372,
  IDC_OT_EXPORT_NAMES = 1909,
  IDC_OT_GDEF = 1374,
  IDC_OT_SUBRIZE = 1375,
  IDC_OT_CLASSES = 1373,
  IDC_OT_MAC_NAMES = 2125,
  IDC_OT_GENERATE = 1377,
};

class COptGeneralPage : public CRecordPage<OPT_GENERAL> {
 public:
  COptGeneralPage(OPT_GENERAL& record, QWidget* parent);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void EnablePath();
  void Browse();
};

class COptEditPage : public COptionsPage {
 public:
  // Loads from g_options when it first shows.
  COptEditPage(OPT_EDIT& record, QWidget* parent);
  // The glyph window that was active when the sheet opened, and the call
  // that gives it the grid step and display bits and repaints it.
  void SetGlyphWindow(QWidget* window, std::function<void(QWidget*)> apply);
  // Stores, then tells the main window that the options changed.
  bool OnApply() override;
  // The Colors dialog on the page's colours; true when it closed with OK.
  bool EditColors();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void StoreOptions() override;

 private:
  void EnableGlobal();
  OPT_EDIT& r_;
  QPointer<QWidget> glyphWindow_;
  std::function<void(QWidget*)> apply_;
};

// The seven drawing colours and two flags of the Glyph page.
class CColorsDlg : public CDialog {
 public:
  explicit CColorsDlg(QWidget* parent);
  std::array<uint32, OPT_EDIT::kColours> colours{};
  CColorButton* Button(int id) const;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
};

class COptFontWindow : public CRecordPage<OPT_FONTWINDOW> {
 public:
  COptFontWindow(OPT_FONTWINDOW& record, QWidget* parent);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void Enable();
  void ChooseFont(bool caption);
};

class COptVettoscan : public CRecordPage<OPT_VETTOSCAN> {
 public:
  // Loads from g_options when it first shows.
  COptVettoscan(OPT_VETTOSCAN& record, QWidget* parent);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
};

class CTracerOptionsPage : public CRecordPage<OPT_TRACE> {
 public:
  CTracerOptionsPage(OPT_TRACE& record, QWidget* parent);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnPreset();
  void OnScroll(int id);
  void OnText(int id);
  void MakeCustom();
  void Format();
  std::string toleranceText_, curveText_, angleText_;
};

class COptHintsPage : public CRecordPage<OPT_TYPE1> {
 public:
  COptHintsPage(OPT_TYPE1& record, QWidget* parent);

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  int activeOnly_ = 0;  // shown, never stored
};

class COptTrueType : public CRecordPage<OPT_TRUETYPE> {
 public:
  COptTrueType(OPT_TRUETYPE& record, QWidget* parent);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void EnableHinting();
  void EnableOnly256();
  int symbol1252_ = 0;  // hidden; no option behind it
};

class COptOpenType : public CRecordPage<OPT_OPENTYPE> {
 public:
  COptOpenType(OPT_OPENTYPE& record, QWidget* parent);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void Enable();
};
