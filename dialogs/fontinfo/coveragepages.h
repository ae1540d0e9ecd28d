// What a font declares of its coverage and use: the OS/2 code-page bits with
// the Windows character set, the PFM default character and the Mac script
// with its FOND ID; the OS/2 Unicode range bits; whether generation adds
// ".null", "CR" and "space"; the embedding permissions. Each page's record
// works without the page.
#pragma once

#include <string>
#include <vector>

#include "dialogs/fontinfo/ttocore.h"

namespace fontinfo {

// "Supported codepages and  default character set".
struct CODEPAGES {
  // The 64 bits in the order the lists show them: the 34 named code pages,
  // then the others in ascending order.
  static constexpr int kEntries = 64, kNamed = 34, kMacScripts = 33;
  static constexpr int kAutoPercent = 85;
  static int EntryBit(int entry);
  // The code page number, a tab and the description ("Reserved bit %.2d"
  // for the unnamed bits).
  static std::string EntryText(int entry);
  static const char* MacScriptName(int script);
  static int ScriptOfFondId(int16 id);
  // A new FOND ID in the script's range, from the program's generator.
  static int16 DrawFondId(int script);

  uint32 range[2] = {};
  std::vector<int> available, supported;  // entry indices
  int charsetRow = -1;                    // row of the character-set table
  std::string defaultCharacter;
  int32 fondId = 0;
  int script = 0;

  void Load(const FONT* font);
  void Store(FONT* font) const;
  bool Has(int entry) const;
  // The lists from the bits, in entry order.
  void Rebuild();
  // Moves the entry at that row of one list to the other: Add appends to
  // Supported, Remove puts it back at its place in entry order. The row it
  // lands at, -1 when the row names none.
  int Add(int availableRow);
  int Remove(int supportedRow);
  void Reset();
  // The bits of the built-in code pages the font's glyphs cover.
  void Auto(const FONT* font);
};

// "Supported Unicode ranges": one entry per range-table record with a bit.
struct URANGES {
  std::vector<int> records;  // positions in the range table
  std::vector<bool> ticked;

  URANGES();
  void Load(const FONT* font);
  void Store(FONT* font) const;
  std::string EntryText(int entry) const;
  int Bit(int entry) const;
  // With percent 0 a range is ticked when any glyph falls in it.
  void Auto(const FONT* font, int percent);
  void DeselectAll();
};

// "Mapping settings: [cmap] table": also works without a font, on the
// program option alone.
struct CMAPADD {
  bool add = false;
  void Load(const FONT* font);
  void Store(FONT* font) const;
};

// "Font embedding settings".
struct EMBEDDING {
  static constexpr int kEntries = 4;
  static const char* const kTexts[kEntries];
  static const int32 kValues[kEntries];
  int entry = 0;
  void Load(const FONT* font);
  // Bits 0 to 3 become the chosen entry's; the others stay.
  void Store(FONT* font) const;
};

}  // namespace fontinfo

class CTTO_Codepages : public CTTO_RecordPage<fontinfo::CODEPAGES> {
 public:
  static constexpr int kTemplateId = 27332;
  enum : int {
    kAvailableId = 1387,
    kSupportedId = 1388,
    kAddId = 1389,
    kDeleteId = 1390,
    kResetId = 1391,
    kAutoId = 1397,
    kCharsetId = 1398,
    kDefaultCharId = 1725,
    kScriptId = 1399,
    kFondId = 1726,
  };
  explicit CTTO_Codepages(QWidget* dialog);

  void OnAdd();
  void OnDelete();
  void OnReset();
  void OnAuto();
  void OnScriptChosen(int script);
  void OnFondEdited();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void FillLists(int availableRow, int supportedRow);
  void UpdateButtons();
};

class CTTO_Ranges : public CTTO_RecordPage<fontinfo::URANGES> {
 public:
  static constexpr int kTemplateId = 27325;
  enum : int { kListId = 1766, kAutoId = 1767, kDeselectId = 1768 };
  explicit CTTO_Ranges(QWidget* dialog);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_Cmap : public CTTO_RecordPage<fontinfo::CMAPADD> {
 public:
  static constexpr int kTemplateId = 27317;
  enum : int { kAddId = 1672 };
  explicit CTTO_Cmap(QWidget* dialog);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_Embedding : public CTTO_RecordPage<fontinfo::EMBEDDING> {
 public:
  static constexpr int kTemplateId = 27323;
  enum : int { kListId = 1673 };
  explicit CTTO_Embedding(QWidget* dialog);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
