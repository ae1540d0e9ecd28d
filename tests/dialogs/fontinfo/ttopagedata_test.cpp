// The Font Info naming and credits pages' records on plain fonts: loading,
// storing, and the buttons that build names, copyright and version texts.
#include "dialogs/fontinfo/ttopagedata.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "model/clock.h"
#include "model/font.h"
#include "model/strings.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

using namespace fontinfo;

// Shows an absent field as "<null>", so it differs from a stored empty string; building a
// std::string from a null pointer would be undefined.
std::string Str(const std::unique_ptr<char[]>& f) { return f ? f.get() : "<null>"; }

// 2003-06-15 12:00 UTC: the "current year" of these tests.
std::time_t Clock2003() { return 1055678400; }

// Members are initialised before the constructor body runs, so the hooks are already held when the
// time function is replaced. Tests declare it first, so the year is fixed before Load or Auto
// needs it.
struct FixedClock {
  FixedClock() { clock->now = Clock2003; }
  ScopedEngineHooks<wallclock::HOOKS> clock{wallclock::Hooks()};
};

// BuildNames fills an empty family and style first, then derives the rest from them. The font name
// is the family without spaces, a hyphen and the style without spaces: "Sample Sans" and "Bold
// Italic" give "SampleSans-BoldItalic". The full name joins them with a space.
TEST(KeyNames, BuildNamesTable) {
  struct CASE {
    const char* family;
    const char* fontName;
    const char* style;
    const char* weight;
    bool italic;
    int masters;
    const char* wantFamily;
    const char* wantStyle;
    const char* wantFontName;
    const char* wantFull;
    const char* wantFond;
  } cases[] = {
      {"Sample Sans", "", "Bold Italic", "", false, 1, "Sample Sans", "Bold Italic",
       "SampleSans-BoldItalic", "Sample Sans Bold Italic", "Sample Sans Bold Italic"},
      // Nothing to start from: "Untitled" with the style built from the weight.
      {"", "", "", "Bold", true, 1, "Untitled", "Bold Italic", "Untitled-BoldItalic",
       "Untitled Bold Italic", "Untitled Bold Italic"},
      // The family from the font name, up to "-" (else "_").
      {"", "Sample-Bold", "", "Bold", false, 1, "Sample", "Bold", "Sample-Bold", "Sample Bold",
       "Sample Bold"},
      {"", "Sample_Bold", "Regular", "", false, 1, "Sample", "Regular", "Sample", "Sample",
       "Sample"},
      // "Regular" (any case) adds nothing to the names.
      {"My Face", "", "regular", "", false, 1, "My Face", "regular", "MyFace", "My Face",
       "My Face"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.family) + "/" + c.fontName + "/" + c.style);
    // Each case needs a new object, because BuildNames overwrites its own inputs: "Sample_Bold"
    // with style "Regular" comes back with the font name "Sample".
    KEYNAMES k;
    k.family = c.family;
    k.fontName = c.fontName;
    k.style = c.style;
    k.weight = c.weight;
    k.italic = c.italic;
    k.masters = c.masters;
    k.BuildNames();
    EXPECT_EQ(k.family, c.wantFamily);
    EXPECT_EQ(k.style, c.wantStyle);
    EXPECT_EQ(k.fontName, c.wantFontName);
    EXPECT_EQ(k.fullName, c.wantFull);
    EXPECT_EQ(k.fondName, c.wantFond);
  }
}

// The family has 41 characters, over both limits: 30 for a single master and 7 for two. Only the
// limits are checked, not the exact shortening.
TEST(KeyNames, MenuNamesAreShortened) {
  KEYNAMES k;
  k.family = "Extraordinarily Long Family Name Sans Pro";
  k.BuildNames();
  EXPECT_LE(k.menuName.size(), 30u);
  EXPECT_FALSE(k.menuName.empty());
  k.masters = 2;
  // The second build runs over the menu name left by the first, which may be up to 30 characters
  // long and must not survive.
  k.BuildNames();
  EXPECT_LE(k.menuName.size(), 7u);
  EXPECT_EQ(k.menuName[0], 'E');
  // Check menu name: an empty one takes the family first.
  k.menuName.clear();
  // The full name still holds the long text of the last build, so getting "Short" shows that the
  // family is preferred. Its 5 characters also fit the limit of 7.
  k.family = "Short";
  k.CheckMenuName();
  EXPECT_EQ(k.menuName, "Short");
}

