/*
 * Holds three identification pages of the font information dialog: the key identifiers, the PANOSE
 * digits, and the IBM, PCL, VP and MS ids. Behind each page a plain data class loads values from a
 * FONT, applies the rules between them and stores them back, while the widget class moves them to
 * and from the controls in DoDataExchange. UpdateData(true) pulls the controls into the data and
 * UpdateData(false) pushes the data out, so handlers that depend on typed text pull before they
 * change anything. Static tables name the PANOSE and IBM list entries, and the rows of those lists
 * are tied to table order.
 */
#include "dialogs/fontinfo/identpages.h"

#include <strings.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dialogs/fontinfo/pagetext.h"
#include "dialogs/fontinfo/ttocredits.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/options.h"
#include "model/strings.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "ui/desktop/ansitext.h"
#include "ui/controls.h"

using namespace win32;

namespace fontinfo {

// ---- vendor list ---------------------------------------------------------------

void VENDORLIST::Read(const std::string& path) {
  // Clearing before the read means that an unreadable file leaves an empty list, so Find then
  // answers -1 whatever the text.
  vendors.clear();
  std::string text;
  if (ReadWholeFile(path, &text)) ReadText(text);
}

// Replaces the whole list. An entry's position is the record number that Find returns, that the
// vendor combo keeps as item data and that UpdateLink takes, so the list must not be reordered
// once the combo has been filled.
void VENDORLIST::ReadText(const std::string& text) {
  vendors.clear();
  // The lines come from a temporary that lives as long as the loop, so their strings can be moved
  // out instead of copied.
  for (CODELINE& line : ReadVendorLines(text)) vendors.push_back({std::move(line.code), std::move(line.rest)});
}

// Ignores case, so typing "abcd" finds an entry "ABCD". The first match wins, and -1 means not
// listed, which UpdateLink takes as a request to clear the link.
int VENDORLIST::Find(const std::string& text) const {
  for (size_t i = 0; i < vendors.size(); i++)
    if (strcasecmp(vendors[i].code.c_str(), text.c_str()) == 0) return int(i);
  return -1;
}

// Puts the address together from separate parts through QUrl, so that odd characters in the host
// setting or the code are checked or encoded rather than pasted in. The result is empty when no
// valid address can be formed.
std::string VENDORLIST::RegistryAddress(const std::string& host, const std::string& code) {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  // StrictMode refuses a malformed host instead of repairing it, and the final check then returns
  // an empty string. Blanks around the setting are trimmed first because they would make it
  // malformed.
  url.setHost(QString::fromStdString(TrimBlanks(host)), QUrl::StrictMode);
  url.setPath(QStringLiteral("/typography/links/vendor.asp"));
  QUrlQuery query;
  // The code is percent-encoded so that a character with a meaning in queries stays part of the
  // value: "A&B" goes in as "A%26B".
  query.addQueryItem(QStringLiteral("VID"),
                     QString::fromLatin1(QUrl::toPercentEncoding(AnsiToQString(code.c_str()))));
  url.setQuery(query);
  // A URL with a scheme and a path but no host can still count as valid, so an empty host needs
  // its own test.
  if (!url.isValid() || url.host().isEmpty()) return {};
  return url.toString(QUrl::FullyEncoded).toStdString();
}

// ---- key identification ----------------------------------------------------------

void IDENT::ParseXuid(const std::string& text, int32* numbers, uint16* count) {
  *count = 0;
  // Splits at blanks, commas and semicolons, so "12, 34;56" gives 12, 34 and 56 and a count of 3.
  // Reading stops at kMaxXuid numbers, which is the room the caller's array must have, and further
  // text is ignored.
  size_t i = 0;
  while (i < text.size() && *count < kMaxXuid) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == ';')) i++;
    const size_t b = i;
    while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != ';') i++;
    // Nothing left after the separators means the text has ended. Without this break a trailing
    // comma or blank would be counted as one more number.
    if (i == b) break;
    const std::string token = text.substr(b, i - b);
    unsigned long value = 0;
    // Going through uint32 lets the full 32-bit range survive in the signed field: 4294967295 is
    // stored as -1. Load prints that as "-1", and %lu accepts the sign and wraps it back to the
    // same 32 bits.
    if (std::sscanf(token.c_str(), "%lu", &value) == 1) numbers[*count] = int32(uint32(value));
    ++*count;
  }
}

// Turns the font's identifiers into editable text and records the state of the creation stamp,
// which Store needs to tell an untouched missing date from a chosen one. A null font leaves the
// fields as they were.
void IDENT::Load(const FONT* font) {
  if (!font) return;
  const FONTINFO& info = font->info;
  // A negative id stands for "none" and shows as empty text, which Store turns back into -1.
  uniqueId = info.unique_id >= 0 ? std::to_string(info.unique_id) : std::string();
  ttUniqueId = FieldText(info.tt_u_id);
  // The field may use all four bytes with no terminating zero, so the length is capped at 4 rather
  // than found by strlen.
  vendor.assign(info.vendor, strnlen(info.vendor, 4));
  xuid.clear();
  // The count comes from the font and is capped here as well, so a larger xuid_num cannot lead the
  // loop past kMaxXuid entries. The single blanks between the numbers are separators that
  // ParseXuid understands.
  for (int i = 0; i < info.xuid_num && i < kMaxXuid; i++) {
    if (i) xuid += ' ';
    xuid += std::to_string(info.xuid[i]);
  }
  makeDefault = false;
  const uint32* stamp = font->ttinfo.head_creation;
  // Two zero words are taken as "no date set". The pickers still need something to show, so
  // created gets the converted value anyway, and this flag remembers that the font never had it.
  createdUnset = stamp[0] == 0 && stamp[1] == 0;
  created = MacTimeToUnix(stamp);
  createdChanged = false;
}

void IDENT::Store(FONT* font) const {
  if (!font) return;
  FONTINFO& info = font->info;
  const std::string code = vendor.substr(0, 4);
  // ParseXuid writes the count itself, so empty text stores no XUID numbers.
  ParseXuid(xuid, info.xuid, &info.xuid_num);
  SetString(&info.tt_u_id, ttUniqueId.c_str());
  int32 id = -1;
  // Empty text, or text that does not start with a number, gives -1. Load shows that as an empty
  // field, so a blank entry survives storing and loading.
  if (std::sscanf(uniqueId.c_str(), "%d", &id) != 1) id = -1;
  info.unique_id = id;
  // The code is at most four bytes after the substr above. Zeroing the field first pads shorter
  // codes: storing "AB" over "WXYZ" must not leave "YZ" behind.
  std::memset(info.vendor, 0, sizeof info.vendor);
  std::memcpy(info.vendor, code.data(), code.size());
  // The shared options change only when the box was ticked. Load resets makeDefault, so a tick
  // does not carry over to the next font loaded.
  if (makeDefault && g_options) {
    std::memset(g_options->VendorCode, 0, sizeof g_options->VendorCode);
    std::memcpy(g_options->VendorCode, code.data(), code.size());
  }
  // A stamp that was zero stays zero unless the user changed the date. Otherwise just accepting
  // the page would give an undated font a real date.
  if (!createdUnset || createdChanged) UnixTimeToMac(font->ttinfo.head_creation, created);
}

// Joins source, name and year with ": ". Source "My Foundry", full name "Demo Bold" and year 1999
// give "MyFoundry: Demo Bold: 1999". The vendor code stands in when the source has no visible
// characters, and the font name when there is no full name. Only the text field changes here; the
// font gets it through Store.
void IDENT::Auto(const FONT* font) {
  if (!font) return;
  std::string s;
  // Blanks and control characters are dropped. The cast keeps bytes above 127, which are negative
  // where char is signed and would otherwise fail the comparison.
  for (char c : FieldText(font->info.source))
    if (uint8(c) > 32) s += c;
  if (!s.empty())
    s += ": ";
  else if (!vendor.empty())
    s = vendor + ": ";
  std::string name = FieldText(font->info.full_name);
  if (name.empty()) name = FieldText(font->info.font_name);
  if (!name.empty()) s += name + ": ";
  if (font->info.year) s += std::to_string(font->info.year);
  ttUniqueId = s;
}

