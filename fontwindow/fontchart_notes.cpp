// The chart's note icons and its double-click and right-button actions; the
// note editor; the commands Add Note, Create Glyphs and Deselect; and the
// chart's two context menus, 418 "Font Window" and the hidden 422 "Font
// Special".
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <cstdlib>

#include "dialogs/notedlg.h"
#include "fontwindow/fontchart.h"
#include "fontwindow/fontwnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/commandids.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/menuids.h"
#include "ui/menus.h"
#include "ui/msgdlg.h"

namespace {

// The icon box reaches 10 pixels left of the cell's right edge and 10 below
// its caption strip.
constexpr int kIconBox = 10;
// Farther than this from the icon, the note opens at the cursor.
constexpr int kNearIcon = 30;

int ShowNotesOption() { return g_options ? g_options->ChartShowNotes : 1; }
int DoubleClickOption() { return g_options ? g_options->ChartDoubleClick : 1; }

// A cell's rectangle less one pixel on every side; empty when that inverts.
GRECT Shrunk(const GRECT& r) {
  GRECT s{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (s.right < s.left || s.bottom < s.top) return {};
  return s;
}

// Which right-hand keys are down, as far as the keyboard events tell.
class RightHandKeys : public QObject {
 public:
  bool ctrl = false, shift = false;
  static RightHandKeys& Instance() {
    static RightHandKeys* keys = [] {
      auto* k = new RightHandKeys;
      if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(k);
        k->setParent(app);
      }
      return k;
    }();
    return *keys;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool down = event->type() == QEvent::KeyPress;
    // X keysyms of the right-hand Ctrl and Shift keys.
    if (key->nativeVirtualKey() == 0xFFE4) ctrl = down;
    if (key->nativeVirtualKey() == 0xFFE2) shift = down;
    return false;
  }
};

// Menu 418 "Font Window" and menu 422 "Font Special".
const MenuItem kFontWindowMenu[] = {
    {0, "Font Window"},
    {0, "&Width"},
    {ID_FONT_WIDTH8, "8"},
    {ID_FONT_WIDTH16, "16"},
    {ID_FONT_WIDTH24, "24"},
    {ID_FONT_WIDTH32, "32"},
    {-1, nullptr},
    {0, nullptr},
    {ID_EDIT_COPY, "&Copy"},
    {ID_EDIT_PASTE, "&Paste"},
    {ID_EDIT_APPEND, "Append"},
    {ID_EDIT_DELETE, "&Delete"},
    {0, nullptr},
    {0, "Mark"},
    {ID_MARK_NONE, "None"},
    {ID_MARK_RED, "Red"},
    {ID_MARK_BLUE, "Blue"},
    {ID_MARK_GREEN, "Green"},
    {ID_MARK_MAGENTA, "Magenta"},
    {ID_MARK_CYAN, "Cyan"},
    {-1, nullptr},
    {0, "More"},
    {ID_GLYPH_RENAME, "&Rename..."},
    {ID_FONT_SELECT_DEFAULT, "Select As Default"},
    {ID_FONT_REMOVE_UNICODE, "Remove Unicode"},
    {ID_FONT_ADD_NOTE, "Add Note"},
    {ID_FONT_CREATE_CHARACTERS, "Create Glyphs"},
    {ID_FONT_SELECT_ENCODING, "Select encodin&g"},
    {ID_TOOLS_TRANSFORM, "&Transform..."},
    {ID_TOOLS_TRANSFORM_RANGE, "Trans&form Range..."},
    {-1, nullptr},
    {0, "Sort glyphs"},
    {ID_SORT_BY_NAME, "By name"},
    {ID_SORT_BY_UNICODE, "By Unicode"},
    {ID_SORT_BY_ENCODING, "By encoding"},
    {-1, nullptr},
    {0, nullptr},
    {ID_FONT_OPEN_EDIT_WINDOW, "Edit in &new window"},
    {ID_WINDOW_NEW_METRICS, "Edit metrics"},
    {ID_EDIT_PROPERTIES, "Pr&operties..."},
    {-1, nullptr},
    {-1, nullptr},
};

const MenuItem kFontSpecialMenu[] = {
    {0, "Font Special"},
    {ID_GENERATE_TEMPLATE_FONT, "Generate Template Font"},
    {ID_EXPAND_NAMES_FILE, "Expand Names File"},
    {-1, nullptr},
};

}  // namespace

