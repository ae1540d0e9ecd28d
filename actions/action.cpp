// The action interface, the factory, the parameter text scanner and the
// global action list.
#include "actions/action.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cctype>

#include "actions/actions.h"
#include "actions/action_table.h"
#include "actions/effects.h"
#include "model/glyph.h"

namespace {

struct ACTION_INFO {
  int32 category;
  const char* shortName;
  const char* longName;
  // Negative means the action has no parameter page.
  int32 pageId;
};

// Rows are indexed by type id, so their order must follow ActionType exactly: row 24 is Shadow and
// row 25 is 3D Extrusion, and the two share page 541. A type added without a row would have null
// names here, which InitActionInfo cannot assign to a std::string.
const ACTION_INFO kActionInfo[kActionCount] = {
    {0, "Shift", "Shift glyph", 532},
    {0, "Mirror", "Mirror transformation", 542},
    {0, "Scale", "Scale glyph", 529},
    {0, "Rotate", "Rotate glyph", 296},
    {0, "Slant", "Slant glyph", 530},
    {1, "Remove hints/guides", "Remove hints and guidelines", 533},
    {1, "Autohint", "Automatically generate hints", -1},
    {1, "Convert to instructions", "Convert hints to TT instructions", -1},
    {1, "Autoreplace", "Automatically build hint replacement program", -1},
    {1, "Convert to links", "Convert hints to links", -1},
    {1, "Convert to hints", "Convert links to hints", -1},
    {0, "Decompose", "Decompose composite glyph", -1},
    {0, "Convert to Type 1", "Convert outline to Type 1 curves", -1},
    {0, "Convert to TrueType", "Convert outline to TrueType curves", -1},
    {0, "Reverse all", "Reverse all contours", 561},
    {0, "Connections", "Recalculate connection types", -1},
    {0, "Extremes", "Insert points at extremes", -1},
    {0, "Remove overlap", "Remove overlap", -1},
    {2, "Set width", "Set fixed width", 534},
    {2, "Set sidebearings", "Set sidebearings to fixed values", 535},
    {2, "Center glyph", "Center glyph in its width", -1},
    {2, "Autospacing", "Automatic calculation of sidebearings", 547},
    {3, "Bold/Outline", "Make bold or outline versions of the glyph", 536},
    {3, "College", "College effect", 543},
    {3, "Shadow", "Drop shadow", 541},
    {3, "3D Extrusion", "3D Extrusion", 541},
    {3, "3D Rotate", "3D Rotate", 540},
    {3, "Gradient", "Gradient", 545},
    {3, "Random move of nodes", "Random move of nodes", 564},
    {3, "Envelope", "Distortion of glyphs", 551},
    {0, "Make Master", "Extrapolates outline of the current master using other masters", -1},
    {0, "Optimize", "Optimizes glyph's outline", 27284},
    {1, "Drop TT Hints", "Removes TrueType hinting program", -1},
    {2, "Adjust metrics", "Adjust metrics and kerning", 27310},
    {0, "Blend", "Blend to mask", 27368},
};

// One conversion of a scanf-style form; false when it fails. p advances.
bool ScanOne(const char*& p, char kind, double* out) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char* s = p;
  if (kind == 'f') {
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    // from_chars takes no sign of its own besides '-'.
    if (*s == '-' || *s == '+') return false;
    float v = 0.0f;
    const char* end = s + std::strlen(s);
    const std::from_chars_result r = std::from_chars(s, end, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument || r.ptr == s) return false;
    // from_chars leaves v unset here but still puts r.ptr behind the number, so the next
    // conversion starts in the right place.
    if (r.ec == std::errc::result_out_of_range) {
      // Too large: infinity like strtof; too small: zero.
      const double d = std::strtod(s, nullptr);  // only the magnitude is used
      v = std::fabs(d) > 1.0 ? HUGE_VALF : 0.0f;
    }
    *out = negative ? -static_cast<double>(v) : static_cast<double>(v);
    p = r.ptr;
    return true;
  }
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  const int base = kind == 'x' ? 16 : 10;
  // The prefix is skipped only when a hex digit follows. "0x1F" gives 31, while in "0xg" the 0 is
  // the whole number and p stops at the x.
  if (base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && std::isxdigit(uint8(s[2]))) s += 2;
  uint64 v = 0;
  const char* digits = s;
  for (;; ++s) {
    int d;
    if (*s >= '0' && *s <= '9') d = *s - '0';
    else if (base == 16 && *s >= 'a' && *s <= 'f') d = *s - 'a' + 10;
    else if (base == 16 && *s >= 'A' && *s <= 'F') d = *s - 'A' + 10;
    else break;
    // Once v reaches 2^40, further digits are consumed but no longer added. This keeps v below
    // 2^44 and still leaves p behind the whole number, however long it is.
    if (v < (uint64(1) << 40)) v = v * base + d;
  }
  if (s == digits) return false;
  // Into a C int as the scanf of the platform stores it: the low 32 bits.
  int32 iv = static_cast<int32>(static_cast<uint32>(negative ? (~v + 1) : v));
  *out = iv;
  p = s;
  return true;
}

}  // namespace

