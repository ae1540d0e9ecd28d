// The parameter pages: their templates, the variable each control shows,
// and the few rules some pages keep between their controls.
#include "dialogs/transform/actionpages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <map>

#include "actions/actions.h"
#include "outline/envelope.h"
#include "ui/desktop/messaging.h"

namespace {

using namespace win32;

// These styles follow the Win32 dialog rules. WS_GROUP marks the button that opens a radio group,
// and the radios after it carry kRadio without that flag, so they stay in the group it opened.
constexpr uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr uint32 kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr uint32 kRadioFirst = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
constexpr uint32 kRadio = BS_AUTORADIOBUTTON;
constexpr uint32 kList = CBS_DROPDOWNLIST | WS_TABSTOP;
// Page adds an item with this id to each template, and CPageWindow::resizeEvent finds it again by
// the same id.
constexpr int kIcon = 1621;

// The offset of 2 centres the 8-high text in the 12-high row of an Edit given the same y. Labels
// keep id -1 unless EnableRules has to grey them with their field, as 1423 or 1724.
DialogItem Label(int x, int y, int w, const char* text, int id = -1) {
  constexpr uint32 kOneLine = 0xC;  // a label that does not wrap
  return {id, "STATIC", x, y + 2, w, 8, text, kOneLine};
}
DialogItem Edit(int id, int x, int y, int w) { return {id, "EDIT", x, y, w, 12, "", kEdit}; }
// A 10-high box at y + 1 is centred in a 12-high row, so Label, Edit and Check can share one y.
DialogItem Check(int id, int x, int y, int w, const char* text) {
  return {id, "BUTTON", x, y + 1, w, 10, text, kCheck};
}
DialogItem Radio(int id, int x, int y, int w, const char* text, bool first) {
  return {id, "BUTTON", x, y + 1, w, 10, text, first ? kRadioFirst : kRadio};
}
// The items are separated by newlines, and their order is part of the data: a 'b' field stores the
// position, so moving an entry changes what a stored number means. As usual in Win32 templates,
// the height of 70 covers the opened list.
DialogItem Combo(int id, int x, int y, int w, const char* items) {
  return {id, "COMBOBOX", x, y, w, 70, items, kList};
}
// The icon spans x 222 to 238 at the top right, so controls on a page's first line have to end
// before 222.
DialogItem Icon() { return {kIcon, "TransformPageIcon", 222, 2, 16, 16, "", 0}; }

// Shared by the scale and slant pages, whose variable is the position 0 to 2. The rotate page
// spells out its own list because it has a fourth entry.
const char* const kCentres = "Origin point (0,0)\nCenter of character\nReference point";
const char* const kAmounts = "Very little\nLittle\nMedium\nMuch\nVery much";

struct PAGE_SPEC {
  DialogTemplate tmpl;
  // Controls are exchanged in this order. The var of a field is a separate matter: it is the index
  // into the page's vars, which follows the action's numbers and not the screen.
  std::vector<PAGE_FIELD> fields;
  // When set, Enter and Escape in the page go to the host as UM_COMMAND; otherwise the key event
  // is ignored and passes on to the parent.
  bool forwardKeys;
  // When set, resizeEvent keeps the icon near the page's right edge.
  bool sizeHandler;
};

// The icon is appended last and the height is 42 for every page, so a new page must fit its rows
// into that height.
DialogTemplate Page(int id, std::vector<DialogItem> items, int cx = 240) {
  items.push_back(Icon());
  return DialogTemplate{id, "", cx, 42, std::move(items)};
}

// The table is built on the first call and never changed afterwards, so references and pointers
// into it stay valid while the program runs.
const std::map<int, PAGE_SPEC>& Specs() {
  static const std::map<int, PAGE_SPEC> specs = [] {
    std::map<int, PAGE_SPEC> m;
    // A field reads id, kind, variable index, initial value: {1876, 'i', 1, 0} ties edit 1876 to
    // vars[1], starting at 0. The check list needs one variable for all its rows, since kind 'm'
    // packs them into bits.
    m[kParamPageAdjust] = {Page(kParamPageAdjust, {{1874, "LISTBOX", 2, 2, 100, 38, "", WS_TABSTOP | WS_VSCROLL},
                                         Check(1872, 106, 2, 114, "Shift the Mask layer"),
                                         Check(1974, 106, 14, 120, "Use the measurement line"),
                                         Label(106, 28, 38, "Adjust by:"),
                                         Edit(1876, 146, 28, 30),
                                         Combo(1875, 180, 28, 56, "Units\nPercent")}),
                      {{1874, 'm', 0, 0}, {1872, 'c', 2, 0}, {1974, 'c', 3, 0}, {1875, 'b', 4, -1}, {1876, 'i', 1, 0}},
                      false, false};
    // The variables run against the screen order: the upper list 1485 is vars[1] and the lower
    // list 1484 is vars[0]. The initial -1 names no entry.
    m[kParamPageAutospacing] = {Page(kParamPageAutospacing,
                                // The texts after the lists take the room the interface
                                // font needs; the second one wraps under the icon's row.
                                {Label(2, 2, 84, "Shape of glyph should"), Combo(1485, 88, 2, 62, kAmounts),
                                 Label(152, 2, 68, "inflate on metrics"), Label(2, 18, 84, "Leave"),
                                 Combo(1484, 88, 18, 62, kAmounts),
                                 {-1, "STATIC", 152, 20, 86, 20, "white space around glyph", SS_LEFT}},
                                239),
                           {{1485, 'b', 1, -1}, {1484, 'b', 0, -1}},
                           false, true};
    // Labels 1724 and 1725 have ids so that they can be greyed together with edits 1447 and 1446
    // while the limit box is off. Bottom is vars[4] and top is vars[5].
    m[kParamPageBearings] = {
        Page(kParamPageBearings,
             // "Shift Mask" sits on the second line: the page's icon holds the
             // first line's end.
             {Label(2, 2, 68, "Left sidebearing:"), Combo(1469, 72, 2, 66, "Set equal to\nIncrease by\nDecrease by\nDo nothing"),
              Edit(1444, 140, 2, 30), Label(2, 16, 68, "Right sidebearing:"),
              Combo(1470, 72, 16, 66, "Set equal to\nIncrease by\nDecrease by\nDo nothing"), Edit(1445, 140, 16, 30),
              Check(1873, 176, 16, 60, "Shift Mask"),
              Check(1723, 2, 30, 90, "Limit bounding box"), Label(94, 30, 30, "Bottom:", 1724),
              Edit(1447, 124, 30, 28), Label(156, 30, 16, "Top:", 1725), Edit(1446, 172, 30, 28)},
             239),
        {{1444, 'i', 0, 0}, {1445, 'i', 1, 0}, {1469, 'b', 2, 0}, {1470, 'b', 3, 0}, {1447, 'i', 4, 0},
         {1446, 'i', 5, 0}, {1723, 'c', 6, 0}, {1873, 'c', 7, 0}},
        true, true};
    m[kParamPageBlend] = {Page(kParamPageBlend, {Label(2, 4, 60, "Blend amount:"), Edit(2068, 64, 4, 40)}),
                     {{2068, 'i', 0, 50}}, true, false};
    // Only the first radio, 1446, has a field; its variable holds the position in the group, so
    // 1447 being chosen reads as 1. Control ids count only within a page: 1446 and 1447 are edits
    // on the bearings page.
    m[kParamPageBold] = {Page(kParamPageBold, {Radio(1446, 2, 2, 128, "Change weight of the glyph", true),
                                     Radio(1447, 2, 14, 128, "Make outline version of glyph", false),
                                     Check(1450, 2, 28, 128, "Keep glyph's dimensions"),
                                     Check(1451, 132, 28, 100, "Make round corners"),
                                     Label(132, 2, 48, "Hor. weight:"), Edit(1448, 182, 2, 38),
                                     Label(132, 15, 48, "Vert. weight:"), Edit(1449, 182, 15, 38)}),
                    {{1446, 'r', 4, -1}, {1450, 'c', 2, 0}, {1451, 'c', 3, 0}, {1448, 'i', 0, 0}, {1449, 'i', 1, 0}},
                    true, false};
    m[kParamPageCollege] = {Page(kParamPageCollege, {Label(2, 2, 80, "Distance to outline:"), Edit(1467, 84, 2, 40),
                                           Label(2, 18, 80, "Weight of outlline:"), Edit(1468, 84, 18, 40)}),
                       {{1467, 'u', 0, 0}, {1468, 'u', 1, 0}}, true, false};
    // The positions are signed 'i' fields, while the number of stripes is 'u' and therefore cannot
    // go below 0.
    m[kParamPageGradient] = {Page(kParamPageGradient, {Radio(1477, 2, 2, 70, "Top to bottom", true),
                                             Radio(1478, 2, 14, 70, "Bottom to top", false),
                                             Label(80, 2, 74, "Begin from position:"), Edit(1475, 156, 2, 40),
                                             Label(80, 15, 74, "Proceed to position:"), Edit(1476, 156, 15, 40),
                                             Label(80, 28, 74, "Number of stripes:"), Edit(1479, 156, 28, 40)}),
                        {{1477, 'r', 0, 0}, {1475, 'i', 1, 0}, {1476, 'i', 2, 0}, {1479, 'u', 3, 0}}, true, false};
    // The upper box, vertical, is vars[1] and the lower one, horizontal, is vars[0]. Keep this
    // crossing when rearranging the controls.
    m[kParamPageMirror] = {Page(kParamPageMirror, {Check(1465, 2, 4, 100, "Vertical mirror"),
                                         Check(1466, 2, 18, 100, "Horizontal mirror")}),
                      {{1465, 'c', 1, 0}, {1466, 'c', 0, 0}}, true, true};
    m[kParamPageOptimize] = {
        Page(kParamPageOptimize,
             {Label(2, 2, 100, "Outline simplification level:"),
              Combo(1727, 104, 2, 100, "Do not simplify outline\nBe very precise\nProcess normally\nTolerant\nExtreme"),
              Label(2, 18, 100, "Auto-alignment level:"),
              Combo(1728, 104, 18, 100, "Do not align\nBe very precise\nProcess normally\nAlign when possible\nExtreme")}),
        {{1727, 'b', 0, 0}, {1728, 'b', 1, 0}}, true, false};
    // Ids 1421, 1419, 1420 and 1423 are the same as on the scale page, because EnableRules and
    // OnInitDialog handle both pages in one case. Renumbering them on one page would detach it
    // from those rules.
    m[kParamPageRandom] = {Page(kParamPageRandom, {Check(1421, 2, 2, 100, "Proportional offset"),
                                         Label(2, 16, 70, "Horizontal offset:"), Edit(1419, 74, 16, 40),
                                         Label(2, 30, 70, "Vertical offset", 1423), Edit(1420, 74, 30, 40)}),
                      {{1421, 'c', 2, 0}, {1419, 'i', 0, 0}, {1420, 'i', 1, 0}}, true, true};
    // The hints on the first line, whose end the page's icon holds; the
    // longer guideline texts on the lines below.
    m[kParamPageRemove] = {Page(kParamPageRemove, {Check(1436, 2, 2, 108, "Remove horizontal hints"),
                                         Check(1437, 114, 2, 100, "Remove vertical hints"),
                                         Check(1438, 2, 15, 130, "Remove horizontal guidelines"),
                                         Check(1440, 136, 15, 100, "Also remove links"),
                                         Check(1439, 2, 28, 130, "Remove vertical guidelines")}),
                      {{1438, 'c', 3, 0}, {1436, 'c', 0, 0}, {1439, 'c', 4, 0}, {1437, 'c', 1, 0}, {1440, 'c', 2, 0}},
                      true, false};
    // One variable covers the three radios: 0 all contours, 1 clockwise, 2 counterclockwise.
    m[kParamPageReverse] = {Page(kParamPageReverse, {Radio(1546, 2, 2, 160, "Reverse all contours", true),
                                           Radio(1547, 2, 15, 160, "Set clockwise (TrueType) direction", false),
                                           Radio(1548, 2, 28, 160, "Set counterclockwise (Type 1) direction", false)}),
                       {{1546, 'r', 0, -1}}, false, false};
    // "Exact position" has to stay at the position kCentreExact, because EnableRules compares the
    // list's index with it to open the two centre edits and their labels 1417 and 1418.
    m[kParamPageRotate] = {
        Page(kParamPageRotate,
             // The two directions one above the other right of the angle and
             // the centre's list.
             {Label(2, 2, 58, "Rotation angle:"), Edit(1411, 62, 2, 40), Radio(1412, 157, 2, 60, "Clockwise", true),
              Radio(1413, 157, 16, 82, "Counterclockwise", false), Label(2, 16, 58, "Rotate around:"),
              Combo(1414, 62, 16, 93, "Origin point (0,0)\nCenter of character\nReference point\nExact position"),
              Label(2, 30, 58, "Rotation center:", 1417), Edit(1415, 62, 30, 36), Label(100, 30, 4, ":", 1418),
              Edit(1416, 106, 30, 36)}),
        {{1411, 'd', 0, 0}, {1412, 'r', 1, 0}, {1414, 'b', 2, 0}, {1415, 'i', 3, 0}, {1416, 'i', 4, 0}},
        true, true};
    // The factors are 'd' fields, so they can hold fractions, unlike the whole offsets of the
    // random page. Here 1415 is the centre's list and 1424 a check box, while the rotate page uses
    // 1415 for an edit and the slant page 1424 for the angle.
    m[kParamPageScale] = {Page(kParamPageScale, {Check(1421, 2, 2, 80, "Proportional scale"),
                                       {1414, "BUTTON", 2, 2, 60, 10, "Centered scale", kCheck},
                                       Label(2, 16, 60, "Horizontal scale:"), Edit(1419, 64, 16, 28),
                                       Label(2, 30, 60, "Vertical scale:", 1423), Edit(1420, 64, 30, 28),
                                       Check(1422, 112, 2, 70, "Scale hints"), Check(1424, 112, 14, 70, "Scale metrics"),
                                       // The centre's list wide enough for its entries.
                                       Label(95, 30, 51, "Scale center:"), Combo(1415, 147, 28, 93, kCentres)}),
                     {{1421, 'c', 2, 0}, {1419, 'd', 0, 0}, {1420, 'd', 1, 0}, {1422, 'c', 3, 0}, {1424, 'c', 4, 1},
                      {1415, 'b', 5, 0}},
                     true, true};
    m[kParamPageShadow] = {Page(kParamPageShadow, {Label(2, 2, 70, "Horizontal shift:"), Edit(1434, 74, 2, 40),
                                         Label(2, 16, 70, "Vertical shift:"), Edit(1435, 74, 16, 40),
                                         Label(2, 30, 70, "Weight of outlline:"), Edit(1436, 74, 30, 40)}),
                      {{1434, 'i', 0, 0}, {1435, 'i', 1, 0}, {1436, 'u', 2, 0}}, true, false};
    m[kParamPageShift] = {Page(kParamPageShift, {Label(2, 2, 70, "Horizontal shift:"), Edit(1434, 74, 2, 40),
                                       Label(2, 16, 70, "Vertical shift:"), Edit(1435, 74, 16, 40),
                                       Check(1836, 2, 30, 110, "Shift the Mask layer")}),
                     {{1434, 'i', 0, 0}, {1435, 'i', 1, 0}, {1836, 'c', 2, 0}}, true, true};
    m[kParamPageSlant] = {Page(kParamPageSlant, {Label(2, 2, 50, "Slant angle:"), Edit(1424, 54, 2, 40),
                                       Radio(1426, 104, 2, 80, "Slant to the right", true),
                                       Radio(1427, 104, 14, 80, "Slant to the left", false),
                                       Label(2, 28, 50, "Slant center:"), Combo(1415, 54, 28, 90, kCentres)}),
                     {{1424, 'd', 0, 0}, {1426, 'r', 1, -1}, {1415, 'b', 2, 0}}, true, true};
    // The shape is vars[0], the force vars[1] and the randomize switch vars[2]. RunEnvelopeChoice
    // fills and reads the variables by these indexes, so both places must change together. This
    // entry must also be complete before it is copied for the dialog below.
    m[kParamPageWarp] = {Page(kParamPageWarp, {Label(2, 2, 24, "Force:"), Edit(1500, 28, 2, 30), Label(60, 2, 8, "%"),
                                     Check(1499, 2, 16, 60, "Randomize"), Label(72, 2, 24, "Effect:"),
                                     {1518, "CEffectList", 98, 0, 120, 42, "", WS_TABSTOP}}),
                    {{1500, 'i', 1, 0}, {1499, 'c', 2, 0}, {1518, 'l', 0, -1}}, false, false};
    m[kParamPageWidth] = {Page(kParamPageWidth, {Combo(1871, 2, 2, 110, "Center character\nAlign to left sidebearing\nAlign to right sidebearing"),
                                       Label(2, 17, 50, "Set width to:"), Edit(1442, 54, 17, 40),
                                       Check(1872, 2, 30, 110, "Shift the Mask layer")}),
                     {{1871, 'b', 0, 0}, {1442, 'i', 1, 0}, {1872, 'c', 2, 0}}, true, true};
    m[kParamPage3DRotate] = {Page(kParamPage3DRotate, {Label(2, 4, 50, "Y Rotation:"), Edit(1462, 54, 4, 50),
                                             Label(2, 20, 50, "Z Rotation:", 1423), Edit(1463, 54, 20, 50)}),
                        {{1462, 'd', 0, 0}, {1463, 'd', 1, 0}}, true, true};
    // The envelope tool's dialog: the envelope page with OK and Cancel.
    PAGE_SPEC choice = m[kParamPageWarp];
    // Only the copy is altered from here on. Its fields remain those of the envelope page, so both
    // windows exchange the same three variables.
    choice.tmpl.id = kEnvelopeChoice;
    choice.tmpl.caption = "Select an Envelope";
    // The 20 extra units make room for the buttons, which take y 46 to 60 below the 42 units of
    // the page.
    choice.tmpl.cy = 62;
    choice.tmpl.items.push_back({IDOK, "BUTTON", 130, 46, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP});
    choice.tmpl.items.push_back({IDCANCEL, "BUTTON", 186, 46, 50, 14, "Cancel", WS_TABSTOP});
    m[kEnvelopeChoice] = choice;
    return m;
  }();
  return specs;
}

// Runs in the initialiser list of CPageWindow, before the template that names these two classes
// reaches CDialog. The flag turns later calls into a no-op.
void RegisterPageClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogClass("CEffectList", [](const DialogItem&, QWidget* parent) -> QWidget* {
    return new CEffectList(parent);
  });
  // Picture 1621: a small frame turned and slanted, the mark of a
  // transformation.
  RegisterDialogClass("TransformPageIcon", [](const DialogItem&, QWidget* parent) -> QWidget* {
    auto* icon = new QLabel(parent);
    QPixmap p(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before drawing.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(128, 128, 128), 1));
    g.drawRect(QRectF(1.5, 5.5, 8, 8));
    g.setPen(QPen(QColor(0, 0, 160), 1.2));
    QPolygonF turned;
    turned << QPointF(8, 1) << QPointF(15, 4) << QPointF(12, 11) << QPointF(5, 8);
    g.drawPolygon(turned);
    // The painter has to let go of the pixmap before the label takes it.
    g.end();
    icon->setPixmap(p);
    icon->setFixedSize(16, 16);
    return icon;
  });
}

