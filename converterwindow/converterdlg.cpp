/*
 * Runs the converter's main window: two trees side by side, an information box under each, and a
 * row of picture buttons below. The constructor finds the controls and connects the buttons,
 * OnInitDialog then fills them and hooks the tree callbacks, and LayoutControls places them in
 * pixels on every later resize. Both trees live in one CONVERTER_TREES, and a selection change in
 * one is mirrored to the other and shown in both boxes, while trees_->busy above zero keeps the
 * mirrored change from being handled again. Buttons and menu ids meet in one command table, which
 * refuses to run anything while running_ is not zero. activeTree, set by focus, picks the tree
 * that Clear, Select All and the Menu key work on.
 */
#include "converterwindow/converterdlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWhatsThis>

#include "converter/app/converterlog.h"
#include "converter/engine/convertloop.h"
#include "converter/engine/fontitems.h"
#include "converterwindow/controls.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "converterwindow/treelistctrl.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/dataexchange.h"
#include "ui/progress.h"

using namespace win32;

namespace cvt {

namespace {

// The coordinates here matter only until LayoutControls runs, which moves the buttons, boxes,
// frames, trees and header to places worked out from the window size. The class names must be
// registered before a dialog is built from this. The constructor casts by these names, so changing
// a class here means changing the cast there.
const DialogTemplate kMainTemplate = {
    102, "Pelmarond", 460, 300, {
        {IDC_CVT_SOURCE_FRAME, "STATIC", 10, 40, 220, 150, "", SS_BLACKFRAME},
        {IDC_CVT_DEST_FRAME, "STATIC", 236, 40, 220, 150, "", SS_BLACKFRAME},
        {IDC_CVT_SOURCE_INFO_FRAME, "STATIC", 10, 195, 220, 50, "", SS_BLACKFRAME},
        {IDC_CVT_DEST_INFO_FRAME, "STATIC", 236, 195, 220, 50, "", SS_BLACKFRAME},
        {IDC_CVT_SOURCE_TREE, "TREELISTCTRL", 11, 41, 218, 148, "SourceTree", WS_TABSTOP},
        {IDC_CVT_DEST_TREE, "TREELISTCTRL", 237, 41, 218, 148, "DestTree", WS_TABSTOP},
        {IDC_CVT_SOURCE_INFO, "PLMCOLOREDIT", 11, 196, 218, 48, "", ES_MULTILINE | ES_READONLY},
        {IDC_CVT_DEST_INFO, "PLMCOLOREDIT", 237, 196, 218, 48, "", ES_MULTILINE | ES_READONLY},
        {IDC_CVT_HEADER, "HOLLOWWINDOW", 0, 0, 460, 36, "Header", 0},
        {IDC_CVT_ADD, "PLMIMAGEBUTTON", 160, 250, 40, 40, "&Add", WS_TABSTOP},
        {IDC_CVT_CONNECT, "PLMIMAGEBUTTON", 200, 250, 40, 40, "C&onnect", WS_TABSTOP},
        {IDC_CVT_CLEAR, "PLMIMAGEBUTTON", 240, 250, 40, 40, "Cl&ear", WS_TABSTOP},
        {IDC_CVT_CLEAR_ALL, "PLMIMAGEBUTTON", 280, 250, 40, 40, "Clear A&ll", WS_TABSTOP},
        {IDC_CVT_PREFS, "PLMIMAGEBUTTON", 320, 250, 40, 40, "&Prefs", WS_TABSTOP},
        {IDC_CVT_CONVERT, "PLMIMAGEBUTTON", 360, 250, 40, 40, "&Convert", WS_TABSTOP},
        {IDC_CVT_QUIT, "PLMIMAGEBUTTON", 400, 250, 40, 40, "&Quit", WS_TABSTOP},
        {IDC_CVT_HELP, "PLMIMAGEBUTTON", 430, 4, 20, 20, "Context Help", WS_TABSTOP},
        {IDC_CVT_DEFAULT, "BUTTON", 0, 0, 10, 10, "Default", BS_DEFPUSHBUTTON | WS_DISABLED},
    }};

// Ties a button's control id to its picture and tip. LayoutControls takes the table from its last
// entry to its first, so table order is left-to-right order on screen. An entry needs a control of
// class PLMIMAGEBUTTON in the template, because the loops over the table use Button() without a
// null test.
struct BUTTON_DEF {
  int id;
  uint32 bitmap;
  uint32 tip;
};
// The buttons' pictures and tips, in the order of the row.
constexpr BUTTON_DEF kButtons[] = {
    {IDC_CVT_ADD, kCvtBmpAdd, IDS_CVT_TIP_ADD},
    {IDC_CVT_CONNECT, kCvtBmpConnect, IDS_CVT_TIP_CONNECT},
    {IDC_CVT_CLEAR, kCvtBmpClear, IDS_CVT_TIP_CLEAR},
    {IDC_CVT_CLEAR_ALL, kCvtBmpClearAll, IDS_CVT_TIP_CLEAR_ALL},
    {IDC_CVT_PREFS, kCvtBmpPrefs, IDS_CVT_TIP_PREFS},
    {IDC_CVT_CONVERT, kCvtBmpConvert, IDS_CVT_TIP_CONVERT},
    {IDC_CVT_QUIT, kCvtBmpQuit, IDS_CVT_TIP_QUIT},
};

// Joins colour and transparency from one picture: the upper half holds the colours, the lower half
// the alpha. A 200 x 120 strip gives a 200 x 60 logo, where pixel (5, 10) takes its alpha from (5,
// 70). An empty strip gives an empty image, for which paintEvent draws no logo and LayoutControls
// counts a height of 0.
QImage ComposeLogo(const QImage& strip) {
  if (strip.isNull()) return {};
  const int w = strip.width(), h = strip.height() / 2;
  QImage out(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb c = strip.pixel(x, y);
      // Only the blue channel of the lower half is read, so that half is expected to be grey.
      const int a = qBlue(strip.pixel(x, h + y));
      // The colour is stored as it is, not multiplied by the alpha, which is what Format_ARGB32
      // means.
      out.setPixel(x, y, (uint32(a) << 24) | (c & 0x00FFFFFF));
    }
  return out;
}

}  // namespace

// One set of hooks for the whole program, made on the first call. A hook left empty turns its
// command off: Prefs and Properties test theirs before calling it.
ConverterDialogHooks& ConverterHooks() {
  static ConverterDialogHooks hooks;
  return hooks;
}

// The comma expression registers the control classes before the base class receives the template.
// The constructor body would be too late for that, since the base is built first.
CConverterDlg::CConverterDlg(CONVERTER_TREES* trees, QWidget* parent)
    : CDialog((RegisterConverterControls(), kMainTemplate), parent,
              Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
  // Without trees from the caller the dialog makes and owns its own. Trees passed in stay the
  // caller's and must outlive the dialog, whose destructor still works on them.
  if (!trees) {
    ownTrees_ = std::make_unique<CONVERTER_TREES>();
    trees = ownTrees_.get();
  }
  trees_ = trees;
  trees_->SetAsk(this);
  // The template's size is the first size; the window is resizable.
  setMinimumSize(550, 300);
  // Lifts any upper limit on the size, so that the window can grow beyond the template.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setSizeGripEnabled(true);
  setAcceptDrops(true);
  MarkDocumentWindow(this);
  source_ = static_cast<CTreeListCtrl*>(GetDlgItem(IDC_CVT_SOURCE_TREE));
  dest_ = static_cast<CTreeListCtrl*>(GetDlgItem(IDC_CVT_DEST_TREE));
  sourcePane_ = static_cast<CColorEdit*>(GetDlgItem(IDC_CVT_SOURCE_INFO));
  destPane_ = static_cast<CColorEdit*>(GetDlgItem(IDC_CVT_DEST_INFO));
  // frames_ holds the two tree frames at 0 and 1 and the two information frames at 2 and 3.
  // OnTreeFocus uses the tree number as the index, so the first two must stay in the order source,
  // destination.
  const int frameIds[4] = {IDC_CVT_SOURCE_FRAME, IDC_CVT_DEST_FRAME, IDC_CVT_SOURCE_INFO_FRAME,
                           IDC_CVT_DEST_INFO_FRAME};
  for (int i = 0; i < 4; ++i) frames_[i] = qobject_cast<QFrame*>(GetDlgItem(frameIds[i]));
  // A button sends its own control id, so one handler serves the whole row, and a click takes the
  // same command path as a menu choice.
  for (const BUTTON_DEF& b : kButtons)
    connect(Button(b.id), &CImageButton::clicked, this,
            [this](int id) { CommandRegistry::Instance().DispatchSafely(id, this); });
  connect(Button(IDC_CVT_HELP), &CImageButton::clicked, this,
          [this](int id) { CommandRegistry::Instance().DispatchSafely(id, this); });
  if (QWidget* d = GetDlgItem(IDC_CVT_DEFAULT)) d->hide();
}

// The rows go while busy is raised, so that OnTreeSelChanged returns at once instead of refreshing
// panes of a window being destroyed. The callbacks are then emptied, because trees that belong to
// the caller can live on after this window.
CConverterDlg::~CConverterDlg() {
  ++trees_->busy;
  trees_->ClearAllRows();
  --trees_->busy;
  trees_->SetAsk(nullptr);
  trees_->SourceTree().onSelChanged = nullptr;
  trees_->DestTree().onSelChanged = nullptr;
  trees_->SourceTree().onItemExpanded = nullptr;
  trees_->DestTree().onItemExpanded = nullptr;
  trees_->SourceTree().onRClick = nullptr;
  trees_->DestTree().onRClick = nullptr;
  trees_->SourceTree().onDblClk = nullptr;
  trees_->DestTree().onDblClk = nullptr;
}

CImageButton* CConverterDlg::Button(int id) const {
  return static_cast<CImageButton*>(GetDlgItem(id));
}

// The order counts: lightFace_ must be set before the buttons and SetUpTree use it, the logo must
// exist before LayoutControls reads its height, and the trees must be attached before their
// columns are inserted.
bool CConverterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  logo_ = ComposeLogo(ConverterBitmap(kCvtBmpLogo));
  setWindowIcon(ConverterIcon());
  trees_->identifierCounter = 0;
  lightFace_ = LightFaceColor();
  for (const BUTTON_DEF& b : kButtons) {
    CImageButton* button = Button(b.id);
    button->SetBitmap(b.bitmap);
    button->SetBackgroundColor(lightFace_);
    button->setToolTip(CvtText(b.tip));
  }
  Button(IDC_CVT_HELP)->SetBitmap(kCvtBmpHelp);
  Button(IDC_CVT_HELP)->SetBackgroundColor(lightFace_);
  for (CColorEdit* pane : {sourcePane_, destPane_}) {
    pane->brush = palette().color(QPalette::Base);
    pane->backgroundColorSet = true;
    pane->backgroundColor = palette().color(QPalette::Base);
  }
  // Only the destination box gets a text colour of its own, since RefreshPanes changes it with the
  // selected item. The fields take effect only through ApplyColors.
  destPane_->textColorSet = true;
  destPane_->textColor = palette().color(QPalette::Text);
  sourcePane_->ApplyColors();
  destPane_->ApplyColors();
  SetUpTree(source_, 0);
  SetUpTree(dest_, 1);
  source_->InsertColumn(0, CvtText(IDS_CVT_SOURCE_COLUMN), 0, 140);
  source_->InsertColumn(1, CvtText(IDS_CVT_SOURCE_NAME_COLUMN), 0, 150);
  source_->InsertColumn(2, QStringLiteral("b"), 2, 18);
  source_->InsertColumn(3, QStringLiteral("i"), 2, 18);
  dest_->InsertColumn(0, CvtText(IDS_CVT_DEST_COLUMN), 0, 170);
  dest_->InsertColumn(1, CvtText(IDS_CVT_DEST_NAME_COLUMN), 0, 176);
  RefreshButtons();
  auto* header = static_cast<CHollowWindow*>(GetDlgItem(IDC_CVT_HEADER));
  header->setToolTip(CvtText(IDS_CVT_TIP_HEADER));
  sourcePane_->setToolTip(CvtText(IDS_CVT_TIP_SOURCE_PANE));
  destPane_->setToolTip(CvtText(IDS_CVT_TIP_DEST_PANE));
  source_->View()->setToolTip(CvtText(IDS_CVT_TIP_SOURCE_TREE));
  dest_->View()->setToolTip(CvtText(IDS_CVT_TIP_DEST_TREE));
  source_->Header()->setToolTip(CvtText(IDS_CVT_TIP_SOURCE_HEADER));
  dest_->Header()->setToolTip(CvtText(IDS_CVT_TIP_DEST_HEADER));
  // Copies each tip to the What's This text, so the help button's mode explains a control in the
  // same words. It has to come after the last setToolTip above.
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->toolTip().isEmpty()) w->setWhatsThis(w->toolTip());
  RegisterConverterAccelerators();
  InstallAccelerators(this, kCvtAccelerators);
  // The stored placement, when it lies on the screen.
  if (!RestorePlacement(this, Settings().Win)) resize(size());
  // resizeEvent does no layout before Initialised() is true, so the first layout is made here.
  LayoutControls();
  OnTreeFocus(0);
  // The command-line files once the window runs.
  QTimer::singleShot(0, this, [this] { AddCommandLineFiles(); });
  return true;
}

