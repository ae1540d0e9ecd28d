// The OpenType bar's "Anchors" page (the glyphs that pair with an anchor of
// the current glyph, combined with it in a preview, and the composite built
// from two of them), the "Add anchor" command and the conversion of the
// "kern" feature into plain kerning pairs.
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/glyphgendlg.h"
#include "model/composition.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/options.h"
#include "opentype/otshape.h"
#include "otpanel/otpanel.h"
#include "platform/commandids.h"
#include "platform/panelstate.h"
#include "ui/desktop/ansitext.h"
#include "ui/desktop/messaging.h"
#include "ui/paint/bitmaps.h"

namespace {

using namespace win32;

// The glyph windows' anchors layer (the display style "PaintStyleEx").
constexpr uint32 kShowAnchors = 0x800000;

// The order of the two conversion choices, separated by a newline in the combo box text, is what
// COTKerning::Mode() stores: 0 replaces the existing pairs, 1 appends to them.
// ConvertOpenTypeKerning tests for 0, so the items can't be swapped alone.
const DialogTemplate kKerningTemplate = {
    IDD_OT_KERNING,
    "Convert OpenType Kerning",
    250,
    118,
    {
        {COTKerning::kIcon, "STATIC", 7, 7, 21, 20, "", 0},
        {-1, "STATIC", 34, 7, 209, 18,
         "Do you really want to convert OpenType kerning to the \"plain\" pair kerning data?", 0},
        {COTKerning::kMessage, "STATIC", 34, 28, 209, 18, "", 0},
        {-1, "STATIC", 7, 50, 236, 8, "If answer is \"Yes\", then select conversion option below:", 0},
        {COTKerning::kMode, "COMBOBOX", 7, 61, 236, 60,
         "Completely replace \"plain\" pair kering data\nAppend converted kerning to the existing kerning table",
         CBS_DROPDOWNLIST | WS_TABSTOP},
        {COTKerning::kNoExpand, "BUTTON", 7, 79, 236, 10, "Do not expand class-based kerning pairs",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {IDOK, "BUTTON", 139, 97, 50, 14, "Convert", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 193, 97, 50, 14, "Cancel", WS_TABSTOP},
    }};

// The main window answers the query with a widget pointer carried in the message result; callers
// must expect null when no document is active.
QWidget* ActiveDocument() {
  return ParamPtr<QWidget>(SendToMainWindow(UM_QUERY, QUERY_ACTIVEDOCUMENT, 0));
}

}  // namespace

// Serves as the enabled state of the "Add anchor" command. OTAddAnchor makes the same test again,
// since it can also be called directly.
bool OTGlyphWindowActive() {
  QWidget* doc = ActiveDocument();
  return doc && win::SendMessage(doc, UM_WINDOWKIND, 0, 0) == WINDOWKIND_GLYPH;
}

// Returns false, with nothing changed, unless a glyph window is active and its font and glyph can
// be found. On success the anchor has been added and the views have been told.
bool OTAddAnchor() {
  // 1.
  QWidget* doc = ActiveDocument();
  if (!doc || win::SendMessage(doc, UM_WINDOWKIND, 0, 0) != WINDOWKIND_GLYPH) return false;
  // 2.
  FONT* font = ParamPtr<FONT>(
      SendToMainWindow(UM_GETFONTBYINDEX, WParam(win::SendMessage(doc, UM_GETFONT, 0, 0)), 0));
  const int32 index = int32(win::SendMessage(doc, UM_GETGLYPH, 0, 0));
  GLYPH* glyph = font ? font->GetGlyph(index) : nullptr;
  if (!glyph) return false;
  // 3.
  SendToMainWindow(UM_GLYPHCHANGING, WParam(index), LParam(UNDOKIND_TRANSFORMTOOL));
  // 4.
  if (!glyph->anchors) glyph->anchors = std::make_unique<ANCHORDATA>();
  // 5.
  const int n = glyph->anchors->AnchorCount();
  OTANCHOR anchor;
  ANCHORDATA::InitAnchor(&anchor);
  anchor.x.value = int16((n + 1) * 100);
  anchor.y.value = 200;
  std::snprintf(anchor.name, sizeof anchor.name, "anchor%d", n);
  glyph->anchors->anchors.push_back(anchor);
  // 6.
  if (g_options && !(uint32(g_options->PaintStyleEx) & kShowAnchors))
    SendToMainWindow(UM_PANELSTATE, PANELSTATE_LAYER_FLAGS,
                     LParam(uint32(g_options->PaintStyleEx) | kShowAnchors));
  // 7.
  SendToMainWindow(UM_FONTCHANGED, WParam(index), PtrParam(font));
  SendToMainWindow(UM_COMMAND, CMD_ACTIVEGLYPHCHANGED, PtrParam(doc));
  return true;
}

// ---------------------------------------------------------------------------
// CFontAnchorsPreview

CFontAnchorsPreview::CFontAnchorsPreview(COTAnchorsDlg* page, QWidget* parent)
    : CFontPreview(parent), page_(page) {}

// Returns 1 when the page handled the double click. The position is a slot of the preview's run,
// not a row of the partner list.
int CFontAnchorsPreview::OnGlyphCtrlDoubleClick(int position) {
  return page_ && page_->GenerateFromSlot(position) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// COTAnchorsDlg

COTAnchorsDlg::COTAnchorsDlg(QWidget* parent) : CPanelDlg(IDD_OT_ANCHORS, parent) {
  // As a plain child widget the page sits inside its parent instead of opening as a window of its
  // own.
  if (parent) setWindowFlags(Qt::Widget);
  anchors_ = new QComboBox(this);
  SetControlId(anchors_, kAnchor);
  // The positions and the widths of the combo box and the list set here are lasting: Layout reads
  // them back and changes only the far edges of the list and the preview.
  anchors_->setGeometry(2, 2, 110, 22);
  partners_ = new QListWidget(this);
  SetControlId(partners_, kPartners);
  partners_->setGeometry(2, 28, 110, 150);
  preview_ = new CFontAnchorsPreview(this, this);
  SetControlId(preview_, kPreview);
  preview_->setGeometry(116, 28, 200, 150);
  preview_->thinFrame = 1;
  preview_->doubleClick = 1;
  preview_->anchorMode = 1;
  // Qt sends activated only for a choice by the user, not for setCurrentIndex, so refilling the
  // combo box does not run this. The partners depend on anchor_, which is why it is set before
  // they are listed.
  connect(anchors_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
    if (filling_) return;
    anchor_ = AnchorOfSelection();
    FillPartners();
    UpdatePreview();
  });
  // Ticking or clearing a partner changes only the preview; the list itself is left as it is.
  connect(partners_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (!filling_) UpdatePreview();
  });
  // In the list a double click makes the glyph current.
  connect(partners_, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
    if (item) SendToMainWindow(UM_SETGLYPH, WParam(item->data(Qt::UserRole).toInt()), 0);
  });
  resize(420, 200);
}

