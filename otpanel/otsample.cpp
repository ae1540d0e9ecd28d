// The OpenType bar and its shaping tester: the bar's tabs and pages, the
// sample edit that takes dropped glyphs, and the page that shapes its text
// with the checked features of the chosen language system.
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/font.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/otshape.h"
#include "otpanel/otpanel.h"
#include "platform/commandids.h"
#include "ui/controls.h"
#include "ui/desktop/messaging.h"
#include "ui/strings.h"

namespace {

COTS_Frame* g_otsFrame = nullptr;

void RegisterToolbars() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterToolbarResource(IDR_OT_SAMPLE_TOOLBAR,
                          {16, 15, {ID_OT_KERNING, 0, ID_OT_PREVIEW_METRICS, ID_PREVIEW_RTL}});
  RegisterToolbarResource(IDR_OT_PREVIEW_TOOLBAR,
                          {16, 15,
                           {ID_OT_OPTIONS, 0, ID_OT_WATERFALL, ID_OT_PRINT, 0,
                            ID_OT_PREVIEW_METRICS, ID_PREVIEW_RTL}});
  RegisterToolbarResource(IDR_OT_ANCHORS_TOOLBAR, {16, 15, {ID_OT_ADD_ANCHOR, 0, ID_PREVIEW_RTL}});
}

constexpr uint32 kMetricsFlags = kLineBaseline | kLineOrigins | kLineArcs;

bool HasLayout(const FONT* font) { return font && font->otData; }

// A tag of up to four characters as text.
QString TagText(const uint8* tag) {
  int n = 0;
  while (n < 4 && tag[n]) ++n;
  return QString::fromLatin1(reinterpret_cast<const char*>(tag), n);
}

// Whether a glyph of the run is the glyph or has it as a component.
bool RunShows(const CFontPreview* preview, FONT* font, int32 glyph) {
  const int n = std::min(preview->glyphCount, int(CFontPreview::kRunSize));
  for (int i = 0; i < n; ++i) {
    const int32 g = preview->run[i].glyph;
    if (g == glyph) return true;
    const GLYPH* shown = font->GetGlyph(g);
    if (shown && shown->UsesComponent(glyph)) return true;
  }
  return false;
}

}  // namespace

COTS_Frame* OpenTypePreviewBar() { return g_otsFrame; }

void FlipRightToLeft(std::initializer_list<CFontPreview*> previews, bool resetScroll) {
  for (CFontPreview* p : previews) {
    if (resetScroll) p->scrollOffset = 0;
    p->flags ^= kLineRightToLeft;
    p->Redraw();
  }
}

int RightToLeftCheck(const CFontPreview* preview) { return preview->flags & kLineRightToLeft ? 1 : 0; }

// ---------------------------------------------------------------------------
// CDropRichEditCtrl

CDropRichEditCtrl::CDropRichEditCtrl(QWidget* parent) : CDragRichEditCtrl(parent) {}

bool CDropRichEditCtrl::AcceptsDrag(int kind) const {
  return kind == DRAGKIND_CELLS || kind == DRAGKIND_COLLECTION;
}

void CDropRichEditCtrl::OnDrop(int kind, LParam) {
  const DRAGGED_GLYPHS dragged = DraggedGlyphs(DragSourceWindow(), kind);
  std::string text;
  for (int32 glyph : dragged.glyphs) {
    const GLYPH* g = dragged.font->GetGlyph(glyph);
    if (!g || !g->GetName()) continue;
    text += '/';
    text += g->GetName();
  }
  if (text.empty()) return;
  // At the drop point, where the caret followed the drag.
  MoveCaretTo(mapFromGlobal(DragCursorPos()));
  InsertText(QString::fromLatin1(text.c_str()));
}

// ---------------------------------------------------------------------------
// COTSampleDlg

