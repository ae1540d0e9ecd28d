// The hinting preview panel: the sample text, a waterfall of the glyph
// being hinted and, expanded, one line of the sample per size, drawn by
// FreeType from the tool's preview face in black and white, greyscale or
// LCD rendering; and its options dialog. Without a face the panel says the
// sample font is not installed.
#pragma once

#include <QComboBox>
#include <QWidget>

#include <string>
#include <vector>

#include "model/base.h"
#include "platform/messages.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/commandtable.h"
#include "ui/paneldlg.h"

class FONT;
struct FT_FaceRec_;
typedef struct FT_FaceRec_* FT_Face;

// The sample text of every preview panel of the run.
std::string& TthSampleText();

class CTTH_Installed : public QWidget {
 public:
  static constexpr int kControlId = 2003;
  explicit CTTH_Installed(QWidget* parent = nullptr);

  // The preview face (not owned) and its name; none: nothing installed.
  FT_Face face = nullptr;
  QString faceName;
  int size = 12;
  std::vector<uint8> waterfall;
  std::vector<uint8> expanded;
  bool type1 = false;
  // The character codes of the sample line in the face, and the code of
  // the glyph being hinted.
  std::vector<uint32> sampleCodes;
  uint32 editedCode = 63;
  // Sizes at which the edited glyph holds its own bitmap (size numbers in
  // dark red).
  std::vector<int> bitmapSizes;
  // The hinting tool is in its bitmap mode.
  bool bitmapEditing = false;
  // The size the last double click chose, -1 none.
  int chosenSize = -1;
  QWidget* owner = nullptr;
  // Opens the glyph of a sample character (double click on the line).
  std::function<void(int index)> openCharacter;

  // The FreeType load mode of the "PreviewSmooth" setting.
  static int RenderMode(int smooth);
  // Draws one character at the size with the mode into the image at the
  // pen (baseline); answers the advance in pixels.
  static int DrawChar(QImage* image, FT_Face face, uint32 code, int pixels, int smooth, int x, int baseline);
  // The size under a point of the window, -1 none.
  int SizeAt(QPoint at) const;
  // The expanded lines' baselines, one per expanded size.
  std::vector<int> ExpandedBaselines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::vector<int> charX_;
  std::vector<int> cellX_;
};

class CTTH_Preview : public CPanelDlg, public MessageTarget {
 public:
  static constexpr int kTemplateId = 557;
  enum : int {
    kSample = 1545,
    kOptions = 1770,
    kExpand = 1768,
    kRasterizer = 1771,
    kWindow = 1531,
    kBottom = 1769,
    ID_PREVIEW_BW = 33657,
    ID_PREVIEW_GRAY = 33658,
    ID_PREVIEW_CLEARTYPE = 33659,
  };
  explicit CTTH_Preview(QWidget* parent = nullptr);

  QWidget* owner = nullptr;
  FONT* font = nullptr;
  CTTH_Installed* View() const { return view_; }
  QComboBox* Sample() const;
  // Lock of the sample box, the alternative rasteriser and its shading.
  static bool lock, alternative;
  static int shading;

  // The sample lines of "hinting.txt": the user's copy first, then the
  // shipped one.
  static std::vector<std::string> LoadSampleLines();
  static bool SaveSampleLines(const std::string& text);
  void ReloadSamples();
  // The sizes from the two settings.
  void LoadSizes();
  // Glyphs dropped from a font window: the cells first..last that show a
  // glyph, in a Unicode chart or not; replace with Ctrl held.
  void DropCells(FONT* source, const std::vector<int>& cells, bool unicodeChart, bool replace);
  void SetSampleText(const std::string& text);
  void ToggleExpanded();
  void OpenOptions();
  void SetSmooth(int smooth);
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  static const CommandTable<CTTH_Preview>& Commands();
  // The drag messages: glyph cells from a font window are taken.
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void OnCancel() override;

 private:
  CTTH_Installed* view_ = nullptr;
  QPointer<QWidget> dragSource_;
};

class CTTH_PreviewOptions : public CDialog {
 public:
  static constexpr int kTemplateId = 384;
  enum : int {
    kSizes = 1774,
    kSizesReset = 1770,
    kExpandedSizes = 1472,
    kExpandedReset = 1771,
    kLock = 1849,
    kContents = 1773,
    kOpen = 1777,
    kFontName = 1776,
    kSelect = 1775,
    kSmoothing = 1772,
    kApply = 1778,
    kAdvancedButton = 1779,
    kAdvancedGroup = 1780,
    kAlternative = 1815,
    kShading = 1814,
  };
  explicit CTTH_PreviewOptions(QWidget* parent = nullptr);
  // The advanced group opens only with left Ctrl, Shift and Alt held, or
  // with this set.
  static bool advancedAllowed;
  QString sizes, expandedSizes, fontName, contents;
  int lockBox = 0, alternative = 0, shading = 0;
  // Runs Apply's work on the panel.
  std::function<void()> onApply;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
