// The glyph, metrics, selection, baseline and no-font pages of the
// Properties panel.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <set>

#include "glyphwindow/editframe.h"
#include "glyphwindow/editwnd.h"
#include "glyphwindow/propids.h"
#include "glyphwindow/proppages.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/nametable.h"
#include "opentype/otfeaturefile.h"
#include "outline/contourorder.h"
#include "outline/filters.h"
#include "outline/transform.h"
#include "platform/commandids.h"
#include "platform/ddx.h"
#include "platform/profile.h"
#include "ui/controls.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/docwindows.h"
#include "ui/hooks.h"
#include "ui/strings.h"

// Static, so the tick is shared by all objects of the page and outlives its window. DoDataExchange
// reads and writes it directly, and OnApplyButton turns it into kPlaceReplace.
int CGlyphProp::replaceExisting = 0;
// Held as 0 or 1 because it goes to the profile as an integer. OnInitDialog loads it and
// OnDestroyWindow stores it, so the value given here counts until the first window is made.
int CGlyphProp::expanded = 1;
bool CPropNone::scriptingBound = false;

namespace {

using namespace win32;

// With UDS_AUTOBUDDY a spin attaches itself to the control made just before it, so in the
// templates each spin item has to follow its edit field directly. UDS_ALIGNRIGHT then places it at
// the field's edge, which is why the spins are listed at 0, 0.
constexpr uint32 kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr uint32 kEdit = ES_AUTOHSCROLL | WS_TABSTOP;

QString Res(uint32 id) { return QString::fromStdString(LoadResString(id)); }
QString Corner(int x, int y) { return QString::asprintf(" (%d, %d)", x, y); }

// Asks the main frame afresh on each call, as the active document can change between two messages.
// WindowKind accepts a null result and gives 0 for it.
QWidget* ActiveDocument() {
  return ParamPtr<QWidget>(CParentProperty::ToMain(UM_QUERY, QUERY_ACTIVEDOCUMENT, 0));
}

int WindowKind(QWidget* w) { return w ? int(win::SendMessage(w, UM_WINDOWKIND, 0, 0)) : 0; }

// The statistics texts with their labels: id, label, column, row.
struct Stat {
  // The id belongs to the value text; its caption gets id -1. x is 0 for the left half, 1 for the
  // right half and 2 for a text that takes the whole row.
  int id;
  const char* label;
  int x, row;
};
// Besides laying out the template, this table drives the styling in OnInitDialog and the clearing
// and enabling in Update, so a new entry is handled there too. Its value still has to be filled in
// Update. SetExpanded takes IDC_STAT_NODES as the top and IDC_STAT_LINE_WIDTH as the bottom of the
// block, so these must stay in the first and last rows.
constexpr Stat kStats[] = {
    {IDC_STAT_NODES, "Nodes:", 0, 0},   {IDC_STAT_CONTOURS, "Contours:", 1, 0}, {IDC_STAT_COMPONENTS, "Comps:", 0, 1},
    {IDC_STAT_WIDTH, "Width:", 1, 1},   {IDC_STAT_LSB, "LSB:", 0, 2},      {IDC_STAT_RSB, "RSB:", 1, 2},
    {IDC_STAT_MIN, "Min:", 2, 3},     {IDC_STAT_MAX, "Max:", 2, 4},      {IDC_STAT_LINE_LEFT, "Line L:", 0, 5},
    {IDC_STAT_LINE_RIGHT, "Line R:", 1, 5},  {IDC_STAT_LINE_WIDTH, "Line W:", 0, 6},
};
// In template units. The last row, 6, starts at 70 + 6 * 8 = 118 and its caption ends at 126, just
// above the separator at 128. One more row would need everything below moved down.
constexpr int kStatsTop = 70, kStatRow = 8;

// Built by a function and not as a constant like the other templates, since the statistics items
// come from a loop over kStats. The layout is the expanded one; SetExpanded derives the collapsed
// one from it.
DialogTemplate MakeGlyphTemplate() {
  DialogTemplate t{IDD_PROP_GLYPH, "", 110, 169, {}};
  auto add = [&t](DialogItem item) { t.items.push_back(item); };
  add({IDC_GLYPH_TITLE, "STATIC", 4, 2, 102, 8, "", SS_LEFT | SS_NOPREFIX});
  add({-1, "STATIC", 4, 14, 32, 8, "Name:", 0});
  add({IDC_GLYPH_NAME, "EDIT", 36, 12, 70, 12, "", kEdit});
  add({-1, "STATIC", 4, 28, 32, 8, "Unicode:", 0});
  add({IDC_GLYPH_UNICODE, "EDIT", 36, 26, 56, 12, "", kEdit});
  add({IDC_GLYPH_DERIVE_UNICODE, "BUTTON", 94, 26, 12, 12, "U", WS_TABSTOP});
  add({IDC_GLYPH_REPLACE, "BUTTON", 4, 41, 102, 10, "&Replace existing glyphs", BS_AUTOCHECKBOX | WS_TABSTOP});
  add({IDC_GLYPH_RULE_CLASS, "STATIC", 4, 53, 102, 1, "", SS_ETCHEDHORZ});
  add({IDC_GLYPH_CLASS_LABEL, "STATIC", 4, 59, 10, 8, "C", 0});
  add({IDC_GLYPH_CLASS, "COMBOBOX", 16, 56, 58, 80, "Unassigned\nSimple\nLigature\nMark\nComponent",
       CBS_DROPDOWNLIST | WS_TABSTOP});
  add({IDC_GLYPH_COMPONENTS, "EDIT", 78, 56, 28, 12, "1", kEdit});
  add({IDC_GLYPH_COMPONENTS_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin});
  // Column 2 is a whole row: the corners need the room.
  for (const Stat& s : kStats) {
    const int y = kStatsTop + s.row * kStatRow;
    // The right half starts at 56 and the rest at 4; the value follows 24 units after its caption.
    // Both widths end at the same margin: 56 + 24 + 26 = 106 and 4 + 24 + 78 = 106.
    const int x = s.x == 1 ? 56 : 4;
    add({-1, "STATIC", x, y, 24, 8, s.label, 0});
    add({s.id, "STATIC", x + 24, y, s.x == 2 ? 78 : 26, 7, "", SS_NOPREFIX});
  }
  add({IDC_GLYPH_RULE_NOTE, "STATIC", 4, 128, 102, 1, "", SS_ETCHEDHORZ});
  add({IDC_GLYPH_NOTE, "EDIT", 4, 131, 102, 20, "", ES_MULTILINE | ES_AUTOVSCROLL | WS_TABSTOP});
  add({IDC_GLYPH_RULE_BUTTONS, "STATIC", 4, 153, 102, 1, "", SS_ETCHEDHORZ});
  add({IDC_GLYPH_EXPAND, "BUTTON", 4, 155, 14, 12, "-", WS_TABSTOP});
  add({IDC_GLYPH_CLASSES, "BUTTON", 20, 155, 42, 12, "Classes...", WS_TABSTOP | WS_DISABLED});
  add({IDC_APPLY, "BUTTON", 64, 155, 42, 12, "&Apply", WS_TABSTOP});
  add({IDC_GLYPH_HIDDEN1, "STATIC", 0, 169, 1, 1, "", 0});
  add({IDC_GLYPH_HIDDEN2, "STATIC", 0, 169, 1, 1, "", 0});
  return t;
}

const DialogTemplate kMetricsTemplate = {
    IDD_PROP_METRICS, "", 110, 62, {
        {IDC_METRICS_TITLE, "STATIC", 4, 3, 102, 8, "Glyph metrics", 0},
        {-1, "STATIC", 4, 17, 46, 8, "Left:", 0},
        {IDC_METRICS_LEFT, "EDIT", 50, 15, 56, 12, "", kEdit},
        {IDC_METRICS_LEFT_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {-1, "STATIC", 4, 31, 46, 8, "Right:", 0},
        {IDC_METRICS_RIGHT, "EDIT", 50, 29, 56, 12, "", kEdit},
        {IDC_METRICS_RIGHT_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {-1, "STATIC", 4, 45, 46, 8, "Width:", 0},
        {IDC_METRICS_WIDTH, "EDIT", 50, 43, 56, 12, "", kEdit},
        {IDC_METRICS_WIDTH_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
    }};

// Uses IDC_STAT_MIN and IDC_STAT_MAX as the glyph page does. The ids don't clash because each page
// looks its controls up in its own window.
const DialogTemplate kSelectionTemplate = {
    IDD_PROP_SELECTION, "", 110, 62, {
        {IDC_SELECTION_TITLE, "STATIC", 4, 3, 102, 8, "", SS_NOPREFIX},
        {IDC_SELECTION_CONTOURS, "STATIC", 4, 13, 102, 8, "", SS_NOPREFIX},
        {-1, "STATIC", 4, 23, 30, 8, "Min:", 0},
        {IDC_STAT_MIN, "STATIC", 34, 23, 72, 8, "", SS_NOPREFIX},
        {-1, "STATIC", 4, 33, 30, 8, "Max:", 0},
        {IDC_STAT_MAX, "STATIC", 34, 33, 72, 8, "", SS_NOPREFIX},
        {IDC_SELECTION_DESELECT, "BUTTON", 56, 45, 50, 13, "&Deselect", WS_TABSTOP},
    }};

// The index of an entry in the "From" list is used directly as the kFrom value that ReferenceOf
// switches on, so the order of the texts must match those constants.
const DialogTemplate kBaseTemplate = {
    IDD_PROP_BASE, "", 110, 46, {
        {-1, "STATIC", 4, 5, 30, 8, "Position:", 0},
        {IDC_BASE_POSITION, "EDIT", 36, 3, 44, 12, "", kEdit},
        {IDC_BASE_POSITION_SPIN, "msctls_updown32", 0, 0, 10, 12, "", kSpin},
        {-1, "STATIC", 84, 5, 22, 8, "units", 0},
        {-1, "STATIC", 4, 20, 30, 8, "From:", 0},
        {IDC_BASE_FROM, "COMBOBOX", 4, 30, 102, 80,
         "baseline position\ntop of the character\nbottom of the character\ntop sidebearing\nbottom sidebearing",
         CBS_DROPDOWNLIST | WS_TABSTOP},
    }};

const DialogTemplate kNoneTemplate = {
    IDD_PROP_NONE, "", 110, 80, {
        {IDC_NONE_ICON, "STATIC", 4, 4, 20, 20, "", 0},
        {IDC_NONE_VERSION, "STATIC", 28, 6, 78, 8, "Korvane 4.6.0", 0},
        {IDC_NONE_TEXT, "STATIC", 28, 18, 78, 18, "", SS_LEFT},
        {IDC_NONE_OPEN_FONT, "BUTTON", 4, 42, 102, 14, "Open font", WS_TABSTOP},
        {IDC_NONE_WEB, "BUTTON", 4, 60, 102, 14, "Korvane on the Web", WS_TABSTOP},
    }};

}  // namespace

// ===========================================================================
// Glyph page

std::vector<int32> ParseUnicodeText(const QString& text) {
  // Gives the distinct code values in the order typed. A piece without a leading hexadecimal
  // number is dropped without notice: "0041;0x42 41 zz" gives 0x41 and 0x42, and an empty text
  // gives an empty list.
  std::vector<int32> values;
  const QString head = text.left(511);
  std::string piece;
  auto flush = [&] {
    if (piece.empty()) return;
    // " %x": an optional sign and prefix, then the hexadecimal digits as far
    // as they go.
    const char* p = piece.c_str();
    bool negative = false;
    // The increment steps over either sign, while the comparison records just the minus.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The prefix is skipped only if a digit follows it, so a bare "0x" still reads as the number 0
    // and stops at the x.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) p += 2;
    if (std::isxdigit(static_cast<unsigned char>(*p))) {
      // Unsigned, so that too many digits wrap instead of overflowing a signed number: nine digits
      // such as 100000041 keep the low 32 bits, 0x41.
      uint32 v = 0;
      for (; std::isxdigit(static_cast<unsigned char>(*p)); p++) {
        const int d = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (std::tolower(*p) - 'a' + 10);
        v = v * 16 + uint32(d);
      }
      const int32 value = int32(negative ? 0u - v : v);
      // A repeated value keeps its first place. The limit of 64 is the same as the number of
      // values Update puts into the field.
      if (values.size() < 64 && std::find(values.begin(), values.end(), value) == values.end())
        values.push_back(value);
    }
    piece.clear();
  };
  for (QChar ch : head) {
    if (ch == ' ' || ch == ',' || ch == ';' || ch == '\t' || ch == '\n' || ch == '\r') {
      flush();
    } else {
      // A character outside ASCII becomes a question mark, which is no hexadecimal digit and so
      // ends the number in front of it. This also keeps the values passed to isxdigit in range.
      piece += ch.unicode() < 128 ? char(ch.unicode()) : '?';
    }
  }
  // The last piece has no separator behind it to flush it.
  flush();
  return values;
}

CGlyphProp::CGlyphProp() : CParentProperty(MakeGlyphTemplate()) {}

// Serves both directions: UpdateData(true) brings the controls into the members, UpdateData(false)
// the members into the controls. What is typed is therefore not in the members until an
// UpdateData(true), which is why CanApply reads the controls themselves.
void CGlyphProp::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_GLYPH_NAME, name);
  DDX_Text(dx, IDC_GLYPH_UNICODE, unicodes);
  DDX_Check(dx, IDC_GLYPH_REPLACE, replaceExisting);
  DDX_CBIndex(dx, IDC_GLYPH_CLASS, classIndex);
  DDX_Text(dx, IDC_GLYPH_NOTE, note);
  DDX_TextInt(dx, IDC_GLYPH_COMPONENTS, count);
}

// The order matters near the end: the collapse distances have to be measured on the untouched
// layout, before a stored collapsed state is applied to it.
bool CGlyphProp::OnInitDialog() {
  SetSpinRange(IDC_GLYPH_COMPONENTS_SPIN, 1, 100);
  if (QWidget* w = Item(IDC_GLYPH_DERIVE_UNICODE)) w->setToolTip(QStringLiteral("Auto"));
  if (auto* noteEdit = ItemAs<QPlainTextEdit>(IDC_GLYPH_NOTE)) {
    QPalette pal = noteEdit->palette();
    pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xF0));
    noteEdit->setPalette(pal);
  }
  QFont small(QStringLiteral("Arial"));
  small.setPointSize(7);
  // The captions share the id -1 and can't be looked up by id, so they are found by their position
  // between the first statistics row and the separator above the note.
  for (QLabel* label : Window()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->y() >= Item(IDC_STAT_NODES)->y() && label->y() < Item(IDC_GLYPH_RULE_NOTE)->y()) label->setFont(small);
  for (const Stat& s : kStats)
    if (auto* label = ItemAs<QLabel>(s.id)) {
      label->setFont(small);
      // A label doesn't paint its Window colour by itself; without this the grey set below would
      // not show.
      label->setAutoFillBackground(true);
      QPalette pal = label->palette();
      pal.setColor(QPalette::Window, QColor(0xE6, 0xE6, 0xE6));
      label->setPalette(pal);
    }
  Show(IDC_GLYPH_HIDDEN1, false);
  Show(IDC_GLYPH_HIDDEN2, false);
  // The two distances of collapsing, from the layout as made.
  auto top = [this](int id) { return Item(id) ? Item(id)->y() : 0; };
  // With the template's numbers: 70 - 41 - 2 = 27, which brings the first statistics row up to
  // just below where the "Replace" box starts.
  collapseShift_ = top(IDC_STAT_NODES) - top(IDC_GLYPH_REPLACE) - 2;
  // The bottom row also gains the room of the note: 27 + (153 - 128) + 2 = 54 with the template's
  // numbers. The page gets shorter by the same amount.
  buttonShift_ = collapseShift_ + (top(IDC_GLYPH_RULE_BUTTONS) - top(IDC_GLYPH_RULE_NOTE)) + 2;
  // A window just made shows the full layout. Without this, a value left from an earlier collapsed
  // window would make SetExpanded return early and leave the new one expanded.
  shownExpanded_ = true;
  expanded = Profile::Instance().GetInt("Options", "GlyphPropExpanded", 1) ? 1 : 0;
  if (!expanded) SetExpanded(false);
  auto evaluate = [this] {
    if (!filling) Enable(IDC_APPLY, CanApply());
  };
  // textEdited reports typing but not text set by the program, so code that fills these fields,
  // such as DeriveUnicodes, has to update the Apply button itself.
  if (auto* e = ItemAs<QLineEdit>(IDC_GLYPH_NAME)) QObject::connect(e, &QLineEdit::textEdited, e, evaluate);
  if (auto* e = ItemAs<QLineEdit>(IDC_GLYPH_UNICODE)) QObject::connect(e, &QLineEdit::textEdited, e, evaluate);
  OnClicked(IDC_GLYPH_REPLACE, evaluate);
  OnClicked(IDC_GLYPH_DERIVE_UNICODE, [this] { DeriveUnicodes(); });
  OnClicked(IDC_GLYPH_CLASSES, [this] {
    // The panels that show the classes take the font anew.
    const auto& classesDialog = Hooks().glyph.classesDialog;
    // Any result other than IDOK leaves the other panels alone.
    if (classesDialog && font && classesDialog(Window(), font, glyphIndex) == IDOK)
      ToMain(UM_COMMAND, CMD_PANELFONT, -1);
  });
  OnClicked(IDC_APPLY, [this] { OnApplyButton(); });
  OnClicked(IDC_GLYPH_EXPAND, [this] {
    // The controls and the enclosing windows change size first; the main frame is told afterwards.
    SetExpanded(!expanded);
    ToMain(UM_COMMAND, CMD_PROPERTIESRESIZE, 0);
  });
  if (auto* box = ItemAs<QComboBox>(IDC_GLYPH_CLASS))
    QObject::connect(box, &QComboBox::activated, box, [this](int index) {
      if (filling) return;
      // Ligatures have at least two components; the count means nothing for
      // the other classes.
      Enable(IDC_GLYPH_COMPONENTS, index == 2 && !fontWindow);
      Enable(IDC_GLYPH_COMPONENTS_SPIN, index == 2 && !fontWindow);
      if (index == 2) {
        int32 n = 1;
        if (QWidget* w = Item(IDC_GLYPH_COMPONENTS)) ScanTextInt(ControlText(w).toStdString(), &n);
        // Raises a count below the minimum, so 1 becomes 2, while a larger number already typed is
        // kept.
        if (n < 2) SetText(IDC_GLYPH_COMPONENTS, QStringLiteral("2"));
      }
    });
  return true;
}

