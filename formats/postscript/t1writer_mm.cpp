// T1ESTREAM, all-masters output: the multiple-master header with the design
// space, $Blend and the Blend dictionary, the procedures that turn a design
// vector into master weights and build named instances, the Blend Private
// entries and the OtherSubrs that blend charstring values.
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "formats/postscript/t1keywords.h"
#include "formats/postscript/t1writer.h"
#include "model/designspace.h"
#include "model/font.h"
#include "model/fontinfo.h"

namespace {

// A number in the C locale: an integral value as an integer, any other
// with the given count of decimals.
std::string Num(double v, int precision) {
  if (!std::isfinite(v)) v = 0.0;
  char buf[64];
  std::to_chars_result r;
  if (v == std::trunc(v) && std::fabs(v) < 1e15)
    r = std::to_chars(buf, buf + sizeof buf - 1, int64(v));
  else
    r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, precision);
  *r.ptr = 0;
  return buf;
}

std::string IText(int64 v) { return Num(double(v), 0); }

// Rounded half up, as the design map's breakpoints are written.
std::string RoundedHalfUp(double v) { return IText(int64(std::floor(v + 0.5))); }

int32 Clamp(int32 v, int32 lo, int32 hi) { return std::clamp(v, lo, hi); }

// The axis type a PostScript interpreter knows an axis by.
std::string AxisType(const char* name) {
  if (!name) return "";
  if (strcasecmp(name, "weight") == 0) return "Weight";
  if (strcasecmp(name, "width") == 0) return "Width";
  if (strcasecmp(name, "opticalsize") == 0) return "OpticalSize";
  return name;
}

// makeblendedfont for interpreters that lack it: font weights ->
// a copy of the font at those weights (WeightVector, $Blend, FontBBox
// and the Private values blended from the Blend dictionary). A newer
// procedure (version 11 or later) or a built-in operator is kept.
const char* const kMakeBlendedFont[] = {
    "/makeblendedfont where {",
    " /makeblendedfont get dup type /operatortype eq { pop false } {",
    "  dup type dup /arraytype eq exch /packedarraytype eq or {",
    "   dup length 0 gt { 0 get dup type /integertype eq { 11 lt } { pop true } ifelse }",
    "   { pop true } ifelse",
    "  } { pop true } ifelse",
    " } ifelse",
    "} { true } ifelse",
    "{",
    "userdict begin",
    "/$mbfdict 16 dict def",
    "% values weights -> the sum of each value times its weight",
    "/$fbf { 0 0 1 3 index length 1 sub {",
    "  dup 4 index exch get exch 3 index exch get mul add } for",
    " 3 1 roll pop pop } bind def",
    "% weights -> the $Blend procedure of an instance",
    "/$mbfblend { $mbfdict begin /w exch def /n w length def",
    " [ n 2 eq { w 1 get /mul load /add load } {",
    "   w 1 get /mul load /exch load",
    "   2 1 n 2 sub { w exch get /mul load /add load /exch load } for",
    "   w n 1 sub get /mul load /add load /add load } ifelse ]",
    " cvx end } bind def",
    "/makeblendedfont { 11 pop",
    " $mbfdict begin /wv exch def /src exch def",
    " /new src length 2 add dict def",
    " src { 1 index dup /FID eq exch dup /UniqueID eq exch /XUID eq or or",
    "  { pop pop } { new 3 1 roll put } ifelse } forall",
    " new /WeightVector wv put",
    " new /$Blend wv $mbfblend put",
    " src /Blend known {",
    "  /bl src /Blend get def",
    "  bl /FontBBox known {",
    "   new /FontBBox [ bl /FontBBox get { wv $fbf } forall ] put",
    "  } if",
    "  bl /Private known src /Private known and {",
    "   /pv src /Private get dup length bl /Private get length add 4 add dict copy def",
    "   bl /Private get {",
    "    dup length 0 eq { pop pop } {",
    "     dup 0 get type /booleantype eq {",
    "      /fb exch def 0 0 1 fb length 1 sub { dup fb exch get { wv exch get add } { pop } ifelse } for",
    "      pv /ForceBoldThreshold known { pv /ForceBoldThreshold get } { 0.5 } ifelse ge",
    "     } {",
    "      dup 0 get type dup /arraytype eq exch /packedarraytype eq or",
    "      { [ exch { wv $fbf } forall ] } { wv $fbf } ifelse",
    "     } ifelse",
    "     pv 3 1 roll put",
    "    } ifelse",
    "   } forall",
    "   new /Private pv put",
    "  } if",
    " } if",
    " new end } bind def",
    "end",
    "} if",
};

