// HINTREPLACETOOL: the glyph window's "Type 1 Hinting" tool. It shows the
// glyph's hints as bands with the current set of its hint replacement
// emphasised, the node range of that set and a marker at every
// replacement point; right clicks add and remove replacement points and the
// set's hints, left clicks choose a set or drag hints and links with the
// hint and link tools, and a "Type 1 Preview" panel shows text in a
// temporary Type 1 font built from the glyph.
#pragma once

#include <QDockWidget>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "glyphwindow/tools/tool.h"
#include "model/glyphhints.h"

class CTTFrame;
class CTTH_Preview;
class T1_PREVIEW_FONT;

// Program-wide state of the tool.
struct HR_TOOLSTATE {
  int alwaysCorrect = 0;
  int openContourWarningOff = 0;
  int dockSide = 59420;
};
HR_TOOLSTATE& HintReplaceToolState();

void RegisterHintReplaceTool();

class HINTREPLACETOOL : public TOOL {
 public:
  static constexpr int kToolbarId = 448;
  static constexpr int kBarId = 35013;
  static constexpr int kMenuId = 216;

  HINTREPLACETOOL(CEditWnd* view, TOOL* parent);
  ~HINTREPLACETOOL() override;

  void LButtonDown(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  int WantsRightButton(uint32 flags, int x, int y) override { return 1; }
  void OnGlyphChanging(int index) override;
  void OnGlyphChanged() override;
  void OnMasterChanged() override;
  void OnInstanceChanged() override;
  void OnGlyphModified() override;
  void OnFrameActivate(int active) override;
  void Paint(CANVAS* canvas) override;
  void LoadCursor() override;
  void OnCommand(int id, int arg) override;
  void Apply() override;
  void Cancel() override;
  void UpdateToolCommand(int id, int* enable, int* check) override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  void OnExitMenuLoop() override;
  int GetHelpStringId() override;
  virtual void ReleaseView();

  // False when the glyph was refused (the tool finished; it is gone then).
  bool Activate();
  bool CheckGlyph();
  void Rebuild();
  // The current set's first and last node, and the copies it holds (bit 0
  // of the flags).
  void ActiveSet(int* first, int* last);
  // The narrowest band of the direction (1 horizontal, 2 vertical) under a
  // view point, among active copies only when asked; -1 none.
  int BandAt(int dir, int x, int y, bool activeOnly) const;
  // A band's screen range (y for horizontal, x for vertical), low to high.
  void BandRange(int dir, int copy, int* low, int* high) const;
  // The preview: rebuilt when forced or the panel shows.
  void BuildPreview(bool force);
  void RemovePreviewFont();

  // ---- the record ----
  QPointer<CTTFrame> previewFrame;
  int previewShown = 0;
  QPointer<QDockWidget> toolbar;
  QWidget* glyphFrame = nullptr;
  CTTH_Preview* preview = nullptr;
  int nodeCount = -1;
  std::vector<SHINT> copies[2];      // 16 masters a copy
  std::vector<int16> copyFlags[2];   // bit 0: in the current set
  int menuNode = -1, markedNode = -1;
  int menuReplacePoint = -1;
  int menuHint[2] = {-1, -1};
  int highlighted[2] = {-1, -1};
  int counts[2] = {0, 0};
  int currentSet = 0;
  GLYPHHINTS* hints = nullptr;
  int master = 0;
  int hoverKind = -1;  // 4, 5 hints, 12, 13 links
  int hoverIndex = -1;
  std::unique_ptr<T1_PREVIEW_FONT> previewFont;
  int previewInstalled = 0;

 private:
  void Announce(int kind);
  void Changed();
  static const CommandTable<HINTREPLACETOOL>& Commands();
  void Replaced();
  void ToggleStem3(int id);
  void EditReplacePoint(bool add);
  void EditSetHint(int d, bool add);
  void EditHovered(bool remove);
  void RefreshPreview() { BuildPreview(false); }
  void RepaintHighlights();
  void DrawNodeMark(CANVAS* canvas, int node);
  int ShownMaster() const;
  void RequestMenu(int x, int y, int submenu);
  bool done_ = false;
};