void CGlyphProp::OnDestroyWindow() { Profile::Instance().WriteInt("Options", "GlyphPropExpanded", expanded); }

// Collapsing hides the replace box, the class row and the note, then closes the gaps by moving the
// statistics and the bottom row up by different distances. With the template's numbers the
// statistics go from 70 to 43, the bottom separator from 153 to 99 and the page height from 169 to
// 115.
void CGlyphProp::SetExpanded(bool expand) {
  expanded = expand ? 1 : 0;
  // The wish is recorded even without a window. The moves are relative, so running them twice for
  // the same state would shift the controls twice; shownExpanded_ prevents that.
  if (!HasWindow() || shownExpanded_ == expand) return;
  shownExpanded_ = expand;
  for (int id : {IDC_GLYPH_CLASS_LABEL, IDC_GLYPH_CLASS, IDC_GLYPH_COMPONENTS, IDC_GLYPH_COMPONENTS_SPIN, IDC_GLYPH_NOTE, IDC_GLYPH_RULE_CLASS, IDC_GLYPH_RULE_NOTE, IDC_GLYPH_REPLACE}) Show(id, expand);
  const int d1 = expand ? collapseShift_ : -collapseShift_;
  const int d2 = expand ? buttonShift_ : -buttonShift_;
  // The statistics with their labels lie between the two separators.
  const int statsTop = Item(IDC_STAT_NODES) ? Item(IDC_STAT_NODES)->y() : 0;
  // Both limits are taken from the present positions before anything moves, since moving the
  // labels changes what these lookups return.
  const int statsBottom = Item(IDC_STAT_LINE_WIDTH) ? Item(IDC_STAT_LINE_WIDTH)->y() + Item(IDC_STAT_LINE_WIDTH)->height() : 0;
  for (QWidget* w : Window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const int id = w->property("controlId").isValid() ? w->property("controlId").toInt() : 0;
    if (id == IDC_GLYPH_HIDDEN1 || id == IDC_GLYPH_HIDDEN2) continue;
    if (w->y() >= statsTop && w->y() < statsBottom && qobject_cast<QLabel*>(w)) w->move(w->x(), w->y() + d1);
  }
  for (int id : {IDC_GLYPH_CLASSES, IDC_APPLY, IDC_GLYPH_EXPAND, IDC_GLYPH_RULE_BUTTONS})
    if (QWidget* w = Item(id)) w->move(w->x(), w->y() + d2);
  QWidget* page = Window();
  const int height = page->height() + (expand ? buttonShift_ : -buttonShift_);
  page->setFixedHeight(height);
  // The panel and the frame have fixed sizes of their own and don't follow the page, so each is
  // set in turn from the inside out.
  if (QWidget* panel = page->parentWidget()) {
    panel->setFixedSize(page->size());
    if (QWidget* frame = panel->parentWidget()) frame->setFixedSize(panel->size());
  }
  // The sign tells what a click will do next, not the present state.
  SetText(IDC_GLYPH_EXPAND, expand ? QStringLiteral("-") : QStringLiteral("+"));
}