// findfont for named instances: a request for "Base_value_value_" (labels
// between the values are skipped), Base a loaded multiple-master font and as
// many values as it has axes, builds that instance through the font's own
// NormalizeDesignVector and ConvertDesignVector and defines it under the
// requested name. Every other request goes to the interpreter's findfont,
// kept as $mmff_origfindfont. Installed once for all such fonts.
const char* const kFindFont[] = {
    "/$mmff_origfindfont where { pop } {",
    "userdict begin",
    "/$mmff_origfindfont /findfont load def",
    "/$mmffdict 16 dict def",
    "% string -> number true, or false when it is no plain number",
    "/$mmffnum { dup length 0 gt 1 index {",
    "  dup 48 ge 1 index 57 le and 1 index 46 eq or 1 index 45 eq or exch 43 eq or and } forall",
    " { token { exch pop dup type dup /integertype eq exch /realtype eq or { true } { pop false } ifelse }",
    "   { false } ifelse } { pop false } ifelse } bind def",
    "/findfont {",
    " dup type dup /nametype eq exch /stringtype eq or { dup FontDirectory exch known not } { false } ifelse {",
    "  $mmffdict begin /req exch def /found false def",
    "  /str req dup type /nametype eq { dup length string cvs } if def",
    "  FontDirectory { found { pop pop } {",
    "    dup /FontInfo known { dup /FontInfo get /BlendAxisTypes known } { false } ifelse {",
    "     /base exch def dup type /nametype eq { dup length string cvs } if",
    "     dup length 1 add string dup 3 1 roll copy pop dup dup length 1 sub 95 put",
    "     str exch anchorsearch { pop",
    "      /dv exch [ exch { (_) search { exch pop $mmffnum { exch } if } { $mmffnum pop exit } ifelse } loop ] def",
    "      dv length base /FontInfo get /BlendAxisTypes get length eq { /found true def /font base def } if",
    "     } { pop } ifelse",
    "    } { pop pop } ifelse",
    "   } ifelse } forall",
    "  found {",
    "   dv aload pop font /NormalizeDesignVector get exec font /ConvertDesignVector get exec",
    "   font /WeightVector get length array astore font exch makeblendedfont",
    "   dup /FontName req dup type /stringtype eq { cvn } if put",
    "   req exch end definefont",
    "  } { req end $mmff_origfindfont } ifelse",
    " } { $mmff_origfindfont } ifelse",
    "} bind def",
    "end",
    "} ifelse",
};

}  // namespace

void T1ESTREAM::MultipleMasterHeader(FONT* font) {
  const FONTINFO& info = font->info;
  const MM_DESIGN& d = *font->axis;
  const int n = masters_;
  selector_ = 1;
  const std::string fontName = info.font_name && info.font_name[0] ? info.font_name.get() : "Untitled";
  const std::string fullName = info.full_name && info.full_name[0] ? info.full_name.get() : fontName;
  auto line = [&](const std::string& text) {
    Put(text);
    Line();
  };

  HeaderStart(font, fontName, fullName, 17);
  // A font with a weight axis holds every weight.
  const char* weight = d.FindAxis("weight") >= 0 ? "All"
                       : info.weight && info.weight[0] ? info.weight.get()
                                                     : "Roman";
  Text(T1KW_WEIGHT, weight);
  {
    std::string s = "/BlendDesignPositions [";
    for (int m = 0; m < n; ++m) {
      s += "[";
      for (int a = 0; a < d.axisCount; ++a) s += Num(d.masters[m].position[a], 3) + " ";
      s += "]";
    }
    line(s + "] def");
  }
  {
    std::string s = "/BlendDesignMap [";
    for (int a = 0; a < d.axisCount; ++a) {
      s += "[";
      for (int k = 0; k < d.mapCount[a]; ++k)
        s += "[" + Num(d.designMap[a][k][0], 1) + " " + Num(d.designMap[a][k][1], 3) + " ]";
      s += "]";
    }
    line(s + "] def");
  }
  {
    std::string s = "/BlendAxisTypes [";
    for (int a = 0; a < d.axisCount; ++a) s += "/" + AxisType(d.axes[a] ? d.axes[a]->name : "") + " ";
    line(s + "] def");
  }
  line("end readonly def");
  {
    std::string s = "/WeightVector [";
    for (int m = 0; m < n; ++m) s += Num(weights_.x[m], 4) + " ";
    line(s + "] def");
  }
  HeaderNameToType(font, fontName);
  {
    // Adds the differences of masters 1 .. n-1, which the blend OtherSubrs
    // leave with the first difference on top, to the master-0 value.
    std::string s = "/$Blend { ";
    if (n == 2) {
      s += Num(weights_.x[1], 4) + " mul add ";
    } else {
      s += Num(weights_.x[1], 4) + " mul exch ";
      for (int m = 2; m <= n - 2; ++m) s += Num(weights_.x[m], 4) + " mul add exch ";
      s += Num(weights_.x[n - 1], 4) + " mul add add ";
    }
    line(s + "} bind def");
  }
  HeaderMatrixToBBox(font);
  line("/Blend 3 dict dup begin");
  {
    int16 box[4][16];
    MasterBoxes(font, box);
    std::string s = "/FontBBox {";
    for (int k = 0; k < 4; ++k) {
      s += k == 0 ? "{ " : "} { ";
      for (int m = 0; m < n; ++m) s += IText(Clamp(box[k][m], -4000, 4000)) + " ";
    }
    line(s + "}} def");
  }
  line("/Private 14 dict def");
  line("end def");
  line("% Multiple-master procedures: makeblendedfont where the interpreter lacks it,");
  line("% the design vector conversions and findfont for instances asked for by name.");
  for (const char* text : kMakeBlendedFont) line(text);
  line("/NormalizeDesignVector {");
  NormalizeDesignVector(d);
  line("} bind def");
  line("/ConvertDesignVector {");
  ConvertDesignVector(d);
  line("} bind def");
  for (const char* text : kFindFont) line(text);
  HeaderEnd();
}

