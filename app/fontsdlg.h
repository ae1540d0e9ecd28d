// The Fonts panel: every open font in a tree, grouped under its menu name.
// From it the user activates a font, asks for its Font Info and closes a
// font or a whole group. The main frame keeps it current.
#pragma once

#include <QDockWidget>
#include <QTreeWidget>

class FMAIN;

class CFontsDlg : public QWidget {
  Q_OBJECT

 public:
  CFontsDlg(FMAIN* frame, QWidget* parent);
  QTreeWidget* Tree() const { return tree_; }

  // Files the open font under its group (made when missing) unless it has
  // an entry already.
  void AddFontItem(int index);
  // A new glyph set (index >= 0): rebuilds and selects the current font.
  void OnFontsChanged(int index);
  // After the list dropped a font, unless a group is closing: rebuilds and
  // selects the current font.
  void OnFontClosed(int index);
  void Rebuild();
  // The open-font index of the selected font entry; -1 for a group or none.
  int GetSelectedFont() const;
  void SelectFont(int index);

  void Activate();
  void FontInfo();
  void Close();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidgetItem* FindGroupItem(const QString& text) const;
  QTreeWidgetItem* FindFontItem(int index) const;
  void ShowContextMenu(const QPoint& at);

  FMAIN* frame_;
  QTreeWidget* tree_;
  bool busy_ = false;
};

// The docking bar around the panel.
class CFontsFrame : public QDockWidget {
  Q_OBJECT

 public:
  explicit CFontsFrame(FMAIN* frame);
  CFontsDlg* Panel() const { return panel_; }

 private:
  CFontsDlg* panel_;
};

// The frame's Fonts panel, or null before it is made / after it is gone.
CFontsDlg* FontsPanel();