// Ignores its arguments and asks the main frame for the current font and glyph, so it also works
// with a font window active. It resets the members first, fills them for a single glyph or for a
// selection of cells, shows them, and enables the controls last.
void CGlyphProp::Update(QWidget*, int, int) {
  if (!HasWindow()) return;
  // Stays set up to the last line, so an early return added in between would leave the page's
  // handlers switched off.
  filling = true;
  name.clear();
  unicodes.clear();
  note.clear();
  count = 1;
  classIndex = 0;
  selectedGlyphs.clear();
  // The branches below fill a text only when there is something to show, so the previous glyph's
  // numbers have to go first.
  for (const Stat& s : kStats) SetText(s.id, QString());
  font = ParamPtr<FONT>(ToMain(UM_GETCURRENTFONT, 0, 0));
  fontIndex = int(ToMain(UM_GETCURRENTFONTINDEX, 0, 0));
  glyphIndex = int(ToMain(UM_GETCURRENTGLYPH, 0, 0));
  GLYPH* glyph = font ? font->GetGlyph(glyphIndex) : nullptr;
  if (!glyph) glyphIndex = -1;
  SetText(IDC_GLYPH_TITLE, font && font->info.full_name ? AnsiToQString(font->info.full_name.get()) : QString());
  QWidget* doc = ActiveDocument();
  fontWindow = nullptr;
  int master = 0;
  if (WindowKind(doc) == WINDOWKIND_GLYPH) master = int(win::SendMessage(doc, UM_GETMASTER, 0, 0));
  // A blended view reports -1; the page then shows master 0.
  if (master < 0) master = 0;
  if (font && WindowKind(doc) == WINDOWKIND_FONT)
    if (auto* state = dynamic_cast<CFontWindowState*>(doc)) {
      const std::vector<int32> cells = state->SelectedCells();
      // One selected cell is treated like the single current glyph; the class of several is set
      // together from two cells on. Cells without a glyph are left out, so selectedGlyphs can be
      // shorter than the selection, or empty.
      if (cells.size() > 1) {
        fontWindow = doc;
        for (int32 cell : cells) {
          const int32 g = font->GetCellGlyphIndex(cell);
          if (g >= 0 && font->GetGlyph(g)) selectedGlyphs.push_back(g);
        }
      }
    }
  if (fontWindow) {
    // The class all selected glyphs with class data agree on, none when two
    // differ.
    int common = 0;
    bool first = true;
    for (int32 g : selectedGlyphs) {
      const GLYPH* gl = font->GetGlyph(g);
      if (!gl->anchors) continue;
      if (first) {
        common = gl->anchors->type;
        first = false;
      } else if (gl->anchors->type != common) {
        common = -1;
        break;
      }
    }
    classIndex = common;
  } else if (glyph) {
    if (glyph->anchors) {
      classIndex = glyph->anchors->type;
      // Carets stand between components, so two carets mean three components.
      count = glyph->anchors->CaretCount() + 1;
    }
    name = AnsiToQString(glyph->GetName() ? glyph->GetName() : "");
    note = AnsiToQString(glyph->note ? glyph->note.get() : "");
    QStringList values;
    // At least four digits are written: 0x41 shows as 0041 and 0x1F600 as 1F600. ParseUnicodeText
    // reads the same form back.
    for (int i = 0; i < glyph->GetUnicodeCount() && i < 64; i++)
      values << QString::asprintf("%.4X", unsigned(glyph->GetUnicode(i)));
    unicodes = values.join(' ');
    // Statistics of the master.
    const int m = std::min(master, glyph->masters - 1);
    const int advance = glyph->metrics ? glyph->Metrics(m).x : 0;
    if (glyph->count > 0) {
      SetText(IDC_STAT_NODES, QString::number(glyph->count));
      // Nodes are stored contour by contour, so the contour number of the last node plus one is
      // the number of contours.
      SetText(IDC_STAT_CONTOURS, QString::number(ContourOfNode(glyph, glyph->count - 1) + 1));
    } else {
      SetText(IDC_STAT_NODES, QStringLiteral(" -"));
      SetText(IDC_STAT_CONTOURS, QStringLiteral(" -"));
    }
    SetText(IDC_STAT_COMPONENTS, QString::number(glyph->components ? glyph->components->count : 0));
    SRECT b;
    glyph->GetBounds(m, &b, font->glyphs.get(), 0.0);
    // Bounds with a minimum above the maximum mean there is no outline. The sidebearings then show
    // 0 and the corner texts stay blank.
    const bool empty = b.xmin > b.xmax || b.ymin > b.ymax;
    SetText(IDC_STAT_LSB, QString::number(empty ? 0 : b.xmin));
    SetText(IDC_STAT_RSB, QString::number(empty ? 0 : advance - b.xmax));
    SetText(IDC_STAT_WIDTH, QString::number(advance));
    if (!empty) {
      SetText(IDC_STAT_MIN, Corner(b.xmin, b.ymin));
      SetText(IDC_STAT_MAX, Corner(b.xmax, b.ymax));
    }
    int minX = 0, maxX = 0;
    // Measures the outline along one horizontal line at the font's measureDistance. With advance
    // 600 and an extent from 50 to 480 the texts show 50, 120 and 430; if the line finds no extent
    // they stay blank.
    if (glyph->count > 0 && GetExtentAtY(glyph, m, font->measureDistance, &minX, &maxX)) {
      SetText(IDC_STAT_LINE_LEFT, QString::number(minX));
      SetText(IDC_STAT_LINE_RIGHT, QString::number(advance - maxX));
      SetText(IDC_STAT_LINE_WIDTH, QString::number(maxX - minX));
    }
  }
  // Has to come before the enabling below, because CanApply reads the name and unicodes from the
  // controls.
  UpdateData(false);
  // Enable.
  const bool single = font && glyph && !fontWindow;
  for (int id : {IDC_GLYPH_NAME, IDC_GLYPH_UNICODE, IDC_GLYPH_REPLACE, IDC_GLYPH_NOTE}) Enable(id, single);
  for (const Stat& s : kStats) Enable(s.id, single);
  // A glyph was found through the font, so testing glyph first also covers a null font.
  Enable(IDC_GLYPH_CLASSES, Hooks().glyph.classesDialog && glyph && !font->classes.empty());
  Enable(IDC_GLYPH_DERIVE_UNICODE, font && glyph && !name.isEmpty());
  // Not tied to single: the class is the one field that can be set for several glyphs at once.
  Enable(IDC_GLYPH_CLASS, font && glyph);
  Enable(IDC_GLYPH_COMPONENTS, single && classIndex == ANCHORDATA::kClassLigature);
  Enable(IDC_GLYPH_COMPONENTS_SPIN, single && classIndex == ANCHORDATA::kClassLigature);
  Enable(IDC_APPLY, font && glyph && CanApply());
  filling = false;
}

