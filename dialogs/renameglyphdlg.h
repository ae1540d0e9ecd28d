// "Rename Glyph": renames one glyph and sets its Unicode values, resolving
// clashes with other glyphs, optionally in every glyph class of the font
// too. The dialog changes the font itself, on OK and on "Rename Next Glyph"
// (which then moves on to the next glyph), so Cancel keeps the renames
// already made.
#pragma once

#include <QString>

#include <vector>

#include "model/base.h"
#include "ui/desktop/dialog.h"

class FONT;
class GLYPH;

class CRenameGlyph : public CDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 559,
    kCurrentTitle = 1944,
    kCurrentPicture = 397,  // the pictures before the current and the new name
    kNewPicture = 398,
    kCurrentName = 1523,
    kCurrentValues = 1524,  // the Unicode indexes
    kNewTitle = 1945,
    kNewName = 1532,
    kGenerateName = 1583,
    kNewValues = 1533,
    kGenerateValues = 1584,
    kOptionsTitle = 1946,
    kReplaceExisting = 1581,
    kKeepReplaced = 1582,
    kRenameInClasses = 1969,
    kRenameNext = 1596,
  };
  static constexpr int kMaxValues = 64;
  static constexpr int kParsedLength = 511;

  explicit CRenameGlyph(QWidget* parent = nullptr);

  // The choices kept between openings while the program runs.
  static int& ReplaceExisting();   // off at start
  static int& KeepReplaced();      // on
  static int& RenameInClasses();   // off

  // Set by the caller before the dialog runs.
  FONT* font = nullptr;
  int glyphIndex = -1;

  GLYPH* glyph = nullptr;
  QString currentName, currentValues, newName, newValues;

  // Unicode values typed as hexadecimal numbers, separated by blanks,
  // commas or semicolons: parts that do not read are skipped, repeated
  // values too, and at most 64 are taken.
  static std::vector<int32> ParseUnicodes(const QString& text);
  // "%.4X" values separated by blanks.
  static QString FormatUnicodes(const std::vector<int32>& values);

  void LoadGlyph();
  void Validate();
  void Apply();
  void GenerateName();
  void GenerateUnicodes();
  void RenameNext();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  bool loading_ = false;
};

// Renames a glyph in every class text of the font (whole words only);
// returns the number of texts changed.
int RenameGlyphInClasses(FONT* font, const char* oldName, const char* newName);