// Null for an id without a page. A pointer that is returned stays valid, since the table is never
// changed.
const PAGE_SPEC* SpecOf(int id) {
  auto it = Specs().find(id);
  return it == Specs().end() ? nullptr : &it->second;
}

// Gives the size vars needs, not the highest index: fields with var 0, 2, 3, 4 and 1 give 5, and
// no fields give 0.
int MaxVar(const std::vector<PAGE_FIELD>& fields) {
  int n = 0;
  for (const PAGE_FIELD& f : fields) n = std::max(n, f.var + 1);
  return n;
}

// The check list of the adjust page: " Left sidebearing" and the rest,
// ticked by bit.
void FillCheckList(QListWidget* list) {
  // The row is the bit number in the page's mask: " Width" is row 2 and so has the value 4.
  // Reordering the texts would change the meaning of stored masks.
  static const char* const kItems[] = {" Left sidebearing", " Right sidebearing", " Width", " Kerning"};
  list->clear();
  for (const char* text : kItems) {
    auto* item = new QListWidgetItem(QString::fromLatin1(text), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws no check box for an item that has no check state, so the state is set even though
    // it is the unticked one.
    item->setCheckState(Qt::Unchecked);
  }
}

}  // namespace

void RegisterTransformControls() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogClass("SysTreeView32", [](const DialogItem&, QWidget* parent) -> QWidget* {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(true);
    return tree;
  });
  RegisterDialogClass("FlatButton", [](const DialogItem& item, QWidget* parent) -> QWidget* {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setToolTip(QString::fromUtf8(item.text));
    // A general file picture serves as the default until SetFlatIcons gives the button its own.
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileIcon));
    b->setIconSize(QSize(16, 16));
    return b;
  });
}

