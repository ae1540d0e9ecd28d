// The OpenType features panel: the current font's feature definitions by
// tag on the left (reordered by dragging, added and removed with the two
// buttons below), the text of the selected feature above the text of the
// glyph class definitions on the right. What is typed goes straight into the
// font's layout data. The toolbar finds the glyph or class named under the
// caret, renames names across the texts, compiles the texts into the font's
// layout, and opens the sample page; its menu opens, saves and resets the
// feature texts. The panel is the page of the docking bar "OpenType".
#pragma once

#include <QDockWidget>
#include <QPointer>
#include <QToolButton>

#include <string>
#include <vector>

#include "ui/desktop/commandtable.h"
#include "ui/dragwnd.h"
#include "ui/paneldlg.h"
#include "ui/splitter.h"

class FMAIN;
class FONT;
class OT_DATA;
class COpenTypeDlg;
struct OT_COMPILER_CLIENT;

// The feature and the class editor: glyph cells, glyph list items, test
// texts and classes dropped on it become names in the text; a right click
// with Ctrl (or with the left button held) finds the word clicked.
class CMyRichEditCtrl : public CDragRichEditCtrl {
 public:
  CMyRichEditCtrl(COpenTypeDlg* panel, QWidget* parent);

 protected:
  bool AcceptsDrag(int kind) const override;
  void OnDrop(int kind, LParam data) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  COpenTypeDlg* panel_;
  bool found_ = false;  // the right button's press ran Find glyph
};

// The bar beside the feature list: after it moved, the list's column
// follows the list's width.
class COTSplitterBar : public CSplitterBar {
 public:
  explicit COTSplitterBar(QWidget* parent) : CSplitterBar(false, parent) {}
  void OnPanesResized() override;
  class CRearrangeListCtrl* list = nullptr;
};

class COpenTypeDlg : public CPanelDlg, public MessageTarget {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 162;
  enum : int {
    kFeatureEditorId = 1734,
    kClassEditorId = 1735,
    kAddButtonId = 1738,
    kRemoveButtonId = 1739,
    kListId = 1971,
    kSplitterId = 999,
    kEditorLimit = 524288,
    kSplitterMinimum = 50,
  };

  explicit COpenTypeDlg(QWidget* parent = nullptr);
  ~COpenTypeDlg() override;

  // Binds the panel to a font (none: empty); nothing when the font is the
  // bound one and force is off. A hidden panel binds when it next shows.
  void SetFont(FONT* font, bool force);
  FONT* Font() const { return font_; }
  // The bound font's layout data, or null.
  OT_DATA* Data() const;

  void ShowFeature(int row);
  void ShowClasses();
  // After an edit of one of the two editors.
  void StoreEditorText(CMyRichEditCtrl* editor);
  // The definitions take the order of the list's rows.
  void SyncFeatureOrder();
  void AddFeature();
  void RemoveFeature();
  void FindGlyph();
  // A drop on one of the editors.
  void DropOn(CMyRichEditCtrl* editor, int kind, LParam data);

  // ---- The commands on the whole feature set (otfeaturecmds.cpp) ----
  void Compile();
  void OpenFeatures();
  void SaveFeatures();
  void ResetFeatures();
  void Rename();
  void OpenSamplePanel();
  // The word under an editor's caret on its line (the delimiters of Find
  // glyph) and where it starts.
  static QString WordAtCaret(const QPlainTextEdit* editor, int* position);
  // Selects line n (from 1) of an editor and shows it.
  static void SelectLine(QPlainTextEdit* editor, int line);

  int SelectedRow() const { return selectedRow_; }
  QString CurrentTag() const { return currentTag_; }
  CRearrangeListCtrl* FeatureList() const { return list_; }
  CMyRichEditCtrl* FeatureEditor() const { return featureEditor_; }
  CMyRichEditCtrl* ClassEditor() const { return classEditor_; }
  CMyRichEditCtrl* LastEditor() const { return lastEditor_; }
  void SetLastEditor(CMyRichEditCtrl* editor) { lastEditor_ = editor; }
  COTSplitterBar* ListSplitter() const { return listSplitter_; }
  CSplitterBar* EditorSplitter() const { return editorSplitter_; }
  QToolButton* AddButton() const { return addButton_; }
  QToolButton* RemoveButton() const { return removeButton_; }
  // The texts of the editors with their lines ended by CR LF, as stored.
  static std::string EditorText(const QPlainTextEdit* editor);

  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;
  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static const CommandTable<COpenTypeDlg>& Commands();
  void Rebind();
  void Layout();
  void SetEditorText(QPlainTextEdit* editor, const std::string& text);
  void RememberTag(const QString& tag);
  int RowOfDefinition(int index) const;
  void SelectRow(int row);
  bool CanCompile() const;
  void Beep();
  // Find glyph for a word of the class editor or the feature editor.
  void FindClass(CMyRichEditCtrl* editor, const QString& word, int start);
  // Compile's parts.
  static void PrintCompilerMessage(OT_COMPILER_CLIENT* client, int kind, const char* text);
  void CreateMissingGlyphs(const std::vector<std::string>& names);
  void TakeCompiledLayout(const std::vector<uint8>& gpos, const std::vector<uint8>& gsub);
  void ShowErrorLine(int32 line);
  // The sample page of the OpenType tabbed panel hears of the bound font.
  void TellSamplePage(bool reread);

  FONT* font_ = nullptr;
  int selectedRow_ = -2;
  QString currentTag_;
  bool filling_ = false;
  bool pending_ = false;
  bool laidOut_ = false;
  int prefixLines_ = 0;
  QPointer<CMyRichEditCtrl> lastEditor_;

  COTSplitterBar* listSplitter_;
  CSplitterBar* editorSplitter_;
  QWidget* listPane_;
  CRearrangeListCtrl* list_;
  CMyRichEditCtrl* featureEditor_;
  CMyRichEditCtrl* classEditor_;
  QToolButton* addButton_;
  QToolButton* removeButton_;
};

// The docking bar "OpenType" holding the panel.
class COpenTypeBar : public QDockWidget {
 public:
  explicit COpenTypeBar(FMAIN* frame);
  ~COpenTypeBar() override;
  COpenTypeDlg* Panel() const { return panel_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* body_;
  COpenTypeDlg* panel_;
};

// The panel's toolbar (367) and menu (485).
void RegisterOpenTypeResources();

// The frame's OpenType bar, or null before it is made and after it is gone.
COpenTypeBar* OpenTypeBar();
COpenTypeDlg* OpenTypePanel();
// Window > OpenType panel (33202): shows a hidden bar (the panel then takes
// the current font) and hides a shown one.
void ToggleOpenTypeBar();
