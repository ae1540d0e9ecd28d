// The 35 glyph actions, by category.
#pragma once

#include <functional>
#include <memory>

#include "actions/action.h"
#include "model/contour.h"

struct SHINT;

// ---- Contour transformations (actions/transform_actions.cpp) ----
// Centre codes of SCALE, ROTATE and SLANT.
enum ActionCentre : int { kCentreOrigin = 0, kCentreBox = 1, kCentreReference = 2, kCentreExact = 3 };

class ACTION_SHIFT : public ACTION_BASE {
 public:
  int16 dx = 0, dy = 0;
  int32 moveMask = 0;
  explicit ACTION_SHIFT(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void PageToValues() override;
  void ValuesToPage() override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;
};

class ACTION_MIRROR : public ACTION_BASE {
 public:
  int32 horizontal = 1, vertical = 0;
  explicit ACTION_MIRROR(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void PageToValues() override;
  void ValuesToPage() override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;
};

class ACTION_SCALE : public ACTION_BASE {
 public:
  double kx = 0.8, ky = 1.0;
  int32 scaleHints = 1, scaleMetrics = 1, centre = kCentreOrigin;
  explicit ACTION_SCALE(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void PageToValues() override;
  void ValuesToPage() override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;
};

class ACTION_ROTATE : public ACTION_BASE {
 public:
  double angle = 0.2617993877991494;
  int32 clockwise = 1, centre = kCentreOrigin;
  int16 x = 0, y = 0;
  explicit ACTION_ROTATE(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void PageToValues() override;
  void ValuesToPage() override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;
};

class ACTION_SLANT : public ACTION_BASE {
 public:
  double angle = 0.20943951023931953;
  int32 toLeft = 0, centre = kCentreOrigin;
  explicit ACTION_SLANT(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void PageToValues() override;
  void ValuesToPage() override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;
};

// ---- Hints and guidelines (actions/hint_actions.cpp) ----
class ACTION_REMOVE : public ACTION_BASE {
 public:
  enum : uint16 { kHorizontal = 0x01, kVertical = 0x02, kLinks = 0x04, kHGuides = 0x10, kVGuides = 0x20 };
  uint16 flags = 0x0007;
  explicit ACTION_REMOVE(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void PageToValues() override;
  void ValuesToPage() override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;
};

// An action without parameters: its own Apply only.
#define KORVANE_PLAIN_ACTION(NAME)                                   \
  class NAME : public ACTION_BASE {                                  \
   public:                                                           \
    explicit NAME(ACTION_OWNER* o);                                  \
    int Apply(GLYPH* glyph, FONT* font, int master) override;        \
  };
KORVANE_PLAIN_ACTION(ACTION_AUTOHINT)
// The zone table the Type 1 autohinter is given: kAutohintZones (position,
// width) pairs, (0, 21) where the font gives none, filled with the font's
// (null: no font) alignment zones of the master; returns their count.
constexpr int kAutohintZones = 30;
int AutohintZones(const FONT* font, int master, SHINT zones[kAutohintZones]);
KORVANE_PLAIN_ACTION(ACTION_TT_AUTOHINT)
KORVANE_PLAIN_ACTION(ACTION_AUTOREPLACE)
KORVANE_PLAIN_ACTION(ACTION_TOLINKS)
KORVANE_PLAIN_ACTION(ACTION_TOHINTS)
KORVANE_PLAIN_ACTION(ACTION_DROP_TTH)
KORVANE_PLAIN_ACTION(ACTION_DECOMPOSE)
KORVANE_PLAIN_ACTION(ACTION_CONVERT3)
KORVANE_PLAIN_ACTION(ACTION_CONVERT2)
KORVANE_PLAIN_ACTION(ACTION_ALIGNMENT)
KORVANE_PLAIN_ACTION(ACTION_EXTREMES)
KORVANE_PLAIN_ACTION(ACTION_OVERLAP)
KORVANE_PLAIN_ACTION(ACTION_MAKELAYER)
KORVANE_PLAIN_ACTION(ACTION_ALIGNWIDTH)
#undef KORVANE_PLAIN_ACTION

// An action of integer parameters: a field table drives the text, the page
// and the reading.
class ACTION_FIELDS : public ACTION_BASE {
 public:
  using ACTION_BASE::ACTION_BASE;
  void PageToValues() override;
  void ValuesToPage() override;

