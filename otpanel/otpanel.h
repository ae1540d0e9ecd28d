// The OpenType docking bar "Preview" (COTS_Frame) and its three pages: the
// shaping tester "OpenType Features" (COTSampleDlg: a sample text shaped
// with the chosen script, language system and features of the current
// font's layout data, shown before and after), the sample and waterfall
// preview "Preview" (COTPreviewDlg, with its options dialog, its list of
// sample texts in preview.txt and the printed waterfall), and "Anchors"
// (COTAnchorsDlg: the glyphs that pair with an anchor of the current glyph,
// shown combined, and the composite built from two of them). Also the
// kerning conversion of a font's "kern" feature into plain pairs and the
// "Add anchor" command, which the OpenType features panel shares.
//
// The main frame owns the bar, tells the pages the current font, glyph and
// weight vector and passes glyph changes on; the pages hold the font they
// were given until they are told another (or none, before it closes).
#pragma once

#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/weightvector.h"
#include "platform/messages.h"
#include "ui/desktop/commandtable.h"
#include "ui/desktop/dialog.h"
#include "ui/dragwnd.h"
#include "ui/paneldlg.h"
#include "ui/previewctrl.h"
#include "ui/printchart.h"
#include "ui/toolbarids.h"

class FONT;
class OT_LANGUAGE;

// Ids of the bar, its pages and their controls.
enum : int {
  IDD_OT_SAMPLE = 27286,
  IDD_OT_PREVIEW = 27347,
  IDD_OT_PREVIEW_OPTIONS = 27348,
  IDD_OT_ANCHORS = 27312,
  IDD_OT_KERNING = 27352,
};

// The sample edit: glyph cells and glyph-list items dropped on it insert
// "/name" for each glyph at the drop point.
class CDropRichEditCtrl : public CDragRichEditCtrl {
 public:
  explicit CDropRichEditCtrl(QWidget* parent = nullptr);

 protected:
  bool AcceptsDrag(int kind) const override;
  void OnDrop(int kind, LParam data) override;
};

// ---------------------------------------------------------------------------
// "OpenType Features": the shaping tester.

class COTSampleDlg : public CPanelDlg {
 public:
  enum : int {
    kSourceId = 22,
    kResultId = 23,
    kEdit = 1746,
    kScript = 1745,
    kLanguage = 1205,
    kFeatures = 1743,
  };
  static constexpr int kMaxText = 1023;

  explicit COTSampleDlg(QWidget* parent = nullptr);
  ~COTSampleDlg() override;

  // Gives both previews the font; with reread the sample text goes into
  // the Source preview again. It does not shape: RefillScripts follows.
  void SetFont(FONT* font, bool reread);
  void RefillScripts();
  void FillLanguages(int script);
  void FillFeatures(int script, int language);
  void Shape(int script, int language);
  // Repaints a shown preview of the font that holds the glyph (or a glyph
  // using it as a component); -1 every glyph.
  void GlyphChanged(FONT* font, int32 glyph);

  FONT* Font() const { return font_; }
  CFontPreview* Source() const { return source_; }
  CFontPreview* Result() const { return result_; }
  CDropRichEditCtrl* Edit() const { return edit_; }
  QComboBox* Scripts() const { return scripts_; }
  QComboBox* Languages() const { return languages_; }
  QListWidget* Features() const { return features_; }

  bool OnInitDialog() override;
  bool HasCommandHandler(int id) const override;
  bool OnCommand(int id) override;
  bool OnUpdateCommand(CmdUI& ui) override;

 protected:
  // Escape hides the page; its tab shows it again.
  void OnCancel() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static const CommandTable<COTSampleDlg>& Commands();
  // The sample text, at most kMaxText characters, also put into the Source
  // preview.
  std::u16string ReadSampleText();
  OT_LANGUAGE* LanguageAt(int script, int language) const;
  void Layout();
  void ShapeCurrent();

  FONT* font_ = nullptr;
  CFontPreview* source_ = nullptr;
  CFontPreview* result_ = nullptr;
  CDropRichEditCtrl* edit_ = nullptr;
  QComboBox* scripts_ = nullptr;
  QComboBox* languages_ = nullptr;
  QListWidget* features_ = nullptr;
  QString rememberedScript_;
  QString rememberedLanguage_;
  int scriptPosition_ = -1;
  int languagePosition_ = -1;
  bool filling_ = false;
};

// ---------------------------------------------------------------------------
// "Preview": the sample line and the waterfall.