// Binds one control to its tree and sends its events to the shared handlers. The number is 0 for
// the source and 1 for the destination, as in activeTree, and 1 - tree names the other one. Each
// callback keeps its own copy of the number.
void CConverterDlg::SetUpTree(CTreeListCtrl* ctrl, int tree) {
  ctrl->SubclassAndCreate(tree == 0 ? &trees_->SourceTree() : &trees_->DestTree());
  ctrl->SetImageList(ConverterBitmap(kCvtBmpImageList));
  ctrl->SetHeaderBackground(lightFace_);
  ctrl->onSelChanged = [this, tree](HTREEITEM, HTREEITEM, int) { OnTreeSelChanged(tree); };
  ctrl->onSetFocus = [this, tree] { OnTreeFocus(tree); };
  ctrl->onItemExpanded = [this, tree](HTREEITEM i, int a) { OnTreeExpanded(tree, i, a); };
  ctrl->onRClick = [this, tree](HTREEITEM i, QPoint, int keys) { OnTreeRClick(tree, i, keys); };
  ctrl->onButtonClicked = [this, tree](const TREELIST_BUTTON_NOTICE& n) { OnTreeButton(tree, n); };
  ctrl->onDblClk = [this, tree](HTREEITEM i, int keys) { OnTreeDblClk(tree, i, keys); };
  ctrl->onKeyDown = [this, tree](int key, Qt::KeyboardModifiers) { OnTreeKey(tree, key); };
}

