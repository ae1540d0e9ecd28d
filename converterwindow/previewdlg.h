// The Font Preview (template 189): the 256 codes of one font as the
// converter would encode it, on the source side with the source's code
// page or on the destination side after the code-page step, with a list to
// pick each side's code page while watching the cells. The main window
// fills the fields, runs it and reads the two choices back.
#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>

#include <memory>
#include <vector>

#include "converter/app/settings.h"
#include "converter/engine/fontitems.h"
#include "ui/desktop/dialog.h"

class FONT;
class QComboBox;
class QCheckBox;

namespace cvt {

class CDataTip;
class CSimpleTableListCtrl;
class CTabButton;
class GLYPH_CELL_PAINTER;
struct FONT_PREVIEW_REQUEST;

class CFontPreviewDlg : public CDialog {
 public:
  explicit CFontPreviewDlg(QWidget* owner = nullptr, CONVERTER_SETTINGS* settings = &g_converterSettings);
  ~CFontPreviewDlg() override;

  QColor background;
  GLYPH_CELL_PAINTER* painter = nullptr;  // the caller's
  int sideShown = 0;                      // 0 source, 1 destination
  bool sourcePC = false, destinationPC = false;
  int sourcePlatformOnly = 1, destinationPlatformOnly = 1;
  int32 sourceChoice = 0, destinationChoice = 0;
  SOURCE_FONT_ITEM* sourceItem = nullptr;
  DEST_FONT_ITEM* destinationItem = nullptr;
  DEST_FONT_ITEM* groupItem = nullptr;
  FONT* sourceFont = nullptr;  // not owned
  // A TrueType source's own codes (256 glyph indexes, -1 for none), shown
  // where the font keeps its own mapping; empty for other sources.
  std::vector<int32> sourceCodes;

  CSimpleTableListCtrl* Table() const { return table_; }
  CTabButton* SourceTab() const { return sourceTab_; }
  CTabButton* DestinationTab() const { return destTab_; }
  CDataTip* Tip() const { return tip_.get(); }
  const FONT* PreviewFont() const { return preview_.get(); }
  int InitialWidth() const { return initialWidth_; }

  void UpdateCodepageControls();
  void FillCodepageList();
  void RebuildPreview();
  void OnSideChange();
  void OnPlatformOnlyClick();
  void OnCodepageChange();
  void LayoutControls();
  // The tip's text for a point of the table's viewport; empty where no
  // glyph is.
  QString TipText(QPoint tablePoint) const;

 protected:
  bool OnInitDialog() override;
  void done(int result) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The side's choice and platform-only flag.
  int32& Choice() { return sideShown == 1 ? destinationChoice : sourceChoice; }
  int& PlatformOnly() { return sideShown == 1 ? destinationPlatformOnly : sourcePlatformOnly; }
  bool SidePC() const { return sideShown == 1 ? destinationPC : sourcePC; }
  // The bottom edge stays at screen row 300 or below.
  void HoldBottom();

  CONVERTER_SETTINGS* settings_;
  CSimpleTableListCtrl* table_ = nullptr;
  CTabButton* sourceTab_ = nullptr;
  CTabButton* destTab_ = nullptr;
  std::unique_ptr<CDataTip> tip_;
  std::unique_ptr<FONT> preview_;
  int initialWidth_ = 0;
  QSize lastSize_;
  int filling_ = 0;
  bool laidOut_ = false;
  // Distances from the client area's bottom edge of the controls below
  // the table, and the table's bottom margin.
  struct BOTTOM_DISTANCE {
    int id;
    int distance;
  };
  std::vector<BOTTOM_DISTANCE> distances_;
  int tableMargin_ = 0;
};

// The main window's preview of a font row: the dialog over a painter of
// the request's font; the two choices go back into the request.
int RunFontPreview(QWidget* owner, FONT_PREVIEW_REQUEST* request);

}  // namespace cvt