// An id that finds no tool button in the dialog is skipped, so a list may name buttons that a
// dialog lacks.
void SetFlatIcons(QWidget* dialog, std::initializer_list<std::pair<int, QStyle::StandardPixmap>> icons) {
  for (const auto& [id, pixmap] : icons)
    if (auto* b = FindControlAs<QToolButton>(dialog, id)) b->setIcon(b->style()->standardIcon(pixmap));
}

// ---- Host ----

std::unique_ptr<ACTION_PAGE> CActionHostDlg::MakePage(int dialogId) { return MakeActionPage(dialogId); }

// For UM_COMMAND only wparam counts: 1 for Enter and 0 for Escape, as sent by
// CPageWindow::keyPressEvent. Other messages are answered with 0.
MsgResult CActionHostDlg::OnMessage(uint32_t id, WParam wparam, LParam) {
  if (id == UM_COMMAND) return OnPageCommand(int(wparam));
  return 0;
}

void CActionHostDlg::PrepareHost(std::initializer_list<int> boldLabels, QTreeWidget* tree,
                                 QTreeWidgetItem* roots[4]) {
  for (int id : boldLabels)
    if (QWidget* w = GetDlgItem(id)) {
      // The font is copied and only its weight changed, so the label keeps its family and size.
      QFont f = w->font();
      f.setWeight(QFont::Bold);
      w->setFont(f);
    }
  // A hidden widget keeps its geometry, so PageRect can still read from it where the pages go.
  if (QWidget* frame = GetDlgItem(kPagePlaceholder)) frame->hide();
  // The root of category c goes into roots[c], so the array must have room for four. The items
  // belong to the tree; roots only borrows them.
  for (int c = 0; c < 4; ++c) {
    roots[c] = new QTreeWidgetItem(tree, QStringList(QString::fromLatin1(ActionCategoryName(c))));
    roots[c]->setData(0, Qt::UserRole, -1);
  }
}

