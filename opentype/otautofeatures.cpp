// Automatic features of a font that has no layout: capital spacing,
// fractions, standard ligatures (with the Turkish exception for the fi
// ligatures) and ordinals, written as feature-definition text from the
// glyph names the font holds.
//
// Work budget: a fixed number of glyph look-ups by name.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "opentype/featuretext.h"
#include "opentype/otlayout.h"

namespace {

// Capitals are known here by glyph name alone, so one under a name not listed gets no capital
// spacing. Names the font lacks are skipped when the class is built.
const char* const kCapitals[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "AE", "Lslash", "Oslash", "OE", "Eth", "Thorn",
    "Aacute", "Acircumflex", "Adieresis", "Agrave", "Aring", "Atilde", "Ccedilla", "Eacute",
    "Ecircumflex", "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave",
    "Ntilde", "Oacute", "Ocircumflex", "Odieresis", "Ograve", "Otilde", "Scaron", "Uacute",
    "Ucircumflex", "Udieresis", "Ugrave", "Yacute", "Ydieresis", "Zcaron", "Abreve", "Amacron",
    "Aogonek", "Cacute", "Ccaron", "Dcaron", "Dcroat", "Ecaron", "Edotaccent", "Emacron",
    "Eogonek", "Gbreve", "Gcommaaccent", "Imacron", "Iogonek", "Kcommaaccent", "Lacute",
    "Lcaron", "Lcommaaccent", "Nacute", "Ncaron", "Ncommaaccent", "Ohungarumlaut", "Omacron",
    "Racute", "Rcaron", "Rcommaaccent", "Sacute", "Scedilla", "Scommaaccent", "Tcaron",
    "Tcommaaccent", "Uhungarumlaut", "Umacron", "Uogonek", "Uring", "Zacute", "Zdotaccent",
    "uniF6AE", "uniF6AF", "uniF6B0", "uniF6B1", "uniF6B2", "uniF6B3", "uniF6B6", "uniF6B7",
    "uniF6B8", "uniF6B9", "uniF6BA", "uniF6BB", "uniF6BC", "uniF6BD", "uniF633", "uni021A"};
// Whichever of these the font holds make up @SLASH, so one fraction rule serves them all.
const char* const kSlashes[] = {"slash", "fraction", "uni2215"};
// The result glyph of every rule in kFractionRules. A rule added there needs its result here too,
// or a font whose only fraction glyph is that one gets no frac feature.
const char* const kFractions[] = {"perthousand", "percent",     "onequarter", "onehalf",
                                  "threequarters", "onethird",  "twothirds",  "oneeighth",
                                  "threeeighths",  "fiveeighths", "seveneighths"};
const char* const kFigures[] = {"one", "two",   "three", "four", "five",
                                "six", "seven", "eight", "nine", "zero"};

// The text is emitted only when the font holds every name in needs. Classes such as @SLASH are not
// listed there: GenerateAutomaticFeatures makes sure they have members before it collects the
// rules.
struct Rule {
  std::vector<const char*> needs;
  const char* text;
};

// Every glyph of a sequence is marked, so the whole sequence becomes one glyph: one, slash, four
// gives onequarter. The perthousand rule must stay ahead of percent, as the first matching rule
// wins: otherwise 0/00 would become percent followed by a zero.
const Rule kFractionRules[] = {
    {{"zero", "perthousand"}, " sub zero' @SLASH' zero' zero' by perthousand;\n"},
    {{"zero", "percent"}, " sub zero' @SLASH' zero' by percent;\n"},
    {{"one", "four", "onequarter"}, " sub one' @SLASH' four' by onequarter;\n"},
    {{"one", "two", "onehalf"}, " sub one' @SLASH' two' by onehalf;\n"},
    {{"three", "four", "threequarters"}, " sub three' @SLASH' four' by threequarters;\n"},
    {{"one", "three", "onethird"}, " sub one' @SLASH' three' by onethird;\n"},
    {{"two", "three", "twothirds"}, " sub two' @SLASH' three' by twothirds;\n"},
    {{"one", "eight", "oneeighth"}, " sub one' @SLASH' eight' by oneeighth;\n"},
    {{"three", "eight", "threeeighths"}, " sub three' @SLASH' eight' by threeeighths;\n"},
    {{"five", "eight", "fiveeighths"}, " sub five' @SLASH' eight' by fiveeighths;\n"},
    {{"seven", "eight", "seveneighths"}, " sub seven' @SLASH' eight' by seveneighths;\n"},
};

const Rule kLigatureRules[] = {
    {{"f", "l", "ffl"}, " sub f f l by ffl;\n"},
    {{"f", "ff"}, " sub f f by ff;\n"},
    {{"f", "l", "fl"}, " sub f l by fl;\n"},
};
// Apart from kLigatureRules because the Turkish language system must be able to leave these out.
const Rule kFiRules[] = {
    {{"f", "i", "ffi"}, " sub f f i by ffi;\n"},
    {{"f", "i", "fi"}, " sub f i by fi;\n"},
};

// Only the letter is marked: the figure, and the period if there is one, are context and stay. So
// 2.a keeps its two and its period, and just the a changes.
const Rule kOrdinalRules[] = {
    {{"ordfeminine"}, " sub @FIGURES a' by ordfeminine;\n"},
    {{"ordmasculine"}, " sub @FIGURES o' by ordmasculine;\n"},
    {{"ordfeminine", "period"}, " sub @FIGURES period a' by ordfeminine;\n"},
    {{"ordmasculine", "period"}, " sub @FIGURES period o' by ordmasculine;\n"},
};

bool Has(FONT* font, const char* name) { return font->FindGlyph(name, nullptr, true); }

bool HasAll(FONT* font, const Rule& rule) {
  for (const char* n : rule.needs)
    if (!Has(font, n)) return false;
  return true;
}

template <size_t N>
std::string Collect(FONT* font, const Rule (&rules)[N]) {
  std::string out;
  // Rules keep their table order in the text. An empty result tells the caller to write no
  // feature.
  for (const Rule& r : rules)
    if (HasAll(font, r)) out += r.text;
  return out;
}

// The names of the list the font holds, each followed by the separator,
// or (trailing false) separated by it.
template <size_t N>
std::string NamesOf(FONT* font, const char* const (&names)[N], bool trailing) {
  std::string out;
  for (const char* n : names) {
    if (!Has(font, n)) continue;
    // Tests what was written, not the position in the list, so a font without the first names gets
    // no leading space.
    if (!trailing && !out.empty()) out += " ";
    out += n;
    if (trailing) out += " ";
  }
  return out;
}

}  // namespace