// ---- PANOSE ---------------------------------------------------------------------------

namespace {

// Describes one PANOSE digit after the first: its label and the names of its values from 2
// upwards. Values 0 and 1 have the same names everywhere, and ValueNames adds them.
struct DIGITNAMES {
  const char* name;
  std::vector<const char*> values;
};

const std::vector<std::vector<DIGITNAMES>>& PanoseNames() {
  // Indexed by kind minus 2 and then by record, where record r describes digit r + 1 because digit
  // 0 is the kind itself. Each kind must keep nine entries, since ValueNames checks the record
  // only against 9. A digit without named values therefore keeps an entry with an empty list, as
  // two of them do under kind 5.
  static const std::vector<std::vector<DIGITNAMES>> names = {
      // 2
      {
          {"Serif Style",
           {"Cove", "Obtuse Cove", "Square Cove", "Obtuse Square Cove", "Square", "Thin", "Oval",
            "Exaggerated", "Triangle", "Normal Sans", "Obtuse Sans", "Perpendicular Sans", "Flared",
            "Rounded"}},
          {"Weight",
           {"Very Light", "Light", "Thin", "Book", "Medium", "Demi", "Bold", "Heavy", "Black",
            "Extra Black"}},
          {"Proportion",
           {"Old Style", "Modern", "Even Width", "Extended", "Condensed", "Very Extended",
            "Very Condensed", "Monospaced"}},
          {"Contrast",
           {"None", "Very Low", "Low", "Medium Low", "Medium", "Medium High", "High", "Very High"}},
          {"Stroke Variation",
           {"No Variation", "Gradual/Diagonal", "Gradual/Transitional", "Gradual/Vertical",
            "Gradual/Horizontal", "Rapid/Vertical", "Rapid/Horizontal", "Instant/Vertical",
            "Instant/Horizontal"}},
          {"Arm Style",
           {"Straight Arms/Horizontal", "Straight Arms/Wedge", "Straight Arms/Vertical",
            "Straight Arms/Single Serif", "Straight Arms/Double Serif",
            "Non-Straight Arms/Horizontal", "Non-Straight Arms/Wedge", "Non-Straight Arms/Vertical",
            "Non-Straight Arms/Single Serif", "Non-Straight Arms/Double Serif"}},
          {"Letterform",
           {"Normal/Contact", "Normal/Weighted", "Normal/Boxed", "Normal/Flattened",
            "Normal/Rounded", "Normal/Off Center", "Normal/Square", "Oblique/Contact",
            "Oblique/Weighted", "Oblique/Boxed", "Oblique/Flattened", "Oblique/Rounded",
            "Oblique/Off Center", "Oblique/Square"}},
          {"Midline",
           {"Standard/Trimmed", "Standard/Pointed", "Standard/Serifed", "High/Trimmed",
            "High/Pointed", "High/Serifed", "Constant/Trimmed", "Constant/Pointed",
            "Constant/Serifed", "Low/Trimmed", "Low/Pointed", "Low/Serifed"}},
          {"X-height",
           {"Constant/Small", "Constant/Standard", "Constant/Large", "Ducking/Small",
            "Ducking/Standard", "Ducking/Large"}},
      },
      // 3
      {
          {"Tool Kind",
           {"Flat Nib", "Pressure Point", "Engraved", "Ball (Round Cap)", "Brush", "Rough",
            "Felt Pen/Brush Tip", "Wild Brush - Drips a lot"}},
          {"Weight",
           {"Very Light", "Light", "Thin", "Book", "Medium", "Demi", "Bold", "Heavy", "Black",
            "Extra Black (Nord)"}},
          {"Spacing", {"Proportional Spaced", "Monospaced"}},
          {"Aspect Ratio", {"Very Condensed", "Condensed", "Normal", "Expanded", "Very Expanded"}},
          {"Contrast",
           {"None", "Very Low", "Low", "Medium Low", "Medium", "Medium High", "High", "Very High"}},
          {"Topology",
           {"Roman Disconnected", "Roman Trailing", "Roman Connected", "Cursive Disconnected",
            "Cursive Trailing", "Cursive Connected", "Blackletter Disconnected",
            "Blackletter Trailing", "Blackletter Connected"}},
          {"Form",
           {"Upright/No Wrapping", "Upright/Some Wrapping", "Upright/More Wrapping",
            "Upright/Extreme Wrapping", "Oblique/No Wrapping", "Oblique/Some Wrapping",
            "Oblique/More Wrapping", "Oblique/Extreme Wrapping", "Exaggerated/No Wrapping",
            "Exaggerated/Some Wrapping", "Exaggerated/More Wrapping",
            "Exaggerated/Extreme Wrapping"}},
          {"Finials",
           {"None/No loops", "None/Closed loops", "None/Open loops", "Sharp/No loops",
            "Sharp/Closed loops", "Sharp/Open loops", "Tapered/No loops", "Tapered/Closed loops",
            "Tapered/Open loops", "Round/No loops", "Round/Closed loops", "Round/Open loops"}},
          {"X-ascent", {"Very Low", "Low", "Medium", "High", "Very High"}},
      },
      // 4
      {
          {"Class",
           {"Derivative", "Non-standard Topology", "Non-standard Elements", "Non-standard Aspect",
            "Initials", "Cartoon", "Picture Stems", "Ornamented", "Text and Background", "Collage",
            "Montage"}},
          {"Weight",
           {"Very Light", "Light", "Thin", "Book", "Medium", "Demi", "Bold", "Heavy", "Black",
            "Extra Black (Nord)"}},
          {"Aspect",
           {"Super Condensed", "Very Condensed", "Condensed", "Normal", "Expanded", "Very Expanded",
            "Super Extended", "Monospaced"}},
          {"Contrast",
           {"None", "Very Low", "Low", "Medium Low", "Medium", "Medium High", "High", "Very High",
            "Horizontal Low", "Horizontal Medium", "Horizontal High", "Broken"}},
          {"Serif Variant",
           {"Cove", "Obtuse Cove", "Square Cove", "Obtuse Square Cove", "Square", "Thin", "Oval",
            "Exaggerated", "Triangle", "Normal Sans", "Obtuse Sans", "Perpendicular Sans", "Flared",
            "Rounded", "Script"}},
          {"Treatment",
           {"None-Standard Solid Fill", "White/No Fill", "Patterned Fill", "Complex Fill",
            "Shaped Fill", "Drawn/Distressed"}},
          {"Lining",
           {"None", "Inline", "Outline", "Engraved (Multiple Lines)", "Shadow", "Relief",
            "Backdrop"}},
          {"Topology",
           {"Standard", "Square", "Multiple Segment", "Deco (E,M,S) Waco midlines",
            "Uneven Weighting", "Diverse Arms", "Diverse Forms", "Lombardic Forms",
            "Upper Case in Lower Case", "Implied Topology", "Horseshoe E and A", "Cursive",
            "Blackletter", "Swash Variance"}},
          {"Characters Range", {"Extended Collection", "Litterals", "No Lower Case", "Small Caps"}},
      },
      // 5
      {
          {"Kind",
           {"Montages", "Pictures", "Shapes", "Scientific", "Music", "Expert", "Patterns",
            "Boarders", "Icons", "Logos", "Industry specific"}},
          {"Weight", {}},
          {"Spacing", {"Proportional Spaced", "Monospaced"}},
          {"AR && Contrast", {}},
          {"AR 94",
           {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow",
            "Very Narrow"}},
          {"AR 119",
           {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow",
            "Very Narrow"}},
          {"AR 157",
           {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow",
            "Very Narrow"}},
          {"AR 163",
           {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow",
            "Very Narrow"}},
          {"AR 211",
           {"No Width", "Exceptionally Wide", "Super Wide", "Very Wide", "Wide", "Normal", "Narrow",
            "Very Narrow"}},
      },
  };
  return names;
}

}  // namespace

