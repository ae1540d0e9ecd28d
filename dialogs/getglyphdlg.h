// "Choose Glyph": finds the glyphs of one font that match a search (name,
// cell code, character, Unicode value, width, bottom, top or component
// count), lists them beside a sample of the selected one and returns the
// chosen glyph index. Opened from a font window it can also select or mark
// every listed glyph there. The glyph window's component picker derives
// from it.
#pragma once

#include <QString>

#include "ui/desktop/dialog.h"

class CSampleWnd;
class FONT;
class QTreeWidget;

class CGetGlyphDlg : public CDialog {
 public:
  // The template and its controls.
  enum : int {
    kTemplateId = 322,
    kSearchKind = 1521,  // Name .. Components
    kComparison = 1679,
    kText = 1522,    // the text searched for,
    kNumber = 1678,  // or the number, in the same place
    kOffsetXLabel = 2047,
    kOffsetX = 2048,
    kOffsetYLabel = 2046,
    kOffsetY = 1472,
    kSampleFrame = 1523,  // where the sample shows
    kSample = 2001,
    kList = 1680,
    kCreateMissing = 1651,  // Create unexisting glyph
    kSelectInFont = 235,    // from the font window: select the listed glyphs,
    kMark = 4,              // mark them red
  };
  static constexpr int kRowLimit = 300;  // rows are added while there are at most this many

  explicit CGetGlyphDlg(QWidget* parent = nullptr);
  ~CGetGlyphDlg() override;

  // The values shared by every picker while the program runs.
  // What is searched for, in the order of the kSearchKind list; the kinds
  // from kSearchWidth on compare a number.
  enum SearchKinds : int {
    kSearchName = 0,
    kSearchCode = 1,
    kSearchCharacter = 2,  // an ANSI character
    kSearchUnicode = 3,
    kSearchWidth = 4,
    kSearchBottom = 5,
    kSearchTop = 6,
    kSearchComponents = 7,
  };
  // The comparisons of a name, in the order of the kComparison list.
  enum NameComparisons : int {
    kNameBegins = 0,
    kNameEquals = 1,
    kNameLess = 2,
    kNameMore = 3,
    kNameEnds = 4,
  };
  static int& SearchKind();

  static int& Comparison();
  static int& CreateMissing();  // read from "CreateUnexistingCharacters" at construction

  // ---- inputs, set before the dialog runs ----
  FONT* font = nullptr;
  bool fromFontWindow = false;  // enables Select and Mark
  bool noCreate = false;        // hides "Create unexisting glyph", Select and Mark
  QString title;

  // ---- edited by the dialog ----
  QString searchText;
  int32 number = 0;
  int32 offsetX = 0, offsetY = 0;
  int currentRow = -1;
  int resultGlyph = -1;  // written on OK (and by Select)

  // Whether a glyph may be listed; all may here.
  virtual bool AcceptGlyph(int glyphIndex) { return true; }
  // Adjusts the controls at the end of initialisation; nothing here.
  virtual void AfterInit() {}

  // The glyph index of the current row; -1 without one.
  int GetSelectedGlyph() const;
  void FillList();
  void SetupComparisons();
  void UpdateSample();

  QTreeWidget* List() const { return list_; }
  CSampleWnd* Sample() const { return sample_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void AddRow(int glyphIndex);
  void OnSelectInFont();
  void OnMark();
  void AfterTextChange();
  // The font window's widget when the active document is one, else null.
  QWidget* ActiveFontWindow() const;
  QTreeWidget* list_ = nullptr;
  CSampleWnd* sample_ = nullptr;
  bool filling_ = false;
};
