// MORPHTOOL: the glyph view's Interpolate tool. Dragging a node leaves a
// link from the node to its new place; the preview shows the outline the
// links make, with the other nodes of the linked contours following
// proportionally. Apply writes it into the glyph as one undo step; Esc
// drops the links.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "outline/interpolate.h"
#include "glyphwindow/tools/tool.h"

class MORPHTOOL : public TOOL {
 public:
  MORPHTOOL(CEditWnd* view, TOOL* parent);
  ~MORPHTOOL() override;

  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void RButtonDown(uint32 flags, int x, int y) override;
  int WantsRightButton(uint32, int, int) override { return 1; }
  void OnMasterChanged() override;
  void Paint(CANVAS* canvas) override;
  void OnCommand(int id, int arg) override;
  void Apply() override;
  void Cancel() override;
  void UpdateToolCommand(int id, int* enable, int* check) override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  void ShowContextMenu(int x, int y) override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return IDS_HELP_MORPH; }

  // Recomputes the preview from the glyph and the links.
  void UpdatePreview();

  bool Dragging() const { return ownsRightButton != 0; }

  // Links in creation order: node index, destination (tool's master). A
  // growable list: a release on a large selection links every selected node.
  std::vector<NODEMOVE> links;
  GLYPH* glyph = nullptr;
  int32 master = 0;
  int32 hoverNode = -1;
  int32 currentLink = -1;
  SPOINT dragOrigin;
  std::unique_ptr<GLYPH> preview;
  int32 draggedSelected = 0;
  int32 done = 0;
  uint32 savedLayers = 0;
  uint32 toolLayers = 0;

 private:
  int& applied() { return reserved2[0]; }
  int FindLink(int node) const;
  // The node whose own point lies under the view point; -1 none.
  int HitNode(int x, int y);
  void ApplyLinks();
  void DrawLink(CANVAS* canvas, const NODEMOVE& link);
  void DrawHoverMarker(CANVAS* canvas);
  SPOINT NodePoint(int node) const;
};