COTAnchorsDlg::~COTAnchorsDlg() = default;

bool COTAnchorsDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  CreateToolBar(IDR_OT_ANCHORS_TOOLBAR);
  if (ToolBar()) ToolBar()->adjustSize();
  preview_->SetFont(font_);
  // The toolbar must exist and have its size before it is placed.
  Layout();
  initialised = true;
  return false;
}

void COTAnchorsDlg::resizeEvent(QResizeEvent* event) {
  CPanelDlg::resizeEvent(event);
  Layout();
}

void COTAnchorsDlg::Layout() {
  const int cx = width(), cy = height();
  // QRect::right() is the last pixel inside, hence the + 1. With the combo box at 2 and 110 wide,
  // right() is 111 and the bar starts at 116, in line with the preview's left edge.
  if (CMyToolBarCtrl* bar = ToolBar()) bar->move(anchors_->geometry().right() + 1 + 4, 2);
  const QRect p = preview_->geometry();
  // The preview and the list stretch to 3 pixels from the edge: a page of 420 by 200 gives a
  // preview of 301 by 169. The lower limit of 0 keeps a very small page from producing negative
  // sizes.
  preview_->setGeometry(p.x(), p.y(), std::max(0, cx - 3 - p.x()), std::max(0, cy - 3 - p.y()));
  const QRect l = partners_->geometry();
  partners_->setGeometry(l.x(), l.y(), l.width(), std::max(0, cy - 3 - l.y()));
}

