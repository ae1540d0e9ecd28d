// The OpenType features panel: binding to a font, the list of feature
// definitions and the two editors kept in step with the layout data, Add
// and Remove, Find glyph and the drops on the editors. The commands on the
// whole feature set are in otfeaturecmds.cpp.
#include "app/otfeaturesdlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

#include "app/collectdlg.h"
#include "app/fmain.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/featuretext.h"
#include "opentype/otfeaturefile.h"
#include "opentype/otglyph.h"
#include "platform/profile.h"
#include "ui/commandids.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/msgdlg.h"
#include "ui/paint/bitmaps.h"
#include "ui/panelstate.h"
#include "ui/toolbarids.h"

namespace {

// Used when the profile holds no "FeatListWidth" yet.
constexpr int kDefaultListWidth = 100;
constexpr char kNewTag[] = "xxxx";
// The tag here has to agree with kNewTag: at the next keystroke StoreEditorText takes the tag from
// the word after "feature" in this text. Lines end in CR LF, the form EditorText produces when it
// stores.
constexpr char kNewFeatureText[] = "feature xxxx {\r\n  sub by ;\r\n} xxxx;";
// Words of an editor's line that Find glyph looks at.
constexpr char kFindDelimiters[] = " \t[];,#'\\-=}";
// Tokens of the other editor in which a class reference is looked for.
constexpr char kTokenDelimiters[] = " \t\n\r,'\"([])";
// The word after "feature" that names the tag.
constexpr char kTagDelimiters[] = " \t\n\r[];,'\\-={";
// What the class text after its ":" is split at when a class is dropped.
constexpr char kClassDelimiters[] = ", ;\t\n\r'";

// The QPointer turns null by itself when the bar is destroyed, so OpenTypeBar needs no notice from
// the destructor.
QPointer<COpenTypeBar>& BarPointer() {
  static QPointer<COpenTypeBar> bar;
  return bar;
}

// The length is bounded at 4 because a full four-character tag may fill the field without a
// terminating zero; shorter tags stop at their zero.
QString TagText(const OT_FEATURE_INFO& d) {
  return QString::fromLatin1(d.tag, int(strnlen(d.tag, 4)));
}

// The list and its buttons share the left pane; the list's reorder notice
// reaches the panel through it.
class ListPane : public QWidget, public MessageTarget {
 public:
  ListPane(QWidget* parent, QWidget* panel) : QWidget(parent), panel_(panel) {}
  MsgResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override {
    return id == UM_COMMAND ? win::SendMessage(panel_, id, wparam, lparam) : 0;
  }
  // Lays the list and its buttons out in the pane's new size.
  std::function<void()> onResize;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (onResize) onResize();
  }

 private:
  QWidget* panel_;
};

// Zero is ruled out because strchr would match it against the terminator of the set. Characters
// from 128 up are ruled out before the cast to char, which could otherwise turn them into some
// other character that is in the set.
bool IsOneOf(QChar c, const char* set) {
  return c.unicode() < 128 && c.unicode() != 0 && std::strchr(set, char(c.unicode())) != nullptr;
}

// The first place of a whole token in a text (tokens between the
// delimiters); -1 when none.
int FindWholeToken(const QString& text, const QString& word, const char* delimiters) {
  if (word.isEmpty()) return -1;
  for (int at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
    const bool starts = at == 0 || IsOneOf(text.at(at - 1), delimiters);
    const int end = at + int(word.size());
    const bool ends = end >= text.size() || IsOneOf(text.at(end), delimiters);
    if (starts && ends) return at;
  }
  return -1;
}

// The anchor goes to the start and the caret to the end of the span. WordAtCaret scans back from
// the caret, so running Find glyph again on a word it selected finds the same word.
void SelectSpan(QPlainTextEdit* editor, int start, int length) {
  QTextCursor c = editor->textCursor();
  c.setPosition(start);
  c.setPosition(start + length, QTextCursor::KeepAnchor);
  editor->setTextCursor(c);
  editor->ensureCursorVisible();
}

// The model's texts end their lines in any way; the editors hold line feeds.
QString ForEditor(const std::string& text) {
  QString s = AnsiToQString(text.c_str());
  // CR LF must go first: replacing lone carriage returns before it would turn each pair into two
  // line feeds and show an empty line after every line.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

}  // namespace

