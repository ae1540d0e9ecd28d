// TTTOOL: the glyph window's visual TrueType hinting tool. It checks and
// corrects the glyph for TrueType, keeps an interpreter on it at one size
// (2..128 pixels per em), shows its toolbar and three floating panels
// (options, program, preview), answers the tool commands 40000-40999 and
// stores every change of the hinting commands into the glyph's program.
#pragma once

#include <QDockWidget>
#include <QPointer>

#include <memory>

#include "hinting/tthinterp.h"
#include "model/image.h"
#include "glyphwindow/tools/tool.h"

class CTTFrame;
class CTTH_Options;
class CTTH_Program;
class CTTH_Preview;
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
  int ppem_ = 12;
  uint32 savedViewFlags_ = 0;
  bool changed_ = false;
};