// The order matters: FillAnchors chooses anchor_, FillPartners lists the glyphs that fit it, and
// UpdatePreview reads the ticks of that list.
void COTAnchorsDlg::SetFont(FONT* font, int glyph) {
  font_ = font;
  glyph_ = glyph;
  FillAnchors();
  FillPartners();
  UpdatePreview();
}

// Reads the anchor's index from the item data that FillAnchors stored; -1 when nothing is
// selected.
int COTAnchorsDlg::AnchorOfSelection() const {
  const int i = anchors_->currentIndex();
  return i >= 0 ? anchors_->itemData(i).toInt() : -1;
}

void COTAnchorsDlg::FillAnchors() {
  // 1.
  if (anchor_ >= 0 && anchors_->currentIndex() >= 0)
    remembered_ = QStringToAnsi(anchors_->currentText());
  // 2.
  filling_ = true;
  anchors_->clear();
  anchor_ = -1;
  // 3.
  const GLYPH* g = font_ ? font_->GetGlyph(glyph_) : nullptr;
  if (g && g->anchors) {
    const ANCHORDATA& a = *g->anchors;
    // The name is cut at 63 characters, so a name field without a closing zero is not read past
    // its end.
    for (int i = 0; i < a.AnchorCount(); ++i)
      anchors_->addItem(AnsiToQString(std::string(a.anchors[size_t(i)].name, strnlen(a.anchors[size_t(i)].name, 63)).c_str()), i);
    if (a.AnchorCount() > 0) {
      int at = 0;
      if (!remembered_.empty()) {
        const int found = anchors_->findText(AnsiToQString(remembered_.c_str()), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // If the new glyph has no anchor of the remembered name, its first anchor is selected.
        at = found >= 0 ? found : 0;
      }
      anchors_->setCurrentIndex(at);
      anchor_ = AnchorOfSelection();
    }
  }
  filling_ = false;
}

// The partner's name is the same name with the leading underscore added or taken away, without
// trailing digits: "top" gives "_top", "_top1" gives "top" and "anchor0" gives "_anchor".
std::string COTAnchorsDlg::PartnerName(const char* name) {
  if (!name) return {};
  std::string n(name, strnlen(name, 63));
  std::string partner = !n.empty() && n[0] == '_' ? n.substr(1) : "_" + n;
  while (!partner.empty() && partner.back() >= '0' && partner.back() <= '9') partner.pop_back();
  return partner;
}

void COTAnchorsDlg::FillPartners() {
  // 1.
  filling_ = true;
  partners_->clear();
  const GLYPH* current = font_ ? font_->GetGlyph(glyph_) : nullptr;
  if (!current || !current->anchors || anchor_ < 0 || anchor_ >= current->anchors->AnchorCount()) {
    filling_ = false;
    return;
  }
  // 2.
  const std::string partner = PartnerName(current->anchors->anchors[size_t(anchor_)].name);
  // Names with nothing but digits leave no usable partner: "_12" gives an empty string and "12"
  // gives "_".
  if (partner.empty() || partner == "_") {
    filling_ = false;
    return;
  }
  // 3.
  int added = 0;
  for (int32 i = 0; i < font_->GlyphCount(); ++i) {
    if (i == glyph_) continue;
    const GLYPH* g = font_->GetGlyph(i);
    if (!g || !g->anchors || g->anchors->FindAnchor(partner.c_str(), true) < 0) continue;
    // Constructing the item with the list as parent inserts it and makes the list its owner, so it
    // is not deleted here.
    auto* item = new QListWidgetItem(AnsiToQString(g->GetName()), partners_);
    item->setData(Qt::UserRole, int(i));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Only the first kTicked partners start ticked; the others are listed for the user to add.
    item->setCheckState(added < kTicked ? Qt::Checked : Qt::Unchecked);
    ++added;
  }
  filling_ = false;
}

void COTAnchorsDlg::UpdatePreview() {
  // Every slot is reset first, so nothing of a longer earlier run remains behind the new one.
  for (GLYPHRUNITEM& item : preview_->run) item = GLYPHRUNITEM{};
  preview_->SetFont(font_);
  int n = 0;
  for (int i = 0; i < partners_->count() && n < CFontPreview::kRunSize; ++i) {
    const QListWidgetItem* item = partners_->item(i);
    if (item->checkState() != Qt::Checked) continue;
    // Ticked rows are packed without gaps: with rows 0 and 2 ticked, row 2 lands in slot 1. A slot
    // therefore leads to a glyph through the run, not through the list. Ticks beyond kRunSize are
    // not shown.
    preview_->run[n++].glyph = item->data(Qt::UserRole).toInt();
  }
  preview_->glyphCount = n;
  preview_->atGlyph = glyph_;
  preview_->anchorParam = anchor_;
  preview_->Redraw();
}

void COTAnchorsDlg::GlyphChanged(FONT* font, int32 glyph) {
  if (!isVisible() || !font || font != font_) return;
  // A negative glyph means any glyph may have changed. Otherwise the preview is redrawn only if
  // the glyph is the current one, stands in the run or is a component of a glyph in the run.
  bool repaint = glyph < 0 || glyph == glyph_;
  for (int i = 0; !repaint && i < preview_->glyphCount && i < CFontPreview::kRunSize; ++i) {
    const int32 g = preview_->run[i].glyph;
    const GLYPH* p = font->GetGlyph(g);
    repaint = g == glyph || (p && p->UsesComponent(glyph));
  }
  if (repaint) preview_->Redraw();
}

// Returns false when the slot or the anchors don't allow a composite. After the dialog has been
// shown the result is true, even when it was cancelled or no glyph was made.
bool COTAnchorsDlg::GenerateFromSlot(int slot) {
  // 1.
  if (!font_ || slot < 0 || slot >= preview_->glyphCount || slot >= CFontPreview::kRunSize) return false;
  GLYPH* current = font_->GetGlyph(glyph_);
  GLYPH* clicked = font_->GetGlyph(preview_->run[slot].glyph);
  if (!current || !clicked || !current->anchors || !clicked->anchors) return false;
  if (anchor_ < 0 || anchor_ >= current->anchors->AnchorCount()) return false;
  if (!current->GetName() || !clicked->GetName()) return false;
  // 2.
  const bool currentIsMark = current->anchors->anchors[size_t(anchor_)].name[0] == '_';
  const std::string base = currentIsMark ? clicked->GetName() : current->GetName();
  const std::string mark = currentIsMark ? current->GetName() : clicked->GetName();
  // 3.
  CAnchorsGenerateDlg dlg(this);
  dlg.name = base + mark;
  // Names and font are held in locals before the dialog runs, so the result goes to the font it
  // was opened for even if the page is given another one meanwhile.
  FONT* font = font_;
  if (dlg.DoModal() == IDOK && !dlg.name.empty()) {
    // 4.
    const std::string recipe = base + "+" + mark + "=" + dlg.name;
    std::unique_ptr<GLYPH> made = font->GenerateGlyph(recipe.c_str(), nullptr, 0, kComposeLigatureComponents);
    if (made && made->GetName()) {
      // 5.
      int32 existing = -1;
      // The name has to be looked up before made is moved into the font. If it is taken and
      // replacing is not chosen, added stays -1, the new glyph is discarded and no change is
      // announced.
      const bool clash = font->FindGlyph(made->GetName(), &existing, false) && existing >= 0;
      int32 added = -1;
      if (!clash)
        added = font->AddGlyph(std::move(made), 0);
      else if (CAnchorsGenerateDlg::Replace())
        added = font->AddGlyph(std::move(made), kPlaceReplace);
      // 6.
      if (added >= 0) {
        font->modified = 1;
        SendToMainWindow(UM_FONTCHANGED, WParam(added), PtrParam(font));
        SendToMainWindow(UM_GLYPHSETCHANGED, WParam(SendToMainWindow(UM_GETCURRENTFONTINDEX, 0, 0)),
                         LParam(GLYPHSET_CELLMAP));
        SendToMainWindow(UM_SETGLYPH, WParam(added), 0);
      }
    }
  }
  // 7.
  SendToMainWindow(UM_COMMAND, CMD_REFRESH, 0);
  return true;
}

const CommandTable<COTAnchorsDlg>& COTAnchorsDlg::Commands() {
  using D = COTAnchorsDlg;
  // Each entry holds a command's action, its enabled state and its check state; the three
  // functions below look up the same table, so a new command needs only an entry here.
  static const CommandTable<D> table = {
      {ID_OT_ADD_ANCHOR, [](D&, int) { OTAddAnchor(); }, [](D&, int) { return OTGlyphWindowActive(); },
       [](D&, int) { return 0; }},
      {ID_PREVIEW_RTL, [](D& d, int) { FlipRightToLeft({d.preview_}, false); },
       [](D& d, int) { return d.font_ != nullptr; }, [](D& d, int) { return RightToLeftCheck(d.preview_); }},
  };
  return table;
}

bool COTAnchorsDlg::HasCommandHandler(int id) const { return Commands().Has(id); }
bool COTAnchorsDlg::OnCommand(int id) { return Commands().Run(*this, id); }
bool COTAnchorsDlg::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

// ---------------------------------------------------------------------------
// The kerning conversion

int& COTKerning::Mode() {
  static int value = 0;
  return value;
}

int& COTKerning::NoExpand() {
  static int value = 1;
  return value;
}

COTKerning::COTKerning(QWidget* parent) : CDialog(kKerningTemplate, parent) {}

bool COTKerning::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* icon = Item<QLabel>(kIcon)) icon->setPixmap(QPixmap::fromImage(LoadBitmapImage(kBmpMessageIcon)));
  if (auto* text = Item<QLabel>(kMessage)) text->setWordWrap(true);
  return true;
}