// ---- layout and painting ----

void CConverterDlg::LayoutControls() {
  // Works upwards from the bottom edge, and the trees get the height that is left. With an 800 x
  // 600 window, a text line of 16, buttons 48 high and a logo of 60, the buttons span 524 to 572,
  // the boxes 412 to 500, and the tree frames 78 to 394.
  const int W = width(), H = height();
  const int h = logo_.height();
  const int line = fontMetrics().height();
  if (CImageButton* help = Button(IDC_CVT_HELP)) {
    help->move(W - 12 - help->width(), 6);
    help->raise();
  }
  int right = W - 7;
  int buttonsTop = H;
  // Starts at the right edge and sets each button against the one placed before it. Bottoms are
  // aligned, so buttonsTop ends as the top of the tallest button, and the boxes clear the whole
  // row.
  for (int i = int(std::size(kButtons)) - 1; i >= 0; --i) {
    CImageButton* b = Button(kButtons[i].id);
    const int bottom = H - 12 - line;
    b->move(right - b->width(), bottom - b->height());
    right -= b->width();
    buttonsTop = std::min(buttonsTop, bottom - b->height());
  }
  const int paneBottom = buttonsTop - 24;
  const int paneHeight = 5 * line + 8;
  const int paneTop = paneBottom - paneHeight;
  const int leftX0 = 16, leftX1 = W / 2 - 8, rightX0 = W / 2 + 8, rightX1 = W - 16;
  sourcePane_->setGeometry(leftX0, paneTop, leftX1 - leftX0, paneHeight);
  destPane_->setGeometry(rightX0, paneTop, rightX1 - rightX0, paneHeight);
  frames_[2]->setGeometry(sourcePane_->geometry().adjusted(-2, -2, 2, 2));
  frames_[3]->setGeometry(destPane_->geometry().adjusted(-2, -2, 2, 2));
  const int treeTop = h + 18;
  const int treeBottom = frames_[2]->geometry().top() - 16;
  // A QRect made from two points includes both corners, hence the + 1: in a window 800 wide the
  // left box covers x 16 to 391 and its frame 14 to 393, and this frame gets the same edges.
  frames_[0]->setGeometry(QRect(QPoint(leftX0 - 2, treeTop), QPoint(leftX1 + 1, treeBottom)));
  frames_[1]->setGeometry(QRect(QPoint(rightX0 - 2, treeTop), QPoint(rightX1 + 1, treeBottom)));
  source_->setGeometry(frames_[0]->geometry().adjusted(2, 2, -2, -2));
  dest_->setGeometry(frames_[1]->geometry().adjusted(2, 2, -2, -2));
  // The header covers the logo and the help button's place. It goes to the back so that the
  // button, raised above, still gets its clicks.
  if (QWidget* header = GetDlgItem(IDC_CVT_HEADER)) {
    header->setGeometry(0, 0, W, h + 16);
    header->lower();
  }
  update();
}

