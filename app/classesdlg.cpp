/*
 * Edits a font's glyph classes, each a text line whose part before the first ':' is its name.
 * Everything turns on current_, which is both a row of the class list and an index into
 * font_->classes. ShowClass puts a class's line into the text box and FillGlyphList parses it into
 * the glyph list; the other way, RebuildText composes the line from the glyph list and StoreText
 * writes the box back to the font. Code that adds, removes or moves classes must keep
 * font_->classes, the rows and the positions stored in the row items in step.
 */
#include "app/classesdlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/collectdlg.h"
#include "ui/commandids.h"
#include "ui/msgdlg.h"
#include "dialogs/panelfiles.h"
#include "session/fontlist.h"
#include "model/classfile.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "platform/profile.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"

namespace {

constexpr int kClassListId = 2106;
constexpr int kGlyphListId = 1879;
constexpr int kTextId = 1880;
constexpr int kCountId = 1911;
constexpr int kAddButtonId = 2107;
constexpr int kRemoveButtonId = 2108;
constexpr int kAcceptButtonId = 2109;
constexpr int kDefaultListWidth = 100;
constexpr int kSplitterMinimum = 50;
// From this glyph of a class on, rows come without pictures.
constexpr int kPictureLimit = 1001;
// One less than the field's size, so that a name cut to this length still leaves room for the
// closing zero FillGlyphList copies with it.
constexpr int kRememberedNameMax = FONT::kPanelTextSize - 1;

const char kClassFileFilter[] = "Glyph Class Files (*.kvc)|*.kvc|Text Files (*.txt)|*.txt||";

// The name part of a class line: everything before its first ':' (all of
// it when there is none).
QString NamePart(const QString& line) {
  // "_A: A Aacute" gives "_A", while "A Aacute" comes back whole. A caller that must tell a real
  // name from a line without one has to look for the colon itself.
  const int colon = line.indexOf(QLatin1Char(':'));
  return colon < 0 ? line : line.left(colon);
}

// The class list sits inside a splitter; its reorder notice reaches the
// panel through this holder.
class ListHolder : public QWidget, public MessageTarget {
 public:
  ListHolder(QWidget* parent, QWidget* panel) : QWidget(parent), panel_(panel) {}
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    // Only UM_COMMAND goes on to the panel; other messages end here with 0.
    return id == UM_COMMAND ? win::SendMessage(panel_, id, wparam, lparam) : 0;
  }

 private:
  QWidget* panel_;
};

// The bar beside the class list: the list's column follows its width.
class CClassSplitterBar : public CSplitterBar {
 public:
  explicit CClassSplitterBar(QWidget* parent) : CSplitterBar(false, parent) {}
  void OnPanesResized() override {
    // The list is handed over after the bar is built, so a resize before that has nothing to
    // adjust.
    if (!list) return;
    // The column leaves room for the vertical scroll bar and 4 pixels more: a list 120 wide with a
    // 16 pixel bar gets a column of 100. A list narrower than that gets 0, not a negative width.
    const int sb = list->verticalScrollBar()->sizeHint().width();
    list->setColumnWidth(0, std::max(0, list->width() - sb - 4));
  }
  CRearrangeListCtrl* list = nullptr;
};

}  // namespace

