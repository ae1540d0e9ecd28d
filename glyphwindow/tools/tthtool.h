// TTTOOL: the glyph window's visual TrueType hinting tool. It checks and
// corrects the glyph for TrueType, keeps an interpreter on it at one size
// (2..128 pixels per em), shows its toolbar and three floating panels
// (options, program, preview), answers the tool commands (IsToolCommand) and
// stores every change of the hinting commands into the glyph's program.
#pragma once

#include <QDockWidget>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

#include "hinting/tthinterp.h"
#include "model/image.h"
#include "glyphwindow/tools/tool.h"

class CANVAS;
class CTTFrame;
class CTTH_Options;
class TT_PREVIEW_FONT;
class CTTH_Program;
class CTTH_Preview;
class QMenu;
class QToolBar;

// Program-wide state shared by every hinting tool of the run.
struct TTH_TOOLSTATE {
  int direction = 0;  // 1 horizontal commands (x), 0 vertical (y)
  int highlightDifferences = 0;
  int alwaysCorrect = 0;
  int ignoreDirection = 0;
  int openContourWarningOff = 0;
  int programExpanded = 0;
  int dockSide = 59420;
};
TTH_TOOLSTATE& TthToolState();

// Registers the tool with the glyph window, its toolbar and its context
// menus.
void RegisterTrueTypeHintingTool();

class TTTOOL : public TOOL {
 public:
  static constexpr int kMinPpem = 2;
  static constexpr int kMaxPpem = 128;
  static constexpr int kToolbarId = 313;
  static constexpr int kBarId = 35032;

  TTTOOL(CEditWnd* view, TOOL* parent);
  ~TTTOOL() override;

  // ---- TOOL ----
  int WantsRightButton(uint32 flags, int x, int y) override { return 1; }
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  void KeyDown(int key, int repeat, uint32 flags) override;
  void Paint(CANVAS* canvas) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  void OnGlyphChanging(int index) override;
  void OnGlyphChanged() override;
  void OnGlyphModified() override;
  void OnFrameActivate(int active) override;
  void OnSuspend() override;
  void SetCursor() override;
  void LoadCursor() override;
  void OnCommand(int id, int arg) override;
  void Apply() override;
  void Cancel() override;
  void UpdateToolCommand(int id, int* enable, int* check) override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  void ShowContextMenu(int x, int y) override;
  void OnExitMenuLoop() override;
  int GetHelpStringId() override;
  virtual void ReleaseView();

  // ---- the controller ----
  // (Re)starts on the view's glyph; false when the glyph was refused and
  // the tool finished (it is gone then).
  bool Activate();
  // The TrueType checks and the correction question; false refuses.
  bool CheckGlyph();
  void SetPpem(int ppem, bool rebuild, bool refreshProgram);
  void SetPpemFromUser(int ppem);
  void RefreshOptionsPreview();
  void RefreshPreviewPanel();
  void RefreshProgramPanel();
  void SetDirection(int direction);
  void FillStemList();
  void SetDelta(int direction, int value, int point, bool final);
  void HighlightCommand(int index);
  void DeleteCommand(int index, bool whole);
  void ResetSelection();
  // The nearest zone of a command's first point (bottom zones first) and
  // its distance in font units; -1 and 1000000 without zones.
  int FindNearestZone(const TTH_COMMAND* c, int* distance);
  // Stores the program into the glyph; true when the glyph's program
  // changed.
  bool Store();
  int Ppem() const { return ppem_; }

  // ---- the record ----
  QWidget* frame = nullptr;
  int ready = 0;
  CTTH_Options* options = nullptr;
  CTTH_Program* program = nullptr;
  CTTH_Preview* preview = nullptr;
  QPointer<CTTFrame> optionsFrame, programFrame, previewFrame;
  QPointer<QDockWidget> toolbar;
  TTH_INTERPRETER interpreter;
  int gridLines = 1, pixelCenters = 0, resultingImage = 1, pointNumbers = 0, hintedOutline = 1;
  int squarePixels = 0;
  int storedOnSuspend = 0;
  int programShown = 0, previewShown = 0;
  int selectedZone = -1;
  int stemChoice = -2;
  int otherStemChoice = -2;
  int pressedPoint = -1, firstPoint = -1, basePoint = -1;
  int menuPoint = -1, menuPointCopy = -1;
  int menuCommand = -1;
  int selectedCommand = -1;
  int highlightedCommand = -1;
  int menuZone = -1, menuZoneDelta = -1;
  int alignmentKind = 0;
  int destinationAlignment = 0;
  int distanceRounding = 1;
  int mode = 40072, previousMode = 40072;
  int capturing = 0;
  IMAGE raster;
  IRECT rasterBox;