// Without an action, a page or a window there is nothing to take, which counts as success.
// Otherwise the controls are read into the page's variables first and handed to the action second.
bool CActionHostDlg::TakePageValues(ACTION_BASE* a) {
  if (!a || !a->page || !a->page->HasWindow()) return true;
  a->page->Exchange(false);
  // The refusal is tested before PageToValues, so a field that does not scan leaves the action
  // with its former numbers. A page of another type cannot report a refusal and passes on.
  if (auto* p = dynamic_cast<CParamPage*>(a->page.get()); p && p->Refused()) return false;
  a->PageToValues();
  return true;
}

void CActionHostDlg::ReloadPage(ACTION_BASE* a) {
  if (!a) return;
  // The variables must be refreshed before the exchange, or the controls would show the numbers
  // being discarded. This step does not depend on an open window.
  a->ValuesToPage();
  if (a->page && a->page->HasWindow()) a->page->Exchange(true);
}

// Without a placeholder the rectangle is empty at 0,0, and CreateWindow then puts the page in the
// host's top left corner.
QRect CActionHostDlg::PageRect() const {
  if (QWidget* frame = GetDlgItem(kPagePlaceholder)) return frame->geometry();
  return QRect(0, 0, 0, 0);
}

// ---- Page ----

std::unique_ptr<CParamPage> MakeActionPage(int dialogId) {
  // The envelope dialog has an entry in the table but is not a page for a host; it is opened
  // through RunEnvelopeChoice.
  if (!SpecOf(dialogId) || dialogId == kEnvelopeChoice) return nullptr;
  return std::make_unique<CParamPage>(dialogId);
}

