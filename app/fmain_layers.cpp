// The main frame's side of the Editing Layers panel: its floating frame,
// the words it sends (applied to the options and the active glyph view)
// and its following of the active window.
#include <QMdiSubWindow>
#include <QPointer>

#include "app/editlayers.h"
#include "app/fmain.h"
#include "app/fmain_layers.h"
#include "glyphwindow/editframe.h"
#include "model/options.h"
#include "platform/panelstate.h"
#include "platform/profile.h"
#include "ui/desktop/messaging.h"
#include "ui/miniframe.h"
#include "ui/splash.h"

namespace {

// Becomes null by itself when the frame is destroyed. The plain panel pointer below does not, so
// it is valid only while this one is set; LayersPanel() makes that test.
QPointer<CTTFrame> g_layersFrame;
EditLayers* g_layersPanel = nullptr;
constexpr int kLayersNotice = PANELSTATE_LAYERS_SHOWN;

// The active document may be the glyph frame itself or an MDI window that wraps it. A frame
// without a view counts as none, so callers may use edit->view untested.
CEditFrame* ActiveGlyphFrame(FMAIN* frame) {
  QWidget* doc = frame->ActiveDocument();
  if (!doc) return nullptr;
  if (auto* edit = dynamic_cast<CEditFrame*>(doc)) return edit->view ? edit : nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(doc))
    if (auto* edit = dynamic_cast<CEditFrame*>(sub->widget())) return edit->view ? edit : nullptr;
  return nullptr;
}

}  // namespace

EditLayers* LayersPanel() { return g_layersFrame ? g_layersPanel : nullptr; }
QWidget* LayersPanelFrame() { return g_layersFrame; }

void CreateLayersPanel(FMAIN* frame, int defaultY) {
  Profile& profile = Profile::Instance();
  auto* host = new CTTFrame(frame);
  auto panel = std::make_unique<EditLayers>();
  // Kept before ownership moves to the host, as the panel is still needed below for its size.
  g_layersPanel = panel.get();
  host->dialog = std::move(panel);
  host->dialogId = EditLayers::kDialogId;
  host->closeNotice = kLayersNotice;
  host->margins = QMargins(2, 4, 2, 1);
  const QWidget* client = frame->MdiClient();
  const int right = client ? client->mapToGlobal(QPoint(client->width(), 0)).x() : 600;
  // Without a stored place the panel sits against the right edge of the client area: an edge at
  // 1200 and a panel 180 wide give 1020.
  int x = profile.GetInt("General", "ELayersPosX", right - g_layersPanel->sizeHint().width());
  int y = profile.GetInt("General", "ELayersPosY", defaultY);
  ClampToWorkArea(&x, &y);
  // On failure the host goes together with the panel it owns. g_layersFrame is still unset, so the
  // other functions here find no panel.
  if (!host->Create(QStringLiteral("Editing Layers"), QPoint(x, y))) {
    delete host;
    g_layersPanel = nullptr;
    return;
  }
  host->hide();
  // Must be set before LayersPanelRefresh, which gets the panel through LayersPanel() and would
  // otherwise find null.
  g_layersFrame = host;
  frame->AddFloatingFrame(host);
  LayersPanelRefresh(frame);
}

void LayersPanelToggle(FMAIN* frame) {
  if (!g_layersFrame) return;
  const bool show = !g_layersFrame->isVisible();
  g_layersFrame->setVisible(show);
  frame->OnMessage(UM_PANELSTATE, kLayersNotice, show ? 1 : 0);
  if (show) LayersPanelRefresh(frame);
}

bool LayersPanelVisible() { return g_layersFrame && g_layersFrame->isVisible(); }

void LayersPanelSave(FMAIN* frame) {
  Profile& profile = Profile::Instance();
  if (!g_layersFrame) return;
  profile.WriteInt("General", "ELayersPosX", g_layersFrame->frameGeometry().x());
  profile.WriteInt("General", "ELayersPosY", g_layersFrame->frameGeometry().y());
  // Stores the shown flag, not the present visibility: the panel may be hidden just because no
  // glyph window is active.
  profile.WriteInt("General", "ELayersState", frame->PanelShown(kLayersNotice));
}

void LayersPanelRefresh(FMAIN* frame) {
  EditLayers* panel = LayersPanel();
  if (!panel || !g_options) return;
  CEditFrame* edit = ActiveGlyphFrame(frame);
  const uint32 shown = edit ? edit->view->view.flags : uint32(g_options->PaintStyleEx);
  const uint32 snap = edit ? edit->view->snapFlags : uint32(g_options->SnapStyleEx);
  const uint32 lock = edit ? edit->view->lockFlags : uint32(g_options->LockStyleEx);
  panel->SetFlags(&shown, &snap, &lock);
}

void LayersPanelFollow(FMAIN* frame) {
  if (!g_layersFrame) return;
  const bool glyph = ActiveGlyphFrame(frame) != nullptr;
  if (glyph) LayersPanelRefresh(frame);
  // Changes visibility without sending UM_PANELSTATE, so the user's choice survives a switch to
  // another kind of window and back.
  g_layersFrame->setVisible(glyph && frame->PanelShown(kLayersNotice));
}

bool LayersPanelWord(FMAIN* frame, int sub, uint32 word) {
  if (sub < PANELSTATE_LAYER_FLAGS || sub > PANELSTATE_LOCK_FLAGS) return false;
  CEditFrame* edit = ActiveGlyphFrame(frame);
  // The sub-code is the panel's own, so it counts as handled even when there is no view to change.
  if (!edit || !g_options) return true;
  switch (sub) {
    case PANELSTATE_LAYER_FLAGS: {
      constexpr uint32 mask = EditLayers::kColumnMask[0];
      g_options->PaintStyleEx = int32((uint32(g_options->PaintStyleEx) & ~mask) | (word & mask));
      edit->view->view.flags = (edit->view->view.flags & ~mask) | (word & mask);
      edit->view->Invalidate();
      break;
    }
    case PANELSTATE_SNAP_FLAGS:
      // Replaces the low ten bits and keeps the others: 0x1405 with the word 0x0012 becomes
      // 0x1412.
      g_options->SnapStyleEx = int32((uint32(g_options->SnapStyleEx) & ~0x3FFu) | (word & 0x3FF));
      edit->view->snapFlags = uint16((edit->view->snapFlags & ~0x3FFu) | (word & 0x3FF));
      break;
    case PANELSTATE_LOCK_FLAGS:
      // Unlike the two cases above, the whole word is taken without a mask; the view holds its low
      // 16 bits.
      edit->view->lockFlags = uint16(word);
      g_options->LockStyleEx = int32(word);
      win::SendMessage(frame, UM_PROPERTIES, 0, 0);
      break;
  }
  return true;
}
