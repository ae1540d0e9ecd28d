/*
 * Edits the coverage settings of a font on four dialog pages: code pages with character set and
 * FOND ID, Unicode ranges, the cmap option and the embedding permission. Each page works on a
 * record whose Load copies values out of the font and whose Store writes them back; DoDataExchange
 * moves them between record and controls. The code page lists show entry numbers, which EntryBits
 * translates to bit positions in the font's two range words. Buttons change the record first and
 * then refresh the controls from it. Some handlers rely on Qt signals that only user input sends.
 */
#include "dialogs/fontinfo/coveragepages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <bitset>
#include <cstdio>

#include "dialogs/fontinfo/pagetext.h"
#include "formats/truetype/ttf_reference.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "model/strings.h"
#include "model/ttinfo.h"
#include "ui/desktop/ansitext.h"

using namespace win32;

namespace fontinfo {

namespace {

// One code page with a name: bit is its position, 0 to 63, across the two range words. number is
// empty for the sets that have no code page number.
struct NAMEDPAGE {
  int bit;
  const char* number;
  const char* description;
};

// The position in this table is the entry number, so the order here is the order on screen: bit 16
// is entry 9 because bits 9 to 15 have no row. Each bit may stand here once, or EntryBits would
// list it twice.
const NAMEDPAGE kNamedPages[CODEPAGES::kNamed] = {
    {0, "1252", "Latin 1"},
    {1, "1250", "Latin 2: Eastern Europe"},
    {2, "1251", "Cyrillic"},
    {3, "1253", "Greek"},
    {4, "1254", "Turkish"},
    {5, "1255", "Hebrew"},
    {6, "1256", "Arabic"},
    {7, "1257", "Windows Baltic"},
    {8, "1258", "Windows Vietnamese"},
    {16, "874", "Thai"},
    {17, "932", "JIS/Japan"},
    {18, "936", "Simplified Chinese"},
    {19, "949", "Korean Wansung"},
    {20, "950", "Traditional Chinese"},
    {21, "1361", "Korean Johab"},
    {29, "", "Macintosh Character Set (US Roman)"},
    {30, "", "OEM Character Set"},
    {31, "", "Symbol Character Set"},
    {48, "869", "IBM Greek"},
    {49, "866", "MS-DOS Russian"},
    {50, "865", "MS-DOS Nordic"},
    {51, "864", "Arabic"},
    {52, "863", "MS-DOS Canadian French"},
    {53, "862", "Hebrew"},
    {54, "861", "MS-DOS Icelandic"},
    {55, "860", "MS-DOS Portuguese"},
    {56, "857", "IBM Turkish"},
    {57, "855", "IBM Cyrillic; primarily Russian"},
    {58, "852", "Latin 2"},
    {59, "775", "MS-DOS Baltic"},
    {60, "737", "Greek; former 437 G"},
    {61, "708", "Arabic; ASMO 708"},
    {62, "850", "WE/Latin 1"},
    {63, "437", "US"},
};

// Indexed by script number, the value that ScriptOfFondId returns, so the order must not change.
const char* const kMacScriptNames[CODEPAGES::kMacScripts] = {
    "Roman",
    "Japanese",
    "Traditional Chinese",
    "Korean",
    "Arabic",
    "Hebrew",
    "Greek",
    "Cyrillic",
    "Right-to-left Symbols",
    "Devanagari",
    "Gurmukhi",
    "Gujarati",
    "Oriya",
    "Bengali",
    "Tamil",
    "Telugu",
    "Kannada/Kanarese",
    "Malayalam",
    "Sinhalese",
    "Burmese",
    "Khmer",
    "Thai",
    "Laotian",
    "Georgian",
    "Armenian",
    "Simplified Chinese",
    "Tibetan",
    "Mongolian",
    "Geez/Ethiopic",
    "Central European Roman",
    "Vietnamese",
    "Extended Arabic",
    "Uninterpreted symbols",
};

// Entry index to bit, built once: the named bits, then the rest ascending.
const std::vector<int>& EntryBits() {
  static const std::vector<int> bits = [] {
    std::vector<int> b;
    // Marks the bits already listed by name, so that the second loop adds just the others and the
    // 64 bits each get one entry.
    std::bitset<64> named;
    for (const NAMEDPAGE& p : kNamedPages) {
      b.push_back(p.bit);
      named.set(size_t(p.bit));
    }
    for (int i = 0; i < 64; i++)
      if (!named.test(size_t(i))) b.push_back(i);
    return b;
  }();
  return bits;
}

// The upper part of the bit number picks the word and the low five bits the place in it: bit 48 is
// bit 16 of words[1]. Nothing is checked here, so callers must keep bit within the array, which
// has two words for code pages and four for Unicode ranges.
bool BitSet(const uint32* words, int bit) { return (words[bit >> 5] >> (bit & 31)) & 1u; }
void SetBit(uint32* words, int bit) { words[bit >> 5] |= 1u << (bit & 31); }

}  // namespace

// Gives -1 for an entry out of range. That value must not reach BitSet or SetBit, where it would
// index before the array.
int CODEPAGES::EntryBit(int entry) {
  return entry >= 0 && entry < kEntries ? EntryBits()[size_t(entry)] : -1;
}

std::string CODEPAGES::EntryText(int entry) {
  if (entry < 0 || entry >= kEntries) return {};
  if (entry < kNamed)
    return std::string(kNamedPages[entry].number) + "\t" + kNamedPages[entry].description;
  char buffer[32];
  // At least two digits are written, so bit 9 reads "Reserved bit 09".
  std::snprintf(buffer, sizeof buffer, "Reserved bit %.2d", EntryBit(entry));
  return buffer;
}

const char* CODEPAGES::MacScriptName(int script) {
  return script >= 0 && script < kMacScripts ? kMacScriptNames[script] : "";
}

// Ids below 16384, negative ones included, belong to script 0. From there each script has 512 ids:
// 16384 gives 1, 16896 gives 2, and the largest int16, 32767, gives 32, the last row of the script
// names.
int CODEPAGES::ScriptOfFondId(int16 id) { return id < 16384 ? 0 : (id - 16384) / 512 + 1; }

int16 CODEPAGES::DrawFondId(int script) {
  // For a script above 0, lo lies 16 past the script's first id and hi is the first id of the next
  // script. Script 1 has the ids 16384 to 16895, so lo is 16400 and hi is 16896.
  const int lo = script <= 0 ? 513 : 512 * script + 15888;
  const int hi = script <= 0 ? 16384 : 512 * script + 16384;
  const int r = Random15();
  // Scales the random number into the span that ends 64 before hi. For script 1 the span is 432,
  // so a draw of 16384 adds 108 and gives 16508, which ScriptOfFondId maps back to 1.
  return int16(lo + int((int64(r) * (hi - 64 - lo)) / 65536));
}

// The entry must be a valid one, since EntryBit's -1 is not caught here.
bool CODEPAGES::Has(int entry) const { return BitSet(range, EntryBit(entry)); }

void CODEPAGES::Load(const FONT* font) {
  if (!font) return;
  range[0] = font->ttinfo.os2_ul_code_page_range1;
  range[1] = font->ttinfo.os2_ul_code_page_range2;
  // Stays -1 when the font's character set is not in the list; Store then leaves the font's value
  // as it was.
  charsetRow = -1;
  for (int i = 0; i < GetCharsetCount(); i++)
    if (GetCharsetCode(i) == font->info.ms_charset) {
      charsetRow = i;
      break;
    }
  defaultCharacter = font->default_character ? font->default_character.get() : "";
  // The font keeps the id unsigned; read as int16, ids from 32768 up become negative and so fall
  // to script 0. Store casts back to the same 16 bits.
  fondId = int16(font->info.fond_id);
  script = ScriptOfFondId(int16(fondId));
  // Comes after the range words are set, because the lists are derived from them.
  Rebuild();
}

void CODEPAGES::Store(FONT* font) const {
  if (!font) return;
  uint32 words[2] = {};
  // The words are built from the supported list rather than copied from range. Both say the same
  // as long as each change to one is made to the other, as Add, Remove, Reset and Auto do.
  for (int e : supported) SetBit(words, EntryBit(e));
  font->ttinfo.os2_ul_code_page_range1 = words[0];
  font->ttinfo.os2_ul_code_page_range2 = words[1];
  font->info.fond_id = uint16(fondId);
  if (charsetRow >= 0 && charsetRow < GetCharsetCount())
    font->info.ms_charset = GetCharsetCode(charsetRow);
  // An empty text is stored as a null pointer, which Load turns back into an empty text.
  if (defaultCharacter.empty())
    font->default_character.reset();
  else
    SetString(&font->default_character, defaultCharacter.c_str());
}

// Splits the entries by their bit in range. Both lists come out in ascending entry order, so an
// order that came from Add is lost here.
void CODEPAGES::Rebuild() {
  available.clear();
  supported.clear();
  for (int e = 0; e < kEntries; e++) (Has(e) ? supported : available).push_back(e);
}

// Moves an entry to the end of the supported list and returns its new row there. A row out of
// range, such as the -1 of a list without a current row, changes nothing and returns -1.
int CODEPAGES::Add(int row) {
  if (row < 0 || row >= int(available.size())) return -1;
  const int e = available[size_t(row)];
  available.erase(available.begin() + row);
  supported.push_back(e);
  SetBit(range, EntryBit(e));
  return int(supported.size()) - 1;
}

int CODEPAGES::Remove(int row) {
  if (row < 0 || row >= int(supported.size())) return -1;
  const int e = supported[size_t(row)];
  supported.erase(supported.begin() + row);
  const int bit = EntryBit(e);
  range[bit >> 5] &= ~(1u << (bit & 31));
  // The binary search needs available in ascending order. Rebuild creates it so, erasing in Add
  // keeps it, and inserting at this place does too: entry 7 put back into 2, 5, 9 lands in row 2.
  const auto at = std::upper_bound(available.begin(), available.end(), e);
  const int landed = int(at - available.begin());
  available.insert(at, e);
  return landed;
}

void CODEPAGES::Reset() {
  range[0] = range[1] = 0;
  Rebuild();
}

void CODEPAGES::Auto(const FONT* font) {
  // Starts from nothing, so code pages chosen by hand are dropped unless the coverage test finds
  // them again.
  range[0] = range[1] = 0;
  for (int i = 0; i < kBuiltinEncodingTables; i++) {
    const uint16* table = BuiltinEncodingTable(i);
    // The first value of a table is its code page bit. Tables with a value that does not fit the
    // two 32-bit words are passed over, which keeps SetBit within range.
    if (!table || table[0] == 0xFFFF || table[0] >= 64) continue;
    if (CodepageCoverage(i, font, kAutoPercent)) SetBit(range, table[0]);
  }
  Rebuild();
}

// ---- Unicode ranges ----------------------------------------------------------

URANGES::URANGES() {
  for (int k = 0;; k++) {
    const TTUnicodeRange* r = GetUnicodeRange(k);
    if (!r || r->bit < 0) break;
    records.push_back(k);
  }
  ticked.assign(records.size(), false);
}

int URANGES::Bit(int entry) const {
  if (entry < 0 || entry >= int(records.size())) return -1;
  return GetUnicodeRange(records[size_t(entry)])->bit;
}

std::string URANGES::EntryText(int entry) const {
  if (entry < 0 || entry >= int(records.size())) return {};
  return std::string(" ") + GetUnicodeRange(records[size_t(entry)])->name;
}

void URANGES::Load(const FONT* font) {
  if (!font) return;
  for (size_t e = 0; e < records.size(); e++) {
    const int bit = Bit(int(e));
    // Records that share a bit read the same place and so come out ticked alike. A bit past the
    // four words counts as not set.
    ticked[e] = bit >= 0 && bit < 128 && BitSet(font->ttinfo.os2_ul_unicode_range, bit);
  }
}

void URANGES::Store(FONT* font) const {
  if (!font) return;
  uint32* words = font->ttinfo.os2_ul_unicode_range;
  // Clearing first drops the bits of unticked records, and also bits in the font that no record
  // stands for.
  std::fill(words, words + 4, 0u);
  for (size_t e = 0; e < records.size(); e++) {
    const int bit = Bit(int(e));
    // With a shared bit, one ticked record is enough to set it.
    if (ticked[e] && bit >= 0 && bit < 128) SetBit(words, bit);
  }
}

void URANGES::Auto(const FONT* font, int percent) {
  if (!font) return;
  // A set of code points rather than a counter, so a character that two glyphs carry counts once.
  // Code points above 0xFFFF are left out.
  std::bitset<65536> present;
  for (int32 i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    // A glyph slot can be null.
    if (!g) continue;
    for (int k = 0; k < FONT::UnicodeCount(g); k++) {
      const int32 u = FONT::UnicodeAt(g, k);
      if (u >= 0 && u <= 0xFFFF) present.set(size_t(u));
    }
  }
  for (size_t e = 0; e < records.size(); e++) {
    const TTUnicodeRange* r = GetUnicodeRange(records[e]);
    // A record without a usable span cannot be measured and ends up unticked, whatever it was
    // before.
    if (r->first == 0xFFFF || r->last < r->first) {
      ticked[e] = false;
      continue;
    }
    int64 count = 0;
    // The counter is 32 bits wide so that a range ending at 0xFFFF finishes; a 16-bit counter
    // would wrap to 0 and go on forever.
    for (uint32 u = r->first; u <= r->last; u++) count += present.test(u);
    const int64 size = int64(r->last) - r->first + 1;
    // Compares by multiplication, so no fraction is rounded away: at 50 percent a range of 128
    // needs 64 characters, as 6400 >= 6400 holds and 6300 does not. At 0 percent a single
    // character is enough.
    ticked[e] = percent ? count * 100 >= int64(percent) * size : count > 0;
  }
}

void URANGES::DeselectAll() { std::fill(ticked.begin(), ticked.end(), false); }

// ---- cmap and embedding ----------------------------------------------------------

void CMAPADD::Load(const FONT* font) {
  // The general option is just the value for the case without a font; a font's own flag replaces
  // it on the next line.
  add = g_options && g_options->exportSettings.TTEAddCharacters;
  if (font) add = (font->ttinfo.head_flags & kHeadAddCharacters) != 0;
}

void CMAPADD::Store(FONT* font) const {
  // Written even when there is a font, so the last choice stored also becomes the general option.
  if (g_options) g_options->exportSettings.TTEAddCharacters = add;
  if (!font) return;
  if (add)
    font->ttinfo.head_flags |= kHeadAddCharacters;
  else
    font->ttinfo.head_flags &= ~int32(kHeadAddCharacters);
}

const char* const EMBEDDING::kTexts[kEntries] = {
    "Everything is allowed (installable mode)",
    "Embedding of this font is not allowed",
    "Only printing and previewing of the document is allowed (read-only)",
    "Editing of the document is allowed",
};
// Runs parallel to kTexts: each value is the fsType bit of the text with the same index, and 0
// means none of them is set.
const int32 EMBEDDING::kValues[kEntries] = {0, 2, 4, 8};

void EMBEDDING::Load(const FONT* font) {
  if (!font) return;
  entry = 0;
  // The loop does not stop at the first match, so the highest set bit wins: an fsType of 6 has
  // bits 2 and 4 and gives entry 2. With none of the three bits set, entry stays 0.
  for (int i = 1; i < kEntries; i++)
    if (font->ttinfo.os2_fs_type & kValues[i]) entry = i;
}

void EMBEDDING::Store(FONT* font) const {
  if (!font || entry < 0 || entry >= kEntries) return;
  // Replaces the low four bits and keeps those above: 0x104 with entry 3 becomes 0x108. An entry
  // of -1, a list without a choice, has already returned.
  font->ttinfo.os2_fs_type = (font->ttinfo.os2_fs_type & ~int32(0xF)) | kValues[entry];
}

}  // namespace fontinfo