// Tells whether the name and unicodes shown are free or already belong to this glyph. With
// "Replace" ticked a clash is allowed, and for several glyphs the question doesn't arise because
// their names are not written.
bool CGlyphProp::CanApply() {
  if (!font) return false;
  QWidget* box = Item(IDC_GLYPH_REPLACE);
  if (box && static_cast<QAbstractButton*>(box)->isChecked()) return true;
  if (fontWindow) return true;
  const std::string n = QStringToAnsi(Item(IDC_GLYPH_NAME) ? ControlText(Item(IDC_GLYPH_NAME)) : name);
  int32 other = -1;
  // Finding the page's own glyph is no clash; otherwise an unchanged name would block Apply.
  if (font->FindGlyph(n.c_str(), &other, false) && other != glyphIndex) return false;
  for (int32 u : ParseUnicodeText(Item(IDC_GLYPH_UNICODE) ? ControlText(Item(IDC_GLYPH_UNICODE)) : unicodes)) {
    int32 h = -1;
    if (font->FindGlyphByUnicode(u, &h) && h != glyphIndex) return false;
  }
  return true;
}

void CGlyphProp::DeriveUnicodes() {
  if (!font || !g_nameTable) return;
  const std::string n = QStringToAnsi(Item(IDC_GLYPH_NAME) ? ControlText(Item(IDC_GLYPH_NAME)) : name);
  if (n.empty()) return;
  QStringList values;
  // The comparison is exact, case included. A name listed with several codes gives them all, and
  // an unlisted name empties the field.
  for (const NAMEENTRY& e : g_nameTable->entries)
    if (e.name && n == e.name.get()) values << QString::asprintf("%.4X", unsigned(e.unicode));
  SetText(IDC_GLYPH_UNICODE, values.join(' '));
  Enable(IDC_APPLY, CanApply());
}

