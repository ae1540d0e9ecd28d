// "Glyph Classes" (27358): which of the font's glyph classes hold one glyph.
// The classes are listed twice, those that contain the glyph and those that
// do not; moving a class between the lists, or Reset, and OK append the
// glyph's name to the chosen class texts and cut it out of the others.
// Cancel, and OK without a move, leave every class text as it was.
#pragma once

#include <QListWidget>

#include <string>

#include "model/base.h"
#include "ui/desktop/dialog.h"

struct FONT;
struct GLYPH;

class CGlyphClassDlg : public CDialog {
 public:
  static constexpr int kTemplateId = 27358;
  static constexpr int kAvailableLabelId = 1955;
  static constexpr int kCurrentLabelId = 1981;
  static constexpr int kAvailableListId = 1976;
  static constexpr int kCurrentListId = 1977;
  static constexpr int kAddId = 1975;
  static constexpr int kDeleteId = 1978;
  static constexpr int kResetId = 1979;
  // The class name and the glyph name are kept to this many characters.
  static constexpr size_t kNameLength = 127;

  explicit CGlyphClassDlg(QWidget* parent = nullptr);

  FONT* font = nullptr;
  const GLYPH* glyph = nullptr;
  // Set by every move between the lists and by Reset.
  bool modified = false;
  // Set on OK when a class text was replaced.
  bool changed = false;

  QListWidget* Available() const { return Item<QListWidget>(kAvailableListId); }
  QListWidget* Current() const { return Item<QListWidget>(kCurrentListId); }

  // Where the glyph's name stands as a whole member of the class text, or
  // npos; className receives the text before the colon.
  size_t FindMember(const char* classText, char* className = nullptr) const;
  void UpdateButtons();
  void OnAdd();
  void OnRemove();
  void OnReset();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void AddItem(QListWidget* list, const QString& name, int classIndex);
  void MoveSelected(QListWidget* from, QListWidget* to);
  void OnShowClass(QListWidgetItem* item);
  std::string glyphName_;
};

// Runs the dialog on glyph glyphIndex of the font, as the glyph properties
// panel's "Classes..." does: IDOK when a class text changed, else IDCANCEL.
int RunGlyphClassesDialog(QWidget* parent, FONT* font, int glyphIndex);

// "Attention!" (546): asked before a glyph made for an empty cell replaces
// the glyphs that hold its name or code. "&Yes" is OK, "&No" Cancel; the
// check box keeps its last state while the program runs.
class CNewCharWarning : public CDialog {
 public:
  static constexpr int kTemplateId = 546;
  static constexpr int kKeepId = 1902;
  static constexpr int kHiddenId = 1480;
  // "&Keep existing glyphs with the new name", on at the start of the run.
  static int keepExisting;

  explicit CNewCharWarning(QWidget* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  QString hidden_;
};
