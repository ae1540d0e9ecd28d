// The cursor resource ids: the pointer shapes the tools ask for by number
// (ToolCursor, glyphwindow/tools/tool.h) and the drag cursors (DragCursor,
// ui/dragwnd.h), which draw them. Each number stands here only, its name
// everywhere else.
#pragma once

enum : int {
  // The tools' own cursors.
  kCursorEditTool = 224,
  kCursorHand = 227,
  kCursorZoom = 1202,           // the zoom marquee
  kCursorMarquee = 235,         // the selection marquee
  kCursorErase = 226,
  kCursorEraseRect = 20009,     // the rectangle eraser
  kCursorTransformTool = 237,
  kCursorMeter = 233,
  kCursorMeterOnNode = 20062,   // measuring with the pointer on a node
  kCursorMeterOnSegment = 20063,
  kCursorTwoGuides = 231,
  kCursorInvert = 230,
  kCursorStartPoint = 236,
  kCursorBitmapTool = 220,      // also the component tool's
  kCursorOrigin = 219,          // the glyph origin; also the curve, envelope,
                                // interpolate and metrics tools' cursor
  kCursorHorizontal = 229,      // horizontal objects: hints, guides, lines
  kCursorVertical = 238,        // vertical objects
  // Guides: the two slant modes of a horizontal and of a vertical guide.
  kCursorHGuideSlantLow = 20011,
  kCursorHGuideSlantHigh = 20010,
  kCursorVGuideSlantLow = 20016,
  kCursorVGuideSlantHigh = 20013,
  // Links: the pointer over a node and elsewhere.
  kCursorHLinkOverNode = 20019,
  kCursorHLink = 284,
  kCursorVLinkOverNode = 20018,
  kCursorVLink = 20017,
  // The edit tool's situations (EDITTOOL::kSituationCursors) and the sketch
  // tool, which shares some of them.
  kCursorOverPoint = 20022,
  kCursorOverSelection = 20023,
  kCursorOverComponent = 20024,
  kCursorOverSegment = 20025,
  kCursorAddPoint = 20045,
  kCursorKnife = 20040,
  kCursorBreak = 20041,         // the knife on a node: the contour breaks there
  kCursorInsert = 20044,        // on a segment: a node goes in there
  kCursorKnifeOnNode = 20061,   // the knife with Alt on a node
  kCursorMagicWand = 466,
  kCursorMagicWandAdd = 20046,
  kCursorTransform = 20042,     // the transform modes
  kCursorDraw = 20047,          // Drawing mode: the next node
  kCursorDrawOnActive = 20064,  // on the active node
  kCursorDrawClose = 20065,     // on the first node of the open contour: closes it
  kCursorDrawStart = 20066,     // a new contour starts
  kCursorDrawOnSegment = 20067,
  kCursorDrawOnContour = 20068, // on another node of the active contour
  kCursorDrawContinue = 20069,  // on an end of an open contour: continues it
  kCursorSketch = 20036,
  kCursorSketchPoint = 20037,
  kCursorSketchSegment = 20038,
  kCursorSketchSegmentAlt = 20039,
  // The Transform Selection tool: the centre, the two diagonal sizing
  // arrows, rotation for each of eight directions and the two slants.
  kCursorTransformCentre = 20048,
  kCursorSizeDiagonalDown = 20050,  // top-left to bottom-right
  kCursorSizeDiagonalUp = 20049,    // top-right to bottom-left
  kCursorRotateEast = 20057,
  kCursorRotateNorthEast = 20052,
  kCursorRotateNorth = 20056,
  kCursorRotateNorthWest = 20051,
  kCursorRotateWest = 20053,
  kCursorRotateSouthWest = 20055,
  kCursorRotateSouth = 20058,
  kCursorRotateSouthEast = 20054,
  kCursorSlantHorizontal = 20059,
  kCursorSlantVertical = 20060,
  // Drag and drop between windows.
  kCursorDragAccept = 20001,
  kCursorDragRefuse = 20002,
  kCursorDragCopy = 20021,
};
