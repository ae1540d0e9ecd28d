/*
 * Shows one open font as a chart of glyph cells in a document frame with a toolbar and a small bar
 * dialog. The chart view holds the font pointer and the frame its index in the main window, so
 * font changes go to the chart first, and the bar lists, title and cell count are then worked out
 * from it. A choice in the bar dialog remaps the font's cells and is reported to the main window.
 * Window messages arrive in OnMessage, which answers queries about the font and follows fonts
 * being set, changed or closed. Without a font the frame stays usable but detached: index -1,
 * lists emptied, plain title.
 */
#include "fontwindow/fontwnd.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

#include "fontwindow/fontchart.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "platform/panelstate.h"
#include "ui/controls.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/paintdata.h"
#include "ui/strings.h"
#include "ui/toolbarids.h"

namespace {

constexpr int kPlaceholderId = 1;  // the toolbar place the bar dialog takes

QString Res(uint32_t id) { return QString::fromStdString(LoadResString(id)); }

// The font window's toolbar (252): Font Info, the bar dialog, the four mode
// buttons and Save Encoding.
void RegisterFontWindowResources() {
  // The FCHART constructor calls this for each new window; the flag keeps the toolbar from being
  // registered more than once in a run.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterToolbarResource(
      IDR_FONT_WINDOW_TOOLBAR, {16,
            15,
            {ID_FILE_FONTINFO, 0, kPlaceholderId, ID_FONT_MODE_NAMES, ID_FONT_MODE_RANGES,
             ID_FONT_MODE_CODEPAGES, ID_FONT_MODE_INDEX, 0, ID_FONT_SAVE_ENCODING}});
}

// A code page name with its tabs turned into blanks up to the next column
// of six.
QString ExpandTabs(const char* name) {
  QString out;
  for (const char* p = name; *p; ++p) {
    // The column is the offset in the source name. A tab at offset 4 becomes 6 - 4 = 2 blanks, so
    // the text after it starts in column 6; a tab at offset 6 becomes 6 blanks. A leading tab is
    // dropped.
    const int pos = int(p - name);
    if (*p == '\t') {
      if (pos == 0) continue;
      out += QString(6 - pos % 6, QLatin1Char(' '));
    } else {
      // The cast to uint8_t matters where char is signed: byte 0xE9 would otherwise widen to
      // 0xFFE9 instead of U+00E9.
      out += QChar(char16_t(uint8_t(*p)));
    }
  }
  return out;
}

}  // namespace

QWidget* CreateFontWindow() { return new FCHART; }

// ---------------------------------------------------------------------------
// The bar dialog

CFontChartLocalDlg::CFontChartLocalDlg(FCHART* o, QWidget* parent) : QWidget(parent), owner(o) {
  SetControlId(this, kDialogId);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(3);
  captionList = new QComboBox(this);
  modeList = new QComboBox(this);
  leadByteList = new QComboBox(this);
  SetControlId(captionList, kCaptionList);
  SetControlId(modeList, kModeList);
  SetControlId(leadByteList, kLeadByteList);
  // The dialog keeps its size; the mode list takes the lead bytes' room
  // while they are hidden.
  captionList->setFixedWidth(DluX(56));
  modeList->setMinimumWidth(DluX(100));
  modeList->setMaximumWidth(DluX(134));
  leadByteList->setFixedWidth(DluX(32));
  layout->addWidget(captionList);
  layout->addWidget(modeList, 1);
  layout->addWidget(leadByteList);
  // Room for the caption list and the mode list at full width, the margins of 2 pixels on both
  // sides (4) and two gaps of 3. The lead-byte list adds nothing here because ShowLeadBytes takes
  // its room from the mode list.
  setFixedWidth(DluX(56 + 134) + 3 + 4 + 3);
  for (QComboBox* list : {captionList, modeList, leadByteList}) {
    // Click focus keeps the lists out of the Tab order. The filter is needed because a key goes to
    // the focused list before the dialog's keyPressEvent can see it.
    list->setFocusPolicy(Qt::ClickFocus);
    list->installEventFilter(this);
  }
  // The row number is passed unchanged to SetCaptionKind as the caption kind, so the order of
  // these words must not change: row 0 is the name, row 1 Unicode, row 5 hexadecimal.
  for (const char* kind : {"Name", "Unicode", "Index", "Width", "Decimal", "Hex", "Octal", "ANSI", "Macro"})
    captionList->addItem(QString::fromLatin1(kind));
  // Qt emits activated only for a choice by the user. Filling the lists or calling setCurrentIndex
  // from code therefore never runs these handlers, and nothing is remapped by it.
  QObject::connect(captionList, QOverload<int>::of(&QComboBox::activated), this,
                   [this](int) { OnCaptionSelected(); });
  QObject::connect(modeList, QOverload<int>::of(&QComboBox::activated), this,
                   [this](int) { OnModeSelected(); });
  QObject::connect(leadByteList, QOverload<int>::of(&QComboBox::activated), this,
                   [this](int) { OnLeadByteSelected(); });
}