// Design coordinates on the stack, first axis deepest -> normalized
// coordinates in the same order, by the font's design maps.
void T1ESTREAM::NormalizeDesignVector(const MM_DESIGN& d) {
  const int axes = d.axisCount;
  for (int a = 0; a < axes; ++a) {
    std::string s;
    if (axes == 2)
      s = "exch ";
    else if (axes >= 3)
      s = IText(axes) + " " + IText(axes - 1) + " roll ";
    const int k = d.mapCount[a];
    const double(*map)[2] = d.designMap[a];
    if (k == 2) {
      Put(s + RoundedHalfUp(map[0][0]) + " sub " + RoundedHalfUp(map[1][0] - map[0][0]) + " div");
      Line();
      continue;
    }
    // One segment per pair of neighbouring breakpoints, nested tests.
    auto segment = [&](int j) {
      const double d0 = map[j - 1][0], v0 = map[j - 1][1];
      const double d1 = map[j][0], v1 = map[j][1];
      if (v0 == v1) return "pop " + Num(v1, 5) + " ";
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf - 1, (d1 - d0) / (v1 - v0), std::chars_format::fixed, 5);
      *r.ptr = 0;
      std::string t = RoundedHalfUp(d0) + " sub " + buf + " div ";
      if (v0 != 0) {
        r = std::to_chars(buf, buf + sizeof buf - 1, v0, std::chars_format::fixed, 5);
        *r.ptr = 0;
        t += std::string(buf) + " add ";
      }
      return t;
    };
    for (int j = 1; j <= k - 2; ++j) {
      Put(s + "dup " + RoundedHalfUp(map[j][0]) + " le { " + segment(j) + "} {");
      Line();
      s.clear();
    }
    Put(segment(k - 1) + "} ifelse");
    Line();
    for (int j = 0; j < k - 3; ++j) {
      Put("} ifelse");
      Line();
    }
  }
}

// Normalized coordinates t1 .. tN on the stack -> the weight of every
// master: the product over the axes of t or 1 - t by the master's corner.
void T1ESTREAM::ConvertDesignVector(const MM_DESIGN& d) {
  const int n = masters_;
  const int axes = d.axisCount;
  if (n == 2) {
    Put(d.masters[0].position[0] != 1.0 ? "dup 1 exch sub exch" : "dup 1 exch sub");
    Line();
    return;
  }
  for (int m = 0; m < n; ++m) {
    std::string s;
    for (int a = 0; a < axes; ++a) {
      if (d.masters[m].position[a] == 1.0)
        s += IText(axes - 1) + " index ";
      else
        s += "1 " + IText(axes) + " index sub ";
    }
    for (int a = 0; a < axes - 1; ++a) s += "mul ";
    s += IText(axes + 1) + " 1 roll";
    Put(s);
    Line();
  }
  std::string s;
  for (int a = 0; a < axes; ++a) s += a ? " pop" : "pop";
  Put(s);
  Line();
}