// The position is both the value of digit 0 and the row in the kind list, so entries cannot be
// moved or dropped.
const char* const PANOSEPAGE::kKindNames[kKinds] = {
    "Any", "No Fit", "Latin Text", "Latin Hand Written", "Latin Decorative", "Latin Symbol ",
};

// Kinds 0 and 1 and those above 5 have no table and give an empty list, which FillLists shows as
// no record selected.
std::vector<std::string> PANOSEPAGE::RecordNames(int kind) {
  std::vector<std::string> out;
  if (kind < 2 || kind > 5) return out;
  for (const DIGITNAMES& d : PanoseNames()[size_t(kind - 2)]) out.push_back(d.name);
  return out;
}

// The two fixed names in front make the row equal to the digit value. For kind 2, record 1, "Bold"
// is values[6] and lands on row 8, so digit 8 selects it. A kind or record out of range still
// returns the two fixed names.
std::vector<std::string> PANOSEPAGE::ValueNames(int kind, int record) {
  std::vector<std::string> out = {"Any", "No Fit"};
  if (kind < 2 || kind > 5 || record < 0 || record >= 9) return out;
  for (const char* v : PanoseNames()[size_t(kind - 2)][size_t(record)].values) out.push_back(v);
  return out;
}

// Digit 3 carries the spacing, but its "Monospaced" value depends on the kind. In kinds 2 and 4 it
// is the eighth name of record 2, so 7 + 2 = 9; in kinds 3 and 5 it is the second, so 1 + 2 = 3.
// Changing those name lists means changing these numbers too.
bool PANOSEPAGE::IsMonospaced(const int* d) {
  return (d[0] == 2 && d[3] == 9) || (d[0] == 3 && d[3] == 3) || (d[0] == 4 && d[3] == 9) ||
         (d[0] == 5 && d[3] == 3);
}

void PANOSEPAGE::Load(const FONT* font) {
  if (!font) return;
  for (int i = 0; i < kDigits; i++) digits[i] = font->info.panose[i];
  // A zero kind is shown as kind 2 so that the lists have something to offer. Refresh then puts 2
  // into digits[0] as well, but with changed still false Store leaves the font's zero alone.
  kind = digits[0] ? digits[0] : 2;
  changed = false;
  Refresh();
}

// Brings digit 0 in line with kind and returns to the first record, since a record number means
// something else under another kind. Callers must set kind first, or the old kind would overwrite
// the first digit.
void PANOSEPAGE::Refresh() {
  digits[0] = kind;
  record = 0;
}

// Only the first digit changes. The others keep their numbers but are named from the new kind's
// lists from now on. A row outside the kind list, such as -1, is ignored.
void PANOSEPAGE::ChooseKind(int k) {
  if (k < 0 || k >= kKinds) return;
  kind = k;
  changed = true;
  Refresh();
}

void PANOSEPAGE::ChooseValue(int value) {
  if (record < 0 || record >= 9 || value < 0) return;
  // Record 0 is digit 1, because digit 0 holds the kind: choosing row 8 under record 1 sets
  // digits[2] to 8.
  digits[record + 1] = value;
  changed = true;
}

// Expects the typed digits to be in digits[] already and takes the kind from the first one, so
// that the lists follow the typing.
void PANOSEPAGE::DigitsEdited() {
  changed = true;
  kind = digits[0] ? digits[0] : 2;
  // A kind beyond the named ones shows as the last list entry's neighbour:
  // the lists have nothing to offer for it.
  Refresh();
}

void PANOSEPAGE::Auto(FONT* font) {
  if (!font) return;
  // The guess is written to the font's own PANOSE numbers and read back from there, so the font
  // changes at once and not only at Store. Marking the page changed makes Store also bring the
  // fixed pitch flag in line.
  font->GuessPanose();
  for (int i = 0; i < kDigits; i++) digits[i] = font->info.panose[i];
  kind = digits[0] ? digits[0] : 2;
  changed = true;
  Refresh();
}

// Writes nothing unless something was edited, so a font that was only looked at keeps its numbers,
// including a zero kind that Load showed as 2. When the digits are written, is_fixed_pitch is
// worked out from them again and loses its former value.
void PANOSEPAGE::Store(FONT* font) const {
  if (!font || !changed) return;
  for (int i = 0; i < kDigits; i++) font->info.panose[i] = uint8(digits[i]);
  font->info.is_fixed_pitch = IsMonospaced(digits) ? 1 : 0;
}

// ---- IBM class and the typeface ids --------------------------------------------------

const std::vector<IBMIDS::CLASSENTRY>& IBMIDS::Classes() {
  // Class values have gaps (there is no 6 or 11), and so do subclass numbers, which jump from 6 to
  // 9 under class 8. Rows and values are therefore not interchangeable and have to go through
  // ClassRow, SubclassRow and the Choose methods. Class 0 must stay first, because ClassRow falls
  // back to row 0.
  static const std::vector<CLASSENTRY> classes = {
      {0, "No Classification", {}},
      {1,
       "Oldstyle Serifs",
       {{1, "IBM Rounded Legibility"},
        {2, "Garalde"},
        {3, "Venetian"},
        {4, "Modified Venetian"},
        {5, "Dutch Modern"},
        {6, "Dutch Traditional"},
        {7, "Contemporary"},
        {8, "Calligraphic"},
        {15, "Miscellaneous"}}},
      {2, "Transitional Serifs", {{1, "Direct Line"}, {2, "Script"}, {15, "Miscellaneous"}}},
      {3, "Modern Serifs", {{1, "Italian"}, {2, "Script"}, {15, "Miscellaneous"}}},
      {4,
       "Clarendon Serifs",
       {{1, "Clarendon"},
        {2, "Modern"},
        {3, "Traditional"},
        {4, "Newspaper"},
        {5, "Stub Serif"},
        {6, "Monotone"},
        {7, "Typewriter"},
        {15, "Miscellaneous"}}},
      {5,
       "Slab Serifs",
       {{1, "Monotone"},
        {2, "Humanist"},
        {3, "Geometric"},
        {4, "Swiss"},
        {5, "Typewriter"},
        {15, "Miscellaneous"}}},
      {7, "Freeform Serifs", {{1, "Modern"}, {15, "Miscellaneous"}}},
      {8,
       "Sans Serif",
       {{1, "IBM Neo-grotesque Gothic"},
        {2, "Humanist"},
        {3, "Low-x Round Geometric"},
        {4, "High-x Round Geometric"},
        {5, "Neo-grotesque Gothic"},
        {6, "Modified Neo-grotesque Gothic"},
        {9, "Typewriter Gothic"},
        {10, "Matrix"},
        {15, "Miscellaneous"}}},
      {9,
       "Ornamentals",
       {{1, "Engraver"},
        {2, "Black Letter"},
        {3, "Decorative"},
        {4, "Three Dimensional"},
        {15, "Miscellaneous"}}},
      {10,
       "Scripts",
       {{1, "Uncial"},
        {2, "Brush Joined"},
        {3, "Formal Joined"},
        {4, "Monotone Joined"},
        {5, "Calligraphic"},
        {6, "Brush Unjoined"},
        {7, "Formal Unjoined"},
        {8, "Monotone Unjoined"},
        {15, "Miscellaneous"}}},
      {12,
       "Symbolic",
       {{3, "Mixed Serif"},
        {6, "Oldstyle Serif"},
        {7, "Neo-grotesque Sans Serif"},
        {15, "Miscellaneous"}}},
  };
  return classes;
}