// ---- the pages ---------------------------------------------------------------------

namespace {

using fontinfo::CODEPAGES;

enum : uint32 { kBmpAdd = 473, kBmpDelete = 522, kBmpReset = 475, kBmpAuto = 476 };

// The code-page lists: the number, and the description at one tab stop.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  // stop is the left edge of the description in pixels, measured from the start of the text.
  TabStopDelegate(int stop, QObject* parent) : QStyledItemDelegate(parent), stop_(stop) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString text = o.text;
    // With the text taken out, the style draws just the background and the selection. The text is
    // drawn below in two parts; left in, it would appear twice.
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    const int tab = text.indexOf(QLatin1Char('\t'));
    const QRect r = o.rect.adjusted(2, 0, -2, 0);
    painter->save();
    painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                     : QPalette::Text));
    const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    if (tab < 0) {
      painter->drawText(r, flags, text);
    } else {
      // A number wider than the stop pushes its description on a little.
      const QString number = text.left(tab);
      // With a stop of 30, a number 34 pixels wide puts its description at 38, four pixels past
      // its end.
      const int at = std::max(stop_, o.fontMetrics.horizontalAdvance(number) + 4);
      painter->drawText(r, flags, number);
      painter->drawText(r.adjusted(at, 0, 0, 0), flags, text.mid(tab + 1));
    }
    painter->restore();
  }

 private:
  int stop_;
};