COTSampleDlg::COTSampleDlg(QWidget* parent) : CPanelDlg(IDD_OT_SAMPLE, parent) {
  if (parent) setWindowFlags(Qt::Widget);
  RegisterToolbars();
  scripts_ = new QComboBox(this);
  SetControlId(scripts_, kScript);
  scripts_->setGeometry(2, 4, 64, 22);
  languages_ = new QComboBox(this);
  SetControlId(languages_, kLanguage);
  languages_->setGeometry(70, 4, 64, 22);
  edit_ = new CDropRichEditCtrl(this);
  SetControlId(edit_, kEdit);
  edit_->setGeometry(2, 30, 300, 28);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  features_ = new QListWidget(this);
  SetControlId(features_, kFeatures);
  features_->setGeometry(2, 61, 80, 100);
  source_ = new CFontPreview(this);
  SetControlId(source_, kSourceId);
  result_ = new CFontPreview(this);
  SetControlId(result_, kResultId);
  // Marks take no advance of their own in the shaped line.
  result_->flags |= kLineMarksAdvanceNothing;
  for (CFontPreview* p : {source_, result_}) {
    p->thinFrame = 1;
    p->doubleClick = 1;
  }
  source_->caption = QStringLiteral("Source");
  result_->caption = QStringLiteral("Result");
  connect(scripts_, QOverload<int>::of(&QComboBox::activated), this, [this](int position) {
    scriptPosition_ = position;
    rememberedScript_ = scripts_->itemText(position);
    FillLanguages(position);
  });
  connect(languages_, QOverload<int>::of(&QComboBox::activated), this, [this](int position) {
    scriptPosition_ = scripts_->currentIndex();
    languagePosition_ = position;
    rememberedScript_ = scripts_->currentText();
    rememberedLanguage_ = languages_->itemText(position);
    FillFeatures(scriptPosition_, languagePosition_);
  });
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    if (!initialised) return;
    ReadSampleText();
    ShapeCurrent();
  });
  connect(features_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (!filling_) ShapeCurrent();
  });
  resize(420, 220);
}

COTSampleDlg::~COTSampleDlg() = default;

bool COTSampleDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  initialised = false;
  CreateToolBar(IDR_OT_SAMPLE_TOOLBAR);
  if (ToolBar()) ToolBar()->adjustSize();
  {
    const QSignalBlocker block(edit_);
    edit_->setPlainText(QString::fromStdString(LoadResString(IDS_DESIGN_SAMPLE)));
  }
  source_->SetFont(font_);
  result_->SetFont(font_);
  source_->SetTextW(u"ABCabc123");
  result_->SetTextW(u"ABCabc123");
  Layout();
  RefillScripts();
  initialised = true;
  ShapeCurrent();
  return false;
}

void COTSampleDlg::OnCancel() { hide(); }

void COTSampleDlg::resizeEvent(QResizeEvent* event) {
  CPanelDlg::resizeEvent(event);
  Layout();
}

void COTSampleDlg::Layout() {
  const int cx = width(), cy = height();
  if (CMyToolBarCtrl* bar = ToolBar()) bar->move(languages_->geometry().right() + 1 + 4, languages_->y());
  // The sample field keeps one line of text at every size (its height is
  // never taken from its last one, which a small page would shrink for
  // good); the list and the previews share what is below it.
  const QMargins frame = edit_->contentsMargins();
  const int margin = int(std::ceil(edit_->document()->documentMargin()));
  const int lineHeight = std::max(edit_->fontMetrics().height(), edit_->fontMetrics().lineSpacing());
  const int editHeight = std::max(28, lineHeight + 2 * margin + frame.top() + frame.bottom() + 2);
  const int editTop = languages_->geometry().bottom() + 1 + 4;
  edit_->setGeometry(2, editTop, std::max(40, cx - 3 - 2), editHeight);
  const int top = editTop + editHeight + 3;
  const int h = std::max(0, (cy - top - 6) / 2);
  const int left = features_->geometry().right() + 1 + 3;
  source_->setGeometry(left, top, std::max(0, cx - 3 - left), h);
  result_->setGeometry(left, top + h + 3, std::max(0, cx - 3 - left), h);
  features_->setGeometry(2, top, std::max(0, left - 3 - 2), std::max(0, cy - 3 - top));
  update();
}

void COTSampleDlg::SetFont(FONT* font, bool reread) {
  font_ = font;
  source_->SetFont(font);
  result_->SetFont(font);
  if (reread) {
    ReadSampleText();
    result_->Redraw();
  }
}

std::u16string COTSampleDlg::ReadSampleText() {
  std::u16string text = edit_->toPlainText().left(kMaxText).toStdU16String();
  source_->SetTextW(text.c_str());
  return text;
}

OT_LANGUAGE* COTSampleDlg::LanguageAt(int script, int language) const {
  if (!HasLayout(font_) || script < 0 || language < 0) return nullptr;
  const OT_DATA* data = font_->otData.get();
  if (size_t(script) >= data->scripts.size()) return nullptr;
  return OTLanguageAt(data->scripts[size_t(script)].get(), language);
}