// Gives each variable a value before any window exists. The blend page, for example, gets one
// variable set to 50. An id without a table entry adds no variables.
CParamPage::CParamPage(int dialogId) : dialogId_(dialogId) {
  if (const PAGE_SPEC* s = SpecOf(dialogId)) {
    vars.assign(size_t(MaxVar(s->fields)), 0.0);
    for (const PAGE_FIELD& f : s->fields) vars[size_t(f.var)] = f.initial;
  }
}

// The host is the window's Qt parent and may have deleted it first. The QPointer is then null and
// the delete does nothing; a plain pointer would be freed twice.
CParamPage::~CParamPage() { delete window_.data(); }

bool CParamPage::CreateWindow(int dialogId, ACTION_OWNER* owner) {
  auto* host = dynamic_cast<CActionHostDlg*>(owner);
  // The owner must be a CActionHostDlg, which serves as parent widget and supplies PageRect. On
  // failure a window that is already open stays as it was.
  if (!host || !SpecOf(dialogId)) return false;
  // Replaces an earlier window, so a page never has two.
  delete window_.data();
  window_ = new CPageWindow(dialogId, this, host);
  window_->move(host->PageRect().topLeft());
  window_->EnsureInitialised();
  return true;
}

void CParamPage::Exchange(bool toControls) {
  if (!window_) return;
  // The two flags point in opposite directions: UpdateData(true) reads the controls, so
  // Exchange(false) becomes UpdateData(true). With no window, refused_ keeps its last result.
  refused_ = !window_->UpdateData(!toControls);
}