int32 GenerateAutomaticFeatures(FONT* font) {
  if (!font) return 0;
  // A font with any definition is left untouched, so a second call after a successful one returns
  // 0.
  if (font->otData && font->otData->DefinitionCount() > 0) return 0;
  if (!font->otData) font->otData = std::make_unique<OT_DATA>();
  OT_DATA* data = font->otData.get();
  // Each text defines the class its rules use ahead of the feature block, so no definition depends
  // on another.
  auto add = [data](const char* tag, const std::string& text) {
    data->AddDefinition(std::make_unique<OT_FEATURE_INFO>(tag, text.c_str()));
  };

  // In the value <7 0 14 0> the glyph moves right by 7 and its advance grows by 14, which leaves 7
  // more units on either side.
  const std::string capitals = NamesOf(font, kCapitals, true);
  if (!capitals.empty())
    add("cpsp", "@UPPERCASE = [" + capitals +
                    "];\nfeature cpsp {\n pos @UPPERCASE <7 0 14 0>;\n} cpsp;\n");

  const std::string slashes = NamesOf(font, kSlashes, false);
  if (!slashes.empty()) {
    bool anyFraction = false;
    // Only a shortcut: without one of these glyphs no fraction rule could be collected.
    for (const char* n : kFractions) anyFraction = anyFraction || Has(font, n);
    const std::string rules = anyFraction ? Collect(font, kFractionRules) : std::string();
    if (!rules.empty())
      add("frac", "@SLASH = [" + slashes + "];\nfeature frac {\n" + rules + "} frac;\n");
  }

  const bool fiGroup =
      Has(font, "f") && Has(font, "i") && (Has(font, "fi") || Has(font, "ffi"));
  // The fi rules go ahead of lookup NOFI, so f f i can become ffi before the ff rule takes both
  // f's. With fi and fl alone, the default gets both and Turkish only fl.
  const std::string others = Collect(font, kLigatureRules);
  const std::string fi = fiGroup ? Collect(font, kFiRules) : std::string();
  // Turkish keeps a dotted i apart from f: its language system (TRK, under
  // the default script with every other automatic feature, so that a shaper
  // that finds no Latin script falls back to it) gets the lookup without
  // the fi ligatures only.
  if (!fi.empty() && !others.empty())
    add("liga", "feature liga {\n" + fi + " lookup NOFI {\n" + others +
                    " } NOFI;\n language TRK exclude_dflt;\n lookup NOFI;\n} liga;\n");
  else if (!fi.empty())
    add("liga", "feature liga {\n" + fi + " language TRK exclude_dflt;\n} liga;\n");
  else if (!others.empty())
    add("liga", "feature liga {\n" + others + "} liga;\n");

  if (Has(font, "ordfeminine") || Has(font, "ordmasculine")) {
    const std::string figures = NamesOf(font, kFigures, true);
    // Without figures @FIGURES would have no members, so no ordinal rule is written.
    const std::string rules = figures.empty() ? std::string() : Collect(font, kOrdinalRules);
    if (!rules.empty())
      add("ordn", "@FIGURES = [" + figures + "];\nfeature ordn {\n" + rules + "} ordn;\n");
  }

  if (data->definitions.empty()) {
    // The font goes back to having no layout data. The pointer data dangles from here on.
    font->otData.reset();
    return 0;
  }
  // The count was 0 at the start, so this is the number of features added here.
  return data->DefinitionCount();
}
