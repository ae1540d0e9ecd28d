// The Classes panel: the current font's glyph classes (lines "name: glyph
// glyph ...", kerning classes named "_..."), listed on the left; the glyphs
// of the selected class with their pictures on the right above the class's
// text, which the user edits and accepts, or fills by dropping glyph cells.
// Classes are read from and written to glyph class files (.kvc).
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <vector>

#include "app/collectlist.h"
#include "app/glyphlistpanel.h"
#include "ui/desktop/commandtable.h"
#include "ui/dragwnd.h"
#include "ui/paneldlg.h"
#include "ui/splitter.h"
#include "ui/toolbarids.h"

class FONT;

// The class being shown, dragged as one value (kind 5): its position.
class CDragClass : public CDragStatic {
 public:
  explicit CDragClass(QWidget* parent = nullptr) : CDragStatic(parent) {}
  int GetDragKind(int x, int y) override { return value && *value >= 0 ? DRAGKIND_CLASS : 0; }
};

class CClassDlg : public CGlyphListPanelOf<CClassDlg> {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 391;

  explicit CClassDlg(QWidget* parent = nullptr);
  ~CClassDlg() override;

  void ShowClassByPosition(FONT* font, int position);

  // The operations behind the commands.
  void AddClass();
  // With the question unless Ctrl is held; false when the user kept it.
  bool RemoveClass();
  void Accept();
  // The text from the glyph list's items; store: also accept it.
  void RebuildText();
  void ResetClasses();
  void OpenClasses();
  void SaveClasses();
  // Makes the class at that list position the current one and shows it.
  void SelectClass(int item);

  int CurrentItem() const { return current_; }
  QString CurrentClassName() const { return className_; }
  QString Text() const;
  void SetText(const QString& text);
  QString CountText() const;
  CRearrangeListCtrl* ClassList() const { return classList_; }
  CCollectListCtrl* GlyphList() const override { return glyphList_; }
  QPlainTextEdit* TextBox() const { return textBox_; }
  CSplitterBar* ClassSplitter() const { return classSplitter_; }
  CSplitterBar* TextSplitter() const { return textSplitter_; }

  static const CommandTable<CClassDlg>& Commands();

 protected:
  bool OnInitDialog() override;
  // The font's classes, the one shown last (remembered by name) current.
  void Rebuild() override;
  MsgResult PanelMessage(uint32_t id, WParam wparam, LParam lparam) override;
  void Layout() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowClass(int item);
  void FillGlyphList(const QString& text);
  void UpdateCountLabel();
  void ClassesReordered(int moved);
  void StoreText(bool refill);
  std::vector<int> AllRows() const;
  void SelectGlyphs();
  void MarkGlyphs();
  void SaveListWidth();

  int current_ = -1;
  QString className_;
  int32 dragValue_ = -1;
  bool laidOut_ = false;
  int glyphShare_ = 0;

  CSplitterBar* classSplitter_;
  CSplitterBar* textSplitter_;
  CRearrangeListCtrl* classList_;
  CCollectListCtrl* glyphList_;
  QPlainTextEdit* textBox_;
  CDragClass* countLabel_;
  QToolButton* addButton_;
  QToolButton* removeButton_;
  QToolButton* acceptButton_;
};