// ---- the editors ----

CMyRichEditCtrl::CMyRichEditCtrl(COpenTypeDlg* panel, QWidget* parent)
    : CDragRichEditCtrl(parent), panel_(panel) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  LimitText(COpenTypeDlg::kEditorLimit);
}

// This is a range test, so it depends on the numeric order of the drag kinds. DropOn treats an
// accepted kind that is neither a class nor a test text as glyphs.
bool CMyRichEditCtrl::AcceptsDrag(int kind) const { return kind >= DRAGKIND_CELLS && kind <= DRAGKIND_CLASS; }

void CMyRichEditCtrl::OnDrop(int kind, LParam data) { panel_->DropOn(this, kind, data); }

// The panel keeps the editor that last had the focus, and losing the focus does not clear it. A
// command started elsewhere, such as from the toolbar, can therefore still work on that editor's
// caret.
void CMyRichEditCtrl::focusInEvent(QFocusEvent* event) {
  panel_->SetLastEditor(this);
  CDragRichEditCtrl::focusInEvent(event);
}

// A find press does not reach the base class, so focus, last editor and caret are set here by
// hand. The caret has to move before FindGlyph runs, because the word is read at the caret and not
// at the mouse position. Each press sets found_ anew, so an earlier find cannot suppress the menu
// of a later plain right click.
void CMyRichEditCtrl::mousePressEvent(QMouseEvent* event) {
  const bool find = event->button() == Qt::RightButton &&
                    ((PanelModifiers() & Qt::ControlModifier) || (event->buttons() & Qt::LeftButton));
  found_ = find;
  if (!find) {
    CDragRichEditCtrl::mousePressEvent(event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  panel_->SetLastEditor(this);
  setTextCursor(cursorForPosition(event->position().toPoint()));
  panel_->FindGlyph();
}

void CMyRichEditCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // The press that found a word shows no menu.
  if (found_) {
    found_ = false;
    event->accept();
    return;
  }
  CDragRichEditCtrl::contextMenuEvent(event);
}

// The list pointer is filled in after construction, hence the null check. The column leaves room
// for the vertical scroll bar and 4 pixels: a list 100 wide with a 16 pixel bar gets a column of
// 80.
void COTSplitterBar::OnPanesResized() {
  if (!list) return;
  const int sb = list->verticalScrollBar()->sizeHint().width();
  list->setColumnWidth(0, std::max(0, list->width() - sb - 4));
}

// ---- the panel ----

std::function<void()>& COpenTypeDlg::BeepSink() {
  static std::function<void()> sink;
  return sink;
}

void COpenTypeDlg::Beep() {
  if (BeepSink())
    BeepSink()();
  else
    QApplication::beep();
}

// Builds the controls and their connections. Toolbar, icons and the saved width follow in
// OnInitDialog, and until that has run Layout does nothing. The widgets get Qt parents, so the
// panel has nothing to delete.
COpenTypeDlg::COpenTypeDlg(QWidget* parent) : CPanelDlg(kTemplateId, parent) {
  if (parent) setWindowFlags(Qt::Widget);
  listSplitter_ = new COTSplitterBar(this);
  SetControlId(listSplitter_, kSplitterId);
  auto* listPane = new ListPane(listSplitter_, this);
  listPane_ = listPane;
  list_ = new CRearrangeListCtrl(listPane_);
  listSplitter_->list = list_;
  SetControlId(list_, kListId);
  list_->setHeaderLabels({QStringLiteral("Name")});
  addButton_ = new QToolButton(listPane_);
  SetControlId(addButton_, kAddButtonId);
  addButton_->setToolTip(QStringLiteral("Add feature"));
  removeButton_ = new QToolButton(listPane_);
  SetControlId(removeButton_, kRemoveButtonId);
  removeButton_->setToolTip(QStringLiteral("Remove feature"));
  editorSplitter_ = new CSplitterBar(true, listSplitter_);
  SetControlId(editorSplitter_, kSplitterId);
  featureEditor_ = new CMyRichEditCtrl(this, editorSplitter_);
  SetControlId(featureEditor_, kFeatureEditorId);
  classEditor_ = new CMyRichEditCtrl(this, editorSplitter_);
  SetControlId(classEditor_, kClassEditorId);
  editorSplitter_->SetMinimums(kSplitterMinimum, kSplitterMinimum);
  editorSplitter_->Attach(featureEditor_, classEditor_);
  // The list is at least a scroll bar and 40 pixels wide.
  listSplitter_->SetMinimums(list_->verticalScrollBar()->sizeHint().width() + 40, kSplitterMinimum);
  listSplitter_->Attach(listPane_, editorSplitter_);
  listSplitter_->setStretchFactor(1, 1);

  // The buttons side by side below the list.
  listPane->onResize = [this] {
    const int pw = listPane_->width(), ph = listPane_->height();
    const int button = std::max(addButton_->sizeHint().height(), 22);
    addButton_->setGeometry(0, ph - button, button, button);
    removeButton_->setGeometry(button + 2, ph - button, button, button);
    list_->setGeometry(0, 0, pw, std::max(0, ph - button - 3));
  };
  connect(addButton_, &QToolButton::clicked, this, [this] { AddFeature(); });
  connect(removeButton_, &QToolButton::clicked, this, [this] { RemoveFeature(); });
  // A null item, as when the list empties, is ignored here. Code that changes the list itself
  // blocks the list's signals and calls ShowFeature or fills the editor on its own, so that this
  // handler does not run in the middle of the change.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    const int row = item ? list_->indexOfTopLevelItem(item) : -1;
    if (row >= 0) ShowFeature(row);
  });
  for (CMyRichEditCtrl* editor : {featureEditor_, classEditor_})
    connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] {
      // filling_ is set while SetEditorText runs. Without this test, merely showing a feature
      // would write its text back and mark the font modified.
      if (!filling_) StoreEditorText(editor);
    });
  // The button states are derived afresh when idle, so code that binds a font or changes the
  // definitions need not update them.
  CommandRegistry::Instance().AddIdleHandler(this, [this] {
    OT_DATA* data = Data();
    addButton_->setEnabled(font_ != nullptr);
    removeButton_->setEnabled(data && data->DefinitionCount() > 0);
  });
  resize(420, 300);
}