 protected:
  // The fields in page order.
  virtual std::vector<int32*> PageFields() = 0;
};

// ---- Contour conversions with parameters (actions/conversion_actions.cpp) ----
class ACTION_REVERSE_ALL : public ACTION_FIELDS {
 public:
  // What mode does: reverse every contour, or give the contours the
  // TrueType or the Type 1 direction.
  enum : int32 { kReverse = 0, kTrueTypeDirection = 1, kType1Direction = 2 };
  int32 mode = kReverse;
  explicit ACTION_REVERSE_ALL(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override { return {&mode}; }
};

class ACTION_OPTIMIZE : public ACTION_FIELDS {
 public:
  int32 simplification = 2, alignment = 2;
  explicit ACTION_OPTIMIZE(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override { return {&simplification, &alignment}; }
};

class ACTION_BLEND : public ACTION_FIELDS {
 public:
  int32 amount = 50;
  explicit ACTION_BLEND(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override { return {&amount}; }
};

// ---- Metrics (actions/metric_actions.cpp) ----
class ACTION_WIDTH : public ACTION_FIELDS {
 public:
  int32 alignment = 0, width = 600, moveMask = 0;
  explicit ACTION_WIDTH(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override { return {&alignment, &width, &moveMask}; }
};

class ACTION_BEARING : public ACTION_FIELDS {
 public:
  // What leftMode and rightMode do with the side bearing's value.
  enum : int32 { kBearingSet = 0, kBearingAdd = 1, kBearingSubtract = 2 };
  int32 left = 50, right = 50, leftMode = 0, rightMode = 0, bottom = 0, top = 0, limit = 0,
        moveMask = 0;
  explicit ACTION_BEARING(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override {
    return {&left, &right, &leftMode, &rightMode, &bottom, &top, &limit, &moveMask};
  }
};

class ACTION_AUTOSPACING : public ACTION_FIELDS {
 public:
  // The late-bound slots of every Autospacing action.
  struct HOOKS {
    // The ink measure: sets the sidebearings (both starting at `start`) and
    // the advance of master m from the glyph's ink, at the density factor.
    // It belongs to the glyph painter of the window layer, which installs
    // it; unset, Apply answers 0 and changes nothing.
    std::function<int(GLYPH* glyph, int start, double density, int master,
                      const EXARRAY<GLYPH*>* glyphs)>
        measure;
  };
  static HOOKS& Hooks();

  int32 whiteSpace = 2, inflation = 2;
  explicit ACTION_AUTOSPACING(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;
  // The starting sidebearing for a base width.
  int StartingSidebearing(int baseWidth) const;
  // The base width of master m (500 without font).
  static int BaseWidth(const FONT* font, int m);

 protected:
  std::vector<int32*> PageFields() override { return {&whiteSpace, &inflation}; }
};

class ACTION_ADJUST : public ACTION_FIELDS {
 public:
  enum : uint16 { kLeft = 0x1, kRight = 0x2, kWidth = 0x4, kKerning = 0x8 };
  int32 targets = 0, amount = 0, moveMask = 0, measurementLine = 0, percent = 0;
  explicit ACTION_ADJUST(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override {
    return {&targets, &amount, &moveMask, &measurementLine, &percent};
  }
};

// ---- Effects (actions/effect_actions.cpp); the five outline effects are
// in actions/effects.h ----
class ACTION_BOLD : public ACTION_FIELDS {
 public:
  int32 hWeight = 20, vWeight = 20, keepDimensions = 1, roundCorners = 0, mode = 0;
  explicit ACTION_BOLD(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override {
    return {&hWeight, &vWeight, &keepDimensions, &roundCorners, &mode};
  }

 private:
  int BoldFrom(GLYPH* glyph, FONT* font, int s, bool all);
};

class ACTION_COLLEGE : public ACTION_FIELDS {
 public:
  int32 distance = 10, weight = 10;
  explicit ACTION_COLLEGE(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override { return {&distance, &weight}; }
};

// SHADOW (24) and 3D (25) share fields, page and text.
class ACTION_SHADOW : public ACTION_FIELDS {
 public:
  int32 hShift = 50, vShift = -50, weight = 10;
  explicit ACTION_SHADOW(ACTION_OWNER* o, int typeId = kActionShadow);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override { return {&hShift, &vShift, &weight}; }
};

class ACTION_3D : public ACTION_SHADOW {
 public:
  explicit ACTION_3D(ACTION_OWNER* o) : ACTION_SHADOW(o, kAction3D) {}
};

class ACTION_3DROTATE : public ACTION_BASE {
 public:
  double viewDistance = 1000.0;
  double yRotation = 0.5235987755982988, zRotation = 0.5235987755982988;
  explicit ACTION_3DROTATE(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void PageToValues() override;
  void ValuesToPage() override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;
};

class ACTION_GRADIENT : public ACTION_FIELDS {
 public:
  int32 fifth = 10, direction = 0, begin = -400, end = 1000, stripes = 40;
  explicit ACTION_GRADIENT(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  // The fifth value is not on the page.
  std::vector<int32*> PageFields() override { return {&direction, &begin, &end, &stripes}; }
};

class ACTION_RANDOM : public ACTION_BASE {
 public:
  int16 hPercent = 5, vPercent = 5;
  // The generator of the moves, 0..32767: the program's one generator
  // unless a caller puts its own.
  std::function<int32()> random = Random15;
  explicit ACTION_RANDOM(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void PageToValues() override;
  void ValuesToPage() override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;
};

class ACTION_ENVELOPE : public ACTION_FIELDS {
 public:
  int32 shape = 0, force = 100, randomize = 0;
  std::function<int32()> random = Random15;  // as RANDOM's
  // The factors of the eight shapes: entries 0..23 x, 24..47 y, for the
  // envelope points in InitEnvelope's order.
  static const double kShapes[8][48];
  explicit ACTION_ENVELOPE(ACTION_OWNER* o);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  void Describe(std::string& out) override;
  void ParseParameters(const char* text) override;
  std::string FormatParameters() override;

 protected:
  std::vector<int32*> PageFields() override { return {&shape, &force, &randomize}; }

 private:
  std::unique_ptr<CONTOUR> Warp(GLYPH* glyph, int s);
};