// Writes the note and the class with its component count. A changed name or unicode is left to
// OnApplyButton, because a rename can replace another glyph and should not happen when a field
// merely loses the focus.
void CGlyphProp::Apply(QWidget*, int) {
  if (!HasWindow() || !font || fontWindow) return;
  GLYPH* glyph = font->GetGlyph(glyphIndex);
  // The page was filled from another font or glyph than is current now.
  if (!glyph || font != ParamPtr<FONT>(ToMain(UM_GETCURRENTFONT, 0, 0)) ||
      glyphIndex != int(ToMain(UM_GETCURRENTGLYPH, 0, 0)))
    return;
  if (!UpdateData(true)) return;
  const std::string newNote = QStringToAnsi(note);
  const bool noteChanged = newNote != (glyph->note ? glyph->note.get() : "");
  // Classes other than ligature count as one component, which means no carets. A typed number is
  // held to the spin's range of 1 to 100.
  const int wantedCount =
      classIndex == ANCHORDATA::kClassLigature ? std::clamp<int>(count, 1, 100) : 1;
  bool classChanged = false;
  // A negative index means no class is chosen and is never written. Class 0 on a glyph without
  // anchor data is already the present state, so no empty ANCHORDATA is made for it.
  if (classIndex >= 0 && (glyph->anchors || classIndex != 0)) {
    const int haveClass = glyph->anchors ? glyph->anchors->type : 0;
    const int haveCount = glyph->anchors ? glyph->anchors->CaretCount() + 1 : 1;
    classChanged = haveClass != classIndex || haveCount != wantedCount || !glyph->anchors;
  }
  // Returning here keeps a plain change of focus from announcing a change that didn't happen.
  if (!noteChanged && !classChanged) return;
  PROPCONTEXT c;
  c.font = font;
  c.glyph = glyph;
  c.glyphIndex = glyphIndex;
  // With a font window active there is no glyph view. The fields set above are then all the
  // context holds, and the notice at the end carries a null view.
  if (WindowKind(ActiveDocument()) == WINDOWKIND_GLYPH) Context(ActiveDocument(), &c);
  // Must precede the first write, so that the glyph is still unchanged when the announcement goes
  // out.
  Changing(c, 1);
  if (noteChanged) glyph->SetNote(newNote.empty() ? nullptr : newNote.c_str());
  if (classChanged) {
    if (!glyph->anchors) glyph->anchors = std::make_unique<ANCHORDATA>();
    glyph->anchors->type = uint16(classIndex);
    glyph->anchors->SetCaretCount(wantedCount, glyph->metrics ? glyph->Metrics(0).x : 0);
  }
  ToMain(UM_GLYPHCHANGED, WParam(glyphIndex), PtrParam(static_cast<QWidget*>(c.view)));
}