void CParamPage::Show() {
  if (!window_) return;
  window_->setEnabled(true);
  window_->show();
  // Pages of one host open at the same spot, so the one being shown has to be brought to the
  // front.
  window_->raise();
}

// Only the window goes. The variables belong to the page and are still there for a later
// CreateWindow.
void CParamPage::DestroyWindow() {
  delete window_.data();
  window_ = nullptr;
}

// ---- Page window ----

CPageWindow::CPageWindow(int dialogId, CParamPage* page, QWidget* parent)
    : CDialog((RegisterPageClasses(), SpecOf(dialogId)->tmpl), parent,
              dialogId == kEnvelopeChoice ? Qt::Dialog : Qt::Widget),
      dialogId_(dialogId),
      page_(page) {
  // A dialog is always made a window; a page lives inside its host.
  if (dialogId != kEnvelopeChoice) setWindowFlags(Qt::Widget);
  // The id must have a table entry, because the pointer is used unchecked here and in the
  // initialiser list. CreateWindow tests this beforehand, and RunEnvelopeChoice passes a fixed id.
  const PAGE_SPEC* s = SpecOf(dialogId);
  fields_ = s->fields;
  forwardKeys_ = s->forwardKeys;
  sizeHandler_ = s->sizeHandler;
  // The variables are grown but never cut, and existing values survive. DoDataExchange indexes
  // them without a check and relies on this size.
  if (page_ && page_->vars.size() < size_t(MaxVar(fields_))) page_->vars.resize(size_t(MaxVar(fields_)), 0.0);
  if (auto* b = Item<QAbstractButton>(1414); b && dialogId == kParamPageScale) b->hide();  // "Centered scale" is not used
}

bool CPageWindow::OnInitDialog() {
  const bool root = dialogId_ == kEnvelopeChoice;
  // "Limit bounding box" has its text left of the box.
  if (auto* limit = Item<QAbstractButton>(1723)) limit->setLayoutDirection(Qt::RightToLeft);
  if (dialogId_ == kParamPageAdjust)
    if (auto* list = Item<QListWidget>(1874)) FillCheckList(list);
  if (dialogId_ == kParamPageWarp || root)
    if (auto* list = Item<QListWidget>(1518)) {
      list->clear();
      // The texts are never painted: EffectTileDelegate draws by row alone. Row n, tile n of the
      // picture and shape n belong together, so the order and the count of eight must match them.
      for (int i = 0; i < 8; ++i) list->addItem(QStringLiteral("envelope %1").arg(i));
    }
  // In the MFC scheme the base handler moves the variables into the controls, so the lists above
  // need their rows by now; a position or mask cannot be shown in an empty list.
  CDialog::OnInitDialog();
  // Must follow the exchange, because the rules read the state of the controls and not the
  // variables.
  EnableRules();
  // Brings the page's variables up to date with the click and then greys or opens the dependent
  // controls.
  auto rereadAndEnable = [this] {
    UpdateData(true);
    EnableRules();
  };
  switch (dialogId_) {
    case kParamPageBearings:
      OnClicked(1723, rereadAndEnable);
      break;
    case kParamPageRandom:
    case kParamPageScale: {
      OnClicked(1421, rereadAndEnable);
      // While proportional the vertical value follows the horizontal text.
      if (auto* h = LineEditOf(GetDlgItem(1419)))
        QObject::connect(h, &QLineEdit::textEdited, this, [this](const QString& text) {
          // textEdited fires for the user's typing and not for text set by code, so filling the
          // page from its variables does not overwrite the vertical value. The box is asked at
          // each keystroke, as it may have changed.
          auto* prop = Item<QAbstractButton>(1421);
          if (!prop || !prop->isChecked()) return;
          if (dialogId_ == kParamPageRandom) {
            bool ok = false;
            // The random page takes whole numbers, so the copy is normalised: " 07" arrives as
            // "7". Text that is no number yet, such as a lone "-", is copied unchanged.
            const int v = text.trimmed().toInt(&ok);
            SetDlgItemText(1420, ok ? QString::number(v) : text);
          } else {
            // The text is passed on as typed, so a decimal such as "12.5" keeps its form.
            SetDlgItemText(1420, text);
          }
        });
      break;
    }
    case kParamPageRotate:
      // activated reports only the user's choice and not an index set by code, so the exchange
      // itself does not start another read.
      if (auto* combo = Item<QComboBox>(1414))
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, rereadAndEnable](int) {
          rereadAndEnable();
        });
      break;
    default:
      break;
  }
  return true;
}