// Number, name, the other list's number of the same typeface, MS position.
const std::vector<IBMIDS::TYPEFACE>& IBMIDS::PclFaces() {
  // The PCL name list is filled in this order and its row is used as an index here. A counterpart
  // of -1 means there is none. Several entries may share one: 65, 66 and 67 all lead to VP 56,
  // which leads back to 65 only.
  static const std::vector<TYPEFACE> faces = {
      {-1, "Undefined", -1, 0},
      {131, "Advertisrs Naskh", -1, 0},
      {111, "Akzidenz-Grotesk", -1, 2},
      {58, "Amelia", -1, 5},
      {139, "Amerigo", -1, 0},
      {72, "AntiqueOlive", -1, 2},
      {95, "AntiqueOlive-Compact", -1, 2},
      {158, "Arabic News", -1, 0},
      {39, "Baskerville", 33, 1},
      {22, "BauerBodoni-Condenced", -1, 1},
      {87, "BernhardModern", -1, 5},
      {33, "Blippo", 164, 2},
      {53, "Bodoni", 36, 1},
      {21, "Broadway", 80, 1},
      {32, "BrushScript", 41, 4},
      {135, "Callisto", -1, 0},
      {9, "Caslon", -1, 1},
      {64, "CenturyExpanded", -1, 1},
      {75, "CenturyOldStyle", 38, 1},
      {23, "CenturySchoolbk", 20, 1},
      {136, "Charter", 9, 0},
      {44, "Clarendon", 162, 1},
      {29, "CloisterBlack", 10, 5},
      {46, "Cooper", 161, 1},
      {19, "Cooper_Black", 8, 1},
      {20, "Coronet", -1, 4},
      {3, "Courier", 102, 3},
      {160, "Devanagari", -1, 5},
      {61, "DomCasual", -1, 4},
      {2, "Elite", 103, 3},
      {106, "Eng_Schrbschrft", -1, 0},
      {79, "Eurostile", -1, 2},
      {89, "Excelsior", -1, 1},
      {107, "Flash", -1, 4},
      {65, "FranklnGth", 56, 2},
      {66, "FranklnGthCond", 56, 2},
      {67, "FranklnGthExCond", 56, 2},
      {77, "FrizQuadrata_ITC", 28, 1},
      {14, "Futura", 62, 2},
      {70, "FuturaBlack", 83, 2},
      {26, "FuturaCond", 82, 2},
      {90, "GandoRondeScript", -1, 4},
      {101, "Garamond", 22, 1},
      {102, "GarthGraphic", -1, 0},
      {99, "GenericSans", -1, 0},
      {98, "GenericSerif", -1, 0},
      {51, "GillSans", -1, 2},
      {153, "Gosikku", -1, 0},
      {108, "Gothic_Outline", -1, 0},
      {42, "GoudyOldStyle", 34, 1},
      {159, "Greek Times", -1, 1},
      {164, "Gyosho", -1, 0},
      {49, "HP-GL_Drafting", -1, 0},
      {50, "HP-GL_Spline", -1, 0},
      {60, "HandelGothic", -1, 0},
      {4, "Helvetica", 2, 2},
      {36, "Helvetica-Comp", 50, 2},
      {12, "Helvetica-Cond", 59, 2},
      {37, "Helvetica-ExtrComp", 50, 2},
      {96, "Helvetica-Monospaced", 2, 3},
      {25, "Helvetica-Outline", 2, 2},
      {34, "Hobo", 88, 2},
      {71, "ITC_AmerType", 100, 1},
      {88, "ITC_AmerTypeCond", 100, 1},
      {31, "ITC_AvantGarde", 51, 2},
      {74, "ITC_Bauhaus", -1, 2},
      {62, "ITC_Benguiat", 26, 2},
      {94, "ITC_BoltBold", -1, 0},
      {47, "ITC_Bookman", 23, 1},
      {105, "ITC_Century", -1, 1},
      {63, "ITC_Cheltenham", 39, 1},
      {57, "ITC_Clearface", -1, 1},
      {76, "ITC_Eras", -1, 2},
      {30, "ITC_Galliard", 32, 1},
      {18, "ITC_Garamond", 22, 1},
      {40, "ITC_GaramondCond", -1, 1},
      {27, "ITC_Korinna", 53, 1},
      {78, "ITC_LubalinGraph", 24, 1},
      {103, "ITC_Ronda", -1, 2},
      {81, "ITC_SerifGothic", -1, 1},
      {16, "ITC_Souvenir", 25, 1},
      {56, "ITC_Tiffany", -1, 1},
      {43, "ITC_ZapfChancery", 29, 1},
      {45, "ITC_ZapfDingbats", 129, 5},
      {156, "Kaisho", -1, 0},
      {93, "Kaufman", -1, 4},
      {133, "Koufi", -1, 0},
      {161, "Krishna", -1, 0},
      {155, "Kyokasho", -1, 0},
      {6, "LetterGothic", 105, 3},
      {0, "LinePrinter", -1, 3},
      {152, "MaruGosikku", -1, 0},
      {55, "Melior", 31, 1},
      {80, "Mincho", -1, 0},
      {129, "Naskh", -1, 0},
      {130, "Naskh Hollow", -1, 0},
      {104, "OCR-A", -1, 3},
      {110, "OCR-B", -1, 3},
      {134, "Oberon", 137, 1},
      {91, "Ondine", 196, 4},
      {17, "Optima", 52, 2},
      {10, "Orator", 104, 3},
      {92, "P.T.Barnum", -1, 0},
      {15, "Palatino", 21, 1},
      {59, "ParkAvenue", 35, 4},
      {38, "Peignot", -1, 2},
      {140, "PiFont", -1, 0},
      {1, "Pica", -1, 3},
      {68, "Plantin", -1, 1},
      {11, "Presentation", -1, 3},
      {8, "Prestige", 103, 3},
      {163, "Raj Raja", -1, 0},
      {162, "Ranjit", -1, 0},
      {97, "Revue", -1, 2},
      {54, "Rockwell", -1, 1},
      {138, "SansSerfMonospac", -1, 3},
      {7, "Script", 192, 4},
      {137, "SerfProportional", -1, 1},
      {13, "Serifa", 157, 1},
      {113, "Shannon", -1, 2},
      {82, "SignetRoundhand", -1, 4},
      {154, "Socho", -1, 0},
      {83, "SouvenirGothic", -1, 1},
      {109, "Stencil", -1, 1},
      {48, "Stick", -1, 0},
      {84, "Stymie", -1, 1},
      {112, "TDLogos", -1, 0},
      {5, "Times", 14, 1},
      {41, "TradeGothic", 87, 1},
      {157, "TraditionArabScr", -1, 0},
      {69, "TrumpMediaeval", 30, 1},
      {73, "Uncial", -1, 1},
      {52, "Univers", -1, 2},
      {85, "UniversCond", -1, 2},
      {86, "UniversExtended", -1, 2},
      {100, "Universal", -1, 0},
      {24, "University-Roman", 11, 1},
      {35, "Windsor", 44, 1},
  };
  return faces;
}

