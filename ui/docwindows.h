// What the main frame needs of the document windows and of the Properties
// panel, whose classes come with their own windows: the glyph window's view
// state, the panel's pages, and the factories that make each kind of
// document window. Until a class is registered its creation fails.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "model/base.h"

class FMAIN;
class GLYPH;

// The editor's main frame while it lives (null before it is made and once
// it is gone): what the windows below the main frame ask instead of
// knowing its class.
QWidget* EditorFrame();
void SetEditorFrame(QWidget* frame);

// The glyph window's answers beyond the window messages.
class CGlyphWindowState {
 public:
  virtual ~CGlyphWindowState() = default;
  // The view (the keyboard focus goes there).
  virtual QWidget* View() = 0;
  // The current tool's kind (4 places components and shows its own
  // properties), 0 without a tool.
  virtual int ToolKind() const = 0;
  virtual GLYPH* Glyph() const = 0;
  // The view's current node (-1 none) and whether the glyph has a selection.
  virtual int CurrentNode() const = 0;
  virtual bool HasSelection() const = 0;
  // The kind of the current element (0-20; 17 a node, 18 the view itself).
  virtual int EditState() const = 0;
  // The glyph's node mode (1: nodes are counted from 1).
  virtual int NodeMode() const = 0;
  // The Properties page kind the main frame shows for it (-1: none).
  virtual void SetPropertiesKind(int kind) = 0;
  virtual uint32 PaintFlags() const = 0;
  virtual uint32 SnapFlags() const = 0;
  virtual uint32 LockFlags() const = 0;
};

// The font window's selection: its selected chart cells in order (the
// current cell when none is selected is not included).
class CFontWindowState {
 public:
  virtual ~CFontWindowState() = default;
  virtual std::vector<int32> SelectedCells() const = 0;
  // What the Get Glyph dialog does in the active font window: whether it
  // shows a chart, clearing the selection, selecting a cell (made current
  // and scrolled to when asked; cells outside the chart are left alone) and
  // repainting every cell.
  virtual bool HasChart() const { return false; }
  virtual void ClearCellSelection() {}
  virtual void SelectCell(int32 cell, bool makeCurrent) {}
  virtual void RepaintCells() {}
};

// The metrics window's text.
class CMetricsWindowState {
 public:
  virtual ~CMetricsWindowState() = default;
  virtual QString Text() const = 0;
  virtual void SetText(const QString& text) = 0;
};

// The Properties panel: a floating frame with one page (dialog) at a time.
class CPropertyPanel {
 public:
  virtual ~CPropertyPanel() = default;
  virtual QWidget* Frame() = 0;
  // Replaces the shown page (its dialog), resizes the frame to it and sets
  // the title.
  virtual void ShowPage(int page, const QString& title) = 0;
  // Whether the page's dialog exists now.
  virtual bool PageExists(int page) const = 0;
  // Writes the page's fields back into the glyph.
  virtual void Apply(int page, int subKind) = 0;
  virtual bool PageWantsFocus(int page) const = 0;
  // Gives the page the node mode, the frame, the view, the sub-kind (0, 1
  // horizontal, 2 vertical) and, for the node page, the node.
  virtual void SetPageState(int nodeMode, QWidget* frame, QWidget* view, int subKind,
                            int node) = 0;
  // Moves the focus into the current page.
  virtual void FocusPage() = 0;
  // Fills the page again from the current glyph when it is the one shown
  // (the glyph page after a glyph changed).
  virtual void RefreshPage(int page) {}
};

// Document window kinds by their window-kind answer.
enum : int {
  DOC_GLYPH = 1971,
  DOC_METRICS = 1972,
  DOC_FONT = 1973,
};

// Makes a document window of a kind (an MDI child widget answering the
// window messages; not yet shown); null when it cannot be made. fontIndex
// is set before creation (-1 for a font window, which takes the current
// font).
using DocumentFactory = std::function<QWidget*(FMAIN* frame, int fontIndex)>;
void SetDocumentFactory(int kind, DocumentFactory factory);
DocumentFactory& FindDocumentFactory(int kind);
// Makes the Properties panel; null when it cannot be made.
using PropertyPanelFactory = std::function<CPropertyPanel*(FMAIN* frame)>;
void SetPropertyPanelFactory(PropertyPanelFactory factory);
PropertyPanelFactory& FindPropertyPanelFactory();

// The metrics text of glyphs written by the font's display mode: plain
// characters, "/name" or "\XXXX"; a slash or backslash character twice.
// cells are chart cells, taken in order up to the first 128.
QString MetricsTextOfCells(const class FONT* font, const int32* cells, int count);
