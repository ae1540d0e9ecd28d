#include "converter/engine/fontitems.h"

namespace cvt {

std::string LimitName(const std::string& s) { return s.substr(0, kMaxNameLength); }
std::string LimitPath(const std::string& s) { return s.substr(0, kMaxPathLength); }

bool IsMacKind(int32 kind) {
  return kind == kItemSuitcaseGroup || kind == kItemMacTrueType || kind == kItemMacType1 ||
         kind == kItemMacMMType1;
}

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

}  // namespace cvt
