// The Fonts panel: every open font in a tree, grouped under its menu name,
// with the glyph windows of each font under it. From it the user activates
// a font or a window, asks for Font Info, closes a window, a font or a
// whole group, appends the glyphs of one font to the current one, runs the
// panel's macros and opens or saves a project. The main frame keeps it
// current.
#pragma once

#include <QDockWidget>
#include <QTreeWidget>

#include "ui/controls.h"
#include "ui/toolbarids.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/commandtable.h"

class FMAIN;

enum : int {
  // Macro items of the panel's menu: ID_FONTS_MACRO_FIRST + position in this
  // category.
  kFontsMacroCategory = 600,
};

class CFontsDlg : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  enum : int { kTreeId = 1169 };
  CFontsDlg(FMAIN* frame, QWidget* parent);
  QTreeWidget* Tree() const { return tree_; }
  CMyToolBarCtrl* ToolBar() const { return toolbar_; }

  // Files the open font under its group (made when missing) unless it has
  // an entry already, with its glyph windows.
  void AddFontItem(int index);
  // The glyph windows of the font, in window order.
  void AddFontWindows(int index);
  // A glyph window of that font gets its entry (nothing for other windows or
  // fonts without an entry).
  void AddWindowItem(QWidget* window, int index);
  // The window's entry follows the font and glyph it shows now.
  void UpdateWindowItem(QWidget* window);
  // Drops the window's entry (index -1: under any font).
  void RemoveWindowItem(QWidget* window, int index);
  // Selects the window's entry, else its font.
  void OnChildActivated(QWidget* window);
  // A new glyph set (index >= 0): rebuilds and selects the current font.
  void OnFontsChanged(int index);
  // After the list dropped a font, unless a group is closing: rebuilds and
  // selects the current font.
  void OnFontClosed(int index);
  void Rebuild();
  // The open-font index of the selected font entry or of the selected
  // window's font; -1 for a group or none.
  int GetSelectedFont() const;
  // The window of a selected window entry, else null.
  QWidget* GetSelectedWindow() const;
  void SelectFont(int index);

  void Activate();
  void FontInfo();
  void Close();
  void AppendGlyphs();
  void ShowMacroMenu();
  void OpenProject();
  void SaveProject();

  bool OnCommand(int id) override;
  bool HasCommandHandler(int id) const override;
  bool OnUpdateCommand(CmdUI& ui) override;
  static const CommandTable<CFontsDlg>& Commands();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTreeWidgetItem* FindGroupItem(const QString& text) const;
  QTreeWidgetItem* FindFontItem(int index) const;
  QTreeWidgetItem* FindWindowItem(QWidget* window, int index) const;
  QTreeWidgetItem* InsertWindowItem(QTreeWidgetItem* fontItem, QWidget* window);
  void ShowContextMenu(const QPoint& at);
  void Layout();

  FMAIN* frame_;
  QTreeWidget* tree_;
  CMyToolBarCtrl* toolbar_;
  bool busy_ = false;
};

// The docking bar around the panel; closing it only hides it.
class CFontsFrame : public QDockWidget {
  Q_OBJECT

 public:
  explicit CFontsFrame(FMAIN* frame);
  CFontsDlg* Panel() const { return panel_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CFontsDlg* panel_;
};

// The frame's Fonts panel, or null before it is made / after it is gone.
CFontsDlg* FontsPanel();
// The text of a glyph window's entry: its glyph's name, "[empty]" without.
QString GlyphWindowText(QWidget* window);