void CConverterDlg::resizeEvent(QResizeEvent* event) {
  CDialog::resizeEvent(event);
  // A minimized window is skipped, because its size says nothing about where the controls belong.
  if (Initialised() && !isMinimized()) LayoutControls();
}

void CConverterDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), lightFace_);
  if (logo_.isNull()) return;
  QImage surface(logo_.size(), QImage::Format_ARGB32);
  // The background is made opaque, so the composed logo can be drawn over the filled window
  // without blending again.
  const uint32 bg = 0xFF000000u | (lightFace_.rgb() & 0x00FFFFFF);
  for (int y = 0; y < logo_.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(logo_.constScanLine(y));
    QRgb* dst = reinterpret_cast<QRgb*>(surface.scanLine(y));
    for (int x = 0; x < logo_.width(); ++x) dst[x] = ComposeOver(bg, src[x]);
  }
  p.drawImage(16, 8, surface);
}

// ---- buttons, panes and trees ----

void CConverterDlg::RefreshButtons() {
  // Connect needs a reference count above zero and Convert needs every item ready, whichever tree
  // is active. The two Clear buttons follow the active tree, so this has to run again when the
  // focus moves.
  Button(IDC_CVT_CONNECT)->setEnabled(trees_->referenceCount > 0);
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
  TREELIST_TREE& active = activeTree == 0 ? trees_->SourceTree() : trees_->DestTree();
  const bool rows = active.GetRootItem() != nullptr;
  Button(IDC_CVT_CLEAR)->setEnabled(rows);
  Button(IDC_CVT_CLEAR_ALL)->setEnabled(rows);
  Button(IDC_CVT_PREFS)->setEnabled(bool(ConverterHooks().preferences));
}