const char* ActionCategoryName(int category) {
  static const char* const kNames[] = {"Contour", "Hints and Guidelines", "Metrics", "Effects"};
  return category >= 0 && category < 4 ? kNames[category] : "";
}

// type indexes the table unchecked, so it must be within 0..34. The owner and the page are left
// alone.
void InitActionInfo(ACTION_BASE* a, int type) {
  a->type = type;
  const ACTION_INFO& info = kActionInfo[type];
  a->category = info.category;
  a->shortName = info.shortName;
  a->longName = info.longName;
  a->pageId = info.pageId;
}

// Each form starts again from the beginning of the text. With the forms "fff" and "ff", the text
// "10 20" fails the third conversion of the first form and then matches the second: the result is
// 1 and values becomes 10, 20, then zeros. Because trailing text is ignored, a longer form must
// stand before a shorter one that is its prefix, or it is never chosen.
int ScanParameterForms(const char* text, std::initializer_list<const char*> forms, double* values,
                       int capacity) {
  if (!text) return -1;
  int index = 0;
  for (const char* form : forms) {
    // Numbers gather here first, so a form that fails halfway leaves values untouched.
    double read[16] = {};
    const char* p = text;
    int n = 0;
    bool ok = true;
    for (; form[n] && n < 16; ++n)
      if (!ScanOne(p, form[n], &read[n])) {
        ok = false;
        break;
      }
    if (ok) {
      for (int i = 0; i < capacity; ++i) values[i] = i < n ? read[i] : 0.0;
      return index;
    }
    ++index;
  }
  return -1;
}

// Converting a double that does not fit an int32 is undefined in C++, so the limits are tested
// before the cast. NaN needs its own test because it compares false with both limits. -2.7 gives
// -2 and 3e9 gives 2147483647.
int32 ParamToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32>(v);
}

