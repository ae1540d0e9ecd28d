// Document windows and the panels that follow them: creating each kind of
// document window with its first messages, opening a glyph in a glyph window
// of its font, the main frame's side of activation (current font, status
// panes), the Properties panel's pages and Font Info.
#include "ui/docwindows.h"
#include "ui/hooks.h"
#include "ui/commandids.h"
#include "app/panelhub.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QEvent>
#include <QLayout>
#include <QToolBar>

#include <algorithm>
#include <map>

#include "app/accelerators.h"
#include "app/fmain.h"
#include "app/mmpanels.h"
#include "app/outputbar.h"
#include "app/resources.h"
#include "ui/splash.h"
#include "ui/windowplace.h"
#include "ui/strings.h"
#include "fontwindow/fontwnd.h"
#include "glyphwindow/fgedit.h"
#include "glyphwindow/propframe.h"
#include "session/fontlist.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "platform/profile.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "glyphwindow/tools/tool.h"

namespace {

std::map<int, DocumentFactory>& Factories() {
  static std::map<int, DocumentFactory> f;
  return f;
}

QMdiSubWindow* SubWindowOf(QWidget* doc) {
  for (QWidget* w = doc; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
  return nullptr;
}

int KindOf(QWidget* doc) { return doc ? int(win::SendMessage(doc, UM_WINDOWKIND, 0, 0)) : 0; }

// Page table of UM_PROPERTIES: page number, caption string, sub-kind,
// whether the page takes the focus.
struct PageChoice {
  int page = 0;
  int caption = 0;
  int subKind = 0;
  bool focus = false;
};

PageChoice PageForCode(int s) {
  using G = GLYPH;
  switch (s) {
    case G::kActiveNone:
    case G::kActiveGlyph:
    case G::kActiveGlyphNoApply:
      return {PAGE_GLYPH, IDS_PROP_GLYPH_TITLE, 0, false};
    case G::kActiveNode:
      return {PAGE_NODE, IDS_PROP_NODE_TITLE, 0, true};
    case G::kActiveKeyNode:
      return {PAGE_NODE, IDS_PROP_NODE_TITLE, 0, false};
    case G::kActiveGuideH:
      return {PAGE_GUIDE, IDS_PROP_GUIDE_TITLE, 1, true};
    case G::kActiveGuideV:
      return {PAGE_GUIDE, IDS_PROP_GUIDE_TITLE, 2, true};
    case G::kActiveHintH:
      return {PAGE_HINT, IDS_PROP_HINT_TITLE, 1, true};
    case G::kActiveHintV:
      return {PAGE_HINT, IDS_PROP_HINT_TITLE, 2, true};
    case G::kActiveMetricLine:
    case G::kActiveMetricLine2:
      return {PAGE_METRICS, IDS_PROP_METRICS_TITLE, 0, true};
    case G::kActiveBaseline:
      return {PAGE_BASELINE, IDS_PROP_BASE_TITLE, 0, true};
    case G::kActiveVerticalAdvance:
    case G::kActiveVerticalBearing:
      return {PAGE_BASELINE, IDS_PROP_VMETRICS_TITLE, 0, true};
    case G::kActiveComponent:
      return {PAGE_COMPONENT, IDS_PROP_COMPONENT_TITLE, 0, false};
    case G::kActiveSelection:
      return {PAGE_SELECTION, IDS_PROP_SELECTION_TITLE, 0, true};
    case G::kActiveLinkH:
      return {PAGE_LINK, IDS_PROP_LINK_TITLE, 1, true};
    case G::kActiveLinkV:
      return {PAGE_LINK, IDS_PROP_LINK_TITLE, 2, true};
    case G::kActiveFontGuideH:
      return {PAGE_FONTGUIDE, IDS_PROP_GUIDE_TITLE, 1, true};
    case G::kActiveFontGuideV:
      return {PAGE_FONTGUIDE, IDS_PROP_GUIDE_TITLE, 2, true};
    case G::kActiveAnchor:
      return {PAGE_ANCHORS, IDS_PROP_ANCHORS_TITLE, 0, true};
    case G::kActiveNoFont:
      return {PAGE_NOFONT, IDS_PROP_TITLE, 0, true};
    default: return {};
  }
}

// The page a glyph's current-element kind writes back through, with its
// sub-kind; page 0 for none.
std::pair<int, int> ApplyPageForKind(int kind) {
  using G = GLYPH;
  switch (kind) {
    case G::kActiveNone:
    case G::kActiveGlyph:
      return {PAGE_GLYPH, 0};
    case G::kActiveNode:
    case G::kActiveKeyNode:
      return {PAGE_NODE, 0};
    case G::kActiveGuideH:
      return {PAGE_GUIDE, 1};
    case G::kActiveGuideV:
      return {PAGE_GUIDE, 2};
    case G::kActiveHintH:
      return {PAGE_HINT, 1};
    case G::kActiveHintV:
      return {PAGE_HINT, 2};
    case G::kActiveMetricLine:
    case G::kActiveMetricLine2:
      return {PAGE_METRICS, 0};
    case G::kActiveComponent:
      return {PAGE_COMPONENT, 0};
    case G::kActiveSelection:
      return {PAGE_SELECTION, 0};
    case G::kActiveLinkH:
      return {PAGE_LINK, 1};
    case G::kActiveLinkV:
      return {PAGE_LINK, 2};
    case G::kActiveFontGuideH:
      return {PAGE_FONTGUIDE, 1};
    case G::kActiveFontGuideV:
      return {PAGE_FONTGUIDE, 2};
    case G::kActiveAnchor:
      return {PAGE_ANCHORS, 0};
    case G::kActiveBaseline:
    case G::kActiveVerticalAdvance:
    case G::kActiveVerticalBearing:
      return {PAGE_BASELINE, 0};
    default: return {0, 0};
  }
}

PropertyPanelFactory& PanelFactory() {
  static PropertyPanelFactory f;
  return f;
}

// One glyph of the metrics text by the font's display mode.
void AppendGlyph(QString* out, const FONT* font, int32 cell, const GLYPH* glyph) {
  if (!glyph) return;
  const QString name = QStringLiteral("/") + QString::fromLatin1(glyph->GetName() ? glyph->GetName() : "");
  // Cell codes are characters of code page 1252.
  static const char16_t high[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  auto character = [out](int32 c) {
    const QChar ch = c >= 0x80 && c < 0xA0 ? QChar(high[c - 0x80]) : QChar(char16_t(c));
    *out += ch;
    if (c == '/' || c == '\\') *out += ch;
  };
  auto unicode = [&] {
    if (glyph->GetUnicodeCount() > 0)
      *out += QStringLiteral("\\%1").arg(glyph->GetUnicode(0) & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
    else
      *out += name;
  };
  switch (font->chartMode) {
    case kChartEncoding:
      if ((font->encodingNumber == ENCODINGLIST::kEncodingStandard ||
           font->encodingNumber == ENCODINGLIST::kEncodingAdobeStandard) &&
          cell >= 32 && cell < 256)
        character(cell);
      else
        *out += name;
      break;
    case kChartUnicodeRange:
      unicode();
      break;
    case kChartCodepage:
      if (cell >= 32 && cell < 256)
        character(cell);
      else
        unicode();
      break;
    case kChartGlyphOrder:
      *out += name;
      break;
    default:
      break;
  }
}

}  // namespace

void SetDocumentFactory(int kind, DocumentFactory factory) { Factories()[kind] = std::move(factory); }

DocumentFactory& FindDocumentFactory(int kind) { return Factories()[kind]; }

void SetPropertyPanelFactory(PropertyPanelFactory factory) { PanelFactory() = std::move(factory); }
PropertyPanelFactory& FindPropertyPanelFactory() { return PanelFactory(); }

QString MetricsTextOfCells(const FONT* font, const int32* cells, int count) {
  QString text;
  if (!font) return text;
  int written = 0;
  for (int i = 0; i < count && written < 128; i++) {
    const GLYPH* glyph = font->GetCellGlyph(cells[i]);
    if (!glyph) continue;
    AppendGlyph(&text, font, cells[i], glyph);
    written++;
  }
  return text;
}

// ---- Creating document windows ----

QWidget* FMAIN::CreateDocument(int kind) {
  DocumentFactory& factory = FindDocumentFactory(kind);
  if (!factory) return nullptr;
  const int font = kind == DOC_FONT ? -1 : g_fontList.current;
  return factory(this, font);
}

namespace {

// Puts a made document window into the document area: visible, maximised
// when the active one is, with its own accelerator table.
QMdiSubWindow* Place(QMdiArea* mdi, QWidget* doc, uint32_t title, int accelerators) {
  InstallAccelerators(doc, accelerators);
  QMdiSubWindow* active = mdi->activeSubWindow();
  const bool maximised = active && active->isMaximized();
  QMdiSubWindow* sub = SubWindowOf(doc);
  if (!sub) sub = mdi->addSubWindow(doc);
  if (doc->windowTitle().isEmpty())
    doc->setWindowTitle(QString::fromStdString(LoadResString(title)));
  if (maximised)
    sub->showMaximized();
  else
    sub->show();
  mdi->setActiveSubWindow(sub);
  return sub;
}

constexpr char kMetricsWidthKey[] = "MetricsWndWidth";
constexpr char kMetricsHeightKey[] = "MetricsWndHeight";

// Keeps the size the user gives a metrics window for the next one.
class MetricsSizeKeeper : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* sub = qobject_cast<QMdiSubWindow*>(watched);
    if (sub && event->type() == QEvent::Resize && sub->isVisible() &&
        !(sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
      Profile& p = Profile::Instance();
      p.WriteInt("General", kMetricsWidthKey, sub->width());
      p.WriteInt("General", kMetricsHeightKey, sub->height());
    }
    return QObject::eventFilter(watched, event);
  }
};

// A new metrics window, unless maximised, takes the size the user last
// gave one, or three quarters of the document area and at least what
// shows its bars, its line and the metrics under it; it stays inside the
// area.
void SizeMetricsWindow(QMdiArea* mdi, QMdiSubWindow* sub, QWidget* doc) {
  if (!mdi || !sub) return;
  if (!sub->isMaximized()) {
    const QSize area = mdi->viewport()->size();
    if (sub->layout()) sub->layout()->activate();
    const QSize frame = (sub->size() - doc->size()).expandedTo(QSize(0, 0));  // title and borders
    const Profile& p = Profile::Instance();
    QSize size(p.GetInt("General", kMetricsWidthKey, 0), p.GetInt("General", kMetricsHeightKey, 0));
    if (size.width() <= 0 || size.height() <= 0)
      size = (area * 3 / 4).expandedTo(doc->sizeHint() + frame);
    size = size.expandedTo(doc->minimumSizeHint() + frame).boundedTo(area);
    QPoint at = sub->pos();
    at.setX(std::max(0, std::min(at.x(), area.width() - size.width())));
    at.setY(std::max(0, std::min(at.y(), area.height() - size.height())));
    sub->setGeometry(QRect(at, size));
  }
  sub->installEventFilter(new MetricsSizeKeeper(sub));
}

}  // namespace

QWidget* FMAIN::NewFontWindow() {
  DocumentFactory& factory = FindDocumentFactory(DOC_FONT);
  const int index = g_fontList.current;
  QWidget* doc = factory ? factory(this, index) : CreateFontWindow();
  if (!doc) return nullptr;
  Place(mdi_, doc, IDS_FONT_WINDOW_TITLE, IDR_FONTWINDOW_ACCEL);
  TrackDocumentWindowPlace(doc);
  win::SendMessage(doc, UM_SETFONT, WParam(index), 0);
  win::SendMessage(doc, UM_SELECTCELL, WParam(g_options ? g_options->DefaultGlyph : 65), 0);
  if (auto* chart = dynamic_cast<FCHART*>(doc)) chart->SetDefaultWidth();
  win::SendMessage(doc, UM_COMMAND, CMD_REFRESH, 0);
  return doc;
}

QWidget* FMAIN::OpenGlyphWindow(int glyph, int font) {
  DocumentFactory& factory = FindDocumentFactory(DOC_GLYPH);
  QWidget* doc = factory ? factory(this, font) : CreateGlyphWindow();
  if (!doc) return nullptr;
  Place(mdi_, doc, IDS_GLYPH_WINDOW_TITLE, IDR_GLYPHWINDOW_ACCEL);
  win::SendMessage(doc, UM_SETFONT, WParam(font), 0);
  win::SendMessage(doc, UM_SETGLYPH, WParam(glyph), 0);
  win::SendMessage(doc, UM_COMMAND, CMD_REFRESH, 0);
  PanelsGlyphWindowOpened(doc, font, true);
  return doc;
}

QWidget* FMAIN::NewMetricsWindow() {
  DocumentFactory& factory = FindDocumentFactory(DOC_METRICS);
  if (!factory || g_fontList.Count() <= 0) return nullptr;
  // The text comes from the window that is active before the new one.
  const QString text = InitialMetricsText();
  const int index = g_fontList.current;
  QWidget* doc = factory(this, index);
  if (!doc) return nullptr;
  QMdiSubWindow* sub = Place(mdi_, doc, IDS_METRICS_WINDOW_TITLE, IDR_METRICSWINDOW_ACCEL);
  SizeMetricsWindow(mdi_, sub, doc);
  win::SendMessage(doc, UM_SETFONT, WParam(index), 0);
  if (auto* metrics = dynamic_cast<CMetricsWindowState*>(doc)) metrics->SetText(text);
  if (!text.isEmpty()) doc->setWindowTitle(text);
  win::SendMessage(doc, UM_COMMAND, CMD_REFRESH, 0);
  return doc;
}

QString FMAIN::InitialMetricsText() {
  QWidget* doc = ActiveDocument();
  FONT* font = g_fontList.CurrentFont();
  if (!doc) return QString();
  switch (KindOf(doc)) {
    case DOC_GLYPH: {
      const int g = int(win::SendMessage(doc, UM_GETGLYPH, 0, 0));
      if (!font || g < 0 || g >= font->GlyphCount()) return QString();
      const int32 cell = font->FindCellOfGlyph(g);
      QString text;
      AppendGlyph(&text, font, cell, font->GetGlyph(g));
      return text;
    }
    case DOC_METRICS:
      if (auto* metrics = dynamic_cast<CMetricsWindowState*>(doc)) return metrics->Text();
      return QString();
    case DOC_FONT: {
      auto* chart = dynamic_cast<CFontWindowState*>(doc);
      if (!chart || !font) return QString();
      const std::vector<int32> cells = chart->SelectedCells();
      return MetricsTextOfCells(font, cells.data(), int(cells.size()));
    }
    default:
      return QString();
  }
}

MsgResult FMAIN::OnOpenGlyph(int glyph, int font) {
  // A script asks with -1 when no font is open: there is nothing to show.
  if (font < 0 || font >= g_fontList.Count()) return 0;
  for (QWidget* doc : DocumentWindows()) {
    if (KindOf(doc) != DOC_GLYPH || win::SendMessage(doc, UM_GETFONT, 0, 0) != font) continue;
    if (QMdiSubWindow* sub = SubWindowOf(doc)) {
      const bool maximised = sub->isMaximized();
      if (sub->isMinimized() || !maximised)
        sub->showNormal();
      else
        sub->showMaximized();
      win::SendMessage(doc, UM_SETGLYPH, WParam(glyph), 0);
      mdi_->setActiveSubWindow(sub);
      sub->raise();
    } else {
      win::SendMessage(doc, UM_SETGLYPH, WParam(glyph), 0);
    }
    win::SendMessage(doc, UM_COMMAND, CMD_REFRESH, 0);
    PanelsGlyphWindowOpened(doc, font, false);
    return 0;
  }
  OpenGlyphWindow(glyph, font);
  return 0;
}

GLYPH* FMAIN::GetCurrentGlyph() {
  FONT* font = g_fontList.CurrentFont();
  QWidget* doc = ActiveDocument();
  if (!font || !doc) return nullptr;
  const int g = int(win::SendMessage(doc, UM_GETGLYPH, 0, 0));
  return g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
}

// ---- Activation ----

MsgResult FMAIN::OnChildActivated(WParam wparam, LParam lparam) {
  if (!frameAlive) return 0;
  QToolBar* tools = ToolBarById(ID_BAR_TOOLS);
  const bool hideToolbars = g_options && g_options->HideToolbars;
  if (wparam == 1) {
    // 1. The last document window went away.
    if (hideToolbars && tools) tools->hide();
    SetPaneSet(kPanesNone);
    FontMapSetFont(nullptr);
    PanelsTakeFont(nullptr, false);
    MultipleMasterPanelsHide();
    if (properties_ && properties_->Frame() && properties_->Frame()->isVisible())
      OnProperties(GLYPH::kActiveNoFont, 0);
    focusRestore = true;
    return 0;
  }
  auto* frame = ParamPtr<QWidget>(lparam);
  if (!frame) return 0;
  // 2. The window's font becomes the current one.
  const MsgResult f = win::SendMessage(frame, UM_GETFONT, 0, 0);
  if (f >= 0 && f < g_fontList.Count()) g_fontList.current = int32(f);
  // 3.
  const int kind = KindOf(frame);
  FONT* font = g_fontList.CurrentFont();
  if (font && font->exportSettings && g_options) {
    g_options->exportSettings.FitAscender = font->exportSettings->FitAscender;
    g_options->exportSettings.FitDescender = font->exportSettings->FitDescender;
  }
  PanelsTakeFont(font, false);
  FontMapSetFont(font);
  const WParam current = WParam(g_fontList.current);
  switch (kind) {
    case DOC_GLYPH:
      // 4.
      SendToDocuments(UM_COMMAND, CMD_FONTCHANGEDTO, LParam(current));
      if (hideToolbars && tools) tools->show();
      if (auto* state = dynamic_cast<CGlyphWindowState*>(frame); state && g_options) {
        g_options->PaintStyleEx = int32(state->PaintFlags() & 0xFEFFFDFFu);
        g_options->SnapStyleEx = int32(state->SnapFlags());
      }
      SetPaneSet(kPanesGlyph);
      break;
    case DOC_METRICS:
      // 5.
      SendToDocuments(UM_COMMAND, CMD_FONTCHANGEDTO, LParam(current));
      if (hideToolbars && tools) tools->hide();
      SetPaneSet(kPanesFont);
      break;
    case DOC_FONT:
      // 6.
      SendToDocuments(UM_COMMAND, CMD_FONTCHANGEDTO, LParam(current));
      if (hideToolbars && tools) tools->hide();
      SetPaneSet(kPanesFont);
      break;
    default:
      break;
  }
  PanelsChildActivated(frame, kind);
  // 7.
  if (kind != 0) {
    MultipleMasterPanelsFollow(this, font, frame, int(win::SendMessage(frame, UM_WINDOWKIND, 0, 0)));
    win::SendMessage(this, UM_CELLSELECTION, 1, 0);
  }
  // 8.
  if (kind == DOC_METRICS)
    win::SendMessage(frame, UM_COMMAND, CMD_REFRESH, 0);
  else
    frame->setFocus();
  UpdatePanes();
  return 0;
}

// ---- The Properties panel ----

void FMAIN::ShowPropertiesPanel() {
  if (!properties_) {
    PropertyPanelFactory& factory = FindPropertyPanelFactory();
    CPropertyPanel* panel = factory ? factory(this) : CreatePropertyPanel(this);
    if (!panel || !panel->Frame()) {
      delete panel;
      return;
    }
    properties_.reset(panel);
    QWidget* w = panel->Frame();
    AddFloatingFrame(w);
    Profile& profile = Profile::Instance();
    const QRect client(mdi_->mapToGlobal(QPoint(0, 0)), mdi_->size());
    int x = profile.GetInt("General", "PropertiesPosX", client.right() + 1 - w->width());
    int y = profile.GetInt("General", "PropertiesPosY", client.top() + 54);
    ClampToWorkArea(&x, &y);
    w->move(x, y);
  }
  if (properties_->Frame()->isHidden()) properties_->Frame()->show();
}

void FMAIN::OnEditProperties() {
  QWidget* doc = ActiveDocument();
  auto* state = KindOf(doc) == DOC_GLYPH ? dynamic_cast<CGlyphWindowState*>(doc) : nullptr;
  // 1. The component tool shows its own properties.
  if (state && state->ToolKind() == TOOL::kToolComponent) {
    if (properties_ && properties_->Frame()) properties_->Frame()->hide();
    // Its "Properties" command: the panel comes back with the page of the
    // component it edits.
    CommandRegistry::Instance().Dispatch(ID_COMPONENT_PROPERTIES, doc);
    return;
  }
  // 2.
  ShowPropertiesPanel();
  if (!properties_) {
    if (state) state->SetPropertiesKind(-1);
    return;
  }
  const LParam view = state ? PtrParam(state->View()) : 0;
  // 3. The selection or the current node; 4. the glyph.
  if (state && state->Glyph()) {
    const bool editSelection = g_options && g_options->EditEditSelection;
    if (state->HasSelection() && (!editSelection || state->CurrentNode() < 0)) {
      OnProperties(GLYPH::kActiveSelection, view);
      return;
    }
    if (state->CurrentNode() >= 0) {
      OnProperties(GLYPH::kActiveNode, view);
      return;
    }
  }
  OnProperties(GLYPH::kActiveGlyph, view);
}

void FMAIN::ApplyProperties() {
  if (propertiesBusy || !properties_) return;
  QWidget* doc = ActiveDocument();
  auto* state = KindOf(doc) == DOC_GLYPH ? dynamic_cast<CGlyphWindowState*>(doc) : nullptr;
  if (!state || !state->Glyph()) return;
  const auto [page, subKind] = ApplyPageForKind(state->EditState());
  if (page != 0 && properties_->PageExists(page)) properties_->Apply(page, subKind);
}

MsgResult FMAIN::OnPropertiesFocus(WParam wparam) {
  if (propertiesBusy || !properties_) return 0;
  QWidget* doc = ActiveDocument();
  auto* state = KindOf(doc) == DOC_GLYPH ? dynamic_cast<CGlyphWindowState*>(doc) : nullptr;
  if (!state || !state->Glyph()) return 0;
  ApplyProperties();
  if (wparam == 1 && state->View()) {
    // The view's window takes the keyboard back from the floating panel.
    state->View()->activateWindow();
    state->View()->setFocus(Qt::OtherFocusReason);
  }
  return 0;
}

MsgResult FMAIN::OnProperties(int s, LParam viewParam) {
  using G = GLYPH;
  // 1. Show the panel and give its page the focus.
  if (s == PROPERTIES_SHOWPANEL) {
    ShowPropertiesPanel();
    if (properties_) {
      propertiesBusy = true;
      properties_->FocusPage();
      propertiesBusy = false;
    }
    return 0;
  }
  // 2.
  FONT* font = g_fontList.CurrentFont();
  if (!font) s = G::kActiveNoFont;
  // 3.
  QWidget* doc = ActiveDocument();
  auto* state = KindOf(doc) == DOC_GLYPH ? dynamic_cast<CGlyphWindowState*>(doc) : nullptr;
  GLYPH* glyph = nullptr;
  if (font) {
    glyph = GetCurrentGlyph();
    if (!glyph && s != G::kActiveNone && s != G::kActiveGlyph && s != G::kActiveGlyphNoApply) {
      if (properties_ && properties_->Frame()) properties_->Frame()->hide();
      return 0;
    }
  }
  // 4.
  if (!state && s != G::kActiveNone && s != G::kActiveGlyph && s != G::kActiveNoFont &&
      s != G::kActiveGlyphNoApply)
    return 0;
  const bool visible = properties_ && properties_->Frame() && properties_->Frame()->isVisible();
  if (s == G::kActiveKeyNode && !visible) return 0;
  if (s == G::kActiveNone && viewParam && state && PtrParam(state->View()) != viewParam) return 0;
  if (s != G::kActiveNone && s != G::kActiveKeyNode && s != G::kActiveGlyphNoApply)
    ShowPropertiesPanel();
  if (!properties_) {
    if (state) state->SetPropertiesKind(-1);
    return 0;
  }
  // 5. The page shown now writes back first, then the glyph records the
  // element as its current one.
  if (s != G::kActiveKeyNode && s != G::kActiveGlyphNoApply) ApplyProperties();
  if (state && s != G::kActiveKeyNode && s != G::kActiveNoFont) {
    if (auto* view = dynamic_cast<CEditWnd*>(state->View()); view && view->glyph) {
      // The glyph codes carry the view, not an index.
      const bool whole = s == G::kActiveNone || s == G::kActiveGlyph || s == G::kActiveGlyphNoApply;
      const int index = whole ? -1 : int(viewParam);
      const GLYPH* g = view->glyph;
      const bool sameNode =
          s == G::kActiveNode &&
          (g->activeItemKind == G::kActiveNode || g->activeItemKind == G::kActiveKeyNode) &&
          g->activeItem == index;
      view->SelectElement(whole ? int(G::kActiveNone) : s, index, sameNode ? g->activeItemPart : 0,
                          false);
    }
  }
  if (state && s != G::kActiveKeyNode) state->SetPropertiesKind(s);
  // 6-7.
  const PageChoice choice = PageForCode(s);
  if (choice.page == 0) {
    if (g_options && g_options->hideEmptyProperties && properties_->Frame()) properties_->Frame()->hide();
    return 0;
  }
  const bool changed = choice.page != propertiesPage;
  if (changed) {
    propertiesBusy = true;
    properties_->ShowPage(choice.page,
                          QString::fromStdString(LoadResString(uint32_t(choice.caption))));
    propertiesBusy = false;
  } else if (properties_->Frame()) {
    // One page under two captions (the baseline and the vertical metrics
    // lines): the title follows the code.
    properties_->Frame()->setWindowTitle(QString::fromStdString(LoadResString(uint32_t(choice.caption))));
  }
  int node = state ? state->CurrentNode() : -1;
  const int nodeMode = state ? state->NodeMode() : 0;
  if (choice.page == 1 && nodeMode == 1) node--;
  properties_->SetPageState(nodeMode, doc, state ? state->View() : nullptr, choice.subKind, node);
  if (choice.focus && properties_->PageWantsFocus(choice.page)) {
    propertiesBusy = true;
    properties_->FocusPage();
    propertiesBusy = false;
  } else if (changed && doc) {
    win::SendMessage(doc, UM_COMMAND, CMD_REFRESH, 0);
  }
  propertiesPage = choice.page;
  (void)glyph;
  return 0;
}

// ---- Font Info ----

void FMAIN::FontInfo(int index) {
  const int i = index < 0 ? g_fontList.current : index;
  FONT* font = g_fontList.GetFont(i);
  const auto& run = Hooks().main.fontInfo;
  if (!font || !run) return;
  if (run(this, font) != 2) font->modified = 1;
  win::SendMessage(this, UM_GLYPHSETCHANGED, WParam(i), 0);
  win::SendMessage(this, UM_COMMAND, CMD_REFRESH, 0);
}