CClassDlg::CClassDlg(QWidget* parent) : CGlyphListPanelOf(kTemplateId, false, parent) {
  // A dialog class, but a child of the bar, not a window of its own.
  if (parent) setWindowFlags(Qt::Widget);
  auto* classSplitter = new CClassSplitterBar(this);
  classSplitter_ = classSplitter;
  auto* holder = new ListHolder(classSplitter_, this);
  classList_ = new CRearrangeListCtrl(holder);
  classSplitter->list = classList_;
  SetControlId(classList_, kClassListId);
  classList_->setHeaderLabels({QStringLiteral("Name")});
  classList_->setMinimumWidth(kSplitterMinimum);
  textSplitter_ = new CSplitterBar(true, classSplitter_);
  glyphList_ = new CCollectListCtrl(this);
  SetControlId(glyphList_, kGlyphListId);
  textBox_ = new QPlainTextEdit(textSplitter_);
  SetControlId(textBox_, kTextId);
  textSplitter_->SetMinimums(kSplitterMinimum, kSplitterMinimum);
  textSplitter_->Attach(glyphList_, textBox_);
  classSplitter_->SetMinimums(kSplitterMinimum, kSplitterMinimum);
  classSplitter_->Attach(holder, textSplitter_);
  countLabel_ = new CDragClass(this);
  SetControlId(countLabel_, kCountId);
  // The label reads the dragged position through this pointer. Code that changes current_ has to
  // set dragValue_ as well, and a negative value makes GetDragKind answer 0, so there is nothing
  // to drag.
  countLabel_->value = &dragValue_;
  // Nothing to count until a class is chosen.
  countLabel_->setText(QString());
  addButton_ = new QToolButton(this);
  SetControlId(addButton_, kAddButtonId);
  addButton_->setToolTip(QStringLiteral("Add class"));
  removeButton_ = new QToolButton(this);
  SetControlId(removeButton_, kRemoveButtonId);
  removeButton_->setToolTip(QStringLiteral("Remove class"));
  acceptButton_ = new QToolButton(this);
  SetControlId(acceptButton_, kAcceptButtonId);
  acceptButton_->setText(QStringLiteral("&Accept"));
  acceptButton_->setToolTip(QStringLiteral("Accept changes"));
  const std::pair<QToolButton*, int> buttons[] = {
      {addButton_, ID_CLASS_ADD}, {removeButton_, ID_CLASS_REMOVE}, {acceptButton_, ID_CLASS_ACCEPT}};
  for (const auto& [button, id] : buttons) {
    // A plain copy for the lambda below, since a structured binding cannot be captured before
    // C++20.
    const int command = id;
    connect(button, &QToolButton::clicked, this,
            [this, command] { CommandRegistry::Instance().DispatchSafely(command, this, RouteScope::OriginOnly); });
  }

  // Runs for clicks and for setCurrentItem alike. A row that is already current_ is not shown
  // again, which would replace text still being edited; no row at all always goes to ShowClass,
  // which clears the panel. Code that reshapes the list blocks this signal, because positions do
  // not match the font's classes halfway through.
  connect(classList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    const int row = item ? classList_->indexOfTopLevelItem(item) : -1;
    if (row != current_ || row < 0) ShowClass(row);
  });
  // Sorting changes the order of the glyphs in the class, so the text is composed again from the
  // rows. For a class the font already has, the new order stays in the text box until it is
  // accepted.
  glyphList_->onColumnClick = [this](int column) {
    if (!font_) return;
    glyphList_->SortItems(font_, column);
    RebuildText();
  };
  glyphList_->onDoubleClick = [this](int row) {
    SendToMainWindow(UM_SETGLYPH, WParam(glyphList_->GlyphOf(row)), 0);
  };
  DragFromCurrentFont(glyphList_);
  // Enter and the class keys are the panel's before the controls see them.
  for (QWidget* w : {static_cast<QWidget*>(textBox_), static_cast<QWidget*>(classList_),
                     static_cast<QWidget*>(glyphList_->ListView()),
                     static_cast<QWidget*>(glyphList_->ReportView())})
    w->installEventFilter(this);
  // Add needs only a font, Accept also a shown class. The Remove button is not set here but by the
  // enable rule listedAndButton in Commands().
  CommandRegistry::Instance().AddIdleHandler(this, [this] {
    addButton_->setEnabled(font_ != nullptr);
    acceptButton_->setEnabled(font_ && current_ >= 0);
  });
  resize(300, 260);
}

// The child widgets still exist in this body, as the base class deletes them later, so the list's
// width can still be read.
CClassDlg::~CClassDlg() { SaveListWidth(); }

void CClassDlg::SaveListWidth() {
  // A panel that never went through OnInitDialog has no width worth keeping and must not overwrite
  // the stored one.
  if (laidOut_) Profile::Instance().WriteInt("General", "ClassListWidth", classList_->width());
}

bool CClassDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  const int width = Profile::Instance().GetInt("General", "ClassListWidth", kDefaultListWidth);
  // The stored width may be smaller than a pane is allowed to be, so it is raised to the minimum
  // of 50 first.
  classSplitter_->setSizes({std::max(width, kSplitterMinimum), 200});
  const int sb = classList_->verticalScrollBar()->sizeHint().width();
  classList_->setColumnWidth(0, std::max(0, width - sb - 2));
  addButton_->setIcon(PanelButtonImage(kBmpClassAdd));
  removeButton_->setIcon(PanelButtonImage(kBmpClassRemove));
  CreateToolBar(IDR_CLASS_TOOLBAR);
  if (ToolBar()) ToolBar()->adjustSize();
  glyphList_->SetView(CCollectListCtrl::kIconView);
  // Opens the gate for Layout and SaveListWidth. It is set only once the splitter has its stored
  // width and the toolbar exists, because Layout measures the toolbar to find where the lists
  // begin.
  laidOut_ = true;
  Layout();
  return false;
}