COpenTypeDlg::~COpenTypeDlg() {
  // A panel that was not initialised has no width the user could have chosen, so the stored one is
  // left as it is.
  if (laidOut_) Profile::Instance().WriteInt("General", "FeatListWidth", listPane_->width());
}

OT_DATA* COpenTypeDlg::Data() const { return font_ ? font_->otData.get() : nullptr; }

// laidOut_ is set just before Layout, which returns at once without it. Resize events that arrive
// earlier are thereby ignored, while the toolbar and the splitter sizes are still being set up.
bool COpenTypeDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  const int width = Profile::Instance().GetInt("General", "FeatListWidth", kDefaultListWidth);
  const int sb = list_->verticalScrollBar()->sizeHint().width();
  // A stored width below the pane's minimum is raised to it; 300 is the starting size of the
  // editor side.
  listSplitter_->setSizes({std::max(width, listSplitter_->FirstMinimum()), 300});
  list_->setColumnWidth(0, std::max(0, width - sb - 2));
  addButton_->setIcon(PanelButtonImage(kBmpClassAdd));
  removeButton_->setIcon(PanelButtonImage(kBmpClassRemove));
  CreateToolBar(IDR_OPENTYPE_TOOLBAR);
  if (ToolBar()) ToolBar()->adjustSize();
  TellSamplePage(false);
  laidOut_ = true;
  Layout();
  return false;
}

void COpenTypeDlg::resizeEvent(QResizeEvent* event) {
  CPanelDlg::resizeEvent(event);
  Layout();
}

void COpenTypeDlg::showEvent(QShowEvent* event) {
  CPanelDlg::showEvent(event);
  if (pending_) Rebind();
}

