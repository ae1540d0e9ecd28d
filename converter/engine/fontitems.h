// The records behind the rows of the converter's two font trees: a
// SOURCE_FONT_ITEM for each added font (or suitcase group), a DEST_FONT_ITEM
// for each font to be written and each destination group (a Mac suitcase or
// a PC family). They hold what the converter knows of a font between adding
// and converting it. Plain data: the trees own the items and store them
// without looking inside.
//
// Texts are growing strings; the limits of the file formats (255 characters
// for names, 259 for paths and labels) are applied where a value is written
// into one (LimitName, LimitPath).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/weightvector.h"
#include "platform/types.h"

namespace cvt {

// Item kinds. A multiple-master item keeps its plain kind and sets the flag;
// WidenedKind gives the destination-kind form of it.
enum FONT_ITEM_KIND : int32 {
  kItemSuitcaseGroup = 0,
  kItemPCFamilyGroup = 1,
  kItemMacTrueType = 2,
  kItemMacType1 = 3,
  kItemPCTrueType = 4,
  kItemPCType1 = 5,
  kItemMacMMType1 = 6,   // widened kind 3
  kItemPCMMType1 = 7,    // widened kind 5
  kItemNative = 8,
  kItemNativeMM = 9,     // widened kind 8
};

// Mac style bits.
enum : int16 {
  kStyleBold = 1,
  kStyleItalic = 2,
  kStyleUnderline = 4,
  kStyleOutline = 8,
  kStyleShadow = 16,
  kStyleCondensed = 32,
  kStyleExtended = 64,
};

// Code-page choices (0 and up index the converter's code-page list).
enum : int32 {
  kCodepageDefault = -3,    // the platform's default code page
  kCodepageByNames = -2,    // sources: from glyph names; groups: keep the source's
  kCodepageUnicode = -4,    // sources: from the Unicode mapping; groups: Unicode
};

// Mapping kinds of a source.
enum : int32 {
  kMappingUnicode = 10,   // Unicode mapping, or a symbol mapping past code 255
  kMappingOther = 11,
};

// The names of an item, in their order in `names`.
enum : int {
  kNameDisplay = 0,
  kNameFamily = 1,
  kNameFull = 2,
  kNamePostScript = 3,
  kNameMenu = 4,
};

inline constexpr size_t kMaxNameLength = 255;
inline constexpr size_t kMaxPathLength = 259;

// s cut to the 255 characters a name may have in a file format.
std::string LimitName(const std::string& s);
// s cut to the 259 characters of a path or tree label.
std::string LimitPath(const std::string& s);

// Mac kinds are 0, 2, 3 and 6; all others are PC kinds.
bool IsMacKind(int32 kind);
// A multiple-master item counts as 6 (kind 3), 7 (kind 5) or 9 (kind 8).
int32 WidenedKind(int32 kind, bool multipleMaster);
// Whether a code-page choice of -3 means the Mac default (kinds 0, 2, 3, 6)
// rather than the Windows one.
bool DefaultCodepageIsMac(int32 kind);

class FONT_ITEM {
 public:
  FONT_ITEM() = default;
  virtual ~FONT_ITEM() = default;
  FONT_ITEM(const FONT_ITEM&) = delete;
  FONT_ITEM& operator=(const FONT_ITEM&) = delete;

  // A new item of the same class with the fields that a copy keeps; the
  // base item has no clone.
  virtual std::unique_ptr<FONT_ITEM> Clone() const { return nullptr; }

  const std::string& DisplayName() const { return names[kNameDisplay]; }
  const std::string& FamilyName() const { return names[kNameFamily]; }
  const std::string& FullName() const { return names[kNameFull]; }
  const std::string& PSName() const { return names[kNamePostScript]; }
  const std::string& MenuName() const { return names[kNameMenu]; }
  int16 CodepageCount() const { return static_cast<int16>(codepages.size()); }
  bool IsMac() const { return IsMacKind(kind); }
  int32 Widened() const { return WidenedKind(kind, multipleMaster); }

  int32 side = 0;            // 0 source, 1 destination
  int32 identifier = 0;      // source number; -1 for groups
  std::string path;          // source file, output file name or group name
  std::string names[5];      // display, family, full, PostScript, menu
  int32 kind = 0;
  int16 style = 0;
  bool customMetrics = false;
  // Maximum width, ascent, descent and leading in 'FOND' units.
  int16 familyMetrics[4] = {0, 0, 0, 0};
  int16 familyFlags = 0;
  int16 styleClass = 0;
  std::vector<int16> codepages;   // indexes into the code-page list
  bool multipleMaster = false;
  std::unique_ptr<WEIGHTVECTOR> weights;   // of a multiple-master instance
  std::string familyKey;
  std::string instanceName;    // words joined by "_"
  std::string instanceTitle;   // words joined by blanks
  std::string treeLabel;
  // The row of the same font in the other tree; 0 when none. The trees
  // store what identifies a row to them.
  std::uintptr_t link = 0;

 protected:
  // The base fields every clone copies.
  void CopyCloneFields(FONT_ITEM& to) const;
};

class SOURCE_FONT_ITEM : public FONT_ITEM {
 public:
  SOURCE_FONT_ITEM() { side = 0; }
  ~SOURCE_FONT_ITEM() override { sectionIndex = -1; }

  std::unique_ptr<FONT_ITEM> Clone() const override;
  std::unique_ptr<SOURCE_FONT_ITEM> CloneSource() const;

  bool predefinedEncoding = false;
  bool composites = false;
  int16 sfntId = 0;
  int32 fondId = 0;           // -1 when none
  int16 inSuitcase = 0;
  int32 mappingKind = 0;      // kMappingUnicode or kMappingOther
  int32 codepageChoice = 0;   // -3, -2, -4 or a code-page index
  int32 lwfnFound = 0;        // kind 3: read from its printer font file
  int32 sectionIndex = 0;     // BinHex section of the file
};

class DEST_FONT_ITEM : public FONT_ITEM {
 public:
  DEST_FONT_ITEM() { side = 1; }

  std::unique_ptr<FONT_ITEM> Clone() const override;
  std::unique_ptr<DEST_FONT_ITEM> CloneDest() const;
  // Writes this item's editable values into target (the Properties
  // dialog's Cancel): side, identifier, path, the first four names, kind,
  // style, both multiple-master flags, the family metrics, flags and style
  // class, the code-page list (replacing the target's), FOND style,
  // code-page choice, Unicode, character set and FOND id.
  void CopyTo(DEST_FONT_ITEM& target) const;
  // Every field, the instance weights and names included (a dialog's
  // Cancel that must leave the item as it was).
  void CopyAllTo(DEST_FONT_ITEM& target) const;

  int16 fondStyle = 0;
  int32 codepageChoice = 0;   // groups: -3, -2 (keep), -4 (Unicode) or index
  bool unicode = false;       // PC groups: write a Unicode mapping
  int32 characterSet = 0;     // PC groups: index into the character-set menu
  int32 fondId = 0;           // Mac groups: signed 16-bit family record id
  bool sourceMultipleMaster = false;
  std::string savedNames[4];  // display, family, full, PostScript
  std::string baseName;
  std::string baseFamily;
};

// The file name of a path as a row of the font trees shows it: the tree's
// texts are code page 1252 like the font names beside them, the file
// system's names UTF-8. A byte run that is no UTF-8 is taken as it is; a
// character that code page 1252 lacks shows as '?'.
std::string FileNameLabel(const std::string& path);

}  // namespace cvt