void CClassDlg::Layout() {
  // Resizing, as the constructor itself does, must not arrange controls that OnInitDialog has yet
  // to prepare.
  if (!laidOut_) return;
  const int m = 3;
  const int w = width(), h = height();
  int top = m;
  if (CMyToolBarCtrl* bar = ToolBar()) {
    bar->resize(bar->sizeHint());
    bar->move(0, 0);
    top = bar->sizeHint().height() + 1;
  }
  const int buttonHeight = std::max(acceptButton_->sizeHint().height(), 22);
  const int rowTop = h - m - buttonHeight;
  const QSize accept = acceptButton_->sizeHint();
  acceptButton_->setGeometry(w - m - accept.width(), rowTop, accept.width(), buttonHeight);
  addButton_->setGeometry(m, rowTop, buttonHeight, buttonHeight);
  removeButton_->setGeometry(m + buttonHeight + 2, rowTop, buttonHeight, buttonHeight);
  const int labelLeft = m + 2 * buttonHeight + 8;
  // What is left between the Remove and Accept buttons. In a panel 300 wide with 22 pixel buttons
  // and an Accept button of 60, labelLeft is 3 + 44 + 8 = 55 and the width 300 - 3 - 60 - 4 - 55 =
  // 178. A text that needs 180 plus the 4 pixel margin then moves to its own line, and the lists
  // end above that line.
  const int labelWidth = std::max(0, w - m - accept.width() - 4 - labelLeft);
  // The count goes on a line of its own above the buttons when the panel
  // is too narrow for it between them.
  int above = rowTop;
  if (countLabel_->fontMetrics().horizontalAdvance(countLabel_->text()) + 4 > labelWidth) {
    const int lineHeight = countLabel_->fontMetrics().height() + 4;
    above = rowTop - lineHeight - 2;
    countLabel_->setGeometry(m, above, std::max(0, w - 2 * m), lineHeight);
  } else {
    countLabel_->setGeometry(labelLeft, rowTop, labelWidth, buttonHeight);
  }
  classSplitter_->setGeometry(m, top, std::max(0, w - 2 * m), std::max(0, above - m - top));
  // The glyph list keeps its share of the height; two thirds at first.
  const int total = textSplitter_->height();
  // Read after the outer splitter has its new geometry, so these are the sizes that go with the
  // present height.
  QList<int> sizes = textSplitter_->sizes();
  // glyphShare_ only records that the first split was made. It waits for a real height: 100 pixels
  // give 66 and 34, the second part being the remainder so that rounding loses nothing.
  if (glyphShare_ <= 0 && total > 0) {
    glyphShare_ = 1;
    textSplitter_->setSizes({total * 2 / 3, total - total * 2 / 3});
  } else if (sizes.size() == 2) {
    textSplitter_->setSizes(sizes);
  }
}

// ---- the font and the shown class ----

void CClassDlg::Rebuild() {
  // Everything shown is emptied first, so a null font or a font without classes leaves a blank
  // panel.
  SetText(QString());
  // Without the blocker, clear() could report that no item is current, and ShowClass(-1) would
  // then wipe classPanelText before the remembered name is read below.
  const QSignalBlocker block(classList_);
  classList_->setUpdatesEnabled(false);
  classList_->clear();
  glyphList_->DeleteAllItems();
  current_ = -1;
  className_.clear();
  if (font_) {
    const QString remembered = AnsiToQString(font_->classPanelText);
    int match = -1;
    for (int32 i = 0; i < int32(font_->classes.size()); ++i) {
      const QString line = AnsiToQString(font_->classes[i].get() ? font_->classes[i].get() : "");
      auto* item = new QTreeWidgetItem(QStringList(NamePart(line)));
      // Each item carries the position of its class in the font. ClassesReordered reads it after a
      // drag to learn where a row came from, so it must equal the row number whenever no move is
      // under way.
      item->setData(0, CRearrangeListCtrl::kItemDataRole, int(i));
      classList_->addTopLevelItem(item);
      // The first class with the remembered name wins when several share it.
      if (match < 0 && NamePart(line) == remembered) match = int(i);
    }
    // With no match the first class is shown; with no classes current_ stays -1.
    if (!font_->classes.empty()) current_ = match >= 0 ? match : 0;
    if (current_ >= 0) {
      QTreeWidgetItem* item = classList_->topLevelItem(current_);
      classList_->setCurrentItem(item);
      classList_->scrollToItem(item);
    }
  }
  // Called directly because the selection signal is blocked here. It also handles -1 by clearing
  // the text, the glyph list and the count.
  ShowClass(current_);
  classList_->setUpdatesEnabled(true);
}

