// The hint link tools: HLINKTOOL makes and changes horizontal links (ghost
// links included), VLINKTOOL vertical ones.
//
// In create mode (Add New Link) the tool first marks the node under the
// pointer; a press on a node starts a link there and the release on another
// node (or, horizontally, off any node: a ghost link above or below) ends
// it. In edit mode (a press on an end of an existing link) the grabbed end
// is dragged to another node; dropped off any node a horizontal link turns
// into a ghost link or, when it already was one, is removed.
#pragma once

#include "ui/cursorids.h"
#include "model/glyphhints.h"
#include "glyphwindow/tools/guidetool.h"
#include "glyphwindow/tools/objtoolutil.h"

class HLINKTOOL : public HGUIDETOOL, public objtool::EARLYEND {
 public:
  // index: the link to edit (-1 in create mode); end: 0 the first node's
  // end, 1 the second's; create: 1 build a new link.
  HLINKTOOL(CEditWnd* view, TOOL* parent, int index, int end, int create);
  void EndAtOnce() override { Abort(); }

  void LButtonDown(uint32 flags, int x, int y) override;
  void MouseMove(uint32 flags, int x, int y) override;
  void OnGlyphChanging(int index) override;
  void SetCursor() override;
  int GetCoordinates(int* x, int* y, char* xText, char* yText) override;
  int GetHelpStringId() override { return Dragging() ? IDS_HELP_LINK_DRAG : IDS_HELP_LINK_FIRST; }
  void Paint(CANVAS* canvas) override;

  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateObject() override;
  void StoreObject() override;
  void LoadObject() override;
  void DeleteObject() override;
  void BeginDrag() override;
  void CommitDrag() override;

  void SetMode(int end, int create);
  void DrawHoverMarker(CANVAS* canvas);
  void TrackHoverNode();
  void Abort();

  int32 end = 0;
  int32 create = 0;
  SHINT band = {0, 0};
  SPOINT anchor;
  int32 wholeGhost = 0;
  HLINK link = {-1, -1};
  int32 hover = -1;
  int32 partialRedraw = 1;
  SPOINT mousePoint;
  int32 bandDirection = 1;
  int32 overNodeCursor = kCursorHLinkOverNode;
  int32 normalCursor = kCursorHLink;

 protected:
  HLINKTOOL(CEditWnd* view, TOOL* parent, int index, int end, int create, int bandDirection);
  // The node under the view point (x, y), or -1 when no node itself is
  // there (a segment does not count); exclude never counts.
  int NodeAt(int x, int y, int exclude);
  // The first point of node n as the view shows it (font units).
  SPOINT NodePoint(int n) const;
  GLYPHHINTS* Hints() const;
  bool constructing_ = false;
};

class VLINKTOOL : public HLINKTOOL {
 public:
  VLINKTOOL(CEditWnd* view, TOOL* parent, int index, int end, int create);
  void CommitDrag() override;
};