FontSpecialMenuRule& FontSpecialMenuKeys() {
  static FontSpecialMenuRule rule = FontSpecialMenuRule::kCtrlShiftAlt;
  if (rule == FontSpecialMenuRule::kRightHandKeys) RightHandKeys::Instance();
  return rule;
}

bool FontSpecialMenuKeysHeld() {
  const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
  if (!(mods & Qt::AltModifier)) return false;
  if (FontSpecialMenuKeys() == FontSpecialMenuRule::kRightHandKeys)
    return RightHandKeys::Instance().ctrl && RightHandKeys::Instance().shift;
  return (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier);
}

void RegisterFontChartMenus() {
  RegisterMenuResource(IDR_FONT_WINDOW_MENU, [](QMenu* m) { BuildMenu(m, kFontWindowMenu, std::size(kFontWindowMenu)); });
  RegisterMenuResource(IDR_FONT_SPECIAL_MENU, [](QMenu* m) { BuildMenu(m, kFontSpecialMenu, std::size(kFontSpecialMenu)); });
}

// ---------------------------------------------------------------------------
// Notes

int CFontChart::NoteHitTest(GPOINT* point) {
  if (!point || !ShowNotesOption() || !font) return -1;
  for (int i = std::max(0, visibleFirst); i <= visibleLast && i < count; ++i) {
    const GRECT r = Shrunk(GetCellRect(i));
    if (r.IsEmpty()) continue;
    // The caption height counts whether or not captions are shown.
    const GRECT box{r.right - kIconBox, r.top, r.right, r.top + captionHeight + kIconBox};
    if (point->x < box.left || point->x > box.right || point->y < box.top || point->y > box.bottom)
      continue;
    const int g = font->GetCellGlyphIndex(i);
    const GLYPH* glyph = g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
    if (!glyph || !glyph->note) return -1;
    *point = {box.right, box.bottom};
    return g;
  }
  return -1;
}

void CFontChart::EditNote(int glyph, bool viewOnly) {
  if (glyph < 0 || !font || glyph >= font->GlyphCount() || !font->GetGlyph(glyph)) return;
  const int c = font->FindCellOfGlyph(glyph);
  const GRECT r = Shrunk(GetCellRect(c));
  // Beside the icon, unless the cursor is far from it.
  QPoint anchor = mapToGlobal(QPoint(r.right, r.top + kIconBox + (captionsShown ? captionHeight : 0)));
  const QPoint cursor = QCursor::pos();
  if (std::abs(cursor.x() - anchor.x()) > kNearIcon || std::abs(cursor.y() - anchor.y()) > kNearIcon)
    anchor = cursor;
  CNoteDlg dlg(this);
  dlg.note = AnsiToQString(font->GetGlyph(glyph)->note.get());
  dlg.viewOnly = viewOnly;
  CNoteDlg::popupPosition = anchor;
  if (viewOnly) {
    dlg.DoModal();
    return;
  }
  QPointer<CFontChart> self(this);
  FONT* const shown = font;
  if (dlg.DoModal() != QDialog::Accepted || !self) return;
  // The font or glyph may have gone while the popup was open.
  if (font != shown || glyph >= font->GlyphCount()) return;
  GLYPH* g = font->GetGlyph(glyph);
  if (!g) return;
  // The undo snapshot is taken before the note changes, so Undo brings the
  // old note back.
  SendToMainWindow(UM_GLYPHCHANGING, WParam(glyph), 0);
  if (!self || font != shown || g != font->GetGlyph(glyph)) return;
  g->SetNote(QStringToAnsi(dlg.note).c_str());
  SendToMainWindow(UM_FONTCHANGED, WParam(glyph), PtrParam(font));
  if (self) RefreshCell(c);
}

// ---------------------------------------------------------------------------
// Mouse