void CClassDlg::ShowClassByPosition(FONT* font, int position) {
  // A request for a font other than the one on the panel is dropped, since the position would
  // point into the wrong list of classes.
  if (!font || font != font_ || position < 0 || position >= classList_->topLevelItemCount()) return;
  SelectClass(position);
}

void CClassDlg::SelectClass(int item) {
  QTreeWidgetItem* it = classList_->topLevelItem(item);
  if (!it) return;
  classList_->setCurrentItem(it);
  classList_->scrollToItem(it);
  // setCurrentItem normally brings ShowClass about through the signal. When the row was already
  // the tree's current one no signal comes, and this call makes up for it.
  if (current_ != item) ShowClass(item);
}

// Shows the class at that position without touching the list's selection, which is the caller's
// business. A position outside the font's classes counts as "no class": it resets current_, the
// drag value and the name remembered in the font.
void CClassDlg::ShowClass(int item) {
  current_ = item;
  dragValue_ = item;
  if (!font_ || item < 0 || item >= int32(font_->classes.size())) {
    current_ = -1;
    dragValue_ = -1;
    glyphList_->DeleteAllItems();
    SetText(QString());
    className_.clear();
    if (font_) font_->classPanelText[0] = 0;
    UpdateCountLabel();
    return;
  }
  // An entry may be a null pointer; it is shown as an empty line.
  const QString line = AnsiToQString(font_->classes[item].get() ? font_->classes[item].get() : "");
  SetText(line);
  FillGlyphList(line);
}

// Parses the text against the font and lists the glyphs found. It works on the text passed in, not
// on the stored class, and also sets className_ and the name by which Rebuild finds this class
// again.
void CClassDlg::FillGlyphList(const QString& text) {
  glyphList_->DeleteAllItems();
  if (!font_) return;
  const std::string ansi = QStringToAnsi(text);
  EXARRAY<int32> glyphs;
  // The result is a place in the parsed list, compared with i below, not a glyph index.
  const int key = font_->ParseClass(&glyphs, ansi.c_str());
  // NamePart would return the whole line when it has no colon, so such a class is given an empty
  // name here and CountText shows nothing for it.
  className_ = text.indexOf(QLatin1Char(':')) >= 0 ? NamePart(text) : QString();
  const std::string name = QStringToAnsi(className_).substr(0, kRememberedNameMax);
  // The length plus one takes the closing zero along; the cut above keeps both within the field.
  std::memcpy(font_->classPanelText, name.c_str(), name.size() + 1);
  glyphList_->setUpdatesEnabled(false);
  for (int32 i = 0; i < glyphs.count; ++i)
    glyphList_->AddItem(font_, glyphs.items[i], i == key, i >= kPictureLimit);
  glyphList_->setUpdatesEnabled(true);
  UpdateCountLabel();
}

QString CClassDlg::CountText() const {
  if (className_.isEmpty()) return QString();
  // A leading '_' marks a kerning class: "_A" with 5 rows reads "5 glyphs in this kerning class",
  // "A" with none reads "No glyphs in this class".
  const QString kind = className_.startsWith(QLatin1Char('_')) ? QStringLiteral("kerning ") : QString();
  const int n = glyphList_->ItemCount();
  return n > 0 ? QStringLiteral("%1 glyphs in this %2class").arg(n).arg(kind)
               : QStringLiteral("No glyphs in this %1class").arg(kind);
}

void CClassDlg::UpdateCountLabel() {
  const QString text = CountText();
  // The length of the text decides where Layout puts the label, so a new text needs a new layout
  // and an unchanged one can skip it.
  if (text == countLabel_->text()) return;
  countLabel_->setText(text);
  Layout();
}

QString CClassDlg::Text() const { return textBox_->toPlainText(); }

void CClassDlg::SetText(const QString& text) {
  // Setting the same text again would still reset the cursor and the undo history of the box.
  if (textBox_->toPlainText() != text) textBox_->setPlainText(text);
}