std::string FormatParamFixed(double v, int decimals) {
  // A double can have 309 digits before the point; with a sign and the point, that leaves room for
  // 89 decimals. A longer result makes to_chars fail and the text becomes "0".
  char buf[400];
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

std::string FormatParamInts(std::initializer_list<int32> values) {
  std::string s;
  for (int32 v : values) {
    if (!s.empty()) s += ' ';
    s += std::to_string(v);
  }
  return s;
}

// ---- ACTION_BASE ----

int ACTION_BASE::Apply(GLYPH*, FONT*, int) { return 1; }

// Actions made without an owner, such as those of BuildActionList, get null here whatever their
// page id.
std::unique_ptr<ACTION_PAGE> ACTION_BASE::CreatePage() {
  return owner && pageId >= 0 ? owner->MakePage(pageId) : nullptr;
}

// The order matters: the parameters go into the page's variables, then the window is made, and
// only then can Exchange move the variables into its controls. While a page is held, another call
// does nothing.
void ACTION_BASE::ShowPage() {
  if (page || pageId < 0 || !owner || !owner->HasWindow()) return;
  page = CreatePage();
  if (!page) return;
  ValuesToPage();
  if (!page->CreateWindow(pageId, owner)) {
    // Dropping the page restores the hidden state, so HidePage has nothing to do and a later
    // ShowPage can try again.
    page.reset();
    return;
  }
  page->Exchange(true);
  page->Show();
}

// The controls are read into the variables, and the variables into the parameters, before the
// window goes, so hiding a page keeps what was typed.
void ACTION_BASE::HidePage() {
  if (!page) return;
  page->Exchange(false);
  PageToValues();
  page->DestroyWindow();
  page.reset();
}

void ACTION_BASE::RefreshFromPage() {
  if (!page || !page->HasWindow()) return;
  page->Exchange(false);
  PageToValues();
}

void ACTION_BASE::Describe(std::string& out) { out = shortName; }

double ACTION_BASE::PageVar(size_t i) const {
  return page && i < page->vars.size() ? page->vars[i] : 0.0;
}

// The fixed result 0 lets an Apply override return this call directly as its "not applicable"
// answer.
int ACTION_BASE::NoteNotWritten(const GLYPH* glyph, int reason) {
  if (messages && glyph) {
    const char* name = glyph->GetName() ? glyph->GetName() : "";
    std::string line = std::string("Glyph \"") + name + "\": " + Description() + " was not applied: ";
    line += reason == kEffectIncompatible ? "the results of its masters do not match."
                                          : "the overlap removal failed.";
    messages->push_back(line);
  }
  return 0;
}

void ACTION_BASE::SetPageVars(std::initializer_list<double> values) {
  if (page) page->vars.assign(values);
}

void ACTION_FIELDS::PageToValues() {
  if (!page) return;
  std::vector<int32*> f = PageFields();
  // Position i in PageFields pairs with variable i. For ACTION_WIDTH the variables 1, 650.9 and 0
  // set alignment 1, width 650 and moveMask 0. A field without a variable is set to 0, not left as
  // it was.
  for (size_t i = 0; i < f.size(); ++i) *f[i] = ParamToInt(PageVar(i));
}

void ACTION_FIELDS::ValuesToPage() {
  if (!page) return;
  // The loop appends, so old values left in front would shift every variable away from its field.
  page->vars.clear();
  for (int32* f : PageFields()) page->vars.push_back(*f);
}

// ---- Factory ----

std::unique_ptr<ACTION_BASE> CreateAction(int type, ACTION_OWNER* owner) {
  // An id without a case yields null, which BuildActionList would store as an empty entry.
  switch (type) {
    case kActionShift: return std::make_unique<ACTION_SHIFT>(owner);
    case kActionMirror: return std::make_unique<ACTION_MIRROR>(owner);
    case kActionScale: return std::make_unique<ACTION_SCALE>(owner);
    case kActionRotate: return std::make_unique<ACTION_ROTATE>(owner);
    case kActionSlant: return std::make_unique<ACTION_SLANT>(owner);
    case kActionRemove: return std::make_unique<ACTION_REMOVE>(owner);
    case kActionAutohint: return std::make_unique<ACTION_AUTOHINT>(owner);
    case kActionTTAutohint: return std::make_unique<ACTION_TT_AUTOHINT>(owner);
    case kActionAutoreplace: return std::make_unique<ACTION_AUTOREPLACE>(owner);
    case kActionToLinks: return std::make_unique<ACTION_TOLINKS>(owner);
    case kActionToHints: return std::make_unique<ACTION_TOHINTS>(owner);
    case kActionDecompose: return std::make_unique<ACTION_DECOMPOSE>(owner);
    case kActionConvert3: return std::make_unique<ACTION_CONVERT3>(owner);
    case kActionConvert2: return std::make_unique<ACTION_CONVERT2>(owner);
    case kActionReverseAll: return std::make_unique<ACTION_REVERSE_ALL>(owner);
    case kActionAlignment: return std::make_unique<ACTION_ALIGNMENT>(owner);
    case kActionExtremes: return std::make_unique<ACTION_EXTREMES>(owner);
    case kActionOverlap: return std::make_unique<ACTION_OVERLAP>(owner);
    case kActionWidth: return std::make_unique<ACTION_WIDTH>(owner);
    case kActionBearing: return std::make_unique<ACTION_BEARING>(owner);
    case kActionAlignWidth: return std::make_unique<ACTION_ALIGNWIDTH>(owner);
    case kActionAutospacing: return std::make_unique<ACTION_AUTOSPACING>(owner);
    case kActionBold: return std::make_unique<ACTION_BOLD>(owner);
    case kActionCollege: return std::make_unique<ACTION_COLLEGE>(owner);
    case kActionShadow: return std::make_unique<ACTION_SHADOW>(owner);
    case kAction3D: return std::make_unique<ACTION_3D>(owner);
    case kAction3DRotate: return std::make_unique<ACTION_3DROTATE>(owner);
    case kActionGradient: return std::make_unique<ACTION_GRADIENT>(owner);
    case kActionRandom: return std::make_unique<ACTION_RANDOM>(owner);
    case kActionEnvelope: return std::make_unique<ACTION_ENVELOPE>(owner);
    case kActionMakeLayer: return std::make_unique<ACTION_MAKELAYER>(owner);
    case kActionOptimize: return std::make_unique<ACTION_OPTIMIZE>(owner);
    case kActionDropTTH: return std::make_unique<ACTION_DROP_TTH>(owner);
    case kActionAdjust: return std::make_unique<ACTION_ADJUST>(owner);
    case kActionBlend: return std::make_unique<ACTION_BLEND>(owner);
    default: return nullptr;
  }
}

// ---- The global action list ----

std::vector<std::unique_ptr<ACTION_BASE>> g_actionList;
// Index into g_actionList; negative means no selection.
int32 g_selectedAction = -1;
int32 g_lastAppliedAction = -1;

// Appending in id order makes the list index equal to the type id, provided the list is empty on
// entry.
void BuildActionList() {
  for (int id = 0; id < kActionCount; ++id) {
    g_actionList.emplace_back(CreateAction(id, nullptr));
  }
}

// Pages are hidden first because destroying an action does not call DestroyWindow. The selection
// index stays as it is; with the list empty, GetSelectedActionName finds it out of range and
// returns an empty string.
void FreeActionList() {
  for (auto& a : g_actionList)
    if (a) a->HidePage();
  g_actionList.clear();
}

std::string GetSelectedActionName() {
  if (g_selectedAction < 0 || g_selectedAction >= static_cast<int32>(g_actionList.size()))
    return std::string();
  const ACTION_BASE* a = g_actionList[g_selectedAction].get();
  return a ? a->shortName : std::string();
}
