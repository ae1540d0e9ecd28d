#include "app/otpanelhub.h"

#include <QPointer>

#include <cstring>

#include "app/fmain.h"
#include "session/fontlist.h"
#include "metrics/previewoptions.h"
#include "model/font.h"
#include "otpanel/otpanel.h"
#include "ui/desktop/commands.h"
#include "ui/desktop/messaging.h"
#include "ui/commandids.h"

namespace {

// What the pages were last given.
struct Followed {
  QPointer<QWidget> document;
  FONT* font = nullptr;
  int glyph = -1;
  bool any = false;
};
Followed g_followed;

}  // namespace

QDockWidget* OTPanelCreate(FMAIN* frame) {
  auto* bar = new COTS_Frame(frame);
  bar->setAllowedAreas(Qt::AllDockWidgetAreas);
  bar->hide();
  g_followed = Followed{};
  // Font window cells chosen, windows activated, glyphs shown: the pages
  // follow once the events are through.
  CommandRegistry::Instance().AddIdleHandler(bar, [frame] { OTPanelFollow(frame, false); });
  return bar;
}

void OTPanelFollow(FMAIN* frame, bool force) {
  COTS_Frame* bar = OpenTypePreviewBar();
  if (!bar || !frame) return;
  QWidget* doc = frame->ActiveDocument();
  FONT* font = g_fontList.CurrentFont();
  // The window's own font by its index (every document window answers
  // that form).
  if (doc) {
    if (FONT* own = g_fontList.GetFont(int32(win::SendMessage(doc, UM_GETFONT, 0, 0)))) font = own;
  }
  const int glyph = doc && font ? int(win::SendMessage(doc, UM_GETGLYPH, 0, 0)) : -1;
  const bool fontChanged = !g_followed.any || font != g_followed.font;
  const bool docChanged = !g_followed.any || doc != g_followed.document.data();
  if (!force && !fontChanged && !docChanged && glyph == g_followed.glyph) return;
  g_followed.any = true;
  g_followed.document = doc;
  g_followed.font = font;
  g_followed.glyph = glyph;
  if (force || fontChanged) {
    // The features panel gives the sample page its font as well once it
    // is there; the frame does it meanwhile.
    bar->Sample()->SetFont(font, true);
    bar->Sample()->RefillScripts();
  }
  bar->AnchorsPage()->SetFont(font, glyph);
  bar->PreviewPage()->SetFont(font, glyph);
  if (docChanged && doc)
    if (auto* weights = ParamPtr<const WEIGHTVECTOR>(win::SendMessage(doc, UM_GETWEIGHTS, 0, 0)))
      bar->PreviewPage()->SetWeightVector(weights);
}

void OTPanelGlyphChanged(FONT* font, int32 glyph) {
  if (COTS_Frame* bar = OpenTypePreviewBar()) bar->GlyphChanged(font, glyph);
}

bool OTPanelVisible() {
  COTS_Frame* bar = OpenTypePreviewBar();
  return bar && bar->isVisible();
}

MsgResult OTPanelPreviewText(LParam buffer) {
  COTS_Frame* bar = OpenTypePreviewBar();
  char* out = ParamPtr<char>(buffer);
  if (!out) return 0;
  out[0] = 0;
  if (!bar) return 0;
  // Characters above 255 in their escaped form, as preview.txt keeps them.
  std::string text = CPreviewOptions::Escaped(bar->PreviewPage()->SampleText());
  if (text.size() > size_t(COTPreviewDlg::kQueryLength)) text.resize(size_t(COTPreviewDlg::kQueryLength));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return MsgResult(text.size());
}

void OTPanelSetPreviewText(LParam text) {
  COTS_Frame* bar = OpenTypePreviewBar();
  const char* t = ParamPtr<const char>(text);
  if (bar) bar->PreviewPage()->SetSampleText(QString::fromLatin1(t ? t : ""));
}

void OTPanelToggle(FMAIN* frame) {
  COTS_Frame* bar = OpenTypePreviewBar();
  if (!bar) return;
  const bool show = bar->isHidden();
  bar->setVisible(show);
  if (show) OTPanelFollow(frame, true);
}

bool OTPanelShown() {
  COTS_Frame* bar = OpenTypePreviewBar();
  return bar && !bar->isHidden();
}

void OTPanelWeights(const WEIGHTVECTOR* weights) {
  COTS_Frame* bar = OpenTypePreviewBar();
  if (bar && weights) {
    bar->PreviewPage()->SetWeightVector(weights);
    bar->PreviewPage()->Preview()->Redraw();
  }
}