// ---- editing ----

void CClassDlg::AddClass() {
  if (!font_) return;
  // The number is the count of classes plus one: a font with three classes gets "class4: ".
  const std::string line = "class" + std::to_string(int32(font_->classes.size()) + 1) + ": ";
  std::unique_ptr<char[]> text = DuplicateTrimmed(line.c_str());
  // Nothing has changed yet at this point, so a failed copy leaves the font and the list as they
  // were.
  if (!text) return;
  font_->classes.push_back(std::move(text));
  // The class goes to the end of both the font and the list, so the positions stored in the other
  // items stay right.
  const int position = int(font_->classes.size()) - 1;
  auto* item = new QTreeWidgetItem(QStringList(NamePart(QString::fromStdString(line))));
  item->setData(0, CRearrangeListCtrl::kItemDataRole, position);
  classList_->addTopLevelItem(item);
  font_->modified = 1;
  SelectClass(position);
  ShowClass(position);
}

bool CClassDlg::RemoveClass() {
  if (!font_ || current_ < 0 || current_ >= int32(font_->classes.size())) return false;
  // Holding Ctrl skips the question.
  if (!PanelCtrlHeld()) {
    CMsgDlg dlg(this, CMsgDlg::kTemplate);
    dlg.m_strMessage =
        QStringLiteral("You are about to remove class %1.\nThis operation is not undoable.").arg(className_);
    dlg.m_strQuestion = QStringLiteral("Do you really want to remove the class?");
    dlg.m_strOk = QStringLiteral("&Yes");
    dlg.m_strCancel = QStringLiteral("&No");
    QPointer<CClassDlg> self(this);
    const int answer = dlg.DoModal();
    // The dialog runs its own event loop, in which the panel may be destroyed or get another font.
    // The pointer is tested first because the members may be read only while the panel lives, and
    // the position is checked again against the classes as they are now.
    if (!self || answer != 1 || !font_ || current_ < 0 || current_ >= int32(font_->classes.size())) return false;
  }
  const int removed = current_;
  font_->classes.erase(font_->classes.begin() + removed);
  {
    // Taking the current row out makes the tree choose another and signal it, at a moment when the
    // stored positions still count the removed class.
    const QSignalBlocker block(classList_);
    delete classList_->takeTopLevelItem(removed);
    for (int i = 0; i < classList_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* it = classList_->topLevelItem(i);
      const int pos = it->data(0, CRearrangeListCtrl::kItemDataRole).toInt();
      // Classes behind the removed one moved up by one. With 1 removed from 0, 1, 2, 3, the items
      // holding 2 and 3 now hold 1 and 2.
      if (pos > removed) it->setData(0, CRearrangeListCtrl::kItemDataRole, pos - 1);
    }
  }
  font_->modified = 1;
  // The class that moved into the gap comes next, or the new last one when the last was removed.
  // An empty list gives min(0, -1) = -1, which clears the panel.
  const int next = std::min(removed, classList_->topLevelItemCount() - 1);
  current_ = -2;  // whatever comes is shown anew
  if (next < 0) {
    ShowClass(-1);
  } else {
    const QSignalBlocker block(classList_);
    classList_->setCurrentItem(classList_->topLevelItem(next));
    ShowClass(next);
  }
  return true;
}

// Writes the text box into the current class. With refill the glyph list is parsed anew from the
// text; without it the list is kept, for a drop whose rows are the very source of the text.
void CClassDlg::StoreText(bool refill) {
  const QString text = Text();
  if (text.isEmpty()) {
    // An empty text means removing the class, with the usual question. Callers must expect the
    // list to be shorter afterwards.
    RemoveClass();
    return;
  }
  if (!font_ || current_ < 0 || current_ >= int32(font_->classes.size())) return;
  std::unique_ptr<char[]> copy = DuplicateTrimmed(QStringToAnsi(text).c_str());
  if (!copy) return;
  font_->classes[current_] = std::move(copy);
  font_->modified = 1;
  // The name may have been edited along with the glyphs, so the row's label follows it.
  if (QTreeWidgetItem* item = classList_->topLevelItem(current_)) item->setText(0, NamePart(text));
  if (refill) {
    FillGlyphList(text);
  } else {
    // FillGlyphList would set the name and the count; when it is skipped they are brought up to
    // date here.
    className_ = NamePart(text);
    UpdateCountLabel();
  }
}

