// The dialogs around a multiple-master font's design space. They collect
// the user's choice; the main frame's commands apply it (app/fmaincmds.h).
//
// - CAxisGraphDlg "Axis Graph": edits each axis's design map as a curve
//   (writes into the font at Apply and OK).
// - CMMInterpolationDlg "X/Y Axis Interpolation": edits each axis's y curve
//   in a design space the caller owns.
// - CInstancesDlg "Primary Instances": the font's stored design positions,
//   a modeless child of the Font Info page that owns it.
// - CMaskMasterDlg "Mask to Master" / "Expand Master": one master of the
//   font, with a preview of the font in that master.
// - CAddAxisDlg, CEditAxisDlg, CRemoveAxisDlg: Define New Axis, Modify Axis
//   Names (on its own copy of the design space) and Remove Axis.
// - CAssignMaskDlg, CAssignMasterDlg: another open font at a design position
//   of its own for the mask or a master of the current font.
// - CGenerateInstanceDlg: a design position of the font, also beyond the
//   axes' ends, for a new single-master font.
//
// The open fonts are reached through the main frame (UM_QUERY
// QUERY_FONTCOUNT, UM_GETFONTBYINDEX), the parent the dialogs are given.
#pragma once

#include <QFont>
#include <QString>

#include <memory>

#include "model/designspace.h"
#include "model/weightvector.h"
#include "platform/messages.h"
#include "ui/desktop/dialog.h"

class CFontPreview;
class CGraphWnd;
class FONT;
class QScrollBar;

// ---- Axis Graph ----

class CAxisGraphDlg : public CDialog, public MessageTarget {
 public:
  enum : int {
    kTemplateId = 520,
    kHeading = 1944,
    kAxisBox = 1277,
    kMin = 1281,
    kPosLabel = 1291,
    kPosX = 1288,
    kYLabel = 1290,
    kPosY = 1289,
    kMax = 1282,
    kApply = 1278,
    kReset = 1279,
  };
  explicit CAxisGraphDlg(QWidget* parent);
  ~CAxisGraphDlg() override;

  FONT* font = nullptr;
  int axis = -1;
  int pointSelected = 0;
  int axisIndex = 0;
  uint32 minValue = 0, maxValue = 0;
  int32 posX = 0, posY = 0;
  CGraphWnd* Graph() const { return graph_; }

  void LoadAxis(int a);
  void ApplyAxis(int a);
  void CommitPosition();
  // The graph's notices (UM_COMMAND 1001, 1003).
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void WidenRange(bool max);
  void ShowPosition(bool show);
  CGraphWnd* graph_ = nullptr;
  QFont bold_;
};

// ---- X/Y Axis Interpolation ----

class CMMInterpolationDlg : public CDialog {
 public:
  enum : int { kTemplateId = 552, kAxisBox = 1277, kReset = 1979, kPlaceholder = 1865 };
  explicit CMMInterpolationDlg(QWidget* parent);
  ~CMMInterpolationDlg() override;

  MM_DESIGN* design = nullptr;
  int axis = 0;
  CGraphWnd* Graph() const { return graph_; }

  void LoadAxis(int a);
  void StoreAxis(int a);
  void ResetLine();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CGraphWnd* graph_ = nullptr;
};

// ---- Primary Instances ----

class CInstancesDlg : public CDialog {
 public:
  enum : int {
    kTemplateId = 328,
    kList = 1563,
    kAdd = 1564,
    kDelete = 1565,
    kDeleteAll = 1566,
    kPreview = 1567,
  };
  static constexpr int kPreviewNotice = 101;  // UM_PANELSTATE to the owner

  CInstancesDlg();
  FONT* font = nullptr;
  QWidget* owner = nullptr;
  double current[4] = {};
  int selection = -1;

  QString InstanceName(const double design[4]) const;
  void UpdateButtons();
  void Add();
  void Delete();
  void DeleteAll();
  void Preview();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCancel() override;
};

// ---- master choice ----

class CMaskMasterDlg : public CDialog {
 public:
  enum : int {
    kMaskToMaster = 27272,
    kExpandMaster = 27373,
    kMasterBox = 1630,
    kPreviewFrame = 2085,
    kNoInsertPoints = 2095,
  };
  // A negative template id is Mask to Master.
  CMaskMasterDlg(QWidget* parent, int templateId);

  FONT* font = nullptr;
  int master = -1;
  // "Do not insert points", kept while the program runs.
  static int& NoInsertPoints();
  CFontPreview* Preview() const { return preview_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void OnMasterChanged();
  CFontPreview* preview_ = nullptr;
};

// ---- the axis dialogs ----

class CAddAxisDlg : public CDialog {
 public:
  enum : int {
    kTemplateId = 519,
    kNameHeading = 1944,
    kFullName = 1312,
    kShortHeading = 1945,
    kShortName = 1310,
    kRecalcShort = 1311,
    kTypeHeading = 1946,
    kType = 1313,
    kRecalcType = 1314,
    kHintsToLinks = 1638,
  };
  explicit CAddAxisDlg(QWidget* parent);
  void SetFont(FONT* f) { font = f; }

  FONT* font = nullptr;
  QString fullName, shortName, axisType;
  int convertHintsToLinks = 1;