void COpenTypeDlg::Layout() {
  if (!laidOut_) return;
  const int m = 3;
  const int w = width(), h = height();
  int top = m;
  if (CMyToolBarCtrl* bar = ToolBar()) {
    bar->resize(bar->sizeHint());
    bar->move(m, 0);
    top = bar->sizeHint().height() + 1;
  }
  // The editors keep their shares of the height; two thirds for the
  // feature editor at first.
  const QList<int> before = editorSplitter_->sizes();
  // The old sizes must be read before setGeometry changes them. With 200 and 100 before and a new
  // total of 450, the share is 2/3 and the editors get 300 and 150. If the old total or the first
  // size is zero, 2/3 is used instead of a share that would hide the feature editor.
  const int oldTotal = before.size() == 2 ? before[0] + before[1] : 0;
  listSplitter_->setGeometry(m, top, std::max(0, w - m - 2), std::max(0, h - m - top));
  const QList<int> after = editorSplitter_->sizes();
  const int total = after.size() == 2 ? after[0] + after[1] : 0;
  if (total > 0) {
    const double share = oldTotal > 0 && before[0] > 0 ? double(before[0]) / oldTotal : 2.0 / 3.0;
    const int first = int(total * share + 0.5);
    editorSplitter_->setSizes({first, total - first});
  }
}

// ---- binding ----

void COpenTypeDlg::SetFont(FONT* font, bool force) {
  // A pending bind counts as not bound: the pointer may already be this font while the list and
  // the editors still show something else.
  if (font == font_ && !force && !pending_) return;
  // The pointer changes even when the panel is hidden and only the refill waits. This matters when
  // a font closes, since a hidden panel must not keep pointing at it.
  font_ = font;
  if (!isVisible()) {
    pending_ = true;
    return;
  }
  Rebind();
}

// Refills the list and both editors from the font. Each row carries the index of its definition in
// kItemDataRole; the two start out equal but can part later, so other methods go through that
// index.
void COpenTypeDlg::Rebind() {
  pending_ = false;
  OT_DATA* data = Data();
  // The texts shown name the glyphs as they are named now.
  if (data && font_) FollowGlyphRenames(data, font_);
  // The block lasts to the end of the method. Otherwise setCurrentItem would run ShowFeature once
  // through the signal and again through the call below.
  const QSignalBlocker block(list_);
  list_->setUpdatesEnabled(false);
  list_->clear();
  selectedRow_ = 0;
  // The font's remembered tag has to be read before ShowFeature, whose first step overwrites it
  // with an empty one.
  currentTag_ = font_ ? AnsiToQString(font_->featurePanelText) : QString();
  int match = -1;
  if (data) {
    for (int32 i = 0; i < data->DefinitionCount(); ++i) {
      const OT_FEATURE_INFO* d = data->definitions[size_t(i)].get();
      const QString tag = d ? TagText(*d) : QString();
      auto* item = new QTreeWidgetItem(QStringList(tag));
      item->setData(0, CRearrangeListCtrl::kItemDataRole, int(i));
      list_->addTopLevelItem(item);
      // With several definitions of the same tag the first wins. If none matches, selectedRow_
      // stays 0 and the first row is shown.
      if (match < 0 && !tag.isEmpty() && tag == currentTag_) match = int(i);
    }
  }
  if (match >= 0) selectedRow_ = match;
  if (QTreeWidgetItem* item = list_->topLevelItem(selectedRow_)) {
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
  }
  list_->setUpdatesEnabled(true);
  ShowFeature(selectedRow_);
  ShowClasses();
  TellSamplePage(true);
}

void COpenTypeDlg::RememberTag(const QString& tag) {
  currentTag_ = tag;
  if (!font_) return;
  // The tag is cut to leave room for the terminating zero, which the copy of size() + 1 bytes then
  // includes.
  const std::string text = QStringToAnsi(tag).substr(0, FONT::kPanelTextSize - 1);
  std::memcpy(font_->featurePanelText, text.c_str(), text.size() + 1);
}

void COpenTypeDlg::SetEditorText(QPlainTextEdit* editor, const std::string& text) {
  filling_ = true;
  editor->setPlainText(ForEditor(text));
  QTextCursor c = editor->textCursor();
  c.movePosition(QTextCursor::Start);
  editor->setTextCursor(c);
  editor->ensureCursorVisible();
  filling_ = false;
}

std::string COpenTypeDlg::EditorText(const QPlainTextEdit* editor) {
  QString text = editor->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return QStringToAnsi(text);
}