void CClassDlg::Accept() { StoreText(true); }

// Composes the line from the name in the text box and the rows of the glyph list. For a font that
// has classes it changes only the box, and the font follows when the text is stored; a font
// without any gets its first class here.
void CClassDlg::RebuildText() {
  QString name = NamePart(Text());
  // Without a colon the text holds glyphs and no name, so a default name is made from the
  // position: the third class becomes "class3".
  if (Text().indexOf(QLatin1Char(':')) < 0) name.clear();
  if (name.isEmpty()) {
    const int number = font_ && !font_->classes.empty() ? current_ + 1 : 1;
    name = QStringLiteral("class%1").arg(number);
  }
  QStringList glyphs;
  for (int r = 0; r < glyphList_->ItemCount(); ++r) {
    QString g = glyphList_->ItemText(r, CCollectListCtrl::kName);
    // The highlighted glyph is written with an apostrophe: rows A, B and C with B highlighted give
    // "class1: A B' C".
    if (glyphList_->IsHighlighted(r)) g += QLatin1Char('\'');
    glyphs << g;
  }
  const QString text = name + QStringLiteral(": ") + glyphs.join(QLatin1Char(' '));
  className_ = name;
  // Glyphs dropped on a font without classes need one to go into. current_ becomes 0, without
  // which the StoreText that follows a drop would return at its range check. The blocker keeps the
  // selection from calling ShowClass, which would refill the glyph list while it is being used.
  if (font_ && font_->classes.empty()) {
    if (std::unique_ptr<char[]> copy = DuplicateTrimmed(QStringToAnsi(text).c_str())) {
      font_->classes.push_back(std::move(copy));
      auto* item = new QTreeWidgetItem(QStringList(name));
      item->setData(0, CRearrangeListCtrl::kItemDataRole, 0);
      const QSignalBlocker block(classList_);
      classList_->addTopLevelItem(item);
      classList_->setCurrentItem(item);
      current_ = 0;
      dragValue_ = 0;
      font_->modified = 1;
    }
  }
  SetText(text);
  UpdateCountLabel();
}

// Brings the font in line with rows the user has already dragged; moved is the new position of the
// dragged row. With C dragged above A and B, the items read 2, 0, 1, so the lines are collected as
// C, A, B and the items renumbered 0, 1, 2.
void CClassDlg::ClassesReordered(int moved) {
  if (!font_) return;
  const int n = classList_->topLevelItemCount();
  // The rows can be mapped to classes only when both have the same number; otherwise the font is
  // left alone.
  if (n != int32(font_->classes.size())) return;
  std::vector<int> order(size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    QTreeWidgetItem* item = classList_->topLevelItem(i);
    const int old = item->data(0, CRearrangeListCtrl::kItemDataRole).toInt();
    // All positions are checked before the first line is moved, so returning here leaves the
    // font's classes whole.
    if (old < 0 || old >= n) return;
    order[size_t(i)] = old;
  }
  std::vector<std::unique_ptr<char[]>> lines;
  // The lines have a single owner each and are moved out into a second vector first; writing them
  // straight back would overwrite lines not yet collected.
  for (int i = 0; i < n; ++i) lines.push_back(std::move(font_->classes[order[size_t(i)]]));
  for (int i = 0; i < n; ++i) {
    font_->classes[i] = std::move(lines[size_t(i)]);
    classList_->topLevelItem(i)->setData(0, CRearrangeListCtrl::kItemDataRole, i);
  }
  font_->modified = 1;
  current_ = moved;
  dragValue_ = moved;
  const QSignalBlocker block(classList_);
  if (QTreeWidgetItem* item = classList_->topLevelItem(moved)) classList_->setCurrentItem(item);
  ShowClass(moved);
}

std::vector<int> CClassDlg::AllRows() const {
  std::vector<int> rows(size_t(glyphList_->ItemCount()));
  for (size_t r = 0; r < rows.size(); ++r) rows[r] = int(r);
  return rows;
}

void CClassDlg::SelectGlyphs() {
  // The shared helper takes row numbers, and this panel always passes the whole list, not just the
  // selected rows.
  if (font_) SelectListedGlyphs(glyphList_, AllRows());
}

void CClassDlg::MarkGlyphs() {
  if (font_) MarkListedGlyphs(font_, glyphList_, AllRows());
}