void CConverterDlg::RefreshPanes() {
  const CONVERTER_TREES::ITEM_INFO info = trees_->UpdateItemInfo();
  auto text = [](const std::string& s) {
    QString t = AnsiToQString(s.c_str());
    // Line ends become single line feeds, the form QPlainTextEdit breaks lines on.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
  };
  sourcePane_->setPlainText(text(info.source));
  destPane_->textColorSet = true;
  // The colour comes with red in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
  // QColor's constructor wants red first, so the bytes are taken apart here.
  destPane_->textColor = QColor(info.destColor & 0xFF, (info.destColor >> 8) & 0xFF,
                                (info.destColor >> 16) & 0xFF);
  destPane_->ApplyColors();
  destPane_->setPlainText(text(info.dest));
}

// Goes over the top-level rows only, and redraws both controls once at the end instead of after
// each row.
void CConverterDlg::RecolourAll() {
  TREELIST_TREE& d = trees_->DestTree();
  for (HTREEITEM r = d.GetRootItem(); r; r = d.GetNextSiblingItem(r)) trees_->UpdateDestColour(r);
  TREELIST_TREE& s = trees_->SourceTree();
  for (HTREEITEM r = s.GetRootItem(); r; r = s.GetNextSiblingItem(r)) trees_->UpdateSourceColour(r);
  source_->Refresh();
  dest_->Refresh();
}

// Carries the selection of the given tree over to the other one, then scrolls that one to its
// focused row. The given tree is not redrawn here.
void CConverterDlg::SyncOther(int tree) {
  if (tree == 0)
    trees_->SyncDestSelection();
  else
    trees_->SyncSourceSelection();
  Ctrl(1 - tree)->Refresh();
  CTreeListCtrl* other = Ctrl(1 - tree);
  other->EnsureVisible(other->Tree()->GetFocusItem());
}

void CConverterDlg::OnTreeSelChanged(int tree) {
  TREELIST_TREE& t = tree == 0 ? trees_->SourceTree() : trees_->DestTree();
  // Changing the other tree's selection can call this handler for that tree, and the counter ends
  // the echo here. It is a counter and not a flag, so that a caller already holding it, such as
  // OnSelectAll, keeps it raised after an inner user lets go.
  if (!t.GetFocusItem() || trees_->busy != 0) return;
  ++trees_->busy;
  SyncOther(tree);
  RefreshPanes();
  --trees_->busy;
}

void CConverterDlg::OnTreeFocus(int tree) {
  activeTree = tree;
  frames_[tree]->setFrameShape(QFrame::Box);
  frames_[tree]->setFrameShadow(QFrame::Plain);
  frames_[1 - tree]->setFrameShape(QFrame::Panel);
  frames_[1 - tree]->setFrameShadow(QFrame::Sunken);
  // During a conversion the buttons keep their state, so moving the focus can't enable one of
  // them.
  if (running_ == 0) RefreshButtons();
}