void CPageWindow::OnOK() {
  if (dialogId_ == kEnvelopeChoice) CDialog::OnOK();
}

void CPageWindow::OnCancel() {
  if (dialogId_ == kEnvelopeChoice) CDialog::OnCancel();
}

// Works from the current state of the controls alone, so it can be called at any time and
// repeatedly with the same result.
void CPageWindow::EnableRules() {
  auto enable = [this](std::initializer_list<int> ids, bool on) {
    for (int id : ids)
      if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
  };
  // A missing button counts as unchecked.
  auto checked = [this](int id) {
    auto* b = Item<QAbstractButton>(id);
    return b && b->isChecked();
  };
  switch (dialogId_) {
    case kParamPageBearings:
      enable({1446, 1447, 1724, 1725}, checked(1723));
      break;
    case kParamPageRandom:
    case kParamPageScale:
      // While proportional, the vertical field and its label are greyed, since the field then
      // follows the horizontal one.
      enable({1420, 1423}, !checked(1421));
      break;
    case kParamPageRotate: {
      auto* combo = Item<QComboBox>(1414);
      enable({1415, 1416, 1417, 1418}, combo && combo->currentIndex() == kCentreExact);
      break;
    }
    default:
      break;
  }
}

// One routine serves both directions. Each case converts the double into the type its DDX call
// wants, lets the call show or overwrite that local, and stores it back.
void CPageWindow::DoDataExchange(CDataExchange* dx) {
  if (!page_) return;
  std::vector<double>& v = page_->vars;
  for (const PAGE_FIELD& f : fields_) {
    double& var = v[size_t(f.var)];
    switch (f.kind) {
      case 'i': {
        int32 x = ParamToInt(var);
        DDX_Text(dx, f.id, x);
        // The write-back happens in both directions, so a variable with a fraction becomes whole
        // even when it is only shown.
        var = x;
        break;
      }
      case 'u': {
        // Converting a double outside the range to unsigned is undefined in C++, so the ends are
        // cut first: -3 gives 0, 5e9 gives 4294967295, and 7.9 gives 7.
        uint32 x = var <= 0 ? 0u : var >= 4294967295.0 ? 4294967295u : uint32(var);
        DDX_Text(dx, f.id, x);
        var = x;
        break;
      }
      case 'd':
        DDX_Text(dx, f.id, var, 15);
        break;
      case 'c': {
        // Any non-zero number counts as ticked and is stored back as 1.
        int x = var != 0.0 ? 1 : 0;
        DDX_Check(dx, f.id, x);
        var = x;
        break;
      }
      case 'r': {
        int x = ParamToInt(var);
        // The id is that of the group's first button, and x is the position within the group.
        DDX_Radio(dx, f.id, x);
        var = x;
        break;
      }
      case 'b': {
        int x = ParamToInt(var);
        DDX_CBIndex(dx, f.id, x);
        var = x;
        break;
      }
      case 'l': {
        int x = ParamToInt(var);
        DDX_LBIndex(dx, f.id, x);
        var = x;
        break;
      }
      case 'm': {
        auto* list = qobject_cast<QListWidget*>(dx->PrepareCtrl(f.id));
        // If the control is not a list, the variable is left untouched.
        if (!list) break;
        // Starting from the old value keeps the bits that have no row. With four rows and an old
        // mask of 21, ticking only row 1 gives 18: bit 4 (16) survives, and bit 1 (2) is set.
        int mask = ParamToInt(var);
        for (int i = 0; i < list->count(); ++i) {
          QListWidgetItem* item = list->item(i);
          if (dx->saveAndValidate) {
            if (item->checkState() == Qt::Checked)
              mask |= 1 << i;
            else
              mask &= ~(1 << i);
          } else {
            item->setCheckState((mask >> i) & 1 ? Qt::Checked : Qt::Unchecked);
          }
        }
        var = mask;
        break;
      }
      default:
        break;
    }
  }
}

void CPageWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Qt reports the main Return key and the keypad's Enter as different keys.
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (dialogId_ == kEnvelopeChoice) {
    CDialog::keyPressEvent(event);
    return;
  }
  if (forwardKeys_ && (enter || key == Qt::Key_Escape)) {
    // The parent is the host that CreateWindow passed in. Accepting the event afterwards keeps the
    // key from travelling on to the host dialog, which would handle it a second time.
    win::SendMessage(parentWidget(), UM_COMMAND, enter ? 1 : 0, 0);
    event->accept();
    return;
  }
  // The other pages leave Enter and Escape to the host dialog.
  event->ignore();
}

void CPageWindow::resizeEvent(QResizeEvent* event) {
  CDialog::resizeEvent(event);
  if (!sizeHandler_) return;
  // These are pixels, unlike the template's units. With a width of 400 the 16-wide icon starts at
  // 380 and leaves a margin of 4.
  if (QWidget* icon = GetDlgItem(kIcon)) icon->move(width() - 20, 4);
}

// ---- CEffectList ----