void CFontChart::OnLButtonDblClk(uint32_t flags, int x, int y) {
  GPOINT p{x, y};
  if (const int g = NoteHitTest(&p); g >= 0) {
    EditNote(g, false);
    return;
  }
  const int mode = DoubleClickOption();
  if (mode == 0 || !font) return;
  const int c = CellFromPoint(x, y);
  const int g = font->GetCellGlyphIndex(c);
  if (g >= 0 && ((flags & MK_CONTROL) || (mode & OPTIONS::kDoubleClickNewWindow))) {
    SendToMainWindow(UM_OPENGLYPHWINDOW, WParam(g), LParam(FrameFontIndex()));
    return;
  }
  win::SendMessage(Frame(), UM_OPENGLYPH, WParam(c), 0);
}

void CFontChart::OnRButtonDown(uint32_t flags, int x, int y) {
  GPOINT p{x, y};
  // 1. A note icon shows its note.
  if (const int g = NoteHitTest(&p); g >= 0) {
    EditNote(g, true);
    return;
  }
  // 2. Ctrl edits the current glyph's note.
  if (font && current >= 0 && (flags & MK_CONTROL) && !FontSpecialMenuKeysHeld()) {
    if (const int g = font->GetCellGlyphIndex(current); g >= 0) {
      EditNote(g, false);
      return;
    }
  }
  const QPoint at = mapToGlobal(QPoint(x, y));
  // 3. The hidden Font Special menu.
  if (FontSpecialMenuKeysHeld()) {
    if (QMenu* menu = LoadMenuResource(IDR_FONT_SPECIAL_MENU)) {
      QMenu* sub = !menu->actions().isEmpty() ? menu->actions().front()->menu() : nullptr;
      if (sub) {
        // Loaded for this one show.
        QObject::connect(sub, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        ShowPopupMenu(sub, at.x(), at.y(), Frame());
      } else {
        delete menu;
      }
    }
    return;
  }
  // 4. The context menu, with a selection and nobody holding the mouse.
  if (QWidget::mouseGrabber() || !HasSelection()) return;
  ShowFontChartMenu(this, at);
}

// ---------------------------------------------------------------------------
// Commands

const CommandTable<FCHART>& FCHART::NoteCommands() {
  static const auto deselect = [](FCHART& w, int) {
    if (!w.chart) return;
    if (w.chart->current >= 0) {
      w.chart->SelectRange(w.chart->current, w.chart->current);
    } else {
      w.chart->ClearSelection();
      SendToMainWindow(UM_CELLSELECTION, 1, 0);
    }
  };
  static const auto selection = [](FCHART& w, int) { return w.HasFontAndSelection(); };
  static const CommandTable<FCHART> table = {
      {ID_FONT_ADD_NOTE,
       [](FCHART& w, int) {
         FONT* font = w.Font();
         if (font && w.chart && w.chart->current >= 0)
           w.chart->EditNote(font->GetCellGlyphIndex(w.chart->current), false);
       },
       [](FCHART& w, int) {
         FONT* font = w.Font();
         return font && w.chart && w.chart->current >= 0 && font->GetCellGlyphIndex(w.chart->current) >= 0;
       }},
      {ID_FONT_CREATE_CHARACTERS,
       [](FCHART& w, int) {
         FONT* font = w.Font();
         if (!font || !w.chart) return;
         // The cell count is read again after every cell: a new glyph can add
         // cells behind the coded ones.
         for (int i = 0; w.chart && i < w.chart->count; ++i)
           if (w.chart->IsSelected(i) && !font->GetCellGlyph(i)) w.CreateGlyphInCell(i, false);
       },
       [](FCHART& w, int) {
         FONT* font = w.Font();
         bool any = false;
         if (font && w.chart)
           for (int i = 0; i < w.chart->count && !any; ++i) any = w.chart->IsSelected(i) && !font->GetCellGlyph(i);
         return any;
       }},
      {ID_EDIT_DESELECT, deselect, selection},
      {ID_FONT_DESELECT_GLYPHS, deselect, selection},
  };
  return table;
}

bool FCHART::HasFontAndSelection() const { return Font() && chart && chart->CountSelected() > 0; }