void COTSampleDlg::RefillScripts() {
  scripts_->clear();
  int selected = -1;
  if (HasLayout(font_)) {
    for (const auto& s : font_->otData->scripts)
      scripts_->addItem(TagText(s->tag));
    if (scripts_->count() > 0) selected = 0;
  }
  if (scripts_->count() > 0 && !rememberedScript_.isEmpty()) {
    const int at = scripts_->findText(rememberedScript_, Qt::MatchExactly | Qt::MatchCaseSensitive);
    selected = at >= 0 ? at : 0;
    scriptPosition_ = selected;
  }
  scripts_->setCurrentIndex(selected);
  FillLanguages(selected);
}

void COTSampleDlg::FillLanguages(int script) {
  languages_->clear();
  int selected = -1;
  if (HasLayout(font_) && script >= 0 && size_t(script) < font_->otData->scripts.size()) {
    const OT_SCRIPT* s = font_->otData->scripts[size_t(script)].get();
    auto tagText = [](const OT_LANGUAGE* l) { return TagText(l->tag); };
    if (s->defaultLanguage) languages_->addItem(tagText(s->defaultLanguage.get()));
    for (const auto& l : s->languages) languages_->addItem(tagText(l.get()));
    if (languages_->count() > 0) selected = 0;
  }
  if (languages_->count() > 0 && !rememberedLanguage_.isEmpty()) {
    const int at =
        languages_->findText(rememberedLanguage_, Qt::MatchExactly | Qt::MatchCaseSensitive);
    selected = at >= 0 ? at : 0;
    languagePosition_ = selected;
  }
  languages_->setCurrentIndex(selected);
  FillFeatures(script, rememberedLanguage_.isEmpty() && selected >= 0 ? 0 : selected);
}

