// The pages of the Properties panel (glyphwindow/propframe.h): node, hint,
// link and guide pages (propnode.cpp), glyph, metrics, selection, baseline
// and no-font pages (propglyph.cpp), anchors and component pages
// (propanchors.cpp).
#pragma once

#include <QString>

#include <functional>
#include <map>

#include "glyphwindow/propframe.h"
#include "model/geometry.h"
#include "model/glyphhints.h"

class GLYPHGUIDES;

// A node or one of its handles, for the view's master.
class CNodeProp : public CParentProperty {
 public:
  CNodeProp();
  void Apply(QWidget* frame, int subKind) override;
  void Update(QWidget* frame, int element, int subKind) override;

  // Fields.
  int32 x = 0, y = 0;
  // The coordinates' origin, in the order of its radio buttons.
  enum : int { kOriginAbsolute = 0, kOriginPrev = 1, kOriginNext = 2 };
  int origin = kOriginAbsolute;
  int bcps = 0;
  int sharp = 0;  // radio index: 0 smooth, 1 sharp
  int fixed = 0;
  int selected = 0;
  // Kept from the last update.
  int node = -1;
  SPOINT point, prevPoint, nextPoint, inHandle, outHandle;
  bool hasIn = false, hasOut = false;
  SPOINT originPoint;
  bool controlMode = false;
  bool showsOut = false;  // control-point mode: the outgoing handle is shown

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;

 private:
  void Fill(const PROPCONTEXT& c, int n, int subKind);
  void OnOrigin(int which);
  void OnBcps();
  void Retract(int flags);
  void Step(int direction);
};

class CHintProp : public CParentProperty {
 public:
  CHintProp();
  void Apply(QWidget* frame, int subKind) override;
  void Update(QWidget* frame, int element, int subKind) override;
  int32 position = 0, width = 0;
  int direction = 1;
  int index = -1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
};

class CPropLink : public CParentProperty {
 public:
  CPropLink();
  void Apply(QWidget* frame, int subKind) override;
  void Update(QWidget* frame, int element, int subKind) override;
  uint32 node1 = 0, node2 = 0;
  int ghost = 0;
  int direction = 1;
  int index = -1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
};

// A guide of the glyph; CGlobalGuideProp edits the font's guides.
class CGuideProp : public CParentProperty {
 public:
  CGuideProp();
  void Apply(QWidget* frame, int subKind) override;
  void Update(QWidget* frame, int element, int subKind) override;
  virtual void ApplyGuide(QWidget* frame, GLYPHGUIDES* guides, int direction, int index, int glyph);
  virtual void UpdateGuide(QWidget* frame, GLYPHGUIDES* guides, int direction, int index);
  int32 position = 0;
  QString angle;
  int direction = 1;
  int index = -1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
  virtual GLYPHGUIDES* GuidesOf(const PROPCONTEXT& c) const;
  virtual bool FontGuides() const { return false; }
};

class CGlobalGuideProp : public CGuideProp {
 public:
  CGlobalGuideProp() = default;

 protected:
  GLYPHGUIDES* GuidesOf(const PROPCONTEXT& c) const override;
  bool FontGuides() const override { return true; }
};

class CGlyphProp : public CParentProperty {
 public:
  CGlyphProp();
  void Apply(QWidget* frame, int subKind) override;
  void Update(QWidget* frame, int element, int subKind) override;
  void OnEnter() override;
  // "&Apply": note and class, then the name and Unicode values (or the
  // class of every selected glyph in multi-glyph mode).
  void OnApplyButton();
  // Whether "&Apply" may run now.
  bool CanApply();
  void DeriveUnicodes();
  void SetExpanded(bool expanded);

  QString name, unicodes, note;
  int classIndex = 0;
  int32 count = 1;
  // Kept.
  FONT* font = nullptr;
  int fontIndex = -1;
  int glyphIndex = -1;
  QWidget* fontWindow = nullptr;  // multi-glyph mode
  std::vector<int32> selectedGlyphs;
  // One flag for the whole program.
  static int replaceExisting;
  static int expanded;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
  void OnDestroyWindow() override;

 private:
  int collapseShift_ = 0, buttonShift_ = 0;
  bool shownExpanded_ = true;
};

// The Unicode text of the glyph page: pieces split at blanks, commas and
// semicolons, each read as hexadecimal; repeats and pieces that are no
// number are left out; at most 64 values.
std::vector<int32> ParseUnicodeText(const QString& text);

class CPropMetrics : public CParentProperty {
 public:
  CPropMetrics();
  void Apply(QWidget* frame, int subKind) override;
  void Update(QWidget* frame, int element, int subKind) override;
  int32 left = 0, right = 0, width = 0;
  int32 xmin = 0, xmax = 0;
  bool hasNodes = false;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;

 private:
  void Follow(int changed);
};

class CPropSelection : public CParentProperty {
 public:
  CPropSelection();
  void Update(QWidget* frame, int element, int subKind) override;
  void OnEnter() override {}
  void Deselect();

 protected:
  bool OnInitDialog() override;
};

class CPropBase : public CParentProperty {
 public:
  CPropBase();
  void Apply(QWidget* frame, int subKind) override;
  void Update(QWidget* frame, int element, int subKind) override;
  // What value is measured from, in the order of the page's list: the
  // origin, the glyph's top or bottom, the vertical advance or the vertical
  // side bearing.
  enum : int {
    kFromOrigin = 0,
    kFromTop = 1,
    kFromBottom = 2,
    kFromTopLine = 3,
    kFromBottomLine = 4
  };
  int32 value = 0;
  int from = kFromOrigin;
  int32 top = 0, bottom = 0, topLine = 0, bottomLine = 0, reference = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;

 private:
  void Read(const PROPCONTEXT& c);
  int32 ReferenceOf(int entry) const;
  int32 Target() const;
  void OnFrom();
};

class CPropNone : public CParentProperty {
 public:
  CPropNone();
  void Update(QWidget* frame, int element, int subKind) override;
  void OnEnter() override {}
  // The web address "Korvane on the Web" opens (a setting).
  static QString WebAddress();
  // Set by the scripting host when it has bound the Python runtime.
  static bool scriptingBound;

 protected:
  bool OnInitDialog() override;
};

class CPropAnchors : public CParentProperty {
 public:
  CPropAnchors();
  void Apply(QWidget* frame, int subKind) override;
  void Update(QWidget* frame, int element, int subKind) override;
  void OnEnter() override;
  // Makes anchor e current (stores the current one first).
  void SelectAnchor(int e);
  // Writes the current anchor's fields into the glyph.
  void StoreCurrent();
  bool updating = true;

 protected:
  bool OnInitDialog() override;

 private:
  void OnRowChanged();
  void OnLabelEdited(int row);
  void ShowRowPosition();
};

class CPropComponent : public CParentProperty {
 public:
  CPropComponent();
  void Update(QWidget* frame, int element, int subKind) override;
  void OnEnter() override;
  void OnApplyButton();
  int component = -1;
  std::map<int32, int> listed;  // glyph index -> position in the list, -1 none

 protected:
  bool OnInitDialog() override;

 private:
  void FillList();
};

// Whether a glyph name is offered as a component in the component page.
bool OfferedAsComponent(const char* name);