void T1ESTREAM::BlendPrivate(FONT* font) {
  const FONTINFO& info = font->info;
  const int n = masters_;
  auto line = [&](const std::string& text) {
    Put(text);
    Line();
  };
  line("/ForceBoldThreshold " + [&] {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, set_.forceBoldThreshold, std::chars_format::fixed, 5);
    *r.ptr = 0;
    return std::string(buf);
  }() + " def");
  line("3 index /Blend get /Private get begin");
  auto zones = [&](const char* key, const int32* (*values)(const MASTER_INFO&), int32 count) {
    if (count <= 0) return;
    std::string s = std::string("/") + key + " [";
    for (int32 k = 0; k < count; ++k) {
      s += "[ ";
      for (int m = 0; m < n; ++m) s += IText(Clamp(values(set_.masters[m])[k], -4000, 4000)) + " ";
      s += "]";
    }
    line(s + "] def");
  };
  zones("BlueValues", [](const MASTER_INFO& mi) -> const int32* { return mi.blue_values; },
        std::clamp<int32>(info.blue_values_num, 0, 14));
  zones("OtherBlues", [](const MASTER_INFO& mi) -> const int32* { return mi.other_blues; },
        std::clamp<int32>(info.other_blues_num, 0, 10));
  zones("FamilyBlues", [](const MASTER_INFO& mi) -> const int32* { return mi.family_blues; },
        std::clamp<int32>(info.family_blues_num, 0, 14));
  zones("FamilyOtherBlues",
        [](const MASTER_INFO& mi) -> const int32* { return mi.family_other_blues; },
        std::clamp<int32>(info.family_other_blues_num, 0, 10));
  {
    std::string s = "/BlueScale [";
    for (int m = 0; m < n; ++m) {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf - 1, set_.masters[m].blue_scale, std::chars_format::fixed, 5);
      *r.ptr = 0;
      s += std::string(buf) + " ";
    }
    line(s + "] def");
  }
  for (int which = 0; which < 2; ++which) {
    std::string s = which ? "/BlueFuzz [ " : "/BlueShift [ ";
    for (int m = 0; m < n; ++m)
      s += IText(Clamp(which ? set_.masters[m].blue_fuzz : set_.masters[m].blue_shift, -4000, 4000)) + " ";
    line(s + "] def");
  }
  {
    std::string s = "/ForceBold [";
    for (int m = 0; m < n; ++m) s += set_.masters[m].force_bold ? "true " : "false ";
    line(s + "] def");
  }
  // The standard stems are the first of the font's own stem snaps.
  for (int v = 0; v < 2; ++v) {
    if ((v ? snapV_ : snapH_) <= 0) continue;
    std::string s = v ? "/StdVW [[ " : "/StdHW [[ ";
    for (int m = 0; m < n; ++m) {
      const MASTER_INFO& own = font->masterSet.masters[m];
      s += IText(v ? own.stem_snap_v[0] : own.stem_snap_h[0]) + " ";
    }
    line(s + "]] def");
  }
  for (int v = 0; v < 2; ++v) {
    const int32 count = v ? snapV_ : snapH_;
    if (count < 2) continue;
    std::string s = v ? "/StemSnapV [" : "/StemSnapH [";
    for (int32 k = 0; k < count; ++k) {
      s += "[ ";
      for (int m = 0; m < n; ++m) {
        const MASTER_INFO& mi = set_.masters[m];
        s += IText(Clamp(v ? mi.stem_snap_v[k] : mi.stem_snap_h[k], 0, 2000)) + " ";
      }
      s += "]";
    }
    line(s + "] def");
  }
}

void T1ESTREAM::MultipleMasterOtherSubrs() {
  const int n = masters_;
  auto line = [&](const std::string& text) {
    Put(text);
    Line();
  };
  line("end");
  // The hint-replacement OtherSubrs 0-3 as for a single master, without
  // their closing line.
  int count = 0;
  const char* const* lines = T1OtherSubrsLines(&count);
  for (int i = 0; i < count - 1; ++i) line(lines[i]);
  line("{ } { } { } { } { } { } { } { } { } { }");
  auto I = [](int64 v) { return IText(v) + " "; };
  line("{ " + I(n) + "1 roll $Blend } bind");
  if (n < 16) line("{ exch " + I(2 * n) + I(1 - n) + "roll $Blend exch " + I(n + 1) + "2 roll $Blend } bind");
  if (n < 8) {
    line("{ 3 -1 roll " + I(3 * n) + I(1 - n) + "roll $Blend 3 -1 roll " + I(2 * n + 1) + I(1 - n) +
         "roll $Blend 3 -1 roll " + I(n + 2) + "3 roll $Blend } bind");
    std::string s = "{ 4 -1 roll " + I(4 * n);
    for (int i = 0; i < 4; ++i) {
      s += I(1 - n);
      if (i < 3) s += "roll $Blend 4 -1 roll " + I(i + n * (3 - i) + 1);
    }
    line(s + "roll $Blend } bind");
  }
  if (n < 4) {
    std::string s = "{ 6 -1 roll " + I(6 * n);
    for (int i = 0; i < 6; ++i) {
      s += I(1 - n);
      if (i < 5) s += "roll $Blend 6 -1 roll " + I(i + n * (5 - i) + 1);
    }
    line(s + "roll $Blend } bind");
  }
  line("] noaccess def");
}
