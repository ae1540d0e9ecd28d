// The "Glyph" page and its Colors dialog: the glyph window's display and
// editing switches, metrics fitting, grid, snapping, offsets, tracking and
// drawing colours. Applying takes effect at once: the shared pens and node
// icons are remade and the glyph window that was active is updated.
#include <QCheckBox>
#include <QListWidget>

#include "dialogs/options/colorbutton.h"
#include "dialogs/options/optpagewnds.h"
#include "model/options.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/paint_resources.h"

namespace {
using namespace win32;

// The entries with id -1 are plain labels that the page never looks up. Each edit and check box
// has its own id, through which DoDataExchange ties it to a field of the record, so a new field
// needs an entry in both places.
const DialogTemplate kEditTemplate = {
    IDD_OPT_EDIT, "Glyph", kOptPageCx, kOptPageCy, {
        {IDC_OPT_SECTION1, "STATIC", 6, 4, 200, 8, "Glyph Window Options", 0},
        {IDC_OPT_CHECKLIST, "LISTBOX", 6, 14, 318, 98, "", WS_VSCROLL | WS_TABSTOP},
        {-1, "STATIC", 6, 120, 124, 8, "Visual &ascender and descender:", 0},
        {IDC_OPT_ASCENDER, "EDIT", 132, 118, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_OPT_DESCENDER, "EDIT", 166, 118, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 200, 120, 40, 8, "% of UPM", 0},
        {-1, "STATIC", 6, 136, 124, 8, "&Grid step:", 0},
        {IDC_OPT_GRID_X, "EDIT", 132, 134, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_OPT_GRID_Y, "EDIT", 166, 134, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_OPT_COLORS, "BUTTON", 250, 133, 70, 14, "Colors...", WS_TABSTOP},
        {-1, "STATIC", 6, 152, 124, 8, "Snap-to distance:", 0},
        {IDC_OPT_HIT_DISTANCE, "EDIT", 132, 150, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 6, 168, 124, 8, "Duplicate offset:", 0},
        {IDC_OPT_DUPLICATE_X, "EDIT", 132, 166, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_OPT_DUPLICATE_Y, "EDIT", 166, 166, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 6, 184, 124, 8, "Copy/Paste offset:", 0},
        {IDC_OPT_PASTE_X, "EDIT", 132, 182, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_OPT_PASTE_Y, "EDIT", 166, 182, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {IDC_OPT_SECTION2, "STATIC", 6, 202, 200, 8, "Tracking Options", 0},
        {IDC_OPT_TRACK_HINTS, "BUTTON", 6, 214, 100, 10, "Hints &tracking", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_TRACK_GUIDES, "BUTTON", 108, 214, 100, 10, "Guidelines t&racking",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDC_OPT_TRACK_GLOBAL, "BUTTON", 210, 214, 114, 10, "Track g&lobal guidelines",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 6, 232, 124, 8, "Tracking &offset:", 0},
        {IDC_OPT_TRACK_OFFSET, "EDIT", 132, 230, 30, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {-1, "STATIC", 166, 232, 40, 8, "% of UPM", 0},
    }};

// "Show nodes" and "Show closepath arrows" stand beside the Mask and Contour direction colours
// because each is stored in the high byte of that colour. The "KvColorButton" class is not a
// standard control; the constructor passes the template through WithOptionClasses() for it.
const DialogTemplate kColorsTemplate = {
    IDD_COLORS, "Colors", 250, 156, {
        {-1, "STATIC", 8, 11, 78, 8, "Mask:", 0},
        {IDC_COLOR_MASK, "KvColorButton", 90, 8, 40, 14, "", WS_TABSTOP},
        {IDC_COLOR_SHOW_NODES, "BUTTON", 136, 10, 90, 10, "Show nodes", BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 8, 29, 78, 8, "Template:", 0},
        {IDC_COLOR_TEMPLATE, "KvColorButton", 90, 26, 40, 14, "", WS_TABSTOP},
        {-1, "STATIC", 8, 47, 78, 8, "Components:", 0},
        {IDC_COLOR_COMPONENTS, "KvColorButton", 90, 44, 40, 14, "", WS_TABSTOP},
        {-1, "STATIC", 8, 65, 78, 8, "Contour direction:", 0},
        {IDC_COLOR_CLOSEPATH, "KvColorButton", 90, 62, 40, 14, "", WS_TABSTOP},
        {IDC_COLOR_ARROWS, "BUTTON", 136, 64, 110, 10, "Show closepath arrows", BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 8, 83, 78, 8, "Background:", 0},
        {IDC_COLOR_BACKGROUND, "KvColorButton", 90, 80, 40, 14, "", WS_TABSTOP},
        {-1, "STATIC", 8, 101, 78, 8, "Outline echo:", 0},
        {IDC_COLOR_ECHO, "KvColorButton", 90, 98, 40, 14, "", WS_TABSTOP},
        {-1, "STATIC", 8, 119, 78, 8, "Vertical metrics:", 0},
        {IDC_COLOR_VMETRICS, "KvColorButton", 90, 116, 40, 14, "", WS_TABSTOP},
        {IDOK, "BUTTON", 72, 136, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 128, 136, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The colour buttons of the Colors dialog, by colour.
constexpr int kColourButtons[OPT_EDIT::kColours] = {
    IDC_COLOR_COMPONENTS, IDC_COLOR_MASK, IDC_COLOR_TEMPLATE, IDC_COLOR_BACKGROUND,
    IDC_COLOR_CLOSEPATH, IDC_COLOR_ECHO, IDC_COLOR_VMETRICS};


}  // namespace

// ---------------------------------------------------------------------------
// The page

COptEditPage::COptEditPage(OPT_EDIT& record, QWidget* parent)
    : COptionsPage(kEditTemplate, parent), r_(record) {
  MarkModifiedOn({IDC_OPT_CHECKLIST, IDC_OPT_GRID_X, IDC_OPT_GRID_Y, IDC_OPT_ASCENDER,
                  IDC_OPT_DESCENDER, IDC_OPT_DUPLICATE_X, IDC_OPT_DUPLICATE_Y, IDC_OPT_TRACK_OFFSET,
                  IDC_OPT_HIT_DISTANCE, IDC_OPT_TRACK_HINTS, IDC_OPT_TRACK_GLOBAL});
  // This box has its own handler because it also governs the global guidelines box.
  // UpdateData(true) must come first: EnableGlobal() looks at the record, not at the check box,
  // and would otherwise follow the state before the click.
  OnClicked(IDC_OPT_TRACK_GUIDES, [this] {
    UpdateData(true);
    EnableGlobal();
    SetModified();
  });
  OnClicked(IDC_OPT_COLORS, [this] { EditColors(); });
}

// The callback receives this window at the end of StoreOptions(); if either of the two is missing,
// that step is left out.
void COptEditPage::SetGlyphWindow(QWidget* window, std::function<void(QWidget*)> apply) {
  glyphWindow_ = window;
  apply_ = std::move(apply);
}

bool COptEditPage::OnInitDialog() {
  for (int id : {IDC_OPT_SECTION1, IDC_OPT_SECTION2})
    if (QWidget* title = GetDlgItem(id)) title->setFont(bold_);
  // The rows must exist before the record's item switches can be shown in them.
  FillCheckList(Item<QListWidget>(IDC_OPT_CHECKLIST), kEditItemTexts, OPT_EDIT::kItems);
  // The record is refreshed from the program's options before it is shown. Without options it is
  // shown as the caller passed it.
  if (g_options) r_.LoadOptions(*g_options);
  Show();
  // Needs the loaded record, so it comes after LoadOptions().
  EnableGlobal();
  return true;
}

// The same list serves both directions: dx decides whether the controls are filled from the record
// or read into it. The colours are not exchanged here; they reach the record only through
// EditColors().
void COptEditPage::DoDataExchange(CDataExchange* dx) {
  DDX_CheckList(dx, IDC_OPT_CHECKLIST, r_.items);
  DDX_Text(dx, IDC_OPT_ASCENDER, r_.ascender);
  DDX_Text(dx, IDC_OPT_DESCENDER, r_.descender);
  DDX_Text(dx, IDC_OPT_DUPLICATE_X, r_.duplicateX);
  DDX_Text(dx, IDC_OPT_DUPLICATE_Y, r_.duplicateY);
  DDX_Text(dx, IDC_OPT_PASTE_X, r_.pasteX);
  DDX_Text(dx, IDC_OPT_PASTE_Y, r_.pasteY);
  DDX_Text(dx, IDC_OPT_GRID_X, r_.gridX);
  DDX_Text(dx, IDC_OPT_GRID_Y, r_.gridY);
  DDX_Text(dx, IDC_OPT_HIT_DISTANCE, r_.hitDistance);
  DDX_Check(dx, IDC_OPT_TRACK_HINTS, r_.trackHints);
  DDX_Check(dx, IDC_OPT_TRACK_GUIDES, r_.trackGuides);
  DDX_Check(dx, IDC_OPT_TRACK_GLOBAL, r_.trackGlobal);
  DDX_Text(dx, IDC_OPT_TRACK_OFFSET, r_.trackingOffset);
}

// Tracking global guidelines is an addition to tracking guidelines, so its box is usable only
// while that one is on. Its own value is left untouched when it is disabled.
void COptEditPage::EnableGlobal() {
  EnableItem(IDC_OPT_TRACK_GLOBAL, r_.trackGuides != 0);
}

// The order matters: the options are written first, then the pens and icons are remade, and the
// glyph window comes last so that it is updated with both in place. Without options nothing
// happens at all.
void COptEditPage::StoreOptions() {
  if (!g_options) return;
  r_.StoreOptions(*g_options);
  // Pens 12, 19, 27, 28 and 29 and the node icons follow the new colours.
  if (g_paintResources) g_paintResources->OnOptionsChanged();
  if (glyphWindow_ && apply_) apply_(glyphWindow_);
}

bool COptEditPage::OnApply() {
  // If the base class refuses, the main window is not told of any change.
  if (!COptionsPage::OnApply()) return false;
  SendToMainWindow(UM_OPTIONSCHANGED, 0, 0);
  return true;
}

// The dialog works on a copy of the colours, so Cancel leaves the record alone. OK changes only
// the page's record and marks the page modified; the program's options get the colours in
// StoreOptions(). The result tells whether the dialog was confirmed, not whether a colour differs.
bool COptEditPage::EditColors() {
  CColorsDlg dialog(this);
  dialog.colours = r_.colours;
  if (dialog.DoModal() != IDOK) return false;
  r_.colours = dialog.colours;
  SetModified();
  return true;
}

// ---------------------------------------------------------------------------
// Colors

CColorsDlg::CColorsDlg(QWidget* parent) : CDialog(WithOptionClasses(kColorsTemplate), parent) {}

// Callers check the result for null before using it.
CColorButton* CColorsDlg::Button(int id) const { return Item<CColorButton>(id); }

// A colour's low 24 bits go to its button, and SetColor() drops the rest. The two flags must
// therefore be read from colours itself: a mask value of 0x010000FF gives a red button and a
// ticked "Show nodes" box.
bool CColorsDlg::OnInitDialog() {
  for (int i = 0; i < OPT_EDIT::kColours; i++)
    if (CColorButton* b = Button(kColourButtons[i])) b->SetColor(colours[size_t(i)]);
  if (auto* nodes = Item<QCheckBox>(IDC_COLOR_SHOW_NODES))
    nodes->setChecked((colours[OPT_EDIT::kMask] >> 24) != 0);
  if (auto* arrows = Item<QCheckBox>(IDC_COLOR_ARROWS))
    arrows->setChecked((colours[OPT_EDIT::kClosepath] >> 24) != 0);
  return true;
}

// The loop has to run before the flags are added. Color() returns 24 bits, so storing it clears
// the old high byte, and the flag can then simply be combined in. Red with the box ticked becomes
// 0x010000FF, and without the tick 0x000000FF. In the other order the loop would wipe both flags.
void CColorsDlg::OnOK() {
  for (int i = 0; i < OPT_EDIT::kColours; i++)
    if (CColorButton* b = Button(kColourButtons[i])) colours[size_t(i)] = b->Color();
  auto flag = [this](int id) {
    auto* box = Item<QCheckBox>(id);
    // A missing box counts as not ticked.
    return box && box->isChecked() ? 1u : 0u;
  };
  colours[OPT_EDIT::kMask] |= flag(IDC_COLOR_SHOW_NODES) << 24;
  colours[OPT_EDIT::kClosepath] |= flag(IDC_COLOR_ARROWS) << 24;
  // The colours are complete before the dialog ends, as EditColors() reads them as soon as
  // DoModal() returns.
  EndDialog(IDOK);
}