void CGlyphProp::OnApplyButton() {
  if (!HasWindow() || !font) return;
  if (!CanApply()) return;
  Apply(nullptr, 0);
  if (!UpdateData(true)) return;
  // Each change notice fills the page anew: work from copies.
  FONT* const f = font;
  const int fi = fontIndex;
  if (fontWindow) {
    const int chosen = classIndex;
    // The selected glyphs differ in class and the user picked none, so they stay as they are.
    if (chosen < 0) return;
    const std::vector<int32> glyphs = selectedGlyphs;
    for (int32 g : glyphs) {
      GLYPH* gl = f->GetGlyph(g);
      if (!gl) continue;
      // Glyphs that already have the chosen class are passed over here and in the next line, so
      // they get no change notices.
      if (!gl->anchors && chosen == 0) continue;
      if (gl->anchors && gl->anchors->type == chosen) continue;
      ToMain(UM_GLYPHCHANGING, WParam(g), 1);
      if (!gl->anchors) gl->anchors = std::make_unique<ANCHORDATA>();
      gl->anchors->type = uint16(chosen);
      ToMain(UM_GLYPHCHANGED, WParam(g), 0);
    }
  } else {
    const int index = glyphIndex;
    GLYPH* glyph = f->GetGlyph(index);
    if (!glyph) return;
    const std::string newName = QStringToAnsi(name.trimmed());
    const std::vector<int32> values = ParseUnicodeText(unicodes);
    std::vector<int32> old;
    for (int i = 0; i < glyph->GetUnicodeCount(); i++) old.push_back(glyph->GetUnicode(i));
    // An empty name is not applied. The lists are compared in order, so swapping "0041 0042" to
    // "0042 0041" counts as a change.
    if (newName.empty() || (newName == (glyph->GetName() ? glyph->GetName() : "") && values == old)) {
      ToMain(UM_GLYPHSETCHANGED, WParam(fi), 0);
      return;
    }
    ToMain(UM_GLYPHCHANGING, WParam(index), 1);
    f->RenameGlyph(index, newName.c_str(), int(values.size()), values.data(),
                   replaceExisting ? kPlaceReplace : 0);
    f->UpdateCellMap();
    // Replacing another glyph may have moved this one.
    int32 now = index;
    // Falls back to the old index when the lookup fails, so the notice below still names a glyph.
    if (!f->FindGlyph(newName.c_str(), &now, false)) now = index;
    QWidget* doc = ActiveDocument();
    QWidget* view = nullptr;
    // The cast gives null for a font window, and the notice then goes out without a view.
    if (auto* frame = dynamic_cast<CEditFrame*>(doc)) view = frame->view;
    ToMain(UM_GLYPHCHANGED, WParam(now), PtrParam(view));
  }
  ToMain(UM_GLYPHSETCHANGED, WParam(fi), 0);
}

void CGlyphProp::OnEnter() {
  OnApplyButton();
  ToMain(UM_COMMAND, CMD_REFRESH, 0);
}

// ===========================================================================
// Metrics page

CPropMetrics::CPropMetrics() : CParentProperty(kMetricsTemplate) {}

// Each range check follows the exchange of its own field, so that a failure refers to the right
// control. The limits are those of int16, the type the metrics are stored in.
void CPropMetrics::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_METRICS_LEFT, left);
  DDV_MinMaxInt(dx, left, -32768, 32767);
  DDX_Text(dx, IDC_METRICS_RIGHT, right);
  DDV_MinMaxInt(dx, right, -32768, 32767);
  DDX_Text(dx, IDC_METRICS_WIDTH, width);
  DDV_MinMaxInt(dx, width, -32768, 32767);
}

bool CPropMetrics::OnInitDialog() {
  // The arrows stop at 10000 either way; larger numbers can still be typed, up to the limits in
  // DoDataExchange.
  for (int id : {IDC_METRICS_LEFT_SPIN, IDC_METRICS_RIGHT_SPIN, IDC_METRICS_WIDTH_SPIN}) SetSpinRange(id, -10000, 10000);
  for (int id : {IDC_METRICS_LEFT, IDC_METRICS_RIGHT, IDC_METRICS_WIDTH}) {
    ApplyOnFocusOut(id);
    if (auto* e = ItemAs<QLineEdit>(id))
      QObject::connect(e, &QLineEdit::textChanged, e, [this, id] { Follow(id); });
  }
  return true;
}