// Needs owner->chart, which FillModeList reads through Font(), and the owner's code page list. An
// empty mode list gets position -1, which the handlers take as no choice.
void CFontChartLocalDlg::OnInitDialog() {
  FillModeList();
  captionList->setCurrentIndex(0);
  modeList->setCurrentIndex(modeList->count() > 0 ? 0 : -1);
}

void CFontChartLocalDlg::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape in the bar neither close nor hide it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool CFontChartLocalDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Rebuilds the rows for the font's display mode and leaves the font's mapping alone. The earlier
// position is lost with clear(), so a caller that wants it back must set it again.
void CFontChartLocalDlg::FillModeList() {
  modeList->clear();
  FONT* font = owner->Font();
  if (!font) {
    ShowLeadBytes(false);
    modeList->setEnabled(false);
    return;
  }
  switch (font->chartMode) {
    case kChartEncoding:
      ShowLeadBytes(false);
      modeList->setEnabled(true);
      // This extra row stands before the encoding files, so row p belongs to ENCODINGLIST entry p
      // - 1; OnModeSelected relies on that shift.
      modeList->addItem(Res(IDS_IMPORTED_ENCODING));
      for (int32 i = 0; i < ENCODINGLIST::Count(); i++) {
        const ENCODINGFILE* e = ENCODINGLIST::Entry(i);
        modeList->addItem(QString::fromLatin1(e && e->name ? e->name.get() : ""));
      }
      break;
    case kChartUnicodeRange:
      ShowLeadBytes(false);
      modeList->setEnabled(true);
      for (int i = 0; i < UnicodeRangeCount(); i++)
        modeList->addItem(QString::fromLatin1(UnicodeRange(i)->name));
      break;
    case kChartCodepage:
      // The lead-byte list is left as it is here, since whether it shows depends on the page
      // chosen; SelectCodepage settles that.
      modeList->setEnabled(true);
      for (int i = 0; i < owner->codepageCount; i++) {
        const char* name = CodepageName(owner->codepageList[i]);
        modeList->addItem(ExpandTabs(name ? name : ""));
      }
      break;
    default:
      ShowLeadBytes(false);
      modeList->setEnabled(false);
      break;
  }
}