// The style name joins width, weight and "Italic" with spaces. Normal widths and weights drop out,
// so "Regular" with italic gives just "Italic", and "Regular" appears only when a plain weight
// leaves nothing else. An empty or "All (Multiple Master)" weight gives an empty name, and an
// unknown weight such as "Wide Load" is left out, though an unlisted width like "semi-exp" is kept
// as typed.
TEST(KeyNames, StyleNameFromWidthWeightAndItalic) {
  struct CASE {
    const char* width;
    const char* weight;
    bool italic;
    const char* want;
  } cases[] = {
      {"", "Bold", true, "Bold Italic"},
      {"", "Regular", true, "Italic"},
      {"Condensed", "Light", false, "Condensed Light"},
      {"", "Book", false, "Regular"},
      {"", "normal", false, "Regular"},
      {"Medium (normal)", "Bold", false, "Bold"},
      {"", "All (Multiple Master)", false, ""},
      {"", "Wide Load", true, "Italic"},
      {"semi-exp", "SemiBold", false, "semi-exp SemiBold"},
      {"", "", false, ""},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.width) + "/" + c.weight);
    KEYNAMES k;
    k.width = c.width;
    k.weight = c.weight;
    k.italic = c.italic;
    EXPECT_EQ(k.BuildStyleName(), c.want);
  }
}

// Weight names match in any letter case. The multiple master entry sets the code to 0 and locks
// the field, while an unknown name empties the code but leaves it open for typing.
TEST(KeyNames, WeightCodeFollowsTheWeightName) {
  struct CASE {
    const char* weight;
    const char* code;
    bool enabled;
  } cases[] = {{"All (Multiple Master)", "0", false},
               {"Bold", "700", true},
               {"thin", "100", true},
               {"Whatever", "", true}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.weight);
    KEYNAMES k;
    // A starting code that no case expects shows that "Whatever" really clears the field instead
    // of leaving it alone.
    k.weightCode = "123";
    k.weight = c.weight;
    k.WeightChanged();
    EXPECT_EQ(k.weightCode, c.code);
    EXPECT_EQ(k.weightCodeEnabled, c.enabled);
  }
}

TEST(KeyNames, LoadAndStore) {
  FONT font(false);
  SetString(&font.info.family_name, "Sample");
  font.info.weight_code = -1;
  // Bit 1 is italic and bit 8 outline, so Load must set these two flags and leave bold off.
  font.info.font_style = 1 | 8;
  KEYNAMES k;
  k.Load(&font);
  EXPECT_EQ(k.weightCode, "");  // -1 shows an empty field
  EXPECT_TRUE(k.weightCodeEnabled);
  EXPECT_TRUE(k.italic);
  EXPECT_TRUE(k.outline);
  EXPECT_FALSE(k.bold);
  font.info.weight_code = 0;
  // Loading again into the same object must also refresh the enabled flag: a code of 0 disables
  // the field that -1 left enabled.
  k.Load(&font);
  EXPECT_EQ(k.weightCode, "0");
  EXPECT_FALSE(k.weightCodeEnabled);

  // Store skips leading spaces and reads digits up to the first other character, so "450x" gives
  // 450. Text without a number is stored as -1, the value Load shows as an empty field.
  struct CASE {
    const char* code;
    int want;
  } codes[] = {{"", -1}, {"abc", -1}, {" 700", 700}, {"450x", 450}};
  for (const CASE& c : codes) {
    SCOPED_TRACE(c.code);
    k.weightCode = c.code;
    k.Store(&font);
    EXPECT_EQ(font.info.weight_code, c.want);
  }

  // font_style: 64 for neither bold nor italic, plus the other flags.
  struct STYLE {
    // The flags add up as italic 1, underscored 2, negative 4, outline 8, strikethrough 16 and
    // bold 32. Italic with negative is 1 + 4 = 5; underscored alone is 2 + 64 = 66, as 64 is added
    // only when both bold and italic are off.
    bool bold, italic, under, outline, negative, strike;
    uint16 want;
  } styles[] = {
      {false, false, false, false, false, false, 64},
      {false, false, true, false, false, false, 66},
      {false, false, true, true, true, true, 64 | 30},
      {true, false, false, false, false, false, 32},
      {true, true, false, false, false, false, 33},
      {false, true, false, false, true, false, 5},
  };
  for (const STYLE& s : styles) {
    SCOPED_TRACE(s.want);
    k.bold = s.bold;
    k.italic = s.italic;
    k.underscored = s.under;
    k.outline = s.outline;
    k.negative = s.negative;
    k.strikethrough = s.strike;
    k.Store(&font);
    EXPECT_EQ(font.info.font_style, s.want);
  }

  // The width "All (Multiple Master)" is stored "All"; other names as typed;
  // an empty name makes the field absent.
  k.width = "All (Multiple Master)";
  k.family = "";
  k.Store(&font);
  EXPECT_EQ(Str(font.info.width), "All");
  EXPECT_FALSE(font.info.family_name);
  k.width = "Semi-condensed";
  k.Store(&font);
  EXPECT_EQ(Str(font.info.width), "Semi-condensed");
}