const std::vector<IBMIDS::TYPEFACE>& IBMIDS::VpFaces() {
  // Same layout seen from the other side, so the third value is a PCL number. Pairs need not be
  // mutual: VP 55 leads to PCL 4, but PCL 4 leads to VP 2.
  static const std::vector<TYPEFACE> faces = {
      {-1, "Undefined", -1, 0},
      {100, "AmericanTypewriter", 71, 1},
      {51, "AvantGarde", 31, 2},
      {26, "Benguiat", 62, 1},
      {9, "Bitstream Charter", 136, 0},
      {161, "Bitstream Cooper", 46, 1},
      {164, "Blippo", 33, 2},
      {36, "Bodoni", 53, 1},
      {37, "Bodoni Poster", 53, 1},
      {23, "Bookman", 47, 1},
      {80, "Broadway", 21, 1},
      {41, "Brush Script", 32, 4},
      {190, "Calligraphia", -1, 4},
      {38, "CenturyOldStyle", 75, 1},
      {39, "Cheltenham", 63, 1},
      {162, "Clarendon", 44, 1},
      {137, "Classic", 134, 1},
      {201, "Classic 3-D", 134, 1},
      {202, "Classic-Outline", 134, 1},
      {47, "Classic-Shadow", 134, 1},
      {220, "Classic-Symbols", 134, 1},
      {10, "Cloister Black", 29, 5},
      {198, "Computer", -1, 0},
      {8, "Cooper Black", 19, 1},
      {102, "Courier", 3, 2},
      {195, "Elegant Script", -1, 0},
      {165, "Exotic", -1, 0},
      {196, "FormalScript", 91, 4},
      {56, "FranklinGothic", 65, 2},
      {57, "FranklinGothic-Heavy", 65, 2},
      {28, "FrizQuadrata", 77, 1},
      {83, "Futura-Heavy", 70, 2},
      {82, "Futura-Light", 26, 2},
      {62, "Futura-Medium", 14, 2},
      {32, "Galliard", 30, 1},
      {22, "Garamond", 101, 1},
      {159, "Garamond-Condensed", 101, 1},
      {27, "Glypha", -1, 1},
      {34, "Goudy", 42, 1},
      {211, "Hebrew", -1, 0},
      {212, "Hebrew Script", -1, 0},
      {2, "Swiss", 4, 1},
      {55, "Swiss-Black", 4, 2},
      {59, "Swiss-Condensed", 12, 2},
      {60, "Swiss-Condensed-Black", 12, 2},
      {58, "Swiss-Condensed-Light", 12, 2},
      {54, "Swiss-Light", 4, 2},
      {50, "Swiss-Narrow", 36, 2},
      {88, "Hobo", 34, 2},
      {53, "Korinna", 27, 1},
      {105, "LetterGothic", 6, 3},
      {24, "LubalinGraph", 78, 2},
      {101, "Machine", -1, 1},
      {221, "Math", -1, 0},
      {31, "Melior", 55, 1},
      {200, "Modern", -1, 0},
      {33, "NewBaskerville", 39, 1},
      {20, "NewCenturySchlbk", 23, 1},
      {87, "NewsGothic", 41, 2},
      {191, "Nouveau", -1, 0},
      {169, "Old English", -1, 5},
      {52, "Optima", 17, 2},
      {104, "Orator", 10, 3},
      {21, "Palatino", 15, 1},
      {35, "Park Avenue", 59, 4},
      {103, "PrestigeElite", 8, 3},
      {199, "Sans-Compressed", -1, 0},
      {205, "Sans-Contour", -1, 0},
      {206, "Sans-Initial", -1, 0},
      {204, "Sans-Outline", -1, 0},
      {203, "Sans-Shadow", -1, 0},
      {77, "SanSerif-Shadow", -1, 0},
      {182, "SC SansSerif", -1, 0},
      {192, "Script", 7, 4},
      {157, "Serifa", 13, 1},
      {194, "Shadow", -1, 0},
      {130, "Sonata", -1, 5},
      {25, "Souvenir", 16, 1},
      {128, "Symbol", -1, 5},
      {197, "Tall", -1, 0},
      {14, "Dutch", 5, 1},
      {30, "TrumpMediaeval", 69, 1},
      {193, "Twist", -1, 0},
      {11, "University-Roman", 24, 1},
      {44, "Windsor", 35, 1},
      {29, "ZapfChancery", 43, 1},
      {129, "ZapfDingbats", 45, 5},
  };
  return faces;
}

// The position is the number kept in ms_id and in the last column of both typeface tables.
const char* const IBMIDS::kMsNames[kMsIds] = {"Don't Know", "Roman",  "Swiss",
                                              "Modern",     "Script", "Decorative"};

// Turns an id into a table row, or -1 if it is not listed. Looking for -1 itself finds row 0,
// "Undefined", which is why the link methods test for -1 before they call this.
int IBMIDS::FindFace(const std::vector<TYPEFACE>& faces, int number) {
  for (size_t i = 0; i < faces.size(); i++)
    if (faces[i].number == number) return int(i);
  return -1;
}

void IBMIDS::Load(const FONT* font) {
  if (!font) return;
  // The high byte is the class and the low byte the subclass: 2053 is 0x0805, so class 8 and
  // subclass 5.
  cls = (font->ttinfo.os2_s_family_class >> 8) & 0xFF;
  sub = font->ttinfo.os2_s_family_class & 0xFF;
  // An unlisted number gives row -1, which leaves the name list without a selection while the
  // number itself is kept separately.
  pclPos = FindFace(PclFaces(), font->info.pcl_id);
  vpPos = FindFace(VpFaces(), font->info.vp_id);
  // An ms_id the list cannot show becomes -1, and Store then leaves the font's own value in place.
  msPos = font->info.ms_id >= 0 && font->info.ms_id < kMsIds ? font->info.ms_id : -1;
  // The font's numbers stay, listed or not, until the user gives others.
  pcl = font->info.pcl_id;
  vp = font->info.vp_id;
}

void IBMIDS::Store(FONT* font) const {
  if (!font) return;
  // Masking each half to a byte keeps a stray high bit in the subclass from altering the class.
  font->ttinfo.os2_s_family_class = int32(((cls & 0xFF) << 8) | (sub & 0xFF));
  font->info.pcl_id = pcl;
  font->info.vp_id = vp;
  if (msPos >= 0) font->info.ms_id = msPos;
}

// Class 8 is at row 7 and class 12 at row 10. An unlisted class shows as row 0, but cls keeps its
// value, so Store still writes the original number.
int IBMIDS::ClassRow() const {
  const auto& c = Classes();
  for (size_t i = 0; i < c.size(); i++)
    if (c[i].value == cls) return int(i);
  return 0;
}

// Row 0 of the subclass list is the "No Classification" entry that FillSubclasses adds, so entry i
// appears at row i + 1. Under class 8, subclass 9 is entry 6 and gives row 7. A subclass the class
// does not list shows as row 0.
int IBMIDS::SubclassRow() const {
  const auto& subs = Classes()[size_t(ClassRow())].subclasses;
  for (size_t i = 0; i < subs.size(); i++)
    if (subs[i].first == sub && sub != 0) return int(i) + 1;
  return 0;
}

// Takes a list row, not a class value: row 7 sets cls to 8. The subclass list depends on the
// result, so the caller refills it afterwards.
void IBMIDS::ChooseClass(int row) {
  if (row < 0 || row >= int(Classes().size())) return;
  cls = Classes()[size_t(row)].value;
}

// The reverse of SubclassRow, read against the current class, so cls must be right beforehand. Row
// 7 under class 8 picks entry 6, which is subclass 9; row 0 or a row out of range sets 0.
void IBMIDS::ChooseSubclass(int row) {
  const auto& subs = Classes()[size_t(ClassRow())].subclasses;
  if (row <= 0 || row > int(subs.size()))
    sub = 0;
  else
    sub = subs[size_t(row - 1)].first;
}

// Derives VP and MS from the PCL row and leaves pcl alone. PCL 5 gives VP 14 and MS 1; PCL 20 has
// no counterpart and gives no VP row, vp 0 and MS 4. Linking runs one way only: as pairs are not
// always mutual, linking back could replace the number the user just gave.
void IBMIDS::LinkFromPcl() {
  if (!link || pclPos < 0) return;
  const TYPEFACE& f = PclFaces()[size_t(pclPos)];
  // Without the test, a counterpart of -1 would match the "Undefined" entry and select row 0.
  vpPos = f.other >= 0 ? FindFace(VpFaces(), f.other) : -1;
  vp = vpPos >= 0 ? VpFaces()[size_t(vpPos)].number : 0;
  msPos = f.ms;
}

// Mirror of LinkFromPcl: VP 14 gives PCL 5 and MS 1. With linking off, or a VP number that is not
// listed, PCL and MS stay as they are.
void IBMIDS::LinkFromVp() {
  if (!link || vpPos < 0) return;
  const TYPEFACE& f = VpFaces()[size_t(vpPos)];
  pclPos = f.other >= 0 ? FindFace(PclFaces(), f.other) : -1;
  pcl = pclPos >= 0 ? PclFaces()[size_t(pclPos)].number : 0;
  msPos = f.ms;
}

// Runs for each keystroke that yields a number, so intermediate values link too. With linking on,
// typing 131 passes through 1 (VP 0, MS 3) and 13 (VP 157, MS 1) before it ends at VP 0 and MS 0.
void IBMIDS::PclTyped(int32 number) {
  pcl = number;
  const int pos = FindFace(PclFaces(), number);
  // The same row means there is nothing new to link, and this covers moving from one unlisted
  // number to another, both at row -1. It also keeps VP and MS values chosen by hand from being
  // overwritten.
  if (pos == pclPos) return;
  pclPos = pos;
  LinkFromPcl();
}