void CConverterDlg::OnTreeExpanded(int tree, HTREEITEM item, int action) {
  // With Ctrl held, the other top-level rows that have children follow the one just opened or
  // closed. Expand can bring this handler up again for each of them, and expanding_ keeps those
  // calls from starting the loop anew.
  if ((QApplication::keyboardModifiers() & Qt::ControlModifier) && !expanding_) {
    expanding_ = true;
    TREELIST_TREE& t = tree == 0 ? trees_->SourceTree() : trees_->DestTree();
    for (HTREEITEM r = t.GetRootItem(); r; r = t.GetNextSiblingItem(r))
      if (r != item && t.ItemHasChildren(r)) t.Expand(r, action);
    expanding_ = false;
    Ctrl(tree)->Refresh();
  }
  SyncOther(tree);
  RefreshPanes();
}

void CConverterDlg::OnTreeKey(int tree, int key) {
  if (key != Qt::Key_Delete) return;
  DeleteSelected(tree);
  // DeleteSelected has already set the buttons by the active tree. After a deletion in the
  // destination, the Clear buttons are set by the source tree instead: with no destination row
  // left but three source rows, both stay enabled.
  if (tree == 1) {
    Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
    const bool rows = trees_->SourceTree().GetRootItem() != nullptr;
    Button(IDC_CVT_CLEAR)->setEnabled(rows);
    Button(IDC_CVT_CLEAR_ALL)->setEnabled(rows);
  }
}

void CConverterDlg::DeleteSelected(int tree) {
  // Redrawing stops in both controls, since deleting in one tree can change the other. busy covers
  // the deletion and then the mirroring, so the panes are refreshed once, at the end, from the
  // final selection.
  source_->SetRedraw(false);
  dest_->SetRedraw(false);
  ++trees_->busy;
  if (tree == 0)
    trees_->DeleteSelectedSources();
  else
    trees_->DeleteSelectedDests();
  --trees_->busy;
  source_->SetRedraw(true);
  dest_->SetRedraw(true);
  ++trees_->busy;
  SyncOther(tree);
  --trees_->busy;
  RefreshButtons();
  RefreshPanes();
}

std::vector<HTREEITEM> CConverterDlg::SelectedRows(int tree) const {
  TREELIST_TREE& t = tree == 0 ? trees_->SourceTree() : trees_->DestTree();
  std::vector<HTREEITEM> rows;
  // The rows are copied out in the order of the tree, so a later change of the selection doesn't
  // alter the list. A handle is good only while its row exists.
  for (HTREEITEM r = t.GetFirstSelectedItem(); r; r = t.GetNextSelectedItem(r)) rows.push_back(r);
  return rows;
}

// ---- commands ----