// Load copies the font's own preferred names without falling back to the basic ones; Build does
// that fallback, and only into the page's fields. The font changes at Store.
TEST(OpenTypeNames, BuildTakesTheFontsStoredNames) {
  FONT font(false);
  SetString(&font.info.family_name, "Fam");
  SetString(&font.info.style_name, "Sty");
  SetString(&font.info.full_name, "Fam Sty");
  OTNAMES o;
  o.Load(&font);
  EXPECT_EQ(o.prefFamily, "");
  o.Build(&font);
  EXPECT_EQ(o.prefFamily, "Fam");
  EXPECT_EQ(o.prefStyle, "Sty");
  EXPECT_EQ(o.macName, "Fam Sty");
  EXPECT_FALSE(font.info.pref_family_name);  // nothing written until stored
  o.Store(&font);
  EXPECT_EQ(Str(font.info.mac_compatible), "Fam Sty");
  // Remove only empties the page's fields; the Store after it makes the font's fields absent.
  o.Remove();
  o.Store(&font);
  EXPECT_FALSE(font.info.pref_family_name);
  EXPECT_FALSE(font.info.mac_compatible);
}

TEST(Copyright, BuildRecords) {
  FONT font(false);
  font.info.year = 2003;
  SetString(&font.info.full_name, "Sample Bold");
  COPYRIGHT c;
  // BuildRecords takes no font, so Load has to run first to supply the year and the name used in
  // the trademark.
  c.Load(&font);
  c.BuildRecords();
  EXPECT_EQ(c.copyright, "Copyright (c) , 2003. All rights reserved.");
  EXPECT_EQ(c.trademark, "Sample Bold is a trademark of .");
  c.source = "Korvane";
  // Building again replaces both texts. With no source, the sentences are still built and simply
  // have a gap where the owner goes.
  c.BuildRecords();
  EXPECT_EQ(c.copyright, "Copyright (c) Korvane, 2003. All rights reserved.");
  EXPECT_EQ(c.trademark, "Sample Bold is a trademark of Korvane.");
  // Without a full name the font name; without either nothing.
  font.info.full_name.reset();
  SetString(&font.info.font_name, "Sample-Bold");
  // The new load picks up the font name and also resets the source to the font's empty one, which
  // is why "Korvane" is gone from the trademark below.
  c.Load(&font);
  c.BuildRecords();
  EXPECT_EQ(c.trademark, "Sample-Bold is a trademark of .");
}

// Store compares the year with the one Load showed, not with the font's own. A font year of 0 is
// shown as 2003: typing 2010 stores it and drops the creation date, while typing 2003 counts as no
// change, so 0 stays.
TEST(Copyright, YearAndCreationDate) {
  FixedClock clock;
  struct CASE {
    uint16 fontYear;
    int typed;  // -1: the field as shown
    uint16 wantYear;
    bool dateKept;
  } cases[] = {
      {2003, -1, 2003, true},     // unchanged
      {2003, 2004, 2004, false},  // changed: the date goes
      {0, -1, 0, true},           // shown as 2003 but untouched: 0 and the date stay
      {0, 2010, 2010, false},    {0, 2003, 0, true},  // typed what was shown: the same as untouched
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.fontYear) + " " + std::to_string(c.typed));
    FONT font(false);
    font.info.year = c.fontYear;
    // Both words get recognisable values, since the date counts as kept only if neither has
    // changed.
    font.ttinfo.head_creation[0] = 12345;
    font.ttinfo.head_creation[1] = 1;
    COPYRIGHT p;
    p.Load(&font);
    EXPECT_EQ(p.year, c.fontYear ? c.fontYear : 2003u);
    if (c.typed >= 0) p.year = uint32(c.typed);
    p.Store(&font);
    EXPECT_EQ(font.info.year, c.wantYear);
    EXPECT_EQ(font.ttinfo.head_creation[0] == 12345 && font.ttinfo.head_creation[1] == 1,
              c.dateKept);
  }
}

