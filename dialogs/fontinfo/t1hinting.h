// The Type 1 hinting parameter pages: "Type 1 hinting: global hinting
// parameters" (blue scale, shift and fuzz of a master, shown in one of three
// representations, and the font's force-bold threshold) and "Type 1
// hinting: standard stems" (the standard stems of a master in a compact
// line, added and deleted for every master, and the master's force bold).
// The records of values work without the pages.
#pragma once

#include <QTimer>
#include <string>
#include <vector>

#include "dialogs/fontinfo/ttocore.h"

namespace fontinfo {

struct BLUES {
  enum Representation : int { kAsItIs = 0, kPointSize = 1, kPixels = 2 };
  int master = 0;
  int representation = kAsItIs;  // kept for the page's life, never saved
  double shown = 0;              // the blue scale in the representation
  int32 blueShift = 0, blueFuzz = 0;
  double threshold = 0;

  // One constant each way, so that a value shown and read back unchanged
  // stores what it was.
  static double ToShown(double scale, int representation);
  static double FromShown(double shown, int representation);

  void Load(const FONT* font);
  // A shown value left as loaded stores the blue scale it came from.
  void Store(FONT* font) const;
  // The representation was changed from the one given: the shown value
  // follows.
  void Represent(int previous);

 private:
  double scale_ = 0;  // the blue scale the shown value stands for
  // The shown value as its field reads back (15 significant digits).
  static double AsField(double v);
};

// The standard stems of one direction as the page shows them.
struct STEMLINE {
  static constexpr int kMaxStems = 12;
  std::vector<int32> values;
  std::string text;         // "%d " for each stem
  std::vector<int> blanks;  // the position of each stem's closing blank
  int current = 0;

  void Build();
  // The stem whose span holds the caret, or 0.
  int StemAt(int caret) const;
  // The first character of stem i's digits and their count.
  int DigitsStart(int i) const;
  int DigitsLength(int i) const;
};

struct STEMS {
  enum Direction : int { kVertical = 0, kHorizontal = 1 };
  int master = 0;
  STEMLINE lines[2];
  bool forceBold = false;

  void Load(const FONT* font);
  // Force bold of the master; the TrueType stem lists are seeded from the
  // master's stems when they are empty.
  void Store(FONT* font) const;
  // The caret moved in the line: true when the current stem changed.
  bool Caret(int direction, int caret);
  bool CanAdd(int direction) const;
  bool CanDelete(int direction) const;
  // The current stem of the master takes the value (the others keep theirs).
  void SetValue(FONT* font, int direction, uint32 value);
  // For every master: the last stem's value again (0 for none).
  void Add(FONT* font, int direction);
  void Delete(FONT* font, int direction);
  // The stems measured from the hints; force bold proposed from the weight
  // for a font of one master.
  void Auto(FONT* font);
  // Force bold and both stem lists of every master; false (and nothing
  // copied) when the master counts differ.
  static bool CopyFrom(FONT* font, const FONT* other);
};

}  // namespace fontinfo

class CTTO_Blues : public CTTO_RecordPage<fontinfo::BLUES> {
 public:
  static constexpr int kTemplateId = 27342;
  enum : int {
    kMasterId = 1354,
    kThresholdId = 1366,
    kRepresentationId = 1355,
    kScaleId = 1367,
    kShiftId = 1368,
    kFuzzId = 1369,
  };
  explicit CTTO_Blues(QWidget* dialog);
  void LoadFromFont() override;
  void OnMasterChanged();
  void OnRepresentationChanged();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  const FONT* listFont_ = nullptr;
};

class CTTO_Stems : public CTTO_RecordPage<fontinfo::STEMS> {
 public:
  static constexpr int kTemplateId = 27341;
  static constexpr int kTimerId = 11;
  enum : int {
    kMasterId = 1354,
    kVLineId = 1358,
    kVValueId = 1359,
    kVAddId = 1360,
    kVDeleteId = 1361,
    kHLineId = 1362,
    kHValueId = 1363,
    kHAddId = 1364,
    kHDeleteId = 1365,
    kForceBoldId = 1199,
    kAutoId = 1371,
  };
  explicit CTTO_Stems(QWidget* dialog);
  ~CTTO_Stems() override;
  void LoadFromFont() override;
  int CopyFromFont(FONT* other) override;

  void OnMasterChanged();
  // What the timer does every 100 ms: the stem under the caret of each
  // line becomes current.
  void OnTimer();
  void OnValueEdited(int direction);
  void OnAdd(int direction);
  void OnDelete(int direction);
  void OnAutoStems();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void ShowLine(int direction);
  void UpdateButtons();
  QTimer timer_;
  const FONT* listFont_ = nullptr;
};
