// Glyph actions: one parametrised operation on one glyph (shift, scale, set
// the sidebearings, autohint, ...), 35 kinds. Each action holds its
// parameters, applies them to a glyph in one or all masters, reads and
// writes them as one line of parameter text and describes itself in one
// line. The parameter pages are window code: the engine sees them through
// ACTION_PAGE and ACTION_OWNER, which the window layer implements.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/base.h"
#include "model/exarray.h"

class GLYPH;
class FONT;

// Type ids; also the line keys of program files and, up to 33, the
// scripting constants TR_CODE_*.
enum ActionType : int {
  kActionShift = 0,
  kActionMirror = 1,
  kActionScale = 2,
  kActionRotate = 3,
  kActionSlant = 4,
  kActionRemove = 5,
  kActionAutohint = 6,
  kActionTTAutohint = 7,
  kActionAutoreplace = 8,
  kActionToLinks = 9,
  kActionToHints = 10,
  kActionDecompose = 11,
  kActionConvert3 = 12,
  kActionConvert2 = 13,
  kActionReverseAll = 14,
  kActionAlignment = 15,
  kActionExtremes = 16,
  kActionOverlap = 17,
  kActionWidth = 18,
  kActionBearing = 19,
  kActionAlignWidth = 20,
  kActionAutospacing = 21,
  kActionBold = 22,
  kActionCollege = 23,
  kActionShadow = 24,
  kAction3D = 25,
  kAction3DRotate = 26,
  kActionGradient = 27,
  kActionRandom = 28,
  kActionEnvelope = 29,
  kActionMakeLayer = 30,
  kActionOptimize = 31,
  kActionDropTTH = 32,
  kActionAdjust = 33,
  kActionBlend = 34,
  kActionCount = 35,
};

// Categories, in the order the dialogs list them.
enum ActionCategory : int {
  kCategoryContour = 0,
  kCategoryHints = 1,
  kCategoryMetrics = 2,
  kCategoryEffects = 3,
};
// "Contour", "Hints and Guidelines", "Metrics", "Effects".
const char* ActionCategoryName(int category);

class ACTION_OWNER;

// A parameter page as the engine sees it: its variables (one number per
// control value, in the order of the action's fields) and the few window
// steps of showing and hiding it.
class ACTION_PAGE {
 public:
  std::vector<double> vars;
  virtual ~ACTION_PAGE() = default;
  // Makes the page's window from dialog `dialogId` inside the owner and puts
  // it on the owner's placeholder frame; false when that fails.
  virtual bool CreateWindow(int dialogId, ACTION_OWNER* owner) = 0;
  // Data exchange: true towards the controls, false from them (with the
  // page's validation).
  virtual void Exchange(bool toControls) = 0;
  virtual void Show() = 0;
  virtual void DestroyWindow() = 0;
  // Whether the page's window exists.
  virtual bool HasWindow() const = 0;
};

// The host dialog in which pages are shown.
class ACTION_OWNER {
 public:
  virtual ~ACTION_OWNER() = default;
  virtual bool HasWindow() const = 0;
  // Constructs (without its window) the page class for the dialog id.
  virtual std::unique_ptr<ACTION_PAGE> MakePage(int dialogId) = 0;
};

class ACTION_BASE {
 public:
  int32 type = 0;
  int32 pageId = -1;
  std::string longName;
  std::string shortName;
  std::unique_ptr<ACTION_PAGE> page;  // while shown
  ACTION_OWNER* owner = nullptr;
  int32 category = kCategoryContour;
  // The caller's message list (may be null): a line for every glyph that the
  // action left as it was because its result could not be written (the
  // masters' results differ in structure, or the overlap engine failed).
  std::vector<std::string>* messages = nullptr;

  explicit ACTION_BASE(ACTION_OWNER* ownerWindow) : owner(ownerWindow) {}
  ACTION_BASE(const ACTION_BASE&) = delete;
  ACTION_BASE& operator=(const ACTION_BASE&) = delete;

  // 0: hide the page first; a page still shown goes without DestroyWindow.
  virtual ~ACTION_BASE() = default;
  // 1: 1 applied, 0 not applicable. master < 0: every master.
  virtual int Apply(GLYPH* glyph, FONT* font, int master);
  // 2
  virtual std::unique_ptr<ACTION_PAGE> CreatePage();
  // 3, 4
  void ShowPage();
  void HidePage();
  // 5
  virtual void Describe(std::string& out);
  // 6, 7
  virtual void PageToValues() {}
  virtual void ValuesToPage() {}
  // 8, 9
  virtual void ParseParameters(const char* text) { (void)text; }
  virtual std::string FormatParameters() { return std::string(); }

  std::string Description() {
    std::string s;
    Describe(s);
    return s;
  }

 protected:
  // What every Describe override does first: the page's typed values into
  // the parameters while a page is shown.
  void RefreshFromPage();
  // The page's variable i, 0 when the page has fewer.
  double PageVar(size_t i) const;
  void SetPageVars(std::initializer_list<double> values);

 public:
  // Puts the line for a glyph left as it was on the message list; reason is
  // an outcome of the outline effects (actions/effects.h). Returns 0.
  int NoteNotWritten(const GLYPH* glyph, int reason);
};

// The action of that type id with its defaults, or null outside 0..34.
std::unique_ptr<ACTION_BASE> CreateAction(int type, ACTION_OWNER* owner);

// ---- Parameter text ----
// Reads the forms in order ("fff": three conversions, letters f, d and x as
// in " %f", " %d", " %x"), taking the first whose every conversion succeeds
// (trailing text is ignored); values[] receives the numbers ('f' as single
// precision), the places beyond the form 0. The index of the form, -1 when
// none matched (values untouched).
int ScanParameterForms(const char* text, std::initializer_list<const char*> forms, double* values,
                       int capacity);
// A value read with 'f' into an integer field: truncation toward zero,
// held within the int32 range.
int32 ParamToInt(double v);
// "%.*f" in the C locale.
std::string FormatParamFixed(double v, int decimals);

// ---- The global action list ----
extern std::vector<std::unique_ptr<ACTION_BASE>> g_actionList;
extern int32 g_selectedAction;
extern int32 g_lastAppliedAction;
void BuildActionList();
void FreeActionList();
// The short name of the selected action, empty when none is selected.
std::string GetSelectedActionName();