class COTPreviewDlg : public CPanelDlg, public MessageTarget {
 public:
  enum : int {
    kCombo = 1746,
    kPreview = 1938,
  };
  static constexpr int kMaxLine = 1023;
  // The longest text the main frame's sample-line query answers.
  static constexpr int kQueryLength = 510;

  explicit COTPreviewDlg(QWidget* parent = nullptr);
  ~COTPreviewDlg() override;

  void SetFont(FONT* font, int glyph);
  void SetWeightVector(const WEIGHTVECTOR* weights);
  void GlyphChanged(FONT* font, int32 glyph);
  // The sample line as typed, and a new one (the preview follows).
  QString SampleText() const;
  void SetSampleText(const QString& text);
  // Empties the list and fills it with the non-empty lines of the file
  // (none when it is missing); selects the first.
  void ReadPreviewFile(const QString& path);

  FONT* Font() const { return font_; }
  int Glyph() const { return glyph_; }
  CFontPreview* Preview() const { return preview_; }
  QComboBox* Combo() const { return combo_; }
  bool WaterfallWanted() const { return waterfallWanted_; }

  bool OnInitDialog() override;
  bool HasCommandHandler(int id) const override;
  bool OnCommand(int id) override;
  bool OnUpdateCommand(CmdUI& ui) override;
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

  // Where preview.txt is read: the user data folder's, else the shipped
  // one (found without regard to case); where it is written: the user data
  // folder's.
  static QString ReadPath();
  static QString WritePath();

  // What the options dialog runs on: its fields in, and on OK out.
  struct Options {
    QString pointSizes;
    QString fontName;
    QString listText;  // one sample a line, "\r\n" between them
  };
  // Preview Options: the dialog on the current text and list; on OK the
  // options, preview.txt and the list are written and read back. A file
  // that cannot be written is reported and the edited list kept.
  void OnPreviewOptions();
  void PrintWaterfall();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static const CommandTable<COTPreviewDlg>& Commands();
  void Layout();
  void TextToPreview(const QString& text);
  void DropGlyphs(int kind);
  // The waterfall switch follows the active window (see its row).
  void FollowActiveWindow(bool glyphWindow);

  FONT* font_ = nullptr;
  int glyph_ = -1;
  bool waterfallWanted_ = false;
  CFontPreview* preview_ = nullptr;
  QComboBox* combo_ = nullptr;
  QFont comboFont_;
  bool changing_ = false;
};

// The Preview Options dialog.
class COT_PreviewOptions : public CDialog {
 public:
  enum : int {
    kPointSizes = 1774,
    kFontName = 1807,
    kListText = 1806,
    kApply = 3,
    kReset = 1770,
    kOpen = 1232,
    kSelect = 1805,
    kSlider = 1771,
  };
  static constexpr int kMaxReads = 10000;

  explicit COT_PreviewOptions(QWidget* parent = nullptr);
  COTPreviewDlg::Options options;
  // The file "Open..." reads and the face "Select..." chooses; tests answer
  // them themselves.
  std::function<QString(QWidget* owner)> chooseFile;
  std::function<QString(QWidget* owner, const QString& face)> chooseFont;
  // Appends the non-empty lines of the file to the list text (emptied
  // first), each followed by "\r\n".
  void LoadListFile(const QString& path);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

// The row layout of a waterfall printout: the sizes of each row, given the
// ascending point sizes, the glyph's advance, the font's units per em, the
// printer's resolution and the body rectangle.
struct WATERFALL_ROW {
  int first = 0;     // index of the row's first size
  int count = 0;     // sizes on the row (at least one)
  int baseline = 0;  // y of the row's baseline
};
std::vector<WATERFALL_ROW> WaterfallRows(const std::vector<uint8>& sizes, int advance, int upm,
                                         int ascent, int descent, int dpiX, int dpiY,
                                         const GRECT& body);

// The printed waterfall of the preview page's glyph.
class CSamplePrint : public CPrintChart {
 public:
  explicit CSamplePrint(COTPreviewDlg* page);
  QString GetJobTitle() override;
  void SetupLayout() override;
  void DrawHeader(const GRECT& rect, int page) override;
  void DrawBody(const GRECT& rect) override;

 private:
  COTPreviewDlg* page_;
};

// ---------------------------------------------------------------------------
// "Anchors".

class COTAnchorsDlg;

// The anchors page's preview; a Ctrl+double-click on a glyph builds the
// composite of it and the current glyph.
class CFontAnchorsPreview : public CFontPreview {
 public:
  explicit CFontAnchorsPreview(COTAnchorsDlg* page, QWidget* parent);
  int OnGlyphCtrlDoubleClick(int position) override;

