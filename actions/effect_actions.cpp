// BOLD, COLLEGE, SHADOW, 3D, 3DROTATE, GRADIENT, RANDOM and ENVELOPE: their
// parameters, parameter text and descriptions. Their application comes
// with the outline effects; until then each answers "not applicable" (0)
// and leaves the glyph as it is.
#include "actions/action_table.h"
#include "actions/actions.h"
#include "model/options.h"

// ---- BOLD ----

ACTION_BOLD::ACTION_BOLD(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionBold); }

int ACTION_BOLD::Apply(GLYPH*, FONT*, int) { return 0; }

void ACTION_BOLD::Describe(std::string& out) {
  RefreshFromPage();
  out = std::string(mode == 1 ? "Outline (" : "Bold (") + std::to_string(hWeight) + ", " +
        std::to_string(vWeight) + ") ";
  if (keepDimensions) out += "K";
  if (roundCorners) out += "R";
}

void ACTION_BOLD::ParseParameters(const char* text) {
  double v[5];
  if (ScanParameterForms(text, {"ffddd"}, v, 5) < 0) return;
  hWeight = static_cast<int16>(ParamToInt(v[0]));
  vWeight = static_cast<int16>(ParamToInt(v[1]));
  keepDimensions = ParamToInt(v[2]);
  roundCorners = ParamToInt(v[3]);
  mode = ParamToInt(v[4]);
}

std::string ACTION_BOLD::FormatParameters() {
  return FormatParamInts({hWeight, vWeight, keepDimensions, roundCorners, mode});
}

// ---- COLLEGE ----

ACTION_COLLEGE::ACTION_COLLEGE(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionCollege); }

int ACTION_COLLEGE::Apply(GLYPH*, FONT*, int) { return 0; }

void ACTION_COLLEGE::Describe(std::string& out) {
  RefreshFromPage();
  out = "College D:" + std::to_string(distance) + " O:" + std::to_string(weight);
}

void ACTION_COLLEGE::ParseParameters(const char* text) {
  double v[2];
  if (ScanParameterForms(text, {"ff"}, v, 2) < 0) return;
  distance = ParamToInt(v[0]);
  weight = ParamToInt(v[1]);
}

std::string ACTION_COLLEGE::FormatParameters() { return FormatParamInts({distance, weight}); }

// ---- SHADOW, 3D ----

ACTION_SHADOW::ACTION_SHADOW(ACTION_OWNER* o, int typeId) : ACTION_FIELDS(o) { InitActionInfo(this, typeId); }

int ACTION_SHADOW::Apply(GLYPH*, FONT*, int) { return 0; }

void ACTION_SHADOW::Describe(std::string& out) {
  RefreshFromPage();
  out = std::string(type == kAction3D ? "3D Extrude (" : "Shadow (") + std::to_string(hShift) + ", " +
        std::to_string(vShift) + ") " + std::to_string(weight);
}

void ACTION_SHADOW::ParseParameters(const char* text) {
  double v[3];
  if (ScanParameterForms(text, {"fff"}, v, 3) < 0) return;
  hShift = static_cast<int16>(ParamToInt(v[0]));
  vShift = static_cast<int16>(ParamToInt(v[1]));
  weight = ParamToInt(v[2]);
}

std::string ACTION_SHADOW::FormatParameters() { return FormatParamInts({hShift, vShift, weight}); }

// ---- 3DROTATE ----

ACTION_3DROTATE::ACTION_3DROTATE(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kAction3DRotate); }

int ACTION_3DROTATE::Apply(GLYPH*, FONT*, int) { return 0; }

void ACTION_3DROTATE::Describe(std::string& out) {
  RefreshFromPage();
  out = "3D Rotate (" + FormatParamFixed(RadiansToDegrees(yRotation), 2) + ", " +
        FormatParamFixed(RadiansToDegrees(zRotation), 2) + ")";
}

void ACTION_3DROTATE::PageToValues() {
  if (!page) return;
  yRotation = PageVar(0) * 0.017453292519943295;
  zRotation = PageVar(1) * 0.017453292519943295;
}

void ACTION_3DROTATE::ValuesToPage() { SetPageVars({RadiansToDegrees(yRotation), RadiansToDegrees(zRotation)}); }