void CClassDlg::ResetClasses() {
  if (!font_ || font_->classes.empty()) return;
  CMsgDlg dlg(this, CMsgDlg::kTemplateCheck);
  dlg.m_strMessage =
      QStringLiteral("You are about to remove all classes in this font. This operation is not undoable.");
  dlg.m_strQuestion = QStringLiteral("Do you want to continue?");
  dlg.m_strCheck1 = QStringLiteral("Remove only kerning classes");
  dlg.m_strOk = QStringLiteral("&Yes");
  dlg.m_strCancel = QStringLiteral("&No");
  QPointer<CClassDlg> self(this);
  // The check box is read only after a yes, and the font is tested again because it may have gone
  // while the question was open.
  if (dlg.DoModal() != 1 || !self || !font_) return;
  const bool kerningOnly = dlg.m_bCheck1 != 0;
  // Going backwards, erasing an entry does not shift those still to be looked at.
  for (int32 i = int32(font_->classes.size()) - 1; i >= 0; --i) {
    const char* line = font_->classes[i].get();
    if (kerningOnly && !(line && line[0] == '_')) continue;
    font_->classes.erase(font_->classes.begin() + i);
  }
  font_->modified = 1;
  // The font is the same one as before, so the force flag is passed to have the panel filled
  // again.
  SetFont(font_, true);
}

void CClassDlg::OpenClasses() {
  if (!font_) return;
  const QString path = RunPanelFileDialog(this, true, QString::fromLatin1(kClassFileFilter),
                                          QStringLiteral("kvc"), "GlyphClasses");
  if (path.isEmpty() || !font_) return;
  const std::string file = path.toLocal8Bit().toStdString();
  // An unreadable file changes nothing and asks nothing.
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    std::fclose(f);
  } else {
    return;
  }
  // A font without classes has nothing to lose, so it gets no question and the file is simply
  // appended.
  bool append = true;
  if (!font_->classes.empty()) {
    CMsgDlg dlg(this, CMsgDlg::kTemplateCheck);
    dlg.m_strMessage =
        QStringLiteral("You are about to replace all classes in this font. This operation is not undoable.");
    dlg.m_strQuestion = QStringLiteral("Do you want to continue?");
    dlg.m_strCheck1 = QStringLiteral("Append classes from the file");
    dlg.m_strOk = QStringLiteral("&Yes");
    dlg.m_strCancel = QStringLiteral("&No");
    QPointer<CClassDlg> self(this);
    if (dlg.DoModal() != 1 || !self || !font_) return;
    // The check box turns the replacement the question speaks of into an append.
    append = dlg.m_bCheck1 != 0;
  }
  ReadClassFile(font_, file, append);
  SetFont(font_, true);
}

void CClassDlg::SaveClasses() {
  if (!font_ || font_->classes.empty()) return;
  const QString path = RunPanelFileDialog(this, false, QString::fromLatin1(kClassFileFilter),
                                          QStringLiteral("kvc"), "GlyphClasses");
  if (path.isEmpty() || !font_) return;
  int error = 0;
  // On failure error carries the errno value that strerror turns into words for the message below.
  if (WriteClassFile(*font_, path.toLocal8Bit().toStdString(), &error)) return;
  CMsgDlg dlg(this, CMsgDlg::kTemplate);
  dlg.m_strMessage = QStringLiteral("The glyph classes could not be written to %1:\n%2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(error)));
  dlg.m_strQuestion = QStringLiteral("The class file was not saved.");
  dlg.m_bShowCancel = 0;
  dlg.DoModal();
}

// ---- messages, keys and commands ----

MsgResult CClassDlg::PanelMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_COMMAND:
      switch (int(wparam)) {
        case CMD_LIST_REARRANGED:
          ClassesReordered(int(lparam));
          break;
        case CMD_LIST_DROPSTART:
          // Alt starts a new class for the dropped glyphs, Ctrl empties the list so that they
          // replace the old ones, and otherwise they are added at the end. In a font without
          // classes Alt does nothing special, since RebuildText makes the first class at the end
          // of the drop.
          if ((PanelModifiers() & Qt::AltModifier) && font_ && !font_->classes.empty())
            AddClass();
          else if (PanelCtrlHeld())
            glyphList_->DeleteAllItems();
          break;
        case CMD_LIST_ADDGLYPH:
          glyphList_->AddItem(font_, int32(lparam), false, glyphList_->ItemCount() >= kPictureLimit);
          break;
        case CMD_LIST_DROPEND:
          RebuildText();
          // The rows are already what the text says, so storing does not parse them again.
          StoreText(false);
          break;
        default:
          break;
      }
      return 0;
    default:
      return 0;
  }
}