// The remembered tag is cleared first and set again only when the row names a definition, so an
// empty or invalid row leaves no stale tag in the font. selectedRow_ keeps its value when the row
// does not exist.
void COpenTypeDlg::ShowFeature(int row) {
  RememberTag(QString());
  OT_DATA* data = Data();
  QTreeWidgetItem* item = list_->topLevelItem(row);
  if (!data || !item) {
    SetEditorText(featureEditor_, std::string());
    return;
  }
  selectedRow_ = row;
  const int index = item->data(0, CRearrangeListCtrl::kItemDataRole).toInt();
  if (index < 0) return;
  RememberTag(item->text(0));
  std::ostringstream out;
  WriteFeature(data, out, index);
  SetEditorText(featureEditor_, out.str());
}

void COpenTypeDlg::ShowClasses() {
  OT_DATA* data = Data();
  if (!data) {
    SetEditorText(featureEditor_, std::string());
    SetEditorText(classEditor_, std::string());
    return;
  }
  std::ostringstream out;
  WriteClasses(data, out);
  SetEditorText(classEditor_, out.str());
}

// Runs on each edit of either editor. Class text creates the layout data if there is none; feature
// text is stored only into a definition that the selected row names, and is dropped otherwise.
void COpenTypeDlg::StoreEditorText(CMyRichEditCtrl* editor) {
  if (!font_) return;
  const std::string text = EditorText(editor);
  if (editor == classEditor_) {
    if (!font_->otData) font_->otData = std::make_unique<OT_DATA>();
    OT_DATA* data = font_->otData.get();
    // Empty text is passed as null, so that no class text is kept rather than an empty one.
    data->SetClassText(text.empty() ? nullptr : text.c_str());
    // Without definitions and class text nothing is left to keep.
    if (text.empty() && data->DefinitionCount() == 0) font_->otData.reset();
    font_->modified = 1;
    return;
  }
  OT_DATA* data = Data();
  QTreeWidgetItem* item = list_->topLevelItem(selectedRow_);
  if (!data || !item) return;
  const int index = item->data(0, CRearrangeListCtrl::kItemDataRole).toInt();
  if (index < 0 || index >= data->DefinitionCount() || !data->definitions[size_t(index)]) return;
  OT_FEATURE_INFO* d = data->definitions[size_t(index)].get();
  // The word after "feature" is the tag when it is one.
  std::string copy = text;
  if (char* word = FindToken(copy.data(), "feature", kTagDelimiters)) {
    // Steps over "feature" and the character ending it. For "feature liga {" at the start of the
    // text this gives 0 + 7 + 1 = 8, where "liga" begins, with a length of 4. The test against the
    // size covers a text that ends with "feature".
    const size_t at = size_t(word - copy.data()) + std::strlen(word) + 1;
    if (at < copy.size()) {
      const char* next = copy.c_str() + at;
      next += std::strspn(next, kTagDelimiters);
      const size_t length = std::strcspn(next, kTagDelimiters);
      // While a tag is being typed, "li" already renames the row. A word of five or more
      // characters leaves the last tag in place, though the text itself is still stored.
      if (length > 0 && length <= 4) {
        const std::string tag(next, length);
        d->SetTag(tag.c_str());
        item->setText(0, AnsiToQString(tag.c_str()));
        RememberTag(AnsiToQString(tag.c_str()));
      }
    }
  }
  d->SetText(text.c_str());
  font_->modified = 1;
}

// Rows that carry the indices 2, 0, 1 after a drag move definitions 2, 0 and 1 to places 0, 1 and
// 2, and the rows are then renumbered 0, 1, 2. The taken marks keep a repeated index from moving
// an already emptied pointer.
void COpenTypeDlg::SyncFeatureOrder() {
  OT_DATA* data = Data();
  if (!data) return;
  const int n = list_->topLevelItemCount();
  std::vector<std::unique_ptr<OT_FEATURE_INFO>> ordered;
  std::vector<uint8> taken(data->definitions.size(), 0);
  for (int row = 0; row < n; ++row) {
    const int index = list_->topLevelItem(row)->data(0, CRearrangeListCtrl::kItemDataRole).toInt();
    if (index < 0 || size_t(index) >= data->definitions.size() || taken[size_t(index)]) continue;
    taken[size_t(index)] = 1;
    ordered.push_back(std::move(data->definitions[size_t(index)]));
  }
  // Definitions no row names stay, after the listed ones.
  for (size_t i = 0; i < data->definitions.size(); ++i)
    if (!taken[i]) ordered.push_back(std::move(data->definitions[i]));
  data->definitions = std::move(ordered);
  for (int row = 0; row < n; ++row)
    list_->topLevelItem(row)->setData(0, CRearrangeListCtrl::kItemDataRole, row);
}