void COTKerning::DoDataExchange(CDataExchange* dx) {
  // The message is output only, so it is set when the controls are filled and skipped when they
  // are read back.
  if (!dx->saveAndValidate) SetDlgItemText(kMessage, message);
  DDX_CBIndex(dx, kMode, Mode());
  DDX_Check(dx, kNoExpand, NoExpand());
}

int ConvertOpenTypeKerning(QWidget* parent, FONT* font) {
  // 1.-3.
  int32 firstCount = 0;
  // The expanded pairs supply the numbers for the question. Without any pairs the conversion ends
  // with 0 before a dialog appears, as it does when the user cancels.
  std::vector<OT_KERN_ENTRY> entries = OTCollectKerning(font, true, &firstCount);
  if (entries.empty()) return 0;
  // 4.
  COTKerning dlg(parent);
  dlg.message = QStringLiteral("Total number of %1 (%2) pairs will be added.")
                    .arg(int(entries.size()))
                    .arg(firstCount);
  // Replacing clears every master's pairs, not only those the feature sets.
  if (font->Masters() > 1)
    dlg.message += QStringLiteral(" Replacing removes the kerning of every master, not only of the first.");
  // 5.
  if (dlg.DoModal() != IDOK) return 0;
  // 6.
  if (COTKerning::Mode() == 0) font->ClearAllKerning();
  // With the box ticked the entries are collected again, one for each record between the first
  // glyphs of its two lists: a record of 3 by 4 glyphs gives 1 entry instead of up to 12.
  if (COTKerning::NoExpand()) entries = OTCollectKerning(font, false, nullptr);
  // 7.
  OTApplyKerning(font, entries);
  font->modified = 1;
  // 8.
  SendToMainWindow(UM_GLYPHSETCHANGED, WParam(SendToMainWindow(UM_GETCURRENTFONTINDEX, 0, 0)), 0);
  return 1;
}
