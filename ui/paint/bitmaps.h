// The program's bitmap resources by number (pictures drawn for this program
// and built into it).
#pragma once

#include <QImage>

#include <memory>

#include "ui/paint/gdi.h"

// The picture of a bitmap resource; null when there is none.
// Bitmap resource ids (data/bitmaps/<id>.png).
enum : uint32 {
  kBmpNodes = 129,            // node and control-point pictures
  kBmpSmallNodes = 612,       // the same, small (option "EditSmallNodes")
  kBmpToolPoints = 219,       // tool point pictures above their masks
  kBmpDigits = 239,           // digits 6 x 8
  kBmpRulerMarks = 241,       // ruler and metrics marks
  kBmpSquares = 242,          // small coloured squares
  kBmpPointMarkers = 243,     // five 11 x 11 point markers
  kBmpReplaceIcon = 244,      // hint-replacement icon above its mask
  kBmpSmallDigits = 245,      // digits 4 x 5
  kBmpNodeMarkers = 246,      // six 7 x 7 node markers
  kBmpMetricsMarkers = 248,   // metrics markers above their masks
  kBmpMetricsLine = 247,      // the metrics line view's handles, brackets and labels
  kBmpCornerMarks = 321,      // corner and cross-hair marks
  kBmpMapRowRuler = 194,      // the Font Map's row ruler
  kBmpMapDigits = 195,        // the Font Map's digits
  kBmpSplash = 326,           // the splash picture
  kBmpCellMarks = 330,        // the font chart's cell marks
  kBmpSplashLabel = 343,      // the splash label
  kBmpNoteIcon = 400,         // glyph-note icon and two marks
  kBmpDottedCross = 421,      // dotted cross mark
  kBmpMapColumnRuler = 445,   // the Font Map's column ruler
  kBmpLetterTags = 521,       // four 9 x 9 letter tags
  kBmpCrossMarks = 523,       // cross-hair, small circle, dashed circle
  kBmpOwnerDrawnStrip = 565,  // the owner-drawn controls' pictures
  kBmpCheckBoxes = 597,       // check box pictures
  kBmpSmallMarks = 618,       // two 5 x 5 marks
  kBmpMessageIcon = 2001,     // the message boxes' icon
  kBmpMacroBarImage = 385,    // the picture at the head of the Macro toolbar
  kBmpLayerShown = 389,       // the Editing Layers panel's columns: an eye,
  kBmpLayerSnap = 390,        // a magnet
  kBmpLayerLocked = 391,      // and a padlock
  kBmpClassAdd = 480,         // the Classes panel's add and remove buttons
  kBmpClassRemove = 484,
  kBmpFindPaste = 491,        // the Find dialog's sample buttons
  kBmpFindTake = 492,
  kBmpShift = 588,            // the Transformation panel's operations
  kBmpScale = 589,
  kBmpRotate = 590,
  kBmpSlant = 591,
  kBmpMirror = 592,
  kBmpMirrorLeftRight = 643,  // the Transformation panel's buttons
  kBmpMirrorTopBottom = 644,
  kBmpTransformDialog = 645,
  kBmpTransformAgain = 646,
  // The glyph window's corner buttons, drawn by the window itself.
  kBmpGlyphsBarHidden = 604,
  kBmpGlyphsBarShown = 605,
  kBmpTypeAheadOff = 613,
  kBmpTypeAheadOn = 614,
  kBmpMeterHidden = 615,
  kBmpMeterShown = 616,
  kBmpZoomBarHidden = 649,
  kBmpZoomBarShown = 650,
};

QImage LoadBitmapImage(uint32 id);
// True for the resources that are monochrome.
bool IsMonochromeResource(uint32 id);
// A new bitmap of the resource (monochrome ones as 1-bit bitmaps); null when
// there is none.
std::unique_ptr<GdiBitmap> LoadBitmap(uint32 id);