// Auto writes the major number unpadded and the minor with at least three digits, so 2 and 5 give
// "2.005". Version 1.000 also gets "initial release". CompleteText pads both parts.
TEST(Version, AutoAndCompleteText) {
  FixedClock clock;
  FONT font(false);
  font.info.version_major = 1;
  font.info.version_minor = 0;
  font.info.year = 2003;
  VERSION v;
  v.Load(&font);
  EXPECT_EQ(v.complete, "001.000");  // no version text: the numbers
  v.Auto();
  EXPECT_EQ(v.ttVersion, "Version 1.000 2003 initial release");
  v.major = 2;
  v.minor = 5;
  v.Auto();
  EXPECT_EQ(v.ttVersion, "Version 2.005 2003");
  font.info.year = 0;  // the current year stands in
  // The font's year reaches the page through Load, so the change to 0 has no effect on Auto until
  // this call.
  v.Load(&font);
  v.major = 3;
  v.minor = 12;
  v.Auto();
  EXPECT_EQ(v.ttVersion, "Version 3.012 2003");

  EXPECT_EQ(VERSION::CompleteText(1, 0), "001.000");
  // Three digits is a minimum width: 12 becomes "012", but 1234 is not cut.
  EXPECT_EQ(VERSION::CompleteText(12, 1234), "012.1234");
  SetString(&font.info.version, "Release 7");
  v.Load(&font);
  // A stored version text is shown as it is, ahead of the text built from the numbers.
  EXPECT_EQ(v.complete, "Release 7");
  // The font's field is narrower than the page's: 65540 modulo 65536 leaves 4.
  v.major = 65536 + 4;  // 16 bits are kept
  v.minor = 2;
  v.complete = "004.002";
  v.ttVersion = "";
  v.Store(&font);
  EXPECT_EQ(font.info.version_major, 4);
  EXPECT_EQ(font.info.version_minor, 2);
  EXPECT_EQ(Str(font.info.version), "004.002");
  // The emptied text is stored as an absent field, not as an empty string.
  EXPECT_FALSE(font.info.tt_version);
}

TEST(Credits, DesignerLicenceAndNote) {
  FONT font(false);
  DESIGNER d;
  d.designer = "A. Person";
  d.designerUrl = "https://example.org/a";
  d.vendorUrl = "";
  // Storing works without a Load before it; the empty vendor address leaves its field absent.
  d.Store(&font);
  EXPECT_EQ(Str(font.info.designer), "A. Person");
  EXPECT_EQ(Str(font.info.designer_url), "https://example.org/a");
  EXPECT_FALSE(font.info.vendor_url);
  LICENSE l;
  l.license = "Free\r\nfor all\r\n";  // trailing line breaks go, inner ones stay
  l.Store(&font);
  EXPECT_EQ(Str(font.info.license), "Free\r\nfor all");
  NOTE n;
  n.note = "line one\nline two";
  n.Store(&font);
  EXPECT_EQ(Str(font.note), "line one\nline two");
  // A second object proves that the text comes back from the font, not from the object that stored
  // it.
  NOTE back;
  back.Load(&font);
  EXPECT_EQ(back.note, "line one\nline two");
}

TEST(Credits, OnlyWebAndMailAddressesOpen) {
  struct CASE {
    const char* text;
    bool open;
  } cases[] = {
      {"https://example.org", true},
      {"HTTP://example.org/x", true},
      {"  http://a.b", true},
      {"mailto:someone@example.org", true},
      {"", false},
      {"/bin/sh", false},
      {"file:///etc/passwd", false},
      {"www.example.org", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"C:\\Windows\\calc.exe", false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsOpenableAddress(c.text), c.open);
  }
}

}  // namespace
