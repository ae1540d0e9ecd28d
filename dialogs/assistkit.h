// What the Kerning Assistance, the Metrics Assistance and the Kerning
// Information dialog share: report lists with check boxes and grid lines,
// and the glyph strips under them, painted through a CANVAS and moved
// sideways by dragging.
#pragma once

#include <QCursor>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "actions/kernassist.h"
#include "model/base.h"
#include "model/screenmap.h"
#include "model/viewxform.h"
#include "platform/commandids.h"
#include "ui/desktop/commandtable.h"
#include "ui/paint/gdiwindow.h"

class CANVAS;
class FONT;
class GLYPH;
class QComboBox;
class QDialog;

// Grid lines under and right of every cell, as the system's report lists
// draw them.
class CGridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A report list: no tree decoration, whole rows selected one at a time,
// grid lines, headers that can be clicked (the owner sorts).
void SetupReportList(QTreeWidget* list);
// A new unchecked row of a class list: the texts of its columns and the
// class index as its data (column 0, Qt::UserRole); appended quietly.
QTreeWidgetItem* AppendClassRow(QTreeWidget* list, const QStringList& texts, int cls);
// The rows' notifications as the system's list gives them: changed(row,
// true) for a row whose selection changed (the one that lost it first),
// changed(row, false) for a row whose check box changed; nothing while
// ignore() answers true.
void WatchClassRows(QTreeWidget* list, QObject* context, std::function<bool()> ignore,
                    std::function<void(int row, bool selection)> changed);
// A row counts as checked when its box is anything but unchecked.
bool RowChecked(const QTreeWidgetItem* item);
// Whether Ctrl is held down now.
bool CtrlHeld();
// Class names compared byte by byte as unsigned values over at most their
// first 63 characters: <0, 0, >0.
int CompareClassNames(const char* a, const char* b);
// The tangent of the font's italic angle: the slant the glyph fills take.
double FontSlant(const FONT* font);
// The class name and key glyph name of a class text as a row shows them:
// "%s, %s".
std::string ClassRowText(const char* classText);
// A question of the program's message dialog (template 555): the two texts
// and the captions of its two buttons; true for the first.
KERNCONFIRM MessageConfirm(QWidget* parent);
// The master names of the font in master order ("Master n" for a master
// without a name).
void FillMasterCombo(QComboBox* combo, const FONT* font);
// The file of a toolbar's Open (open true) or Save: the panels' file dialog
// with the filter ("Title|*.ext|...||"), the default extension and the
// folder key; the path in the file system's encoding, empty when cancelled.
std::string ChooseSettingsFile(QWidget* parent, bool open, const char* filter,
                               const char* extension, const char* folderKey);
// Writes a settings file with write (which answers false and the system's
// reason in *error when it could not); a failure is told to the user, the
// settings staying in the dialog.
bool WriteSettingsOrTell(QWidget* parent, const char* what, const char* path,
                         const std::function<bool(int* error)>& write);
// Puts a window over a placeholder control of the dialog and hides the
// placeholder.
void PlaceOver(QWidget* window, QDialog* dialog, int placeholderId, int id);

// An assistant's settings files: the filters of Open and Save ("Title|*.ext
// |...||"), the default extension and the folder key.
struct SettingsFiles {
  const char* openFilter;
  const char* saveFilter;
  const char* extension;
  const char* folderKey;
};
// The number of checked rows of a list.
int CheckedRows(const QTreeWidget* list);

// The toolbar commands of both assistants: Open and Save of the settings
// file (each dialog's own ids; the file chosen, then ReadSettingsFile or
// WriteSettingsFile), and Select All and Deselect of the list the dialog
// checks rows in. The dialog has font, Files(), SelectAll(bool),
// SavedRows() (the rows Save writes) and CheckedList() (the list Select All
// works on, null for none).
template <class T, int kOpenId, int kSaveId>
const CommandTable<T>& AssistantCommands() {
  static const auto listState = [](T& d, int id) {
    const QTreeWidget* list = d.CheckedList();
    const int rows = list ? list->topLevelItemCount() : 0;
    const int checked = list ? CheckedRows(list) : 0;
    return d.font && rows > 0 && (id == ID_ASSIST_SELECT_ALL ? checked < rows : checked > 0);
  };
  static const CommandTable<T> table = {
      {kOpenId,
       [](T& d, int) {
         if (!d.font) return;
         const SettingsFiles& files = T::Files();
         const std::string path =
             ChooseSettingsFile(&d, true, files.openFilter, files.extension, files.folderKey);
         if (!path.empty()) d.ReadSettingsFile(path.c_str());
       },
       [](T& d, int) { return d.font != nullptr; }},
      {kSaveId,
       [](T& d, int) {
         if (!d.font) return;
         const SettingsFiles& files = T::Files();
         const std::string path =
             ChooseSettingsFile(&d, false, files.saveFilter, files.extension, files.folderKey);
         if (!path.empty()) d.WriteSettingsFile(path.c_str());
       },
       [](T& d, int) { return d.font && d.SavedRows() > 0; }},
      {ID_ASSIST_SELECT_ALL,
       [](T& d, int) {
         if (d.font) d.SelectAll(true);
       },
       listState},
      {ID_ASSIST_DESELECT,
       [](T& d, int) {
         if (d.font) d.SelectAll(false);
       },
       listState},
  };
  return table;
}

// A strip of glyphs in a sunken frame. The owner's paint draws into the
// canvas from penStart on and sets scrollExtent to how far the strip may
// move left; a drag moves it between its start and its end.
class CGlyphStripWnd : public GdiWindow {
 public:
  explicit CGlyphStripWnd(QWidget* parent = nullptr);

  int scrollOffset = 0;  // never positive
  int scrollExtent = 0;
  bool dragging = false;
  int lastX = 0;
  // Strips that only show (the Kerning Information preview) do not drag.
  bool draggable = true;

  void ResetScroll() { scrollOffset = 0; }
  void Redraw() { Invalidate(); }
  // Moves the strip as a drag step to x does.
  void DragTo(int x);

 protected:
  // One glyph filled at pen x (the map's origin is moved there) in the
  // colour, when the band from margin pixels left of x to margin pixels
  // right of its advance meets the area the canvas paints.
  static void FillAt(CANVAS* canvas, VIEWXFORM* view, SCREENMAP* map, GLYPH* glyph, int x,
                     uint32 colour, const FONT* font, double slant, int margin);
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QCursor grab_;
};