std::string CharsetItems() {
  std::vector<std::string> items;
  // Titles go in by charset index, so a combo box row is also the index that Load and Store pass
  // to GetCharsetCode.
  for (int i = 0; i < GetCharsetCount(); i++) items.push_back(GetCharsetTitle(i));
  return fontinfo::ListItems(items);
}

std::string ScriptItems() {
  std::vector<std::string> items;
  // One row per script in number order, so the row chosen in the box is the script number itself.
  for (int i = 0; i < CODEPAGES::kMacScripts; i++) items.push_back(CODEPAGES::MacScriptName(i));
  return fontinfo::ListItems(items);
}

DialogTemplate CodepagesTemplate() {
  using P = CTTO_Codepages;
  // The template rows take plain pointers into these strings; being static, the strings outlive
  // the call and are built once.
  static const std::string charsets = CharsetItems(), scripts = ScriptItems();
  const uint32 list = WS_VSCROLL | WS_TABSTOP | WS_BORDER;
  return PageTemplate(
      P::kTemplateId, "Supported codepages and  default character set",
      {
          {-1, "STATIC", 4, 4, 118, 8, "A&vailable codepages:", 0},
          {P::kAvailableId, "LISTBOX", 4, 14, 118, 112, "", list},
          {P::kAddId, "BCGButton", 128, 24, 16, 14, "", WS_TABSTOP},
          {P::kDeleteId, "BCGButton", 128, 42, 16, 14, "", WS_TABSTOP},
          {P::kResetId, "BCGButton", 128, 60, 16, 14, "", WS_TABSTOP},
          {P::kAutoId, "BCGButton", 128, 86, 16, 14, "", WS_TABSTOP},
          {-1, "STATIC", 150, 4, 118, 8, "&Supported codepages:", 0},
          {P::kSupportedId, "LISTBOX", 150, 14, 118, 112, "", list},
          {-1, "STATIC", 4, 136, 100, 8, "&Microsoft\u00ae Character Set:", 0},
          {P::kCharsetId, "COMBOBOX", 106, 134, 162, 120, charsets.c_str(),
           CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
          {-1, "STATIC", 4, 154, 100, 8, "PFM Default character:", 0},
          {P::kDefaultCharId, "EDIT", 106, 152, 60, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
          {-1, "STATIC", 4, 172, 100, 8, "Mac script and FOND ID:", 0},
          {P::kScriptId, "COMBOBOX", 106, 170, 110, 120, scripts.c_str(),
           CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
          {P::kFondId, "EDIT", 220, 170, 48, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
      });
}

DialogTemplate RangesTemplate() {
  using P = CTTO_Ranges;
  return PageTemplate(
      P::kTemplateId, "Supported Unicode ranges",
      {
          {P::kListId, "LISTBOX", 4, 4, 242, 192, "", WS_VSCROLL | WS_TABSTOP | WS_BORDER},
          {P::kDeselectId, "BCGButton", 250, 4, 16, 14, "", WS_TABSTOP},
          {P::kAutoId, "BCGButton", 250, 22, 16, 14, "", WS_TABSTOP},
      });
}

DialogTemplate CmapTemplate() {
  return PageTemplate(CTTO_Cmap::kTemplateId, "Mapping settings: [cmap] table",
                      {
                          {CTTO_Cmap::kAddId, "BUTTON", 4, 6, 262, 10,
                           "Automatically add \".null\", \"CR\" and \"space\" characters",
                           BS_AUTOCHECKBOX | WS_TABSTOP},
                      });
}

DialogTemplate EmbeddingTemplate() {
  // Static for the same reason as the strings of the code page template: the row below holds a
  // pointer into it.
  static const std::string items =
      fontinfo::ListItems(fontinfo::EMBEDDING::kTexts, fontinfo::EMBEDDING::kEntries);
  return PageTemplate(CTTO_Embedding::kTemplateId, "Font embedding settings",
                      {
                          {-1, "STATIC", 4, 4, 200, 8, "Embedding settings (fsType):", 0},
                          {CTTO_Embedding::kListId, "COMBOBOX", 4, 14, 262, 80, items.c_str(),
                           CBS_DROPDOWNLIST | WS_TABSTOP},
                      });
}

}  // namespace

// ---- code pages ---------------------------------------------------------------------

CTTO_Codepages::CTTO_Codepages(QWidget* dialog) : CTTO_RecordPage(CodepagesTemplate(), dialog) {}

bool CTTO_Codepages::OnInitDialog() {
  // The tab stop is given as 20 dialog units and converted to pixels, so it follows the dialog's
  // font.
  const int stop = MapDialogRect(0, 0, 20, 0).width();
  for (int id : {int(kAvailableId), int(kSupportedId)}) {
    auto* list = Item<QListWidget>(id);
    // A list does not own its delegate; passing the list as parent has it deleted along with the
    // list.
    list->setItemDelegate(new TabStopDelegate(stop, list));
    connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  }
  connect(Item<QListWidget>(kAvailableId), &QListWidget::itemDoubleClicked, this,
          [this] { OnAdd(); });
  connect(Item<QListWidget>(kSupportedId), &QListWidget::itemDoubleClicked, this,
          [this] { OnDelete(); });
  SetImageButton(GetDlgItem(kAddId), kBmpAdd, QStringLiteral("Add"));
  SetImageButton(GetDlgItem(kDeleteId), kBmpDelete, QStringLiteral("Delete"));
  SetImageButton(GetDlgItem(kResetId), kBmpReset, QStringLiteral("Reset"));
  SetImageButton(GetDlgItem(kAutoId), kBmpAuto, QStringLiteral("Auto"));
  OnClicked(kAddId, [this] { OnAdd(); });
  OnClicked(kDeleteId, [this] { OnDelete(); });
  OnClicked(kResetId, [this] { OnReset(); });
  OnClicked(kAutoId, [this] { OnAuto(); });
  // activated comes from a choice by the user and not from setCurrentIndex, so showing a script
  // for a loaded or typed id does not draw a new id over it.
  connect(Item<QComboBox>(kScriptId), &QComboBox::activated, this,
          [this](int row) { OnScriptChosen(row); });
  // textEdited comes from typing alone, so the id that OnScriptChosen writes does not come back
  // through OnFondEdited.
  connect(Item<QLineEdit>(kFondId), &QLineEdit::textEdited, this, [this] { OnFondEdited(); });
  return CTTO_Core::OnInitDialog();
}

void CTTO_Codepages::DoDataExchange(CDataExchange* dx) {
  if (!font) return;
  DDX_CBIndex(dx, kCharsetId, data.charsetRow);
  DDX_AnsiText(dx, kDefaultCharId, data.defaultCharacter);
  DDX_Text(dx, kFondId, data.fondId);
  if (dx->saveAndValidate) {
    // Wraps the typed number to the 16 bits the font can hold: 40000 becomes -25536, which is
    // script 0. The script is derived from the id rather than read from its box, so the two cannot
    // disagree after saving.
    data.fondId = int16(data.fondId);
    data.script = CODEPAGES::ScriptOfFondId(int16(data.fondId));
  } else {
    Item<QComboBox>(kScriptId)->setCurrentIndex(data.script);
    // The lists are filled here but not read back on saving, since the buttons change data
    // directly.
    FillLists(0, 0);
  }
}

void CTTO_Codepages::FillLists(int availableRow, int supportedRow) {
  const struct {
    int id;
    const std::vector<int>& entries;
    int row;
  } lists[] = {{kAvailableId, data.available, availableRow},
               {kSupportedId, data.supported, supportedRow}};
  for (const auto& l : lists) {
    auto* list = Item<QListWidget>(l.id);
    // Clearing and selecting would each report a row change; with signals blocked, UpdateButtons
    // runs once, after both lists are complete.
    list->blockSignals(true);
    list->clear();
    for (int e : l.entries) list->addItem(QString::fromStdString(CODEPAGES::EntryText(e)));
    // An empty list gives -1, which means no current row.
    list->setCurrentRow(std::min(l.row, list->count() - 1));
    list->blockSignals(false);
  }
  UpdateButtons();
}

void CTTO_Codepages::UpdateButtons() {
  auto* available = Item<QListWidget>(kAvailableId);
  auto* supported = Item<QListWidget>(kSupportedId);
  // Add and Delete need a current row, while Reset needs just something in the supported list.
  GetDlgItem(kAddId)->setEnabled(available->count() > 0 && available->currentRow() >= 0);
  GetDlgItem(kDeleteId)->setEnabled(supported->count() > 0 && supported->currentRow() >= 0);
  GetDlgItem(kResetId)->setEnabled(supported->count() > 0);
}

void CTTO_Codepages::OnAdd() {
  const int row = Item<QListWidget>(kAvailableId)->currentRow();
  const int landed = data.Add(row);
  if (landed < 0) return;
  // Keeps the same row selected, which now holds the next entry, so repeated clicks work down the
  // list. After the last of five entries is moved, row 4 becomes 3. In the other list the moved
  // entry is selected.
  FillLists(std::min(row, int(data.available.size()) - 1), landed);
}

void CTTO_Codepages::OnDelete() {
  const int row = Item<QListWidget>(kSupportedId)->currentRow();
  const int landed = data.Remove(row);
  if (landed < 0) return;
  // The mirror of OnAdd: the entry is selected where the sorted insert put it, and the supported
  // list keeps its row.
  FillLists(landed, std::min(row, int(data.supported.size()) - 1));
}

void CTTO_Codepages::OnReset() {
  data.Reset();
  FillLists(0, 0);
}

void CTTO_Codepages::OnAuto() {
  // Auto hands the font on without testing it, so the test is made here.
  if (!font) return;
  data.Auto(font);
  FillLists(0, 0);
}

void CTTO_Codepages::OnScriptChosen(int script) {
  data.script = script;
  // Any id typed before is replaced by one drawn from the chosen script's span.
  data.fondId = CODEPAGES::DrawFondId(script);
  SetDlgItemText(kFondId, QString::number(data.fondId));
}

void CTTO_Codepages::OnFondEdited() {
  bool ok = false;
  const int id = GetDlgItemText(kFondId).trimmed().toInt(&ok);
  // A text that is not a number, such as a lone minus sign while typing, leaves the shown script
  // alone.
  if (!ok) return;
  // Just the box follows the typing; data takes over the id and its script when the page is saved.
  Item<QComboBox>(kScriptId)->setCurrentIndex(CODEPAGES::ScriptOfFondId(int16(id)));
}

// ---- Unicode ranges -------------------------------------------------------------------

CTTO_Ranges::CTTO_Ranges(QWidget* dialog) : CTTO_RecordPage(RangesTemplate(), dialog) {}

bool CTTO_Ranges::OnInitDialog() {
  SetImageButton(GetDlgItem(kDeselectId), kBmpReset, QStringLiteral("Deselect all"));
  SetImageButton(GetDlgItem(kAutoId), kBmpAuto, QStringLiteral("Auto"));
  auto* list = Item<QListWidget>(kListId);
  for (int e = 0; e < int(data.records.size()); e++) {
    // Creating an item with the list as parent appends it, so row numbers equal the entry numbers
    // that DoDataExchange relies on.
    auto* item = new QListWidgetItem(QString::fromStdString(data.EntryText(e)), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  OnClicked(kDeselectId, [this] {
    // Takes the check marks into data, changes data, then shows it again; without the last step
    // the boxes would keep their old marks.
    UpdateData(true);
    data.DeselectAll();
    UpdateData(false);
  });
  OnClicked(kAutoId, [this] {
    if (!font) return;
    UpdateData(true);
    // Without options the percentage is 0, so one character of a range is enough to tick it.
    data.Auto(font, g_options ? g_options->UnicodeRangePercent : 0);
    UpdateData(false);
  });
  return CTTO_Core::OnInitDialog();
}

void CTTO_Ranges::DoDataExchange(CDataExchange* dx) {
  auto* list = Item<QListWidget>(kListId);
  // The smaller count keeps both indexes valid, also while the list has no items yet.
  const int n = std::min(list->count(), int(data.ticked.size()));
  for (int e = 0; e < n; e++) {
    QListWidgetItem* item = list->item(e);
    if (dx->saveAndValidate)
      data.ticked[size_t(e)] = item->checkState() == Qt::Checked;
    else
      item->setCheckState(data.ticked[size_t(e)] ? Qt::Checked : Qt::Unchecked);
  }
  // Records that share a bit follow each other once stored and loaded.
}

// ---- cmap and embedding ----------------------------------------------------------------

CTTO_Cmap::CTTO_Cmap(QWidget* dialog) : CTTO_RecordPage(CmapTemplate(), dialog) {}

// Works without a font too, since CMAPADD then loads and stores the general option.
void CTTO_Cmap::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kAddId, data.add); }

CTTO_Embedding::CTTO_Embedding(QWidget* dialog) : CTTO_RecordPage(EmbeddingTemplate(), dialog) {}

void CTTO_Embedding::DoDataExchange(CDataExchange* dx) {
  // Without a font there is no fsType to show, so the box is left untouched.
  if (!font) return;
  DDX_CBIndex(dx, kListId, data.entry);
}