// Here the number follows from the row, and a row out of range gives 0. Unlike PclTyped, this
// links even when the same row is picked again, so the user can restore the table's pairing.
void IBMIDS::PclChosen(int pos) {
  pclPos = pos >= 0 && pos < int(PclFaces().size()) ? pos : -1;
  LinkFromPcl();
  pcl = pclPos >= 0 ? PclFaces()[size_t(pclPos)].number : 0;
}

// VP side of PclTyped. The typed number is kept in vp even if no table entry has it.
void IBMIDS::VpTyped(int32 number) {
  vp = number;
  const int pos = FindFace(VpFaces(), number);
  if (pos == vpPos) return;
  vpPos = pos;
  LinkFromVp();
}

// VP side of PclChosen. A row out of range sets vp to 0 and leaves PCL and MS alone, because
// LinkFromVp returns early without a row.
void IBMIDS::VpChosen(int pos) {
  vpPos = pos >= 0 && pos < int(VpFaces().size()) ? pos : -1;
  LinkFromVp();
  vp = vpPos >= 0 ? VpFaces()[size_t(vpPos)].number : 0;
}

}  // namespace fontinfo

// ---- the pages -----------------------------------------------------------------------------

namespace {

enum : uint32 { kBmpAuto = 476 };
constexpr uint32 DTS_TIMEFORMAT = 0x9;

// The date and time pickers of the templates, and the vendor's link.
[[maybe_unused]] const bool kPickers = [] {
  // Runs during static initialisation, so that both class names are registered by the time a
  // template that uses them is turned into widgets. The constant exists only to trigger this; its
  // value is not read.
  RegisterDialogClass("CTTO_VendorLink", [](const DialogItem&, QWidget* parent) -> QWidget* {
    auto* link = new CStaticEx(parent);
    link->setWordWrap(true);
    link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return link;
  });
  RegisterDialogClass("SysDateTimePick32", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    QDateTimeEdit* e = nullptr;
    // The time format consists of two bits, so the whole mask is compared. A style with just 0x1
    // set would pass a plain non-zero test but has to stay a date picker.
    if ((item.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) {
      e = new QTimeEdit(parent);
      e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    } else {
      e = new QDateEdit(parent);
      e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
      e->setCalendarPopup(true);
    }
    // Qt's date editors do not go below the year 1752 by default and would move an earlier date up
    // to that limit. A minimum in year 1 lets such dates show as they are.
    e->setMinimumDateTime(QDateTime(QDate(1, 1, 1), QTime(0, 0)));
    return e;
  });
  return true;
}();

const uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
// CBS_SORT is left out on purpose of these lists: their rows serve directly as table positions,
// and sorting would pair names with the wrong numbers.
const uint32 kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The vendor box is an editable drop-down, so a code missing from the vendor file can still be
// typed. The date and time fields share one control class and differ only in the style bits that
// the registered factory tests.
DialogTemplate IdentTemplate() {
  using P = CTTO_Ident;
  return PageTemplate(
      P::kTemplateId, "Font identification values",
      {
          {-1, "STATIC", 4, 6, 100, 8, "TrueType Unique ID record:", 0},
          {P::kTTUidId, "EDIT", 4, 16, 242, 12, "", kEdit},
          {P::kAutoId, "BCGButton", 250, 15, 16, 14, "", WS_TABSTOP},
          {-1, "STATIC", 4, 38, 100, 8, "Type 1 Unique ID number:", 0},
          {P::kUniqueId, "EDIT", 106, 36, 70, 12, "", kEdit},
          {-1, "STATIC", 4, 56, 100, 8, "Type 1 XUID numbers:", 0},
          {P::kXuidId, "EDIT", 106, 54, 160, 12, "", kEdit},
          {-1, "STATIC", 4, 76, 100, 8, "TrueType vendor code:", 0},
          {P::kVendorId, "COMBOBOX", 106, 74, 60, 120, "",
           CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
          {P::kDefaultId, "BUTTON", 172, 76, 94, 10, "Use it as default",
           BS_AUTOCHECKBOX | WS_TABSTOP},
          {P::kLinkId, "CTTO_VendorLink", 106, 90, 160, 18, "", 0},
          {-1, "STATIC", 4, 118, 100, 8, "Font creation date:", 0},
          {P::kDateId, "SysDateTimePick32", 106, 116, 80, 13, "", WS_TABSTOP},
          {P::kTimeId, "SysDateTimePick32", 106, 132, 80, 13, "", DTS_TIMEFORMAT | WS_TABSTOP},
          {P::kNowId, "BUTTON", 192, 116, 50, 14, "Now", WS_TABSTOP},
      });
}

DialogTemplate PanoseTemplate() {
  using P = CTTO_IdentPanose;
  // Static, so that the joined names are built once and the pointer from c_str() stays valid after
  // this function returns.
  static const std::string kinds = [] {
    std::vector<std::string> k(std::begin(fontinfo::PANOSEPAGE::kKindNames),
                               std::end(fontinfo::PANOSEPAGE::kKindNames));
    return fontinfo::ListItems(k);
  }();
  std::vector<DialogItem> items = {
      {-1, "STATIC", 4, 6, 200, 8, "Select PANOSE Family Kind:", 0},
      {P::kKindId, "COMBOBOX", 4, 16, 150, 100, kinds.c_str(), kDropList},
      {P::kAutoId, "BCGButton", 158, 15, 16, 14, "", WS_TABSTOP},
      {-1, "STATIC", 4, 40, 100, 8, "Record:", 0},
      {P::kRecordId, "COMBOBOX", 4, 50, 150, 120, "", kDropList},
      {-1, "STATIC", 4, 72, 100, 8, "Value:", 0},
      {P::kValueId, "COMBOBOX", 4, 82, 262, 140, "", kDropList},
      {-1, "STATIC", 4, 110, 100, 8, "PANOSE numbers:", 0},
  };
  // The ids must run on from kDigit0Id without gaps, because OnInitDialog and DoDataExchange find
  // the boxes by adding the digit number. Boxes are 22 wide with a gap of 4, so digit 3 starts at
  // 4 + 78 = 82.
  for (int i = 0; i < fontinfo::PANOSEPAGE::kDigits; i++)
    items.push_back({P::kDigit0Id + i, "EDIT", 4 + 26 * i, 120, 22, 12, "", kEdit});
  return PageTemplate(P::kTemplateId, "PANOSE font identification", std::move(items));
}

DialogTemplate IbmTemplate() {
  using P = CTTO_IdentIBM;
  using fontinfo::IBMIDS;
  // These lists keep the exact order of their tables, which is what lets a handler pass a row
  // straight to ChooseClass, PclChosen or VpChosen.
  static const std::string classes = [] {
    std::vector<std::string> k;
    for (const auto& c : IBMIDS::Classes()) k.push_back(c.name);
    return fontinfo::ListItems(k);
  }();
  static const std::string pcl = [] {
    std::vector<std::string> k;
    for (const auto& f : IBMIDS::PclFaces()) k.push_back(f.name);
    return fontinfo::ListItems(k);
  }();
  static const std::string vp = [] {
    std::vector<std::string> k;
    for (const auto& f : IBMIDS::VpFaces()) k.push_back(f.name);
    return fontinfo::ListItems(k);
  }();
  static const std::string ms = fontinfo::ListItems(
      std::vector<std::string>(std::begin(IBMIDS::kMsNames), std::end(IBMIDS::kMsNames)));
  return PageTemplate(P::kTemplateId, "IBM and other identifications",
                      {
                          {-1, "STATIC", 4, 6, 60, 8, "IBM Class:", 0},
                          {P::kClassId, "COMBOBOX", 66, 4, 200, 120, classes.c_str(), kDropList},
                          {-1, "STATIC", 4, 24, 60, 8, "IBM Subclass:", 0},
                          {P::kSubclassId, "COMBOBOX", 66, 22, 200, 120, "", kDropList},
                          {-1, "STATIC", 4, 50, 60, 8, "PCL ID:", 0},
                          {P::kPclId, "EDIT", 66, 48, 40, 12, "", kEdit},
                          {P::kPclNameId, "COMBOBOX", 110, 48, 156, 140, pcl.c_str(), kDropList},
                          {-1, "STATIC", 4, 68, 60, 8, "VP ID:", 0},
                          {P::kVpId, "EDIT", 66, 66, 40, 12, "", kEdit},
                          {P::kVpNameId, "COMBOBOX", 110, 66, 156, 140, vp.c_str(), kDropList},
                          {-1, "STATIC", 4, 86, 60, 8, "MS ID:", 0},
                          {P::kMsId, "COMBOBOX", 66, 84, 100, 100, ms.c_str(), kDropList},
                          {P::kLinkId, "BUTTON", 66, 104, 200, 10,
                           "Automatically link all ID values", BS_AUTOCHECKBOX | WS_TABSTOP},
                      });
}

}  // namespace

// ---- key identification -----------------------------------------------------------------

CTTO_Ident::CTTO_Ident(QWidget* dialog) : CTTO_RecordPage(IdentTemplate(), dialog) {}

// The host can be set in the profile; the built-in name applies when there is no such entry.
std::string CTTO_Ident::RegistryHost() {
  return Profile::Instance().GetString("Options", "VendorRegistryHost", "www.microsoft.com");
}

bool CTTO_Ident::OnInitDialog() {
  SetImageButton(GetDlgItem(kAutoId), kBmpAuto, QStringLiteral("Auto"));
  vendors.Read(ProgramFolder() + "data/vendor.dat");
  auto* combo = Item<QComboBox>(kVendorId);
  for (size_t i = 0; i < vendors.vendors.size(); i++)
    combo->addItem(AnsiToQString(vendors.vendors[i].code.c_str()), int(i));
  // Sorting separates the rows from the vendor order, so each row carries its vendor index as item
  // data. The handler for a picked row must read that index and not use the row.
  combo->model()->sort(0);
  if (auto* link = dynamic_cast<CStaticEx*>(GetDlgItem(kLinkId))) {
    link->SetTextColor(0x800000);  // red 0, green 0, blue 128
    QFont f = link->font();
    f.setUnderline(true);
    link->setFont(f);
  }
  connect(combo, &QComboBox::activated, this,
          [this, combo](int row) { UpdateLink(combo->itemData(row).toInt()); });
  // Keeps the link in step with typed codes as well as picked ones. While loading_ is set,
  // DoDataExchange is filling the box and updates the link itself afterwards.
  connect(combo, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (!loading_) UpdateLink(vendors.Find(QStringToAnsi(text)));
  });
  OnClicked(kAutoId, [this] {
    // Pulling first lets Auto use a vendor code that has just been typed and keeps edits in the
    // other fields from being lost when the data is pushed back.
    if (!UpdateData(true)) return;
    data.Auto(font);
    UpdateData(false);
  });
  OnClicked(kNowId, [this] { OnNow(); });
  // Both pickers derive from QDateTimeEdit, so one handler serves them. Changes made while
  // loading_ is set do not count; otherwise just showing an undated font would mark its date as
  // edited, and Store would write a stamp.
  for (int id : {int(kDateId), int(kTimeId)})
    connect(Item<QDateTimeEdit>(id), &QDateTimeEdit::dateTimeChanged, this, [this] {
      if (!loading_) data.createdChanged = true;
    });
  Item<QAbstractButton>(kDefaultId)->setChecked(false);
  return CTTO_Core::OnInitDialog();
}