// Rebuilds the lead-byte list for the page at this list position, then maps the font's 256 cells
// through the page's table. In any other display mode it only hides the lead-byte list.
void CFontChartLocalDlg::SelectCodepage(int position) {
  FONT* font = owner->Font();
  if (!font || font->chartMode != kChartCodepage) {
    ShowLeadBytes(false);
    return;
  }
  if (position < 0) position = modeList->currentIndex();
  const int page = position >= 0 && position < owner->codepageCount ? owner->codepageList[position] : -1;
  const int index = page >= 0 ? page : 0;
  const uint16* base = CodepageTable(index, 0);
  leadByteList->clear();
  std::vector<int> leads;
  // A byte counts as a lead byte when the page has a table of its own for it, that is, when the
  // lookup gives a different pointer from the one for byte 0. Without a base table no lead bytes
  // are found.
  for (int b = 1; b < 256 && base; b++)
    if (CodepageTable(index, b) != base) leads.push_back(b);
  if (!leads.empty()) {
    leadByteList->addItem(QStringLiteral("00"), 0);
    int selected = 0;
    for (size_t i = 0; i < leads.size(); i++) {
      leadByteList->addItem(QStringLiteral("%1").arg(leads[i], 2, 16, QLatin1Char('0')).toUpper(),
                            leads[i]);
      // The + 1 skips the "00" row. With lead bytes 0x81 and 0x82 and leadByte 0x82, the match at
      // i = 1 selects row 2. If the page lacks the remembered byte, "00" is selected and
      // owner->leadByte keeps its value.
      if (leads[i] == owner->leadByte) selected = int(i) + 1;
    }
    leadByteList->setCurrentIndex(selected);
    ShowLeadBytes(true);
  } else {
    ShowLeadBytes(false);
  }
  if (const uint16* cells = owner->CodepageCells(position)) {
    font->codepageTable = cells;
    font->MapUnicodeRange(0, 255, cells);
  }
}

void CFontChartLocalDlg::ShowLeadBytes(bool show) {
  // Shown, the lead bytes sit at the right and the mode list ends 3 pixels
  // before them; hidden, the mode list reaches the right edge.
  leadByteList->setVisible(show);
  // The mode list gives up the lead-byte list's width plus the gap of 3, so the bar's fixed width
  // still fits.
  modeList->setMaximumWidth(DluX(134) - (show ? leadByteList->width() + 3 : 0));
}

void CFontChartLocalDlg::OnCaptionSelected() {
  if (owner->chart) {
    owner->chart->SetCaptionKind(captionList->currentIndex());
    owner->chart->setFocus();
  }
}

// Applies the chosen row to the font as its display mode demands, then tells the main window that
// the glyph set changed. Focus goes back to the chart so that keys work on the cells again.
void CFontChartLocalDlg::OnModeSelected() {
  FONT* font = owner->Font();
  const int p = modeList->currentIndex();
  if (!font || p < 0) return;
  switch (font->chartMode) {
    case kChartCodepage:
      SelectCodepage(p);
      break;
    case kChartUnicodeRange: {
      const int n = UnicodeRangeCount();
      if (n <= 0) break;
      const URANGE* r = UnicodeRange(std::min(p, n - 1));
      // The row is kept in the font along with the range's ends, clamped to the last range so that
      // UnicodeRange is not asked for a row past the table.
      font->chartSelection = std::min(p, n - 1);
      font->firstCode = r->first;
      font->lastCode = r->last;
      font->MapUnicodeRange(r->first, r->last, nullptr);
      break;
    }
    default: {
      // Row 0, the imported encoding, stands for number 0, and so does a missing entry. The number
      // must be set before MapEncoding builds the cells from it.
      int number = 0;
      if (p > 0) {
        const ENCODINGFILE* e = ENCODINGLIST::Entry(p - 1);
        number = e ? e->number : 0;
      }
      font->SetEncoding(number);
      font->MapEncoding();
      break;
    }
  }
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(owner->fontIndex), GLYPHSET_KEEPPANELS);
  if (owner->chart) owner->chart->setFocus();
}

void CFontChartLocalDlg::OnLeadByteSelected() {
  FONT* font = owner->Font();
  if (!font || modeList->currentIndex() < 0) return;
  const QVariant data = leadByteList->currentData();
  // The byte comes from the row's data, not its label, so the hexadecimal text needs no parsing.
  // It is stored before CodepageCells is called, because that looks up the table through
  // owner->leadByte.
  owner->leadByte = data.isValid() ? data.toInt() : 0;
  if (const uint16* cells = owner->CodepageCells(modeList->currentIndex())) {
    font->codepageTable = cells;
    font->MapUnicodeRange(0, 255, cells);
  }
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(owner->fontIndex), GLYPHSET_KEEPPANELS);
  if (owner->chart) owner->chart->setFocus();
}

// ---------------------------------------------------------------------------
// The frame