void COTSampleDlg::FillFeatures(int script, int language) {
  // 1. The checked tags survive the refill.
  std::vector<QString> checked;
  for (int i = 0; i < features_->count(); ++i)
    if (features_->item(i)->checkState() == Qt::Checked)
      checked.push_back(features_->item(i)->text().left(4));
  filling_ = true;
  features_->clear();
  const OT_LANGUAGE* l = LanguageAt(script, language);
  if (!l) {
    filling_ = false;
    const std::u16string text = ReadSampleText();
    result_->SetTextW(text.c_str());
    result_->setEnabled(false);
    result_->Redraw();
    return;
  }
  bool required = false;
  const std::vector<int32> list = OTLanguageFeatures(l, &required);
  for (size_t i = 0; i < list.size(); ++i) {
    const int32 f = list[i];
    const OT_FEATURE* feature =
        f >= 0 && size_t(f) < font_->otData->features.size() ? font_->otData->features[size_t(f)].get()
                                                            : nullptr;
    const QString tag =
        feature ? TagText(feature->tag) : QString();
    auto* item = new QListWidgetItem(tag, features_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The required feature starts unchecked after every refill.
    const bool keep = !(required && i == 0) &&
                      std::find(checked.begin(), checked.end(), tag) != checked.end();
    item->setCheckState(keep ? Qt::Checked : Qt::Unchecked);
  }
  features_->setCurrentRow(-1);
  filling_ = false;
  Shape(script, language);
}

void COTSampleDlg::ShapeCurrent() { Shape(scripts_->currentIndex(), languages_->currentIndex()); }

void COTSampleDlg::Shape(int script, int language) {
  // 1.
  const std::u16string text = ReadSampleText();
  // 2.
  OT_DATA* data = font_ ? font_->otData.get() : nullptr;
  if (!font_ || !data || data->features.empty() || data->lookups.empty()) {
    result_->SetTextW(text.c_str());
    result_->setEnabled(false);
    result_->Redraw();
    return;
  }
  result_->setEnabled(true);
  // 3.-7.
  std::vector<bool> checked;
  for (int i = 0; i < features_->count(); ++i)
    checked.push_back(features_->item(i)->checkState() == Qt::Checked);
  const std::vector<OT_SHAPE_LOOKUP> list = OTShapeLookups(data, LanguageAt(script, language), checked);
  // 8.-12.
  std::vector<uint16> wide(text.begin(), text.end());
  wide.push_back(0);
  int32 glyphs[kOTShapeMaxInput];
  const int32 n = TextToGlyphsW(glyphs, kOTShapeMaxInput, wide.data(), font_, nullptr, -1);
  OT_POSITION slots[kOTShapeMaxSlots];
  const int32 filled = OTShapeGlyphs(font_, data, list, glyphs, n, slots, CFontPreview::kRunSize);
  for (GLYPHRUNITEM& item : result_->run) item = GLYPHRUNITEM{};
  for (int32 i = 0; i < filled; ++i) {
    result_->run[i].glyph = slots[i].glyph;
    result_->run[i].xPlacement = slots[i].xPlacement;
    result_->run[i].yPlacement = slots[i].yPlacement;
    result_->run[i].xAdvance = slots[i].xAdvance;
    result_->run[i].yAdvance = slots[i].yAdvance;
  }
  result_->glyphCount = filled;
  // 13.
  result_->Redraw();
}

void COTSampleDlg::GlyphChanged(FONT* font, int32 glyph) {
  if (!font || font != font_) return;
  for (CFontPreview* p : {source_, result_})
    if (p->isVisible() && (glyph < 0 || RunShows(p, font, glyph))) p->Redraw();
}

const CommandTable<COTSampleDlg>& COTSampleDlg::Commands() {
  using D = COTSampleDlg;
  static const CommandTable<D> table = {
      {ID_OT_KERNING,
       [](D& d, int) {
         if (d.font_) ConvertOpenTypeKerning(&d, d.font_);
       },
       [](D& d, int) { return HasLayout(d.font_) && d.font_->otData->FindLayoutFeature("kern") >= 0; },
       [](D&, int) { return 0; }},
      {ID_OT_PREVIEW_METRICS,
       [](D& d, int) {
         d.result_->flags ^= kMetricsFlags;
         d.result_->Redraw();
       },
       [](D& d, int) { return d.font_ != nullptr; },
       [](D& d, int) { return d.result_->flags & kMetricsFlags ? 1 : 0; }},
      {ID_PREVIEW_RTL, [](D& d, int) { FlipRightToLeft({d.source_, d.result_}, true); },
       [](D& d, int) { return d.font_ != nullptr; }, [](D& d, int) { return RightToLeftCheck(d.result_); }},
  };
  return table;
}

bool COTSampleDlg::HasCommandHandler(int id) const { return Commands().Has(id); }
bool COTSampleDlg::OnCommand(int id) { return Commands().Run(*this, id); }
bool COTSampleDlg::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

// ---------------------------------------------------------------------------
// COTS_Frame

COTS_Frame::COTS_Frame(QWidget* parent) : QDockWidget(QStringLiteral("Preview"), parent) {
  setObjectName(QStringLiteral("PreviewBar"));
  RegisterToolbars();
  setMinimumSize(80, 100);
  tabs_ = new QTabWidget(this);
  SetControlId(tabs_, kTabsId);
  tabs_->setFocusPolicy(Qt::NoFocus);
  sample_ = new COTSampleDlg(nullptr);
  preview_ = new COTPreviewDlg(nullptr);
  anchors_ = new COTAnchorsDlg(nullptr);
  for (CPanelDlg* page : std::initializer_list<CPanelDlg*>{sample_, preview_, anchors_})
    page->setWindowFlags(Qt::Widget);
  tabs_->addTab(sample_, QStringLiteral("OpenType Features"));
  tabs_->addTab(preview_, QStringLiteral("Preview"));
  tabs_->addTab(anchors_, QStringLiteral("Anchors"));
  sample_->EnsureInitialised();
  preview_->EnsureInitialised();
  anchors_->EnsureInitialised();
  tabs_->setCurrentIndex(kTabPreview);
  // A page hidden with Escape shows again when its tab is chosen.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (QWidget* page = tabs_->widget(tab)) page->show();
  });
  setWidget(tabs_);
  g_otsFrame = this;
}

COTS_Frame::~COTS_Frame() {
  if (g_otsFrame == this) g_otsFrame = nullptr;
}

void COTS_Frame::GlyphChanged(FONT* font, int32 glyph) {
  sample_->GlyphChanged(font, glyph);
  anchors_->GlyphChanged(font, glyph);
  preview_->GlyphChanged(font, glyph);
}

void COTS_Frame::FontClosing(FONT* font) {
  if (!font) return;
  if (sample_->Font() == font) {
    sample_->SetFont(nullptr, true);
    sample_->RefillScripts();
  }
  if (preview_->Font() == font) preview_->SetFont(nullptr, -1);
  if (anchors_->Font() == font) anchors_->SetFont(nullptr, -1);
}

MsgResult COTS_Frame::OnMessage(uint32_t id, WParam wparam, LParam) {
  if (id == UM_FONTCLOSED) {
    const int index = int(wparam);
    FontClosing(ParamPtr<FONT>(SendToMainWindow(UM_GETFONTBYINDEX, WParam(index), 0)));
  }
  return 0;
}