const CommandTable<CConverterDlg>& CConverterDlg::Commands() {
  using D = CConverterDlg;
  // A button's command while its button is enabled.
  static const auto button = [](D& d, int id) { return d.Button(id)->isEnabled() && d.running_ == 0; };
  static const auto idle = [](D& d, int) { return d.running_ == 0; };
  // The "names" and "leave" commands run with the same codepage value. The PC handler also
  // receives the command id and can tell them apart; the Mac handler gets the value alone.
  static const auto macNames = [](D& d, int) { d.OnMacCodepage(kCodepageByNames); };
  static const auto pcNames = [](D& d, int id) { d.OnPCCodepage(id, kCodepageByNames); };
  // Built once and shared by every dialog, which is why the handlers take the dialog as an
  // argument and capture nothing. Each codepage, script and charset range stops one id before the
  // next begins, and the handler gets the distance from the base: ID_CVT_SCRIPT + 3 calls
  // OnScript(3).
  static const CommandTable<D> table(
      {
          {IDC_CVT_ADD, [](D& d, int) { d.OnAdd(); }, button},
          {IDC_CVT_CONNECT, [](D& d, int) { d.OnConnect(); }, button},
          {IDC_CVT_CONVERT, [](D& d, int) { d.OnConvert(); }, button},
          {IDC_CVT_CLEAR, [](D& d, int) { d.OnClear(); }, button},
          {IDC_CVT_CLEAR_ALL, [](D& d, int) { d.OnClearAll(); }, button},
          {IDC_CVT_PREFS, [](D& d, int) { d.OnPrefs(); }, button},
          {IDC_CVT_QUIT, [](D& d, int) { d.OnQuit(); }, button},
          {IDC_CVT_HELP, [](D&, int) { QWhatsThis::enterWhatsThisMode(); }, button},
          {ID_CVT_BROWSE, [](D& d, int) { d.OnAdd(); }, idle},
          {ID_CVT_SELECT_ALL, [](D& d, int) { d.OnSelectAll(); }, idle},
          {ID_CVT_PROPERTIES, [](D& d, int) { d.OnProperties(); },
           [](D& d, int) { return bool(ConverterHooks().properties) && d.running_ == 0; }},
          {ID_CVT_MOVE_TO, [](D& d, int) { d.OnMoveItem(false); }, idle},
          {ID_CVT_MOVE_NEW, [](D& d, int) { d.OnMoveItem(true); }, idle},
          {ID_CVT_MAC_MORE, [](D& d, int) { d.OnMore(true); }, idle},
          {ID_CVT_PC_MORE, [](D& d, int) { d.OnMore(false); }, idle},
          {ID_CVT_FORMAT_MAC_TT, [](D& d, int) { d.OnFormat(2); }, idle},
          {ID_CVT_FORMAT_MAC_T1, [](D& d, int) { d.OnFormat(3); }, idle},
          {ID_CVT_FORMAT_PC_TT, [](D& d, int) { d.OnFormat(4); }, idle},
          {ID_CVT_FORMAT_PC_T1, [](D& d, int) { d.OnFormat(5); }, idle},
          {ID_CVT_FORMAT_MAC_MM, [](D& d, int) { d.OnFormat(6); }, idle},
          {ID_CVT_FORMAT_PC_MM, [](D& d, int) { d.OnFormat(7); }, idle},
          {ID_CVT_MAC_DEFAULT, [](D& d, int) { d.OnMacCodepage(kCodepageDefault); }, idle},
          {ID_CVT_MAC_UNICODE, [](D& d, int) { d.OnMacCodepage(kCodepageUnicode); }, idle},
          {ID_CVT_MAC_NAMES, macNames, idle},
          {ID_CVT_MAC_LEAVE, macNames, idle},
          {ID_CVT_PC_DEFAULT, [](D& d, int id) { d.OnPCCodepage(id, kCodepageDefault); }, idle},
          {ID_CVT_PC_NAMES, pcNames, idle},
          {ID_CVT_PC_LEAVE, pcNames, idle},
          {ID_CVT_PC_UNICODE, [](D& d, int id) { d.OnPCCodepage(id, kCodepageUnicode); }, idle},
          {CommandIds::Range(ID_CVT_STYLE_BOLD, ID_CVT_STYLE_LAST), [](D& d, int id) { d.OnStyle(id); }, idle},
          {CommandIds::Range(ID_CVT_MAC_CODEPAGE, ID_CVT_SCRIPT - 1),
           [](D& d, int id) { d.OnMacCodepage(id - ID_CVT_MAC_CODEPAGE); }, idle},
          {CommandIds::Range(ID_CVT_SCRIPT, ID_CVT_PC_CODEPAGE - 1),
           [](D& d, int id) { d.OnScript(id - ID_CVT_SCRIPT); }, idle},
          {CommandIds::Range(ID_CVT_PC_CODEPAGE, ID_CVT_CHARSET - 1),
           [](D& d, int id) { d.OnPCCodepage(id, id - ID_CVT_PC_CODEPAGE); }, idle},
          {CommandIds::Range(ID_CVT_CHARSET, ID_CVT_CHARSET + 0x800 - 1),
           [](D& d, int id) { d.OnCharset(id - ID_CVT_CHARSET); }, idle},
      },
      // Nothing runs while a conversion runs.
      [](D& d, int) { return d.running_ != 0; });
  return table;
}

bool CConverterDlg::HasCommandHandler(int id) const { return Commands().Has(id); }

bool CConverterDlg::OnUpdateCommand(CmdUI& ui) {
  // The answer is true either way, so a menu command without an entry in the table is also greyed
  // during a conversion.
  if (Commands().Update(*this, ui)) return true;
  // Every other command of the window's menus: while no conversion runs.
  ui.Enable(running_ == 0);
  return true;
}

bool CConverterDlg::OnCommand(int id) {
  // While a conversion runs the window takes every command and runs none.
  if (running_ != 0) return true;
  return Commands().Run(*this, id);
}

void CConverterDlg::OnClear() { DeleteSelected(activeTree); }

void CConverterDlg::OnClearAll() {
  ++trees_->busy;
  trees_->ClearAllRows();
  --trees_->busy;
  source_->Refresh();
  dest_->Refresh();
  RefreshPanes();
  // Must come before RefreshButtons, which enables Connect by this count.
  trees_->referenceCount = 0;
  RefreshButtons();
}