  void RecalcFromFullName();
  void UpdateButtons();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void ReadFields();
  void TakeSelections();
  // A field typed into or a type chosen.
  void OnFieldsChanged();
  // The first type entry beginning with the full name becomes the type.
  void SelectTypeOfName();
  bool loading_ = false;
  QFont bold_;
};

class CEditAxisDlg : public CDialog {
 public:
  enum : int {
    kTemplateId = 521,
    kHeading = 1944,
    kAxisBox = 1321,
    kCaption = 1322,
    kParamsHeading = 1945,
    kFullName = 1316,
    kShortName = 1317,
    kType = 1323,
    kRecalc = 1324,
    kStore = 1320,
  };
  explicit CEditAxisDlg(QWidget* parent);
  // Copies the font's design space; a null font leaves the copy empty.
  void SetFont(FONT* f);

  FONT* font = nullptr;
  MM_DESIGN design;
  int current = -1;
  QString fullName, caption, shortName, axisType;

  void LoadAxis();
  void StoreAxis();
  void UpdateButtons();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnAxisChanged();
  bool loading_ = false;
  QFont bold_;
};

class CRemoveAxisDlg : public CDialog {
 public:
  enum : int {
    kTemplateId = 518,
    kHeading = 1944,
    kList = 1303,
    kChosen = 1308,
    kPositionHeading = 1314,
    kSlider = 1304,
    kMinText = 1305,
    kMaxText = 1306,
    kPosition = 1315,
    kInfo = 1309,
  };
  CRemoveAxisDlg(QWidget* parent, FONT* f);

  FONT* font = nullptr;
  int axis = -1;
  int minPos = 0, maxPos = 0;
  int position = 0;
  int32 positionText = 0;
  QString minText, maxText, info, chosen;

  int GetAxis() const { return axis; }
  double GetNormalizedPosition() const;
  void UpdateControls();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  // The selected row, -1 for none.
  int Chosen() const;
  void OnAxisChosen();
  void OnSlider(int pos);
  void OnPositionEdited();
  QFont bold_;
};

// ---- design-position rows of another font ----

// The four axis rows (scroll bar, edit, name) of the Assign and Generate
// Instance dialogs and the font preview they steer.
class CDesignPositionDlg : public CDialog {
 public:
  enum : int {
    kFontList = 1326,
    kSelected = 1325,
    kPreviewFrame = 1329,
  };
  static const int kScroll[4], kEdit[4], kLabel[4];

  CFontPreview* Preview() const { return preview_; }
  int Rows() const { return rows_; }
  int32 Value(int k) const { return values_[k]; }
  QScrollBar* ScrollBar(int k) const;

 protected:
  CDesignPositionDlg(const DialogTemplate& dialogTemplate, QWidget* parent, bool extrapolate);
  // Makes the preview over its frame with the sample text.
  void MakePreview(bool thin);
  // Shows the rows for the font's axes, sets their ranges and positions
  // from the font's current weights, and gives the preview the position.
  void SetRowsFont(FONT* font);
  // A scroll bar moved; an edit typed into.
  virtual void OnRowScrolled(int k, int pos);
  virtual void OnRowEdited(int k);
  void SendDesignToPreview();
  MsgResult Ask(uint32_t id, WParam w = 0, LParam l = 0) const;

  FONT* rowsFont_ = nullptr;
  int rows_ = 0;
  int32 values_[4] = {};
  int rowMin_[4] = {}, rowMax_[4] = {};
  bool extrapolate_;
  bool loading_ = false;
  QWidget* frame_;
  CFontPreview* preview_ = nullptr;
};

// Assign Mask and Assign Master: the list of open fonts over the rows.
class CAssignFontDlg : public CDesignPositionDlg {
 public:
  int fontIndex = -1;
  int FontCount() const { return fontCount_; }
  FONT* FontOf(int index) const;
  void SelectFont(int index);

 protected:
  CAssignFontDlg(const DialogTemplate& dialogTemplate, QWidget* parent);
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  int fontCount_ = 0;
  QString selectedText_;
};

class CAssignMaskDlg : public CAssignFontDlg {
 public:
  enum : int { kTemplateId = 522, kCreateGlyphs = 1570 };
  explicit CAssignMaskDlg(QWidget* parent);
  int createGlyphs = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CAssignMasterDlg : public CAssignFontDlg {
 public:
  enum : int {
    kTemplateId = 27382,
    kMasterBox = 1630,
    kNoInsertPoints = 2095,
    kNoInterpolate = 2096,
  };
  explicit CAssignMasterDlg(QWidget* parent);
  FONT* currentFont = nullptr;
  int master = 0;
  // "Do not insert points" and "Do not interpolate compatible outlines",
  // kept while the program runs.
  static int& NoInsertPoints();
  static int& NoInterpolate();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CGenerateInstanceDlg : public CDesignPositionDlg {
 public:
  enum : int { kTemplateId = 405, kHeading = 1944, kBackground = 1954 };
  explicit CGenerateInstanceDlg(QWidget* parent);
  FONT* font = nullptr;
  // The dialog's template, for a subclass that adds fields of its own.
  static DialogTemplate Template();

 protected:
  CGenerateInstanceDlg(const DialogTemplate& dialogTemplate, QWidget* parent);
  bool OnInitDialog() override;
  void OnRowScrolled(int k, int pos) override;
  void OnRowEdited(int k) override;
  // After every change of the design position (a subclass adds its own
  // fields here).
  virtual void OnDesignPositionChanged() {}

 private:
  void Evaluate(int k);
  QFont bold_;
};

// The control classes of these dialogs and the panels: "CEditEx" (an edit
// with its own background colour) and "MMImageButton" (an auto-raise tool
// button; the template text is "picture id\ntool tip").
void RegisterMMDialogClasses();

// The text a font shows in the dialogs' font lists.
QString DialogFontName(const FONT* font);