  // ---- the preview font ----
  // Rebuilds the preview font; nonzero when none could be made.
  int UpdatePreviewFont();
  void RemovePreviewFont();
  // The glyph at the ppem into the image, its box and (origin x, advance)
  // in pixels: from the preview font, else the interpreter's renderer.
  void RasteriseGlyph(IMAGE* image, IRECT* box, int16 pair[2]);
  // The raster stored as the glyph's bitmap at the ppem.
  void GenerateBitmap();
  bool PreviewInstalled() const;
  std::string PreviewFontFile() const;
  std::string previewFaceName;
  std::unique_ptr<TT_PREVIEW_FONT> previewFont;

  // ---- gestures and display ----
  // Font units per pixel at the ppem.
  double Factor() const;
  // A hinting point (26.6 pixels) in font units, and on the screen.
  IPOINT FontPoint(const TTH_POINT& p) const;
  IPOINT ToScreen(const TTH_POINT& p) const;
  // Unhinted point i on the screen.
  IPOINT PointOnScreen(int index) const;
  IPOINT GlyphAt(int x, int y) const;
  // Where a command's label is drawn and hit.
  IPOINT CommandAnchor(const TTH_COMMAND* c) const;
  // The control points of the curve a link or interpolation is drawn with.
  void LinkCurve(IPOINT p, IPOINT q, int type, IPOINT control[2]) const;
  int HitPoint(int x, int y) const;
  int HitZoneMarker(int x, int y) const;
  int HitProblem(int x, int y) const;
  int HitCommand(int x, int y) const;
  int ZoneCount() const;
  int ZonePosition(int zone) const;
  int ZoneMarkerX(int zone) const;
  // The pixel of the glyph's bitmap at the ppem under a view point set to
  // value (-1 its opposite); its former value (1 outside the bitmap).
  int SetBitmapPixel(int x, int y, int value);
  // Feedback drawn twice to erase: on the canvas, or on the view's buffer.
  void DrawPointMark(CANVAS* canvas, int point);
  void DrawPressedPoint(CANVAS* canvas);
  void DrawDeltaDrag(CANVAS* canvas);
  void DrawZoneDrag(CANVAS* canvas);
  // The points as an outline (style 0: the pen, control lines and point
  // markers; style s > 0 small squares at the on-curve points).
  void DrawOutline(CANVAS* canvas, const GRECT& client, HPEN pen, const std::vector<TTH_POINT>& points, int style);
  // The set pixels of an image whose lower left pixel is (ox, oy).
  void DrawBitmap(CANVAS* canvas, const IMAGE& image, int ox, int oy, bool squares, bool frame, HBRUSH brush);
  void DrawCommand(CANVAS* canvas, int index);
  void DrawCommandHighlight(CANVAS* canvas, int index);
  QString StemLabelFor(bool horizontalCommand, int stem) const;
  int deltaDirection = 0;
  int16 deltaX = 0, deltaY = 0;
  int16 pressX = 0, pressY = 0;
  int deltaDragActive = 0, zoneDragActive = 0;
  int zoneDelta = 0;
  int draggedZone = -1;
  int pixelValue = 1;

 private:
  void CreateToolbar();
  void SaveToolbar();
  void CreatePanels();
  void SavePanels();
  // Sends UM_GLYPHCHANGING with the undo kind.
  void Announce(int kind);
  void Changed();
  bool HasCommandOfKinds(std::initializer_list<int> kinds) const;
  TTH_COMMAND* Selected() const;
  void ConvertDoubleLink(bool alignRightTop);
  void RemoveForCurrentPpm();
  void AttachToZone();
  void SetAlignment(int kind);
  void ConvertHints();
  static const CommandTable<TTTOOL>& Commands();
  static const CommandTable<TTTOOL>& ChoiceCommands();
  static const CommandTable<TTTOOL>& DisplayCommands();
  static const CommandTable<TTTOOL>& EditCommands();
  static const CommandTable<TTTOOL>& PanelCommands();
  // The commands' work.
  void ChooseMode(int id);
  void ChooseStem(int stem);
  void ChooseMiddleDelta(int value);
  void ChooseFinalDelta(int value);
  // After an edit of the program: the raster and the preview follow and the
  // change is announced.
  void ProgramEdited();
  bool RemoveCommands(int id);
  bool HasCommandsOfDirection(bool horizontal) const;
  bool CanConvertHints() const;
  void SelectStem();
  bool DeleteZoneDeltas(bool all);
  void ImportBitmaps();
  bool RemoveBitmap();
  void SetPpemShown(int ppem);
  void ToggleView(int* flag);
  const TTH_COMMAND* MenuCommand() const;
  void EndCapture();
  void AfterGesture();
  std::unique_ptr<TTH_COMMAND> NewAlignment(int point, bool useZones);
  void RequestMenu(int x, int y, int submenu, QMenu* menu);
  void OwnContextMenu(int x, int y);
  QMenu* LinkMenu(int submenu, const TTH_COMMAND* link);
  std::unique_ptr<QMenu> menuCopy_;
  int ppem_ = 12;
  uint32 savedViewFlags_ = 0;
  bool changed_ = false;
};