void CConverterDlg::OnSelectAll() {
  TREELIST_TREE& t = activeTree == 0 ? trees_->SourceTree() : trees_->DestTree();
  ++trees_->busy;
  // GetNextTreeItem goes through child rows too, not just the top level. busy is held for the
  // whole loop, so the other tree is matched once, after the last row.
  for (HTREEITEM r = t.GetRootItem(); r; r = t.GetNextTreeItem(r)) t.SetItemState(r, TVIS_SELECTED, TVIS_SELECTED);
  Ctrl(activeTree)->Refresh();
  SyncOther(activeTree);
  --trees_->busy;
  RefreshPanes();
}

void CConverterDlg::OnPrefs() {
  if (!ConverterHooks().preferences) return;
  ConverterHooks().preferences(this, &Settings());
  // New settings can change the item texts, whether the items are ready and the row colours, so
  // all three are worked out again, even if the dialog changed nothing.
  RefreshPanes();
  Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
  RecolourAll();
}

void CConverterDlg::OnProperties() {
  if (!ConverterHooks().properties) return;
  // With several rows selected, only the first is edited.
  HTREEITEM row = trees_->DestTree().GetFirstSelectedItem();
  if (!row) return;
  if (ConverterHooks().properties(this, trees_, row) == IDOK) {
    // A child row refreshes the group of its parent; a row without a parent is its own group.
    // Clearing converted makes closing ask again, as the last conversion no longer matches the
    // settings of the row.
    HTREEITEM group = trees_->DestTree().GetParentItem(row);
    trees_->RefreshDestGroup(group ? group : row);
    trees_->converted = false;
    dest_->Refresh();
    RefreshPanes();
    Button(IDC_CVT_CONVERT)->setEnabled(trees_->AllItemsReady());
  }
}

// ---- closing ----

void CConverterDlg::done(int result) {
  // The placement of the window, kept for the settings.
  Settings().Win = PlacementOf(this);
  // Taken before the base class ends the dialog, while the window still has the place and size the
  // user gave it.
  CDialog::done(result);
}

// Returns true only when the dialog is really ended. During a conversion the wish is noted in
// closePending_ and the window stays. Otherwise the question appears only if there are source rows
// and converted is false, so an empty window closes at once.
bool CConverterDlg::CloseWithConfirmation() {
  if (running_ != 0) {
    closePending_ = true;
    return false;
  }
  if (!trees_->converted && trees_->SourceTree().GetRootItem()) {
    if (ConverterMessageBox(this, CvtText(IDS_CVT_QUIT_QUESTION), CvtText(IDS_CVT_QUIT_CAPTION),
                            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) != IDYES)
      return false;
  }
  EndDialog(IDCANCEL);
  return true;
}

void CConverterDlg::OnQuit() { CloseWithConfirmation(); }

void CConverterDlg::closeEvent(QCloseEvent* event) {
  // The event is refused in every case, because EndDialog does the closing. Accepting it would
  // shut the window even after a No.
  event->ignore();
  CloseWithConfirmation();
}

void CConverterDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    OpenConverterHelp("main");
    return;
  }
  // The Menu key stands in for a click on the row's button: it builds the same notice, with Ctrl
  // passed on as a flag, and calls the same handler. Without a selected row the key does nothing.
  if (event->key() == Qt::Key_Menu) {
    TREELIST_TREE& t = activeTree == 0 ? trees_->SourceTree() : trees_->DestTree();
    HTREEITEM row = t.GetFirstSelectedItem();
    if (row) {
      TREELIST_BUTTON_NOTICE n{Ctrl(activeTree), row,
                               (event->modifiers() & Qt::ControlModifier) ? TREELIST_CONTROL : 0};
      OnTreeButton(activeTree, n);
    }
    return;
  }
  // Escape and Enter do nothing here.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
      event->key() == Qt::Key_Enter)
    return;
  // Escape must not get this far, since QDialog answers it by rejecting the dialog, which would
  // skip the question in CloseWithConfirmation.
  CDialog::keyPressEvent(event);
}

// ---- dropping ----

void CConverterDlg::dragEnterEvent(QDragEnterEvent* event) {
  // Returning without accepting refuses the drag, and Qt then sends no drop. One local file among
  // the addresses is enough to accept it.
  if (running_ != 0 || !event->mimeData()->hasUrls()) return;
  for (const QUrl& u : event->mimeData()->urls())
    if (u.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
}

void CConverterDlg::dropEvent(QDropEvent* event) {
  QStringList paths;
  // A mixed drop can still hold addresses that are not local files, and those are left out here.
  for (const QUrl& u : event->mimeData()->urls())
    if (u.isLocalFile()) paths << u.toLocalFile();
  event->acceptProposedAction();
  AddDroppedFiles(paths);
}

}  // namespace cvt