// Row and definition index can differ, so the row is searched by the stored index; -1 means no row
// has it.
int COpenTypeDlg::RowOfDefinition(int index) const {
  for (int row = 0; row < list_->topLevelItemCount(); ++row)
    if (list_->topLevelItem(row)->data(0, CRearrangeListCtrl::kItemDataRole).toInt() == index)
      return row;
  return -1;
}

// Signals are blocked, so this moves the selection without loading the text. Callers have to fill
// the feature editor themselves.
void COpenTypeDlg::SelectRow(int row) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  if (!item) return;
  const QSignalBlocker block(list_);
  list_->setCurrentItem(item);
  list_->scrollToItem(item);
  selectedRow_ = row;
}

void COpenTypeDlg::AddFeature() {
  if (!font_) return;
  if (!font_->otData) font_->otData = std::make_unique<OT_DATA>();
  OT_DATA* data = font_->otData.get();
  const int32 index = data->AddDefinition(std::make_unique<OT_FEATURE_INFO>(kNewTag, kNewFeatureText));
  // The new row takes the place of the selected one and pushes it down. Before any selection
  // selectedRow_ is negative and the row goes to the top; a value past the end is cut to the row
  // count.
  const int row = selectedRow_ > 0 ? std::min(selectedRow_, list_->topLevelItemCount()) : 0;
  auto* item = new QTreeWidgetItem(QStringList(QString::fromLatin1(kNewTag)));
  item->setData(0, CRearrangeListCtrl::kItemDataRole, int(index));
  {
    const QSignalBlocker block(list_);
    list_->insertTopLevelItem(row, item);
  }
  SelectRow(row);
  font_->modified = 1;
  RememberTag(QString::fromLatin1(kNewTag));
  // The definition already holds this text, so it is put in the editor without being stored again.
  SetEditorText(featureEditor_, kNewFeatureText);
}

void COpenTypeDlg::RemoveFeature() {
  OT_DATA* data = Data();
  QTreeWidgetItem* item = list_->topLevelItem(selectedRow_);
  if (!data || data->DefinitionCount() == 0 || !item) return;
  const int index = item->data(0, CRearrangeListCtrl::kItemDataRole).toInt();
  if (index < 0 || index >= data->DefinitionCount()) return;
  data->definitions.erase(data->definitions.begin() + index);
  data->definitions.shrink_to_fit();
  const int row = selectedRow_;
  {
    const QSignalBlocker block(list_);
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
      QTreeWidgetItem* it = list_->topLevelItem(r);
      const int i = it->data(0, CRearrangeListCtrl::kItemDataRole).toInt();
      // Erasing moves later definitions down by one, and the rows must follow or they would show
      // their neighbour's text. After removing index 1, rows with 2 and 3 become 1 and 2.
      if (i > index) it->setData(0, CRearrangeListCtrl::kItemDataRole, i - 1);
    }
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    delete list_->takeTopLevelItem(row);
  }
  font_->modified = 1;
  // The row that moves up is shown next, or the new last one. When the list is empty this is -1:
  // SelectRow then does nothing and ShowFeature clears the editor and the tag.
  const int next = std::min(row, list_->topLevelItemCount() - 1);
  SelectRow(next);
  ShowFeature(next);
}

// ---- Find glyph ----

