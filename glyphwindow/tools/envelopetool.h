// The Envelope tool: an envelope of eight cubic segments (24 points) on the
// rectangle around the glyph; dragging a point bends the envelope and the
// glyph, kept as an untouched copy, is warped into it after every step.
// Every master is warped through the same bend of its own rectangle; a warp
// that would leave the masters incompatible is refused.
#pragma once

#include <memory>
#include <vector>

#include "model/base.h"
#include "model/geometry.h"
#include "model/segments.h"
#include "outline/envelope.h"
#include "glyphwindow/tools/tool.h"

class CONTOUR;

class ENVELOPETOOL : public TOOL {
 public:
  ENVELOPETOOL(CEditWnd* view, TOOL* parent);
  ~ENVELOPETOOL() override;

  void LoadCursor() override;
  void LButtonDown(uint32 flags, int x, int y) override;
  void LButtonUp(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  int WantsRightButton(uint32, int, int) override { return 1; }
  void RButtonDown(uint32 flags, int x, int y) override;
  void ShowContextMenu(int x, int y) override;
  void OnGlyphChanging(int) override {}
  void OnGlyphChanged() override;
  void OnMasterChanged() override;
  void Paint(CANVAS* canvas) override;
  void Apply() override;
  void Cancel() override;
  void UpdateToolCommand(int id, int* enable, int* check) override;
  // Select predefined (40170): a shape of the envelope page, bent by its
  // force.
  void OnCommand(int id, int arg) override;
  void UpdateStackCommand(int id, int* enable, int* check) override;
  int GetHelpStringId() override { return IDS_HELP_ENVELOPE; }

  IPOINT points[kEnvelopePoints];
  SRECT rect;  // the master's bounds grown by 20; xmin > xmax when empty
  int dragged = -1;
  int changed = 0;
  int refused = 0;  // the last warp would have left the masters incompatible

  // Warps the untouched copy into the glyph; false (the glyph restored)
  // when the masters' results would not be compatible.
  bool ApplyWarp();

 private:
  void ResetEnvelope();
  void DefaultEnvelope();
  SRECT MasterRect(int m) const;
  // A warp repaints the glyph's old and new box and the envelope before and
  // after the step, grown by 20 pixels (no XOR drawing erases the old
  // envelope): the box in view pixels, empty when left > right.
  void ExtendByEnvelope();
  void ExtendByGlyph();
  int invalidL_ = 32767, invalidT_ = 32767, invalidR_ = -32767, invalidB_ = -32767;

  GLYPH* glyph = nullptr;
  GLYPH* previousGlyph = nullptr;
  int master = 0;
  int applied = 0;
  std::unique_ptr<CONTOUR> source;
  std::vector<SRECT> masterRects;  // every master's rectangle, taken from the untouched glyph
  int stepsAtSnapshot_ = 0;
};

void RegisterEnvelopeTool();