FCHART::FCHART(QWidget* parent) : QMainWindow(parent), DocumentFrame(this) {
  RegisterFontWindowResources();
  // Closing the window does not delete it, so its lifetime is up to whoever holds it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowIcon(QIcon());
  // The order counts: CreateBar fills the mode list, which reads the font through chart and the
  // pages from codepageList, so both must be there first.
  chart = new CFontChart(this);
  setCentralWidget(chart);
  FillCodepageList();
  CreateBar();
  UpdateTitle();
  setFocusProxy(chart);
}

FCHART::~FCHART() = default;

FONT* FCHART::Font() const { return chart ? chart->font : nullptr; }

void FCHART::FillCodepageList() {
  codepageCount = 0;
  // Pages without a name are left out, so a list position is not a page index. If only pages 0, 2
  // and 3 have names, position 1 stands for page 2. The limit of 256 is the size of the array.
  for (int i = 0; i < CodepageCount() && codepageCount < 256; i++)
    if (CodepageName(i)) codepageList[codepageCount++] = i;
}

void FCHART::CreateBar() {
  bar = new CMyToolBarCtrl(this);
  bar->SetFlat(true);
  SetControlId(bar, ID_BAR_FONT_WINDOW);
  // On failure both bar and barDialog stay null, which is why other methods test them before use.
  if (!bar->LoadToolBar(IDR_FONT_WINDOW_TOOLBAR)) {
    delete bar;
    bar = nullptr;
    return;
  }
  bar->setWindowTitle(QStringLiteral("Font Window"));
  barDialog = new CFontChartLocalDlg(this, bar);
  QAction* placeholder = nullptr;
  for (const auto& item : bar->Items())
    if (item.id == kPlaceholderId) placeholder = item.action;
  if (placeholder) {
    // insertWidget puts the dialog before the placeholder's action, which is then hidden, so the
    // dialog appears in its place.
    bar->insertWidget(placeholder, barDialog);
    placeholder->setVisible(false);
  } else {
    bar->addWidget(barDialog);
  }
  for (const auto& item : bar->Items())
    if (item.id == ID_FONT_MODE_NAMES || item.id == ID_FONT_MODE_RANGES ||
        item.id == ID_FONT_MODE_CODEPAGES || item.id == ID_FONT_MODE_INDEX)
      item.action->setCheckable(true);
  addToolBar(Qt::TopToolBarArea, bar);
  barDialog->OnInitDialog();
  CommandRegistry::Instance().AddIdleHandler(this, [this] {
    if (bar) bar->UpdateCmdUI(this);
  });
}

QWidget* FCHART::MdiClient() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QMdiArea*>(w)) return area->viewport();
  return nullptr;
}

QSize FCHART::sizeHint() const {
  const int w = chart ? 8 * chart->cellWidth + 24 : 400;
  QWidget* client = MdiClient();
  // A client 800 pixels high gives 600; one of 240 would give 180 and is raised to 200. Outside an
  // MDI area the height is 400.
  return {w, client ? std::max(200, client->height() * 3 / 4) : 400};
}

std::vector<int32> FCHART::SelectedCells() const {
  std::vector<int32> out;
  if (!chart) return out;
  for (int i = 0; i < chart->count; i++)
    if (chart->IsSelected(i)) out.push_back(i);
  return out;
}

void FCHART::ClearCellSelection() {
  if (chart) chart->ClearSelection();
}

// Adds the cell to the selection without clearing the others. Cells outside the chart are ignored.
void FCHART::SelectCell(int32 cell, bool makeCurrent) {
  if (!chart || cell < 0 || cell >= chart->count) return;
  chart->SetSelected(cell, true);
  chart->InvalidateCell(cell);
  if (makeCurrent) {
    // The old current cell is remembered so that it can be repainted without its current-cell look
    // once chart->current has moved on.
    const int previous = chart->current;
    chart->current = cell;
    chart->InvalidateCell(previous);
    chart->EnsureVisible(cell, cell);
  }
}

void FCHART::RepaintCells() {
  if (chart) chart->Invalidate();
}