// While one field is edited the others follow.
void CPropMetrics::Follow(int changed) {
  // Keeps width = left + (xmax - xmin) + right true on screen. Nothing is written to the glyph
  // here; that waits for Apply.
  if (filling || !hasNodes) return;
  auto value = [this](int id, int32* out) {
    return Item(id) && ScanTextInt(ControlText(Item(id)).toStdString(), out);
  };
  int32 l = left, r = right, w = width;
  // A field that is half typed, such as empty or a lone minus, leaves the others unchanged until
  // all three can be read.
  if (!value(IDC_METRICS_LEFT, &l) || !value(IDC_METRICS_RIGHT, &r) || !value(IDC_METRICS_WIDTH, &w)) return;
  // The fields are connected to textChanged, which also fires for SetText. Without the flag the
  // field set here would call Follow again.
  filling = true;
  // With an outline from 50 to 450, left 60 and right 30 give width 60 + 30 + 400 = 490. Changing
  // the width to 500 keeps the left side and gives right 50 + 500 - 60 - 450 = 40.
  if (changed == IDC_METRICS_LEFT || changed == IDC_METRICS_RIGHT)
    SetText(IDC_METRICS_WIDTH, QString::number(l + r + (xmax - xmin)));
  else
    SetText(IDC_METRICS_RIGHT, QString::number(xmin + w - l - xmax));
  filling = false;
}

void CPropMetrics::Update(QWidget* frame, int, int) {
  PROPCONTEXT c;
  if (!HasWindow() || !Context(frame, &c)) return;
  // Records which glyph the fields belong to; Apply checks it through SameGlyph before writing.
  Remember(c);
  const int m = c.Master();
  SRECT b;
  c.glyph->GetBounds(m, &b, c.font->glyphs.get(), 0.0);
  const int advance = c.glyph->Metrics(m).x;
  // Without nodes or valid bounds there are no sidebearings to edit: both show 0 and are disabled,
  // and the width alone can be changed.
  hasNodes = c.glyph->count > 0 && b.xmin <= b.xmax;
  width = advance;
  if (!hasNodes) {
    left = right = 0;
    xmin = xmax = 0;
  } else {
    xmin = b.xmin;
    xmax = b.xmax;
    left = xmin;
    right = advance - xmax;
  }
  Enable(IDC_METRICS_LEFT, hasNodes);
  Enable(IDC_METRICS_RIGHT, hasNodes);
  ShowData();
}

// The right sidebearing is not read here. Follow has already turned an edit of it into a new
// width, so a shift of the outline and the width describe the whole change.
void CPropMetrics::Apply(QWidget* frame, int) {
  PROPCONTEXT c;
  if (!SameGlyph(frame, &c)) return;
  if (c.lockFlags & kLockMetrics) return;
  if (!UpdateData(true)) return;
  GLYPH* g = c.glyph;
  const int m = c.Master();
  // A left side changed from 50 to 60 gives 10, the distance the outline moves to the right.
  const int dx = hasNodes ? left - xmin : 0;
  if (dx == 0 && g->Metrics(m).x == width) return;
  Changing(c, 1);
  g->DropTTData();
  if (dx != 0) {
    // Collects the indices of the glyphs that Shift reports as changed, so that each gets its own
    // notice. The edited glyph is announced by Changed at the end.
    EXARRAY<int32> changed;
    // The difference of two 16-bit values can exceed 16 bits; clamping keeps the cast from
    // wrapping to the other sign.
    const SPOINT offset(int16(std::clamp(dx, -32768, 32767)), 0);
    Shift(g, m, &offset, 0, c.font->glyphs.get(), &changed);
    for (int32 i = 0; i < changed.count; i++)
      ToMain(UM_GLYPHCHANGED, WParam(changed.items[i]), PtrParam(static_cast<QWidget*>(c.view)));
  }
  // Set after the shift, so the width typed is the one that stays.
  g->Metrics(m).x = int16(width);
  // The remembered extent moves with the outline. Otherwise a second Apply without an Update would
  // find the same difference and shift the glyph again.
  xmin += dx;
  xmax += dx;
  c.view->Invalidate();
  Changed(c);
}

// ===========================================================================
// Selection page

CPropSelection::CPropSelection() : CParentProperty(kSelectionTemplate) {}

bool CPropSelection::OnInitDialog() {
  OnClicked(IDC_SELECTION_DESELECT, [this] { Deselect(); });
  return true;
}

void CPropSelection::Update(QWidget* frame, int, int) {
  PROPCONTEXT c;
  if (!HasWindow() || !Context(frame, &c)) return;
  Remember(c);
  GLYPH* g = c.glyph;
  const int n = g->SelectedCount();
  SetText(IDC_SELECTION_TITLE,
          n == 0   ? Res(IDS_NO_NODES_SELECTED)
          : n == 1 ? Res(IDS_ONE_NODE_SELECTED)
                   : QString::asprintf(LoadResString(IDS_NODES_SELECTED).c_str(), n));
  // A set counts a contour once however many of its nodes are selected.
  std::set<int> contours;
  for (int i = 0; i < g->count; i++)
    if (g->GetNode(i)->IsSelected()) contours.insert(ContourOfNode(g, i));
  SetText(IDC_SELECTION_CONTOURS, QString::asprintf("Contours selected: %d", int(contours.size())));
  // The bounds on a neutral view of the master: font units.
  VIEWXFORM v;
  v.master = c.Master();
  // Points into the view instead of copying; v lives no longer than this call.
  v.weights = &c.view->weights;
  SRECT b;
  g->SelectionViewBounds(&v, &b);
  if (n > 0 && b.xmin <= b.xmax && b.ymin <= b.ymax) {
    SetText(IDC_STAT_MIN, Corner(b.xmin, b.ymin));
    SetText(IDC_STAT_MAX, Corner(b.xmax, b.ymax));
  } else {
    SetText(IDC_STAT_MIN, QString());
    SetText(IDC_STAT_MAX, QString());
  }
}

// Works on the active document, not on the frame the page was filled from, and respects the
// outline lock.
void CPropSelection::Deselect() {
  QWidget* doc = ActiveDocument();
  if (WindowKind(doc) != WINDOWKIND_GLYPH) return;
  PROPCONTEXT c;
  if (!Context(doc, &c) || (c.lockFlags & kLockOutline)) return;
  c.glyph->UnselectAll();
  c.view->Invalidate();
  Changed(c);
  // Sent after the selection is cleared, so that the main frame works from the new state.
  ToMain(UM_PROPERTIES, 0, PtrParam(static_cast<QWidget*>(c.view)));
}

// ===========================================================================
// Baseline page

CPropBase::CPropBase() : CParentProperty(kBaseTemplate) {}