void COpenTypeDlg::FindGlyph() {
  CMyRichEditCtrl* editor = lastEditor_.data();
  if (!editor || !font_) return;
  int wordStart = 0;
  const QString word = WordAtCaret(editor, &wordStart);
  if (word.isEmpty()) return;
  SelectSpan(editor, wordStart, int(word.size()));
  // A leading "@" marks a class reference. Other words are taken as glyph names, except feature
  // keywords, which are passed over without a beep.
  if (word.startsWith(QLatin1Char('@'))) {
    FindClass(editor, word, wordStart);
    return;
  }
  const std::string name = QStringToAnsi(word);
  if (IsFeatureKeyword(name)) return;
  const MsgResult glyph = SendToMainWindow(UM_QUERY, QUERY_GLYPHBYNAME, PtrParam(name.c_str()));
  if (glyph < 0) {
    Beep();
    return;
  }
  SendToMainWindow(UM_SETGLYPH, WParam(glyph), 0);
}

// The scan stays within the caret's line. With the caret at column 5 of "sub f_i by f;" it runs
// back to 4 and forward to 7 and returns "f_i". Between two delimiters the result is empty, and
// the position is the caret's own.
QString COpenTypeDlg::WordAtCaret(const QPlainTextEdit* editor, int* position) {
  const QTextCursor caret = editor->textCursor();
  const QTextBlock block = caret.block();
  const QString line = block.text();
  const int column = caret.position() - block.position();
  int start = column, end = column;
  while (start > 0 && !IsOneOf(line.at(start - 1), kFindDelimiters)) --start;
  while (end < line.size() && !IsOneOf(line.at(end), kFindDelimiters)) ++end;
  if (position) *position = block.position() + start;
  return line.mid(start, end - start);
}

// Does two things: shows the class in the Classes panel if the font has one of that name, then
// selects the word in the opposite editor. The second search runs whether or not the first
// succeeded.
void COpenTypeDlg::FindClass(CMyRichEditCtrl* editor, const QString& word, int start) {
  const std::string name = QStringToAnsi(word.mid(1));
  for (size_t i = 0; i < font_->classes.size(); ++i) {
    const char* text = font_->classes[i].get();
    if (!text) continue;
    const char* colon = std::strchr(text, ':');
    const std::string className = colon ? std::string(text, size_t(colon - text)) : std::string(text);
    if (className != name) continue;
    SendToMainWindow(UM_PANELSTATE, PANELSTATE_SHOW_CLASS, LParam(i));
    break;
  }
  if (editor == classEditor_) {
    const int at = FindWholeToken(featureEditor_->toPlainText(), word, kTokenDelimiters);
    if (at >= 0) SelectSpan(featureEditor_, at, int(word.size()));
    return;
  }
  OT_DATA* data = Data();
  std::ostringstream out;
  if (data) WriteClasses(data, out);
  // The offset found here is applied to the class editor, so the text must go through ForEditor
  // first: a CR LF counted as two characters would shift each later position. The length check
  // keeps the selection inside what the editor holds.
  const int at = FindWholeToken(ForEditor(out.str()), word, kTokenDelimiters);
  if (at >= 0 && at + word.size() <= classEditor_->toPlainText().size()) {
    SelectSpan(classEditor_, at, int(word.size()));
    return;
  }
  SelectSpan(editor, start, int(word.size()));
  Beep();
}

// ---- drops ----