void FCHART::UpdateTitle() {
  QString title = Res(IDS_FONT_WINDOW_TITLE);
  if (FONT* font = Font()) {
    title += QStringLiteral(" - ");
    if (font->info.full_name)
      title += QString::fromLatin1(font->info.full_name.get());
    else if (font->info.font_name)
      title += QString::fromLatin1(font->info.font_name.get());
    else
      title += Res(IDS_UNTITLED);
    if (font->file_name)
      title += QStringLiteral(" [") + QString::fromLocal8Bit(font->file_name.get()) + QStringLiteral("]");
  }
  setWindowTitle(title);
  if (QWidget* sub = SubWindow()) sub->setWindowTitle(title);
}

// ---- messages ----

MsgResult FCHART::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_WINDOWKIND:
      return WINDOWKIND_FONT;
    case UM_GETFONT:
      // wparam 0 asks for the font's index, anything else for its pointer; a detached window
      // answers -1 or null.
      if (wparam == 0) return fontIndex;
      return PtrParam(Font());
    case UM_GETGLYPH: {
      FONT* font = Font();
      if (!font || !chart || chart->current < 0) return -1;
      return font->GetCellGlyphIndex(chart->current);
    }
    case UM_SETFONT:
      OnSetFont(int(wparam));
      return 0;
    case UM_SETGLYPH:
      if (int(wparam) >= 0 && Font() && chart) chart->GoToCell(Font()->FindCellOfGlyph(int32(wparam)));
      return 0;
    case UM_SELECTCELL:
      if (chart) chart->GoToCell(int(wparam));
      return 0;
    case UM_FONTCLOSED:
      return OnFontClosed(int(wparam));
    case UM_GLYPHSETCHANGED:
      OnGlyphSetChanged(int(wparam), int(lparam));
      return 0;
    case UM_GLYPHCHANGED: {
      // lparam is the view that made the change. The frame skips its own changes and asks the
      // sender for its font, so only a glyph of the same font is redrawn.
      auto* view = ParamPtr<QObject>(lparam);
      if (!view || view == this || !Font() || !chart) return 0;
      const MsgResult f = win::SendMessage(view, UM_GETFONT, 1, 0);
      if (f == PtrParam(Font())) chart->GlyphChanged(int(wparam));
      return 0;
    }
    case UM_FONTCHANGED: {
      FONT* font = Font();
      if (!font || ParamPtr<FONT>(lparam) != font || !chart) return 0;
      // A negative glyph number means the whole font changed. The cached glyph data must go before
      // the refresh, or the chart could draw from it again.
      if (int(wparam) < 0) {
        font->FreeGlyphCaches();
        chart->Refresh();
      } else {
        chart->GlyphChanged(int(wparam));
      }
      return 0;
    }
    case UM_GETIDLETEXT:
      return SendToMainWindow(UM_STATUSTEXT, IDS_HELP_FONT_WINDOW, 0);
    case UM_QUERY:
      return OnQuery(int(wparam), lparam);
    case UM_COMMAND:
      if (int(wparam) == CMD_REFRESH && chart) chart->setFocus();
      return 0;
    case UM_PANELSTATE:
      if (int(wparam) == PANELSTATE_ENCODING_LIST && Font() &&
          Font()->chartMode == kChartEncoding && barDialog && barDialog->modeList->count() > 0)
        barDialog->modeList->setCurrentIndex(0);
      return 0;
    case UM_OPENGLYPH:
      OnOpenGlyph(int(wparam));
      return 0;
    default:
      return 0;
  }
}

MsgResult FCHART::OnQuery(int sub, LParam lparam) {
  switch (sub) {
    case QUERY_CELLSELECTION:
      return chart && int(lparam) == fontIndex ? PtrParam(chart->selection.data()) : 0;
    case QUERY_DROPFROMOTHERFONT:
      return chart ? chart->dropFromOtherFont : 0;
    // The answer depends on the mode: the page index looked up through codepageList, the row of
    // the Unicode range, or the font's encoding number. It is -1 for another font or when the list
    // has no selection.
    case QUERY_CHARTPAGE: {
      FONT* font = Font();
      if (int(lparam) != fontIndex || !font || !barDialog) return -1;
      const int p = barDialog->modeList->currentIndex();
      if (p < 0) return -1;
      if (font->chartMode == kChartCodepage) return p < codepageCount ? codepageList[p] : -1;
      if (font->chartMode == kChartUnicodeRange) return p;
      return font->encodingNumber;
    }
    default:
      return 0;
  }
}