 private:
  COTAnchorsDlg* page_;
};

class COTAnchorsDlg : public CPanelDlg {
 public:
  enum : int {
    kAnchor = 1895,
    kPartners = 1893,
    kPreview = 1894,
  };
  static constexpr int kTicked = 10;

  explicit COTAnchorsDlg(QWidget* parent = nullptr);
  ~COTAnchorsDlg() override;

  void SetFont(FONT* font, int glyph);
  void GlyphChanged(FONT* font, int32 glyph);
  void FillAnchors();
  void FillPartners();
  void UpdatePreview();
  // The name of the anchor pairing with one named name: "_" added or
  // taken away, trailing digits cut.
  static std::string PartnerName(const char* name);
  // The composite of the current glyph and the glyph of a preview slot;
  // false when the two cannot be combined.
  bool GenerateFromSlot(int slot);

  FONT* Font() const { return font_; }
  int Glyph() const { return glyph_; }
  int SelectedAnchor() const { return anchor_; }
  QComboBox* Anchors() const { return anchors_; }
  QListWidget* Partners() const { return partners_; }
  CFontAnchorsPreview* Preview() const { return preview_; }

  bool OnInitDialog() override;
  bool HasCommandHandler(int id) const override;
  bool OnCommand(int id) override;
  bool OnUpdateCommand(CmdUI& ui) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static const CommandTable<COTAnchorsDlg>& Commands();
  void Layout();
  // The anchor position of the combo box's selection, -1 when none.
  int AnchorOfSelection() const;

  FONT* font_ = nullptr;
  int glyph_ = -1;
  int anchor_ = -1;
  std::string remembered_;
  QComboBox* anchors_ = nullptr;
  QListWidget* partners_ = nullptr;
  CFontAnchorsPreview* preview_ = nullptr;
  bool filling_ = false;
};

// "Add anchor": a new anchor "anchor<n>" at ((n + 1) * 100, 200) on the
// glyph of the active glyph window, announced for undo, with the anchors
// layer switched on. False when no glyph window with a glyph is active.
bool OTAddAnchor();
// Whether the active document window is a glyph window.
bool OTGlyphWindowActive();

// ---------------------------------------------------------------------------
// The kerning conversion.

class COTKerning : public CDialog {
 public:
  enum : int {
    kMessage = 1943,
    kMode = 1236,
    kNoExpand = 2071,
    kIcon = 2001,
  };
  explicit COTKerning(QWidget* parent = nullptr);
  // Kept while the program runs: mode 0 replaces the plain kerning, 1
  // appends; unexpanded class pairs on at start.
  static int& Mode();
  static int& NoExpand();
  QString message;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

// Converts the font's "kern" feature into plain kerning after asking; 1
// when converted, 0 when there was nothing to convert or it was cancelled.
int ConvertOpenTypeKerning(QWidget* parent, FONT* font);

// ---------------------------------------------------------------------------
// The bar.

class COTS_Frame : public QDockWidget, public MessageTarget {
 public:
  enum : int { kTabsId = 111 };
  enum : int { kTabSample = 0, kTabPreview = 1, kTabAnchors = 2 };

  explicit COTS_Frame(QWidget* parent);
  ~COTS_Frame() override;

  COTSampleDlg* Sample() const { return sample_; }
  COTPreviewDlg* PreviewPage() const { return preview_; }
  COTAnchorsDlg* AnchorsPage() const { return anchors_; }
  QTabWidget* Tabs() const { return tabs_; }
  void GlyphChanged(FONT* font, int32 glyph);
  // The pages drop a font that is about to close.
  void FontClosing(FONT* font);

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 private:
  QTabWidget* tabs_ = nullptr;
  COTSampleDlg* sample_ = nullptr;
  COTPreviewDlg* preview_ = nullptr;
  COTAnchorsDlg* anchors_ = nullptr;
};

// Right-to-left on the pages: each preview's flag inverted (its scroll
// back at 0 with resetScroll) and repainted; the command is enabled with a
// font and its check is the preview's flag.
void FlipRightToLeft(std::initializer_list<CFontPreview*> previews, bool resetScroll);
int RightToLeftCheck(const CFontPreview* preview);

// The main frame's bar, or null before it is made and after it is gone.
COTS_Frame* OpenTypePreviewBar();