void COpenTypeDlg::DropOn(CMyRichEditCtrl* editor, int kind, LParam data) {
  QWidget* source = editor->DragSourceWindow();
  if (!source) return;
  if (kind == DRAGKIND_STATIC) {
    editor->InsertText(QStringLiteral("<testing text>"));
    return;
  }
  if (kind == DRAGKIND_CLASS) {
    // The Classes panel shows the classes of the bound (current) font.
    const int c = int(data);
    if (!font_ || c < 0 || size_t(c) >= font_->classes.size() || !font_->classes[size_t(c)]) return;
    const std::string text = font_->classes[size_t(c)].get();
    const size_t colon = text.find(':');
    const std::string members = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    // A class with no ":" or with nothing but delimiters after it has no members, so no name is
    // inserted for it.
    if (members.find_first_not_of(kClassDelimiters) == std::string::npos) {
      editor->InsertText(QString());
      return;
    }
    QString insert;
    // With Ctrl or Alt the members are written out, otherwise the class is referred to by name.
    // For "a: b c" that gives "[b c ]" or "@a ". strtok writes into its input, hence the copy.
    if (PanelModifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
      insert = QStringLiteral("[");
      std::string copy = members;
      for (char* t = std::strtok(copy.data(), kClassDelimiters); t; t = std::strtok(nullptr, kClassDelimiters))
        insert += AnsiToQString(t) + QLatin1Char(' ');
      insert += QLatin1Char(']');
    } else {
      insert = QLatin1Char('@') + AnsiToQString(text.substr(0, colon).c_str()) + QLatin1Char(' ');
    }
    editor->InsertText(insert);
    return;
  }
  // Glyphs of a font window or a glyph list.
  const DRAGGED_GLYPHS dragged = DraggedGlyphs(source, kind);
  QStringList names;
  for (int32 glyph : dragged.glyphs) {
    const GLYPH* g = dragged.font->GetGlyph(glyph);
    // Glyphs without a name cannot be referred to in the text and are left out; if none remains,
    // nothing is inserted.
    if (g && g->GetName() && *g->GetName()) names << AnsiToQString(g->GetName());
  }
  if (names.isEmpty()) return;
  QString insert = names.join(QLatin1Char(' '));
  if (names.size() > 1) {
    insert = QLatin1Char('[') + insert + QLatin1Char(']');
  } else {
    // No blank between a single name and the ";" after the caret.
    const QTextCursor caret = editor->textCursor();
    // Measured from the end of the selection, within the caret's line.
    const QString rest = caret.block().text().mid(caret.selectionEnd() - caret.block().position());
    if (!rest.trimmed().startsWith(QLatin1Char(';'))) insert += QLatin1Char(' ');
  }
  editor->InsertText(insert);
}

// ---- messages ----

MsgResult COpenTypeDlg::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_COMMAND:
      if (int(wparam) == CMD_LIST_REARRANGED) {
        // The order matters: SyncFeatureOrder renumbers the rows, and ShowFeature then reads the
        // definition index from the row. SelectRow sends no signal, so the text has to be shown
        // explicitly.
        SyncFeatureOrder();
        SelectRow(int(lparam));
        ShowFeature(int(lparam));
      }
      return 0;
    case UM_FONTCLOSED:
      // The font goes from the list right after this notice.
      if (font_ && g_fontList.GetFont(int32(wparam)) == font_) SetFont(nullptr, true);
      return 0;
    default:
      return 0;
  }
}

// ---- the bar ----

COpenTypeBar::COpenTypeBar(FMAIN* frame) : QDockWidget(QStringLiteral("OpenType"), frame) {
  setObjectName(QStringLiteral("OpenTypeBar"));
  setMinimumSize(120, 120);
  body_ = new QWidget(this);
  // The resources must be registered before EnsureInitialised, because initialising the panel
  // creates its toolbar from them.
  RegisterOpenTypeResources();
  panel_ = new COpenTypeDlg(body_);
  panel_->EnsureInitialised();
  setWidget(body_);
  BarPointer() = this;
}

COpenTypeBar::~COpenTypeBar() = default;

void COpenTypeBar::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  // The page starts 4 pixels below the bar's top.
  const QSize size = body_->size();
  panel_->setGeometry(0, 4, size.width(), std::max(0, size.height() - 4));
}

// Places the panel again on showing, so that it fits the body's current size even if no resize of
// the bar came with it.
void COpenTypeBar::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  const QSize size = body_->size();
  panel_->setGeometry(0, 4, size.width(), std::max(0, size.height() - 4));
}

COpenTypeBar* OpenTypeBar() { return BarPointer().data(); }

COpenTypeDlg* OpenTypePanel() {
  COpenTypeBar* bar = OpenTypeBar();
  return bar ? bar->Panel() : nullptr;
}

void ToggleOpenTypeBar() {
  COpenTypeBar* bar = OpenTypeBar();
  if (!bar) return;
  const bool show = bar->isHidden();
  // The bar is shown before SetFont, since a panel that is not visible would merely note the bind
  // as pending. Forcing it refills the texts even for the same font, whose data may have changed
  // while the bar was hidden.
  bar->setVisible(show);
  if (show) bar->Panel()->SetFont(g_fontList.CurrentFont(), true);
}
