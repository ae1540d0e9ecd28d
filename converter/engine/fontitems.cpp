/*
 * Turns item kinds and names into the forms the trees and file formats need, and copies the item
 * records field by field. The copies come in three depths: the clones start a fresh item with a
 * chosen set of fields, CopyTo overwrites an existing destination item's editable values, and
 * CopyAllTo adds the rest on top of CopyTo. A new field therefore has to be placed by hand in the
 * copies that should carry it. FileNameLabel decodes a path's last part from UTF-8 and maps it to
 * code page 1252.
 */
#include "converter/engine/fontitems.h"

namespace cvt {

std::string LimitName(const std::string& s) { return s.substr(0, kMaxNameLength); }
std::string LimitPath(const std::string& s) { return s.substr(0, kMaxPathLength); }

bool IsMacKind(int32 kind) {
  return kind == kItemSuitcaseGroup || kind == kItemMacTrueType || kind == kItemMacType1 ||
         kind == kItemMacMMType1;
}

// Groups, TrueType kinds and kinds that are already widened come back unchanged, so widening twice
// does no harm.
int32 WidenedKind(int32 kind, bool multipleMaster) {
  if (!multipleMaster) return kind;
  switch (kind) {
    case kItemMacType1: return kItemMacMMType1;
    case kItemPCType1: return kItemPCMMType1;
    case kItemNative: return kItemNativeMM;
    default: return kind;
  }
}

bool DefaultCodepageIsMac(int32 kind) { return IsMacKind(kind); }

// The menu name, the multiple-master flag, the weights, the family key and the link are left at
// their defaults. A clone is thus tied to no row of the other tree until someone links it.
void FONT_ITEM::CopyCloneFields(FONT_ITEM& to) const {
  to.side = side;
  to.identifier = identifier;
  to.path = path;
  for (int i = 0; i < 4; i++) to.names[i] = names[i];
  to.kind = kind;
  to.style = style;
  for (int i = 0; i < 4; i++) to.familyMetrics[i] = familyMetrics[i];
  to.familyFlags = familyFlags;
  to.styleClass = styleClass;
  to.codepages = codepages;
}

std::unique_ptr<SOURCE_FONT_ITEM> SOURCE_FONT_ITEM::CloneSource() const {
  auto c = std::make_unique<SOURCE_FONT_ITEM>();
  CopyCloneFields(*c);
  c->sfntId = sfntId;
  c->fondId = fondId;
  c->inSuitcase = inSuitcase;
  c->mappingKind = mappingKind;
  c->codepageChoice = codepageChoice;
  return c;
}

std::unique_ptr<FONT_ITEM> SOURCE_FONT_ITEM::Clone() const { return CloneSource(); }

std::unique_ptr<DEST_FONT_ITEM> DEST_FONT_ITEM::CloneDest() const {
  auto c = std::make_unique<DEST_FONT_ITEM>();
  CopyCloneFields(*c);
  c->fondStyle = fondStyle;
  c->codepageChoice = codepageChoice;
  c->unicode = unicode;
  c->characterSet = characterSet;
  c->fondId = fondId;
  return c;
}

std::unique_ptr<FONT_ITEM> DEST_FONT_ITEM::Clone() const { return CloneDest(); }

void DEST_FONT_ITEM::CopyTo(DEST_FONT_ITEM& t) const {
  if (&t == this) return;
  t.side = side;
  t.identifier = identifier;
  t.path = path;
  for (int i = 0; i < 4; i++) t.names[i] = names[i];
  t.kind = kind;
  t.style = style;
  t.multipleMaster = multipleMaster;
  t.sourceMultipleMaster = sourceMultipleMaster;
  for (int i = 0; i < 4; i++) t.familyMetrics[i] = familyMetrics[i];
  t.familyFlags = familyFlags;
  t.styleClass = styleClass;
  t.codepages = codepages;
  t.fondStyle = fondStyle;
  t.codepageChoice = codepageChoice;
  t.unicode = unicode;
  t.characterSet = characterSet;
  t.fondId = fondId;
}

void DEST_FONT_ITEM::CopyAllTo(DEST_FONT_ITEM& t) const {
  if (&t == this) return;
  CopyTo(t);
  t.names[kNameMenu] = names[kNameMenu];
  t.customMetrics = customMetrics;
  // The weights are duplicated, not shared, because each item owns its vector. An item without
  // weights clears those of the target.
  t.weights = weights ? std::make_unique<WEIGHTVECTOR>(*weights) : nullptr;
  t.familyKey = familyKey;
  t.instanceName = instanceName;
  t.instanceTitle = instanceTitle;
  t.treeLabel = treeLabel;
  t.link = link;
  for (int i = 0; i < 4; i++) t.savedNames[i] = savedNames[i];
  t.baseName = baseName;
  t.baseFamily = baseFamily;
}

namespace {

// Code page 1252's characters 0x80-0x9F (0: none).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF have the same value in both codes. The rest is looked up by position:
// U+2122 stands at index 25 and gives 0x99.
char Cp1252Of(uint32 c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] && kCp1252High[i] == c) return char(0x80 + i);
  return '?';
}

}  // namespace

std::string FileNameLabel(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    const int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
    uint32 c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
    bool valid = extra > 0;
    for (int k = 1; valid && k <= extra; ++k) {
      if (i + size_t(k) >= name.size()) {
        valid = false;
        break;
      }
      const auto n = static_cast<unsigned char>(name[i + size_t(k)]);
      // A sequence that is cut short or broken is not skipped whole: its first byte is copied and
      // decoding resumes at the next one. The bytes C3 A9 give 0xE9, and a lone E9 before an ASCII
      // letter also stays E9.
      if ((n & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (n & 0x3F);
    }
    if (!valid) {
      out += char(b);  // ASCII, or a byte of another 8-bit code
      ++i;
      continue;
    }
    out += Cp1252Of(c);
    i += size_t(extra) + 1;
  }
  return out;
}

}  // namespace cvt
