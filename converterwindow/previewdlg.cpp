/*
 * Shows a font's 256 codes under a chosen code page, for the source or the destination side, and
 * lets the user change that code page. sideShown, set from the tabs, decides which side's choice
 * and filter flag the handlers read and write. A tab or code page change ends in RebuildPreview,
 * which converts a fresh copy of the source font and hands it to the caller's painter.
 * RunFontPreview fills the public fields before DoModal, because OnInitDialog reads them, and
 * copies the choices back afterwards.
 */
#include "converterwindow/previewdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSignalBlocker>

#include <algorithm>

#include "converter/engine/codepagestep.h"
#include "converter/formats/codepages.h"
#include "converterwindow/controls.h"
#include "converterwindow/converterdlg.h"
#include "converterwindow/glyphtable.h"
#include "converterwindow/prefsdlg.h"
#include "converterwindow/resources.h"
#include "converterwindow/smalldlgs.h"
#include "model/font.h"
#include "model/glyph.h"

using namespace win32;

namespace cvt {

namespace {

enum : int {
  kSourceTab = 1160,
  kDestTab = 1161,
  kTable = 1064,
  kCodepageLabel = 1138,
  kCodepageList = 1137,
  kPlatformOnly = 1136,
  kBottomMark = 1155,
};
enum : uint32 { kImported = 156, kSpecific = 157, kWinOnly = 158, kMacOnly = 159 };

// The bottom edge of a sized window stays at this screen row or below.
constexpr int kLowestBottom = 300;

// The one-unit mark sits at y 212, the template's height. It is hidden and only measured: the
// table ends at 18 + 150 = 168, so 44 units stay free below it.
const DialogTemplate kPreviewTemplate = {
    189, "Font Preview", 294, 212, {
        {kSourceTab, "PLMTABBUTTON", 7, 5, 44, 13, "Source", 0},
        {kDestTab, "PLMTABBUTTON", 51, 5, 56, 13, "Destination", 0},
        {kTable, "SIMPLETABLELIST", 7, 18, 280, 150, "", WS_TABSTOP},
        {kCodepageLabel, "STATIC", 7, 177, 40, 8, "&Codepage:", 0},
        {kCodepageList, "COMBOBOX", 50, 175, 160, 120, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {kPlatformOnly, "BUTTON", 50, 192, 160, 10, "", BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 237, 175, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 237, 192, 50, 14, "Cancel", WS_TABSTOP},
        {kBottomMark, "STATIC", 7, 212, 10, 1, "", 0},
    }};

}  // namespace

// The comma expression registers the converter's controls before CDialog receives the template,
// which names their classes.
CFontPreviewDlg::CFontPreviewDlg(QWidget* owner, CONVERTER_SETTINGS* settings)
    : CDialog((RegisterConverterControls(), kPreviewTemplate), owner),
      background(palette().color(QPalette::Button)),
      settings_(settings) {
  table_ = dynamic_cast<CSimpleTableListCtrl*>(GetDlgItem(kTable));
  sourceTab_ = Item<CTabButton>(kSourceTab);
  destTab_ = Item<CTabButton>(kDestTab);
  if (QWidget* mark = GetDlgItem(kBottomMark)) mark->hide();
  connect(sourceTab_, &CTabButton::tabSelected, this, [this] { OnSideChange(); });
  connect(destTab_, &CTabButton::tabSelected, this, [this] { OnSideChange(); });
  OnClicked(kPlatformOnly, [this] { OnPlatformOnlyClick(); });
  connect(Item<QComboBox>(kCodepageList), &QComboBox::currentIndexChanged, this,
          [this](int) { OnCodepageChange(); });
}

// The painter belongs to the caller and may outlive the dialog, so its pointer to preview_ is
// cleared before that font is destroyed.
CFontPreviewDlg::~CFontPreviewDlg() {
  if (painter && painter->font == preview_.get()) painter->font = nullptr;
  if (table_) table_->painter = nullptr;
}

bool CFontPreviewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table_->painter = painter;
  // The tabs: the destination's overlaps the source's by 4 pixels, and
  // selecting one deselects the other.
  destTab_->selected = sideShown == 1;
  sourceTab_->selected = !destTab_->selected;
  sourceTab_->background = destTab_->background = background;
  destTab_->offset = -4;
  sourceTab_->group = {destTab_};
  destTab_->group = {sourceTab_};
  QPalette pal = palette();
  pal.setColor(QPalette::Window, background);
  setPalette(pal);
  setAutoFillBackground(true);
  UpdateCodepageControls();
  // What the layout keeps when the window is sized.
  lastSize_ = size();
  table_->UpdateLayout();
  distances_.clear();
  // Distances are taken before RestorePlacement can change the height. In template units OK is 212
  // - 175 = 37 above the bottom edge.
  for (int id : {int(IDOK), int(IDCANCEL), int(kCodepageList), int(kPlatformOnly), int(kCodepageLabel)})
    if (QWidget* w = GetDlgItem(id)) distances_.push_back({id, height() - w->y()});
  const QWidget* mark = GetDlgItem(kBottomMark);
  tableMargin_ = (mark ? mark->y() : height()) - (table_->y() + table_->height());
  initialWidth_ = width();
  // The width never changes (nor can the right border be dragged); the
  // table keeps at least its top.
  setFixedWidth(initialWidth_);
  setMinimumHeight(table_->y() + tableMargin_);
  setMaximumHeight(QWIDGETSIZE_MAX);
  tip_ = std::make_unique<CDataTip>(table_->viewport());
  tip_->enabled = true;
  tip_->offsetX = 0;
  tip_->offsetY = 23;
  table_->viewport()->installEventFilter(this);
  RebuildPreview();
  // laidOut_ is still false here, so a resize event from restoring the placement only records the
  // size; the layout follows once below.
  RestorePlacement(this, settings_->Preview);
  laidOut_ = true;
  LayoutControls();
  setWindowIcon(ConverterIcon());
  InstallControlHelp(this);
  return true;
}

// sideShown is set first because Choice, PlatformOnly and SidePC all branch on it.
void CFontPreviewDlg::UpdateCodepageControls() {
  sideShown = sourceTab_->selected ? 0 : 1;
  FillCodepageList();
  auto* box = Item<QCheckBox>(kPlatformOnly);
  box->setText(CvtText(SidePC() ? kWinOnly : kMacOnly));
  box->setChecked(PlatformOnly() != 0);
}

// Refilling changes the current index; the signal blocker and filling_ keep that from reaching
// OnCodepageChange and overwriting the side's choice.
void CFontPreviewDlg::FillCodepageList() {
  auto* list = Item<QComboBox>(kCodepageList);
  ++filling_;
  {
    const QSignalBlocker block(list);
    list->clear();
    if (sideShown == 1)
      list->addItem(CvtText(kSpecific), int(kCodepageByNames));
    else
      list->addItem(CvtText(kImported), int(kCodepageUnicode));
    const QString prefix = SidePC() ? QStringLiteral("MS Windows") : QStringLiteral("MacOS");
    AddCodepageEntries(list, PlatformOnly() ? prefix : QString());
    const int32 choice = Choice();
    const auto& all = CodepageList();
    // A choice that is no index into the code page list selects the side's special first entry.
    if (choice < 0 || size_t(choice) >= all.size()) {
      list->setCurrentIndex(0);
    } else if (!SelectExact(list, QString::fromStdString(all[size_t(choice)]->name))) {
      // The side's code page is not listed under the filter.
      list->setCurrentIndex(-1);
    }
  }
  --filling_;
}

void CFontPreviewDlg::OnSideChange() {
  UpdateCodepageControls();
  RebuildPreview();
}

// Only narrows or widens the list. The choice and the preview stay, even when the chosen page is
// filtered out and nothing is selected.
void CFontPreviewDlg::OnPlatformOnlyClick() {
  PlatformOnly() = Item<QCheckBox>(kPlatformOnly)->isChecked() ? 1 : 0;
  UpdateCodepageControls();
}

void CFontPreviewDlg::OnCodepageChange() {
  if (filling_) return;
  auto* list = Item<QComboBox>(kCodepageList);
  if (list->currentIndex() < 0) return;
  Choice() = list->currentData().toInt();
  RebuildPreview();
}

// The painter lets go of the old copy before reset destroys it. Working on a copy keeps the
// code-page step off the caller's font. Without a source font the painter gets null and its cells
// are still rebuilt.
void CFontPreviewDlg::RebuildPreview() {
  if (painter && painter->font == preview_.get()) painter->font = nullptr;
  preview_.reset();
  if (sourceFont) {
    auto font = std::make_unique<FONT>(true);
    font->Assign(sourceFont, true);
    font->MapEncoding();
    CODEPAGE_STEP step(sourceChoice, destinationChoice, nullptr, nullptr, nullptr);
    step.PreviewCodepages(font.get(), sourceChoice, destinationChoice, sideShown == 1, &sourceCodes);
    preview_ = std::move(font);
  }
  if (painter) {
    painter->font = preview_.get();
    painter->BuildCellTable();
  }
  table_->viewport()->update();
}

// Code 65 prints as 41 and Unicode 65 as 0041; the mask keeps four hex digits, so -1 would print
// as FFFF. A cell outside 0 to 255 or without a glyph gives an empty string.
QString CFontPreviewDlg::TipText(QPoint p) const {
  const int cell = table_->HitTestCell(p.x(), p.y());
  if (cell < 0 || cell > 255 || !painter || size_t(cell) >= painter->cells.size()) return {};
  const GLYPH_CELL_PAINTER::CELL& c = painter->cells[size_t(cell)];
  const GLYPH* glyph = c.glyph >= 0 && painter->font ? painter->font->GetGlyph(c.glyph) : nullptr;
  if (!glyph) return {};
  const char* name = glyph->GetName();
  return QString::asprintf("Index: %.2X\nUnicode: %.4X\nName: \"", unsigned(cell),
                           unsigned(glyph->GetUnicode(c.unicodePosition)) & 0xFFFF) +
         QString::fromLatin1(name ? name : "") + QLatin1Char('"');
}

bool CFontPreviewDlg::eventFilter(QObject* watched, QEvent* event) {
  if (tip_ && watched == table_->viewport() && event->type() == QEvent::MouseMove) {
    const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QString text = TipText(p);
    if (!text.isEmpty()) tip_->RelayMouse(p.x(), p.y(), text);
  }
  return CDialog::eventFilter(watched, event);
}

// A frame at y 50 and 200 high ends at 250, so the window grows by 50. The resize event this
// causes then finds the bottom at 300 and goes no further.
void CFontPreviewDlg::HoldBottom() {
  const QRect frame = frameGeometry();
  const int bottom = frame.y() + frame.height();
  if (bottom < kLowestBottom) resize(width(), height() + kLowestBottom - bottom);
}

void CFontPreviewDlg::resizeEvent(QResizeEvent* event) {
  CDialog::resizeEvent(event);
  lastSize_ = event->size();
  if (!laidOut_) return;
  // Runs before the layout: a nested resize updates lastSize_, and LayoutControls then works with
  // the final height.
  HoldBottom();
  LayoutControls();
}

// Controls below the table keep their distance from the bottom edge: at height 400 a distance of
// 60 gives y 340. The table takes the remaining height, never below zero.
void CFontPreviewDlg::LayoutControls() {
  const int h = lastSize_.height();
  for (const BOTTOM_DISTANCE& d : distances_)
    if (QWidget* w = GetDlgItem(d.id)) w->move(w->x(), h - d.distance);
  table_->setGeometry(table_->x(), table_->y(), table_->width(), std::max(0, h - tableMargin_ - table_->y()));
}

void CFontPreviewDlg::done(int result) {
  settings_->Preview = PlacementOf(this);
  if (tip_) tip_->Hide();
  CDialog::done(result);
}

int RunFontPreview(QWidget* owner, FONT_PREVIEW_REQUEST* request) {
  if (!request || !request->font) return IDCANCEL;
  // Declared before the dialog and so destroyed after it; the dialog's destructor still writes to
  // the painter.
  GLYPH_CELL_PAINTER painter;
  painter.AllocateImageCache(request->font->GlyphCount());
  // The window's settings keep the placement; the dialog has no owner.
  auto* window = dynamic_cast<CConverterDlg*>(owner);
  CFontPreviewDlg dlg(nullptr, window ? &window->Settings() : &g_converterSettings);
  dlg.background = request->lightFace;
  dlg.Table()->itemCount = 256;
  dlg.painter = &painter;
  dlg.sideShown = request->clickedTree == 1 ? 1 : 0;
  dlg.sourcePC = request->sourcePC;
  dlg.destinationPC = request->destinationPC;
  dlg.sourceChoice = request->sourceCodepage;
  dlg.destinationChoice = request->destinationCodepage;
  dlg.sourceItem = request->source;
  dlg.destinationItem = request->destination;
  dlg.groupItem = request->group;
  dlg.sourceFont = request->font;
  dlg.sourceCodes = request->ownCodes;
  const int result = dlg.DoModal();
  // Copied back whatever the result is; the return value tells the caller whether OK closed the
  // dialog.
  request->sourceCodepage = dlg.sourceChoice;
  request->destinationCodepage = dlg.destinationChoice;
  return result;
}

}  // namespace cvt