void FCHART::OnSetFont(int index) {
  fontIndex = -1;
  auto* font = ParamPtr<FONT>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(index), 0));
  // The index is the one the main window reports as current, not the argument, and is asked for
  // only when the lookup gave a font; otherwise it stays -1.
  if (font) fontIndex = int(SendToMainWindow(UM_GETCURRENTFONTINDEX, 0, 0));
  // The chart must have the font before the mode bar and title are set up, since both get it
  // through Font(). The refresh comes last, when the display mode is settled.
  if (chart) chart->SetFont(font);
  AttachModeBar();
  UpdateTitle();
  if (chart) chart->Refresh();
}

MsgResult FCHART::OnFontClosed(int index) {
  // Index -1 detaches every font window, whichever font it shows. The result is 1 when this window
  // let go of its font, 0 when it kept it.
  if (index == -1 || index == fontIndex) {
    fontIndex = -1;
    if (chart) chart->SetFont(nullptr);
    // Detached, the window shows no cells, is titled "Font" and its bar
    // lists are off.
    if (barDialog) barDialog->FillModeList();
    UpdateTitle();
    SendToMainWindow(UM_CELLSELECTION, 1, 0);
    return 1;
  }
  // Closing a font moves those after it down by one: a window on font 3 becomes font 2 when font 1
  // closes.
  if (fontIndex >= 0 && index < fontIndex) fontIndex--;
  return 0;
}

void FCHART::OnGlyphSetChanged(int index, int flags) {
  if (index == -1 || index == fontIndex) {
    FONT* font = Font();
    if ((flags & GLYPHSET_CELLMAP) && font && chart) {
      // UpdateCellMap comes first because the count is taken from font->lastCell, the number of
      // the last cell: 255 means 256 cells.
      font->UpdateCellMap();
      chart->SetCellCount(font->lastCell + 1, false);
    }
    if (chart) chart->Refresh();
  }
  UpdateTitle();
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

// A cell with a glyph asks the main window to open it. An empty cell only gets a new glyph, which
// is not opened by the same call.
void FCHART::OnOpenGlyph(int cell) {
  FONT* font = Font();
  const int g = font ? font->GetCellGlyphIndex(cell) : -1;
  if (font && g >= 0) {
    SendToMainWindow(UM_OPENGLYPH, WParam(g), LParam(fontIndex));
    return;
  }
  CreateGlyphInCell(cell, false);
  SendToMainWindow(UM_CELLSELECTION, 1, 0);
}

int FCHART::CreateGlyphInCell(int cell, bool keepCount) {
  FONT* font = Font();
  if (!font || !chart) return -1;
  const int32 index = CreateGlyphTemplateImage(font, cell, keepCount, chart->templateFont.ToQFont());
  chart->RefreshCell(cell);
  // With keepCount the chart's cell count is not set again from font->lastCell, so that is left to
  // the caller.
  if (!keepCount) chart->SetCellCount(font->lastCell + 1, false);
  return index;
}

void FCHART::closeEvent(QCloseEvent* event) { FrameClose(event); }

// A detached window closes without asking. Otherwise the main window's answer decides, and 0 keeps
// the window open.
bool FCHART::CloseAsked() {
  // A font the user keeps keeps its window.
  return fontIndex < 0 || SendToMainWindow(UM_FONTCLOSED, WParam(fontIndex), 0) != 0;
}

void FCHART::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FrameShown();
}

void FCHART::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  // Focus that reaches the frame itself is passed on to the chart, the same target as the focus
  // proxy set in the constructor.
  PassFocus(chart);
}