namespace {

class EffectTileDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The size must agree with the list's grid and with the tile size cut from the picture.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(40, 40); }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int n = index.row();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    const QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    const QColor back = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    const QRect r = option.rect;
    p->fillRect(QRect(r.topLeft(), QSize(40, 40)), Qt::white);
    // The one-bit tile takes the text colour for black and the background
    // for white.
    QImage tile = CEffectList::Picture().copy((n % 4) * 40, (n / 4) * 40, 40, 40);
    // copy made an image of its own, so changing its two colours leaves the shared picture as it
    // is.
    tile.setColor(0, back.rgb());
    tile.setColor(1, text.rgb());
    p->drawImage(r.topLeft(), tile);
    if (option.state & QStyle::State_HasFocus) {
      p->setPen(QPen(text, 1, Qt::DotLine));
      // A rectangle drawn with a one-pixel pen covers one pixel more than its size, so 39 keeps
      // the focus frame within the 40-pixel tile.
      p->drawRect(QRect(r.topLeft(), QSize(39, 39)));
    }
  }
};

}  // namespace

// Tiles run down a column and wrap into the next, so a list only one tile high becomes a single
// row that scrolls sideways.
CEffectList::CEffectList(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setFlow(QListView::TopToBottom);
  setWrapping(true);
  // Keeps the user from dragging tiles out of their places.
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setGridSize(QSize(40, 40));
  setSpacing(0);
  // The view does not take ownership of a delegate; making the list its parent is what frees it.
  setItemDelegate(new EffectTileDelegate(this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Drawn on the first call and shared from then on, so callers must copy it before recolouring.
const QImage& CEffectList::Picture() {
  static const QImage picture = [] {
    // Drawn in colour, then reduced to one bit: 0 white, 1 black.
    QImage art(160, 120, QImage::Format_RGB32);
    art.fill(Qt::white);
    QPainter p(&art);
    // Smoothed edges would be grey, and the later cut to one bit would make the thin lines ragged.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    for (int n = 0; n < 8; ++n) {
      const int ox = (n % 4) * 40, oy = (n / 4) * 40;
      // The undistorted envelope of a 24 x 24 square (y up), bent by the
      // shape's factors at full force.
      IPOINT base[kEnvelopePoints];
      InitEnvelope(-12, -12, 12, 12, base);
      IPOINT bent[kEnvelopePoints];
      for (int i = 0; i < kEnvelopePoints; ++i) {
        // Each shape holds its x factors first and its y factors from index 24 on. A factor is
        // measured in half sides of the square, so 0.5 moves a point by 6 units.
        bent[i].x = base[i].x + int(std::lround(12 * ACTION_ENVELOPE::kShapes[n][i]));
        bent[i].y = base[i].y + int(std::lround(12 * ACTION_ENVELOPE::kShapes[n][24 + i]));
      }
      // Puts the square's centre in the middle of the tile, scales by 0.6 and turns y downwards:
      // the corner (12, 12) lands at (ox + 27.2, oy + 12.8).
      auto at = [&](const IPOINT& q) { return QPointF(ox + 20 + q.x * 0.6, oy + 20 - q.y * 0.6); };
      QPainterPath path(at(bent[0]));
      // Neighbouring curves share an end point, so each one advances by three points. The
      // remainder brings the last curve back to point 0 and closes the outline.
      for (int c = 0; c < kEnvelopeCurves; ++c)
        path.cubicTo(at(bent[3 * c + 1]), at(bent[3 * c + 2]), at(bent[(3 * c + 3) % kEnvelopePoints]));
      // A few lines across show how the inside bends.
      p.drawPath(path);
      for (int k = 1; k < 3; ++k) {
        // For k = 1 the line down joins points 2 and 16 and the line across joins 22 and 8; for k
        // = 2 they are 4 with 14 and 20 with 10.
        const double t = k / 3.0;
        // Points along the top (0..6) and bottom (18..12) sides.
        const int top = int(std::lround(6 * t)), bottom = 18 - top;
        p.drawLine(at(bent[top]), at(bent[bottom]));
        const int left = 24 - top, right = 6 + top;
        p.drawLine(at(bent[left % 24]), at(bent[right]));
      }
    }
    // The painter must finish before the image is converted.
    p.end();
    QImage mono = art.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // Index 0 white and 1 black whatever the conversion chose.
    if (qGray(mono.color(0)) < 128) mono.invertPixels();
    mono.setColorCount(2);
    mono.setColor(0, qRgb(255, 255, 255));
    mono.setColor(1, qRgb(0, 0, 0));
    return mono;
  }();
  return picture;
}

// ---- The envelope tool's dialog ----

bool RunEnvelopeChoice(QWidget* parent, int* shape, int* force, int* randomize) {
  // The page is declared before the dialog and so outlives it, which the dialog's pointer to it
  // needs. The dialog is not created through CreateWindow, so the page does not hold it and will
  // not delete it.
  CParamPage page(kParamPageWarp);
  // The order is that of the envelope page's fields: shape, force, randomize. All three pointers
  // must be valid.
  page.vars = {double(*shape), double(*force), double(*randomize)};
  CPageWindow dlg(kEnvelopeChoice, &page, parent);
  // On any other result the caller's three values stay as they were, since they are written only
  // after OK.
  if (dlg.DoModal() != IDOK) return false;
  *shape = ParamToInt(page.vars[0]);
  *force = ParamToInt(page.vars[1]);
  *randomize = ParamToInt(page.vars[2]);
  return true;
}