void CPropBase::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_BASE_POSITION, value);
  DDV_MinMaxInt(dx, value, -32768, 32767);
  DDX_CBIndex(dx, IDC_BASE_FROM, from);
}

bool CPropBase::OnInitDialog() {
  SetSpinRange(IDC_BASE_POSITION_SPIN, -10000, 10000);
  ApplyOnFocusOut(IDC_BASE_POSITION);
  if (auto* box = ItemAs<QComboBox>(IDC_BASE_FROM))
    QObject::connect(box, &QComboBox::activated, box, [this] { OnFrom(); });
  return true;
}

// Caches the four heights that serve as references. A glyph without an outline gives 0 for top and
// bottom, and one without vsb gives 0 for the bottom line.
void CPropBase::Read(const PROPCONTEXT& c) {
  const int m = c.Master();
  SRECT b;
  c.glyph->GetBounds(m, &b, c.font->glyphs.get(), 0.0);
  const bool empty = b.ymin > b.ymax;
  top = empty ? 0 : b.ymax;
  bottom = empty ? 0 : b.ymin;
  topLine = c.glyph->Metrics(m).y;
  bottomLine = c.glyph->vsb ? c.glyph->vsb[m] : 0;
}

int32 CPropBase::ReferenceOf(int entry) const {
  switch (entry) {
    case kFromTop: return top;
    case kFromBottom: return bottom;
    case kFromTopLine: return topLine;
    case kFromBottomLine: return bottomLine;
    default: return 0;
  }
}

// The absolute height of the edited line. Kinds other than 9 and 20 mean the baseline, which is at
// 0 by definition.
int32 CPropBase::Target() const {
  if (elementKind == 9) return topLine;
  if (elementKind == 20) return bottomLine;
  return 0;
}

void CPropBase::Update(QWidget* frame, int, int) {
  PROPCONTEXT c;
  if (!HasWindow() || !Context(frame, &c)) return;
  Remember(c);
  Read(c);
  // An index outside the list, such as -1 for no selection, falls back to the origin.
  if (from < kFromOrigin || from > kFromBottomLine) from = kFromOrigin;
  reference = ReferenceOf(from);
  // The field shows the distance from the reference: a top line at 800 seen from a character top
  // at 700 shows 100.
  value = Target() - reference;
  ShowData();
}

// Changes the point the value is measured from without moving the line. A line at 800 shown from
// the baseline reads 800; after choosing a character top of 700 it reads 100.
void CPropBase::OnFrom() {
  if (filling) return;
  auto* box = ItemAs<QComboBox>(IDC_BASE_FROM);
  const int chosen = box ? box->currentIndex() : 0;
  // What was typed goes out against the old reference first.
  if (box) {
    filling = true;
    // The list has already changed by now. It is set back so that the exchange and the Apply
    // started below still pair the typed value with its old reference.
    box->setCurrentIndex(from);
    filling = false;
  }
  if (!UpdateData(true)) return;
  ToMain(UM_PROPERTIESFOCUS, 0, 0);
  PROPCONTEXT c;
  // Apply may have moved the outline or a line, so the heights are read again before the new
  // reference is taken.
  if (Context(lastFrame, &c)) Read(c);
  // The same absolute target, seen from the new reference.
  value += reference;
  from = chosen;
  reference = ReferenceOf(from);
  value -= reference;
  ShowData();
}

void CPropBase::Apply(QWidget* frame, int) {
  PROPCONTEXT c;
  if (!SameGlyph(frame, &c)) return;
  if (c.lockFlags & kLockMetrics) return;
  auto* box = ItemAs<QComboBox>(IDC_BASE_FROM);
  const int shownFrom = from;
  if (!UpdateData(true)) return;
  // The list's own change is OnFrom's to handle.
  if (box && from != shownFrom) from = shownFrom;
  GLYPH* g = c.glyph;
  const int m = c.Master();
  // Turns the typed distance back into an absolute height, the form compared and stored below.
  const int32 target = reference + value;
  if (elementKind == 9 || elementKind == 20) {
    const int32 now = elementKind == 9 ? topLine : bottomLine;
    if (target == now) return;
    Changing(c, 1);
    if (elementKind == 9)
      g->Metrics(m).y = int16(std::clamp<int32>(target, -32768, 32767));
    else if (g->vsb)
      g->vsb[m] = int16(std::clamp<int32>(target, -32768, 32767));
  } else {
    if (target == 0) return;
    Changing(c, 1);
    g->DropTrueType();
    // The baseline itself stays at 0, so moving it up to the target means moving the outline down
    // by the same amount.
    const SPOINT offset(0, int16(std::clamp<int32>(-target, -32768, 32767)));
    Shift(g, m, &offset, 0, nullptr, nullptr);
  }
  // The shift moves the references too. With the character bottom at -10 and 30 typed, the target
  // is 20, the bottom goes to -30, and the new value is 0 - (-30) = 30, the number typed.
  Read(c);
  reference = ReferenceOf(from);
  value = Target() - reference;
  ShowData();
  c.view->Invalidate();
  Changed(c);
}

// ===========================================================================
// No-font page

CPropNone::CPropNone() : CParentProperty(kNoneTemplate) {}

QString CPropNone::WebAddress() {
  return QString::fromStdString(
      Profile::Instance().GetString("General", "WebAddress", "https://www.korvane.example/"));
}

bool CPropNone::OnInitDialog() {
  if (auto* icon = ItemAs<QLabel>(IDC_NONE_ICON)) {
    const QIcon program = QApplication::windowIcon();
    if (!program.isNull()) icon->setPixmap(program.pixmap(icon->size()));
  }
  // Posted: the open dialog runs after the click has ended.
  OnClicked(IDC_NONE_OPEN_FONT, [] {
    // Neither function captures the page, so the call still works if the page's window has gone by
    // the time it runs.
    QTimer::singleShot(0, [] { CommandRegistry::Instance().Dispatch(ID_FILE_OPEN, MainWindow()); });
  });
  OnClicked(IDC_NONE_WEB, [] { OpenThroughShell(WebAddress()); });
  return true;
}

void CPropNone::Update(QWidget*, int, int) {
  // Set on each Update and not in the template, so a changed scriptingBound shows the next time
  // the page is filled.
  SetText(IDC_NONE_TEXT, scriptingBound ? QStringLiteral("Python is installed") : QStringLiteral("Python is not installed"));
}