bool CClassDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return CPanelDlg::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (enter) {
    if (watched == textBox_) {
      Accept();
    } else if (watched == glyphList_->ListView() || watched == glyphList_->ReportView()) {
      // From the glyph list the text must first be composed from the rows, or Accept would store
      // the box as it was before the rows changed. In the text box the text itself is what counts.
      RebuildText();
      Accept();
    }
    // Enter is used up here for the class list too, where it does nothing.
    return true;
  }
  const bool pageKey = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
  if (pageKey && (key->modifiers() & Qt::ControlModifier)) {
    const int next = current_ + (key->key() == Qt::Key_PageUp ? -1 : 1);
    // At either end of the list, or with no class shown, the key is used up without moving or
    // storing.
    if (!font_ || current_ < 0 || next < 0 || next >= classList_->topLevelItemCount()) return true;
    // Stores the edits before leaving the class. An empty text can remove it, so the target is
    // compared with the list's length once more.
    Accept();
    if (next < classList_->topLevelItemCount()) {
      SelectClass(next);
      textBox_->setFocus();
    }
    return true;
  }
  return CPanelDlg::eventFilter(watched, event);
}

const CommandTable<CClassDlg>& CClassDlg::Commands() {
  using D = CClassDlg;
  static const auto listed = [](D& d, int) { return d.glyphList_->ItemCount() > 0; };
  static const auto hasClasses = [](D& d, int) { return d.font_ && !d.font_->classes.empty(); };
  // The Remove button follows the classes as the list commands update.
  static const auto listedAndButton = [](D& d, int) {
    // An enable rule with a side effect: the button is updated whenever this rule is asked, and
    // its own answer concerns only the glyph list.
    d.removeButton_->setEnabled(d.font_ && !d.font_->classes.empty());
    return d.glyphList_->ItemCount() > 0;
  };
  static const auto current = [](D& d, int) { return d.font_ && d.current_ >= 0; };
  static const auto hasFont = [](D& d, int) { return d.font_ != nullptr; };
  static const CommandTable<D> own = {
      {ID_CLASS_ADD, [](D& d, int) { d.AddClass(); }, hasFont},
      {ID_CLASS_REMOVE, [](D& d, int) { d.RemoveClass(); }, current},
      {ID_CLASS_ACCEPT, [](D& d, int) { d.Accept(); }, current},
      {ID_COLLECT_REMOVEGLYPH,
       [](D& d, int) {
         // Rows are deleted from the last to the first, so the row numbers still waiting stay
         // valid.
         for (auto rows = d.glyphList_->SelectedRows(); !rows.empty(); rows.pop_back())
           d.glyphList_->DeleteItem(rows.back());
         d.RebuildText();
       },
       listedAndButton},
      {ID_CLASS_SELECT, [](D& d, int) { d.SelectGlyphs(); }, listed},
      {ID_CLASS_MARK, [](D& d, int) { d.MarkGlyphs(); }, listedAndButton},
      {ID_COLLECT_APPLY,
       [](D& d, int) {
         if (const int32 glyph = SingleSelectedGlyph(d.font_, d.glyphList_); glyph >= 0)
           SendToMainWindow(UM_COMMAND, CMD_ADDOUTLINE, LParam(glyph));
       },
       [](D& d, int) { return SingleSelectedGlyph(d.font_, d.glyphList_) >= 0; }},
      {ID_CLASS_RESET, [](D& d, int) { d.ResetClasses(); }, hasClasses},
      {ID_CLASS_OPEN, [](D& d, int) { d.OpenClasses(); }, hasFont},
      {ID_CLASS_SAVE, [](D& d, int) { d.SaveClasses(); }, hasClasses},
      {ID_COLLECT_VIEWMENU, [](D& d, int) { ShowPanelMenu(&d, ID_COLLECT_VIEWMENU, 0); }},
      {ID_CLASS_FILEMENU, [](D& d, int) { ShowPanelMenu(&d, ID_CLASS_FILEMENU, 1); }},
      {ID_PANEL_CLOSE, [](D& d, int) { ClosePanelBar(&d); }},
  };
  static const CommandTable<D> table = CommandTable<D>::Join({&own, &GlyphListViewCommands<D>()});
  return table;
}