// Takes a position in the vendor list, not a combo row. Find's -1 is valid input and clears both
// text and target, so that the link of the previous vendor does not linger beside an unknown code.
void CTTO_Ident::UpdateLink(int record) {
  auto* link = dynamic_cast<CStaticEx*>(GetDlgItem(kLinkId));
  if (!link) return;
  if (record < 0 || record >= int(vendors.vendors.size())) {
    link->setText({});
    link->clickTarget = nullptr;
    return;
  }
  const auto& v = vendors.vendors[size_t(record)];
  link->setText(AnsiToQString(v.name.c_str()));
  const std::string address = fontinfo::VENDORLIST::RegistryAddress(RegistryHost(), v.code);
  // The address is captured by value because the click comes long after this function has
  // returned.
  link->clickTarget = [address] { OpenWebAddress(address); };
}

// Loads the other font into the page's data and stores that data into this font. Load clears
// makeDefault, so copying does not touch the default vendor code.
int CTTO_Ident::CopyFromFont(FONT* other) {
  if (!font || !other) return 0;
  data.Load(other);
  UpdateData(false);
  data.Store(font);
  // Store skips the stamp when the other font has no date, which would leave this font's old date
  // in place. Copying the raw words carries over an unset stamp too, and avoids a conversion there
  // and back.
  std::copy(std::begin(other->ttinfo.head_creation), std::end(other->ttinfo.head_creation),
            font->ttinfo.head_creation);
  LoadFromFont();
  UpdateData(false);
  return 1;
}

void CTTO_Ident::OnNow() {
  // The pull also sets created from the pickers, so the current time has to be assigned after it.
  if (!UpdateData(true)) return;
  data.created = QDateTime::currentSecsSinceEpoch();
  // Set by hand because the push below runs with loading_ on, and the pickers' change handler then
  // ignores the new date.
  data.createdChanged = true;
  UpdateData(false);
}

void CTTO_Ident::DoDataExchange(CDataExchange* dx) {
  if (!font) return;
  DDX_AnsiText(dx, kTTUidId, data.ttUniqueId);
  DDX_AnsiText(dx, kUniqueId, data.uniqueId);
  DDX_AnsiText(dx, kXuidId, data.xuid);
  DDX_Check(dx, kDefaultId, data.makeDefault);
  auto* combo = Item<QComboBox>(kVendorId);
  auto* date = Item<QDateEdit>(kDateId);
  auto* time = Item<QTimeEdit>(kTimeId);
  if (dx->saveAndValidate) {
    // The box's text is taken, not the selected row, so unlisted codes are accepted. Store cuts it
    // to four bytes.
    data.vendor = QStringToAnsi(combo->currentText());
    // The pickers show local time.
    const QDateTime shown(date->date(), time->time().addMSecs(-time->time().msec()));
    // The picker values are read as local time and become seconds since the epoch in UTC.
    // Milliseconds are removed first, so 12:30:15.250 counts as 12:30:15. This happens at every
    // pull, edited or not, which is why Store relies on createdChanged and not on this value.
    data.created = shown.toSecsSinceEpoch();
    return;
  }
  // Setting the controls below emits the same signals as typing does. The flag has to cover all
  // three calls and be cleared right after them, or later edits by the user would go unnoticed.
  loading_ = true;
  combo->setEditText(AnsiToQString(data.vendor.c_str()));
  const QDateTime at = QDateTime::fromSecsSinceEpoch(data.created);
  date->setDate(at.date());
  time->setTime(at.time());
  loading_ = false;
  // The text handler was held back during the fill, so the link is brought up to date here.
  UpdateLink(vendors.Find(data.vendor));
}

// ---- PANOSE ---------------------------------------------------------------------------------

CTTO_IdentPanose::CTTO_IdentPanose(QWidget* dialog) : CTTO_RecordPage(PanoseTemplate(), dialog) {}