// The text holds radians; the view distance is not kept in it.
void ACTION_3DROTATE::ParseParameters(const char* text) {
  double v[2];
  if (ScanParameterForms(text, {"ff"}, v, 2) < 0) return;
  yRotation = v[0];
  zRotation = v[1];
}

std::string ACTION_3DROTATE::FormatParameters() {
  return FormatParamFixed(yRotation, 6) + " " + FormatParamFixed(zRotation, 6);
}

// ---- GRADIENT ----

ACTION_GRADIENT::ACTION_GRADIENT(ACTION_OWNER* o) : ACTION_FIELDS(o) {
  InitActionInfo(this, kActionGradient);
  if (g_options) {
    begin = g_options->FitDescender;
    end = g_options->FitAscender;
  }
}

int ACTION_GRADIENT::Apply(GLYPH*, FONT*, int) { return 0; }

void ACTION_GRADIENT::Describe(std::string& out) {
  RefreshFromPage();
  out = "Gradient " + std::to_string(stripes) + " [" + std::to_string(begin) + ", " + std::to_string(end) +
        "] O:" + std::to_string(fifth) + " " + (direction == 1 ? "B-T" : "T-B");
}

void ACTION_GRADIENT::ParseParameters(const char* text) {
  double v[5];
  if (ScanParameterForms(text, {"fffff"}, v, 5) < 0) return;
  begin = ParamToInt(v[0]);
  end = ParamToInt(v[1]);
  stripes = ParamToInt(v[2]);
  direction = ParamToInt(v[3]);
  fifth = ParamToInt(v[4]);
}

std::string ACTION_GRADIENT::FormatParameters() { return FormatParamInts({begin, end, stripes, direction, fifth}); }

// ---- RANDOM ----

ACTION_RANDOM::ACTION_RANDOM(ACTION_OWNER* o) : ACTION_BASE(o) { InitActionInfo(this, kActionRandom); }

int ACTION_RANDOM::Apply(GLYPH*, FONT*, int) { return 0; }

void ACTION_RANDOM::Describe(std::string& out) {
  RefreshFromPage();
  out = "Random [" + std::to_string(hPercent) + "% " + std::to_string(vPercent) + "%]";
}

void ACTION_RANDOM::PageToValues() {
  if (!page) return;
  // Page: horizontal, vertical, proportional offset.
  hPercent = static_cast<int16>(ParamToInt(PageVar(0)));
  vPercent = PageVar(2) != 0.0 ? hPercent : static_cast<int16>(ParamToInt(PageVar(1)));
}

void ACTION_RANDOM::ValuesToPage() {
  SetPageVars({double(hPercent), double(vPercent), hPercent == vPercent ? 1.0 : 0.0});
}

void ACTION_RANDOM::ParseParameters(const char* text) {
  double v[2];
  if (ScanParameterForms(text, {"ff"}, v, 2) < 0) return;
  hPercent = static_cast<int16>(ParamToInt(v[0]));
  vPercent = static_cast<int16>(ParamToInt(v[1]));
}

std::string ACTION_RANDOM::FormatParameters() { return FormatParamInts({hPercent, vPercent}); }

// ---- ENVELOPE ----

ACTION_ENVELOPE::ACTION_ENVELOPE(ACTION_OWNER* o) : ACTION_FIELDS(o) { InitActionInfo(this, kActionEnvelope); }

int ACTION_ENVELOPE::Apply(GLYPH*, FONT*, int) { return 0; }

void ACTION_ENVELOPE::Describe(std::string& out) {
  RefreshFromPage();
  out = "Envelope " + std::to_string(shape) + " F:" + std::to_string(force);
  if (randomize) out += " R";
}

void ACTION_ENVELOPE::ParseParameters(const char* text) {
  double v[3];
  if (ScanParameterForms(text, {"fff"}, v, 3) < 0) return;
  shape = ParamToInt(v[0]);
  force = ParamToInt(v[1]);
  randomize = ParamToInt(v[2]);
}

std::string ACTION_ENVELOPE::FormatParameters() { return FormatParamInts({shape, force, randomize}); }