bool CTTO_IdentPanose::OnInitDialog() {
  SetImageButton(GetDlgItem(kAutoId), kBmpAuto, QStringLiteral("Auto"));
  // Qt emits activated only when the user picks a row, so FillLists can clear and refill the lists
  // without starting these handlers again.
  connect(Item<QComboBox>(kKindId), &QComboBox::activated, this, [this](int row) {
    UpdateData(true);
    data.ChooseKind(row);
    Show();
  });
  connect(Item<QComboBox>(kRecordId), &QComboBox::activated, this, [this](int row) {
    UpdateData(true);
    data.record = row;
    data.changed = true;
    Show();
  });
  connect(Item<QComboBox>(kValueId), &QComboBox::activated, this, [this](int row) {
    // The row can be passed on as the digit value because ValueNames puts "Any" and "No Fit" on
    // rows 0 and 1.
    data.ChooseValue(row);
    Show();
  });
  // textEdited reports typing only, not text set by the program, so the push in Show does not lead
  // back into this handler.
  for (int i = 0; i < fontinfo::PANOSEPAGE::kDigits; i++)
    connect(Item<QLineEdit>(kDigit0Id + i), &QLineEdit::textEdited, this, [this] {
      // A refused digit keeps its old value; the ones read before it count.
      UpdateData(true);
      data.DigitsEdited();
      Show();
    });
  OnClicked(kAutoId, [this] {
    if (!font) return;
    data.Auto(font);
    Show();
  });
  return CTTO_Core::OnInitDialog();
}

int CTTO_IdentPanose::CopyFromFont(FONT* other) {
  if (!font || !other) return 0;
  // Copied directly from font to font. Going through the page's Store would work out the fixed
  // pitch flag from the digits, whereas here the other font's flag is taken as it is.
  std::copy(std::begin(other->info.panose), std::end(other->info.panose), font->info.panose);
  font->info.is_fixed_pitch = other->info.is_fixed_pitch;
  LoadFromFont();
  Show();
  return 1;
}

void CTTO_IdentPanose::DoDataExchange(CDataExchange* dx) {
  if (!font) return;
  for (int i = 0; i < fontinfo::PANOSEPAGE::kDigits; i++) {
    // Works on a local copy so that the range check sits between reading the box and replacing the
    // stored digit.
    int32 v = data.digits[i];
    DDX_Text(dx, kDigit0Id + i, v);
    DDV_MinMaxInt(dx, v, 0, fontinfo::PANOSEPAGE::kMaxDigit);
    data.digits[i] = v;
  }
  // The lists are derived from the digits, so they are refilled on a push only. On a pull the
  // handlers still have to apply their change first.
  if (!dx->saveAndValidate) FillLists();
}

void CTTO_IdentPanose::FillLists() {
  auto* kind = Item<QComboBox>(kKindId);
  auto* record = Item<QComboBox>(kRecordId);
  auto* value = Item<QComboBox>(kValueId);
  // A kind above the named ones has no row, and -1 clears the selection instead of pointing at a
  // wrong name.
  kind->setCurrentIndex(data.kind < kind->count() ? data.kind : -1);
  // The order matters: record names depend on the kind, and value names on both kind and record.
  // Filling an empty combo box makes Qt select its first row, so the index is set after the
  // entries are in.
  record->clear();
  for (const std::string& n : fontinfo::PANOSEPAGE::RecordNames(data.kind))
    record->addItem(QString::fromStdString(n));
  record->setCurrentIndex(data.record < record->count() ? data.record : -1);
  value->clear();
  for (const std::string& n : fontinfo::PANOSEPAGE::ValueNames(data.kind, data.record))
    value->addItem(QString::fromStdString(n));
  const int v = data.Value();
  // A digit may be larger than its list. Under kind 5, record 1 offers only rows 0 and 1, so a
  // digit of 5 shows no selection while the number box still holds it.
  value->setCurrentIndex(v < value->count() ? v : -1);
  record->setEnabled(data.ListsEnabled());
  value->setEnabled(data.ListsEnabled());
}

// Pushes the digits and keeps the selected record across the push, so that the user stays on the
// digit being worked on.
void CTTO_IdentPanose::Show() {
  const int keep = data.record;
  UpdateData(false);
  data.record = keep;
  // With no font DoDataExchange returns before it reaches the lists, so this call is what fills
  // them in that case.
  FillLists();
}

// ---- IBM and other ids ------------------------------------------------------------------------

CTTO_IdentIBM::CTTO_IdentIBM(QWidget* dialog) : CTTO_RecordPage(IbmTemplate(), dialog) {}

bool CTTO_IdentIBM::OnInitDialog() {
  connect(Item<QComboBox>(kClassId), &QComboBox::activated, this, [this](int row) {
    data.ChooseClass(row);
    // Each class has its own subclasses, so the list is rebuilt as soon as cls has changed.
    FillSubclasses();
  });
  connect(Item<QComboBox>(kSubclassId), &QComboBox::activated, this,
          [this](int row) { data.ChooseSubclass(row); });
  connect(Item<QComboBox>(kPclNameId), &QComboBox::activated, this, [this](int row) {
    // Show rewrites both number boxes, so what was typed in them is read first.
    if (!UpdateData(true)) return;
    data.PclChosen(row);
    Show();
  });
  connect(Item<QComboBox>(kVpNameId), &QComboBox::activated, this, [this](int row) {
    if (!UpdateData(true)) return;
    data.VpChosen(row);
    Show();
  });
  connect(Item<QComboBox>(kMsId), &QComboBox::activated, this,
          [this](int row) { data.msPos = row; });
  connect(Item<QAbstractButton>(kLinkId), &QAbstractButton::toggled, this,
          [this](bool on) { data.link = on; });
  const struct {
    int id;
    bool pcl;
  } numbers[] = {{kPclId, true}, {kVpId, false}};
  // The loop variable is captured by value because the array is gone by the time the user types.
  for (const auto& n : numbers)
    connect(Item<QLineEdit>(n.id), &QLineEdit::textEdited, this, [this, n](const QString& t) {
      bool ok = false;
      const int v = t.trimmed().toInt(&ok);
      // Empty text or a lone "-" on the way to "-1" is not a number yet. The data and the other
      // controls then stay as they are until the text parses.
      if (!ok) return;
      n.pcl ? data.PclTyped(v) : data.VpTyped(v);
      Show();
    });
  return CTTO_Core::OnInitDialog();
}

void CTTO_IdentIBM::FillSubclasses() {
  auto* sub = Item<QComboBox>(kSubclassId);
  sub->clear();
  // Adds the row 0 that SubclassRow and ChooseSubclass count on; without it the subclasses would
  // be off by one.
  sub->addItem(QStringLiteral("No Classification"));
  for (const auto& s : fontinfo::IBMIDS::Classes()[size_t(data.ClassRow())].subclasses)
    sub->addItem(QString::fromUtf8(s.second));
  sub->setCurrentIndex(data.SubclassRow());
}

void CTTO_IdentIBM::Show() {
  // The fields the user is typing in keep their text.
  for (int id : {int(kPclId), int(kVpId)}) {
    auto* e = Item<QLineEdit>(id);
    // Rewriting a focused box would disturb the typing: "04" reads as 4 and would turn into "4"
    // under the cursor. The other box is still updated, so a linked number shows at once.
    if (e->hasFocus()) continue;
    e->setText(QString::number(id == kPclId ? data.pcl : data.vp));
  }
  // A row of -1 clears the selection, which is how an unlisted number or a missing counterpart
  // appears. Setting rows from here does not emit activated, so no linking is triggered.
  Item<QComboBox>(kPclNameId)->setCurrentIndex(data.pclPos);
  Item<QComboBox>(kVpNameId)->setCurrentIndex(data.vpPos);
  Item<QComboBox>(kMsId)->setCurrentIndex(data.msPos);
}

void CTTO_IdentIBM::DoDataExchange(CDataExchange* dx) {
  if (!font) return;
  DDX_Text(dx, kPclId, data.pcl);
  DDX_Text(dx, kVpId, data.vp);
  DDX_Check(dx, kLinkId, data.link);
  // Class, subclass and MS are not read here because their handlers put each choice into the data
  // at once. Only the two numbers and the link box are pulled.
  if (dx->saveAndValidate) return;
  // The class row is set from the data before the subclass list is built for the same class, so
  // both boxes describe one family class value.
  Item<QComboBox>(kClassId)->setCurrentIndex(data.ClassRow());
  FillSubclasses();
  Show();
}
