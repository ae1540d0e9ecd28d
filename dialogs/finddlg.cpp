#include "dialogs/finddlg.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/previewctrl.h"
#include "model/bytestream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "outline/shapecode.h"
#include "outline/vettoscan.h"
#include "platform/clipboard_formats.h"
#include "platform/messages.h"
#include "ui/desktop/dialog.h"
#include "ui/desktop/dialog_units.h"
#include "ui/desktop/messaging.h"
#include "platform/sysclipboard.h"
#include "ui/paint/bitmaps.h"

namespace {

enum : int {
  kFindView = 2001,
  kReplaceView = 2002,
  kFindBox = 1713,
  kReplaceBox = 1714,
  kLocalOnly = 1716,
  kScaleToFit = 1717,
  kFindSelection = 1710,
  kFindClipboard = 1709,
  kReplaceSelection = 1712,
  kReplaceClipboard = 1711,
  kFindNext = 1,
  kReplace = 1706,
  kReplaceFind = 1708,
  kReplaceAll = 1707,
  kClose = 2,
};

constexpr int kShapeStep = 2;

uint32 SelectionFormat() {
  if (!g_clipboardFormats[CF_KV_GLYPH_SELECTION]) RegisterPrivateClipboardFormats();
  return g_clipboardFormats[CF_KV_GLYPH_SELECTION];
}

template <typename T>
T* Tagged(T* control, int id) {
  SetControlId(control, id);
  return control;
}

struct CodeText {
  std::unique_ptr<char[]> code;
  const char* text;
  explicit CodeText(const CONTOUR* c) : code(ShapeCode(c, kShapeStep)), text(code.get()) {}
};

}  // namespace

CFindDialog::CFindDialog(QWidget* parent) : CDialog(kTemplateId, parent) {
  setWindowTitle(QStringLiteral("Find And Replace"));
  samples_[0] = std::make_unique<GLYPH>(1);
  samples_[1] = std::make_unique<GLYPH>(1);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout();
  layout->addLayout(left, 1);
  const int sampleIds[2][4] = {{kFindBox, kFindView, kFindSelection, kFindClipboard},
                               {kReplaceBox, kReplaceView, kReplaceSelection, kReplaceClipboard}};
  const char* captions[2] = {"Find what:", "Replace with:"};
  for (int i = 0; i < 2; ++i) {
    auto* box = Tagged(new QGroupBox(QString::fromLatin1(captions[i]), this), sampleIds[i][0]);
    auto* row = new QHBoxLayout(box);
    views_[i] = Tagged(new CSampleWnd(box), sampleIds[i][1]);
    views_[i]->setMinimumSize(DluX(120), DluY(50));
    views_[i]->filled = 0;
    views_[i]->thinFrame = 1;
    views_[i]->view.master = 0;
    row->addWidget(views_[i], 1);
    auto* buttons = new QVBoxLayout();
    auto* take = Tagged(new QPushButton(box), sampleIds[i][2]);
    take->setIcon(QIcon(QPixmap::fromImage(LoadBitmapImage(kBmpFindTake))));
    take->setToolTip(QStringLiteral("Insert selection"));
    auto* paste = Tagged(new QPushButton(box), sampleIds[i][3]);
    paste->setIcon(QIcon(QPixmap::fromImage(LoadBitmapImage(kBmpFindPaste))));
    paste->setToolTip(QStringLiteral("Paste from Clipboard"));
    for (QPushButton* b : {take, paste}) {
      b->setAutoDefault(false);
      buttons->addWidget(b);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    left->addWidget(box, 1);
    OnClicked(sampleIds[i][2], [this, i] { TakeSelection(i); });
    OnClicked(sampleIds[i][3], [this, i] { TakeClipboard(i); });
  }
  auto* local = Tagged(new QCheckBox(QStringLiteral("Local search only"), this), kLocalOnly);
  left->addWidget(local);
  auto* scale = Tagged(new QCheckBox(QStringLiteral("Scale to fit"), this), kScaleToFit);
  scale->setEnabled(false);
  scale->hide();
  left->addWidget(scale);
  connect(local, &QCheckBox::toggled, this, [this] { UpdateButtons(); });

  auto* right = new QVBoxLayout();
  layout->addLayout(right);
  struct Button {
    int id;
    const char* text;
  } buttons[] = {{kFindNext, "&Find Next"},
                 {kReplace, "&Replace"},
                 {kReplaceFind, "&Replace && Find"},
                 {kReplaceAll, "Replace &All"},
                 {kClose, "Close"}};
  for (const Button& b : buttons) {
    auto* button = Tagged(new QPushButton(QString::fromLatin1(b.text), this), b.id);
    button->setAutoDefault(false);
    right->addWidget(button);
  }
  right->addStretch(1);
  Item<QPushButton>(kFindNext)->setDefault(true);
  Item<QPushButton>(kReplaceAll)->setEnabled(false);
  Item<QPushButton>(kReplaceAll)->hide();
  OnClicked(kFindNext, [this] { FindNext(); });
  OnClicked(kReplace, [this] { Replace(); });
  OnClicked(kReplaceFind, [this] {
    Replace();
    FindNext();
  });
  OnClicked(kClose, [this] { EndDialog(win32::IDCANCEL); });
}

CFindDialog::~CFindDialog() = default;

bool CFindDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  for (CSampleWnd* v : views_) {
    v->SetFont(font);
    v->view.master = 0;
  }
  TakeSelection(0);
  UpdateButtons();
  // Centred on the mouse, kept inside the screen.
  adjustSize();
  const QPoint cursor = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(cursor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
  QPoint at = cursor - QPoint(width() / 2, height() / 2);
  at.setX(std::max(0, std::min(at.x(), area.x() + area.width() - width())));
  at.setY(std::max(0, std::min(at.y(), area.y() + area.height() - height())));
  move(at);
  return true;
}

void CFindDialog::changeEvent(QEvent* event) {
  CDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdateButtons();
}

int CFindDialog::CurrentGlyph() const { return int(SendToMainWindow(UM_GETCURRENTGLYPH, 0, 0)); }

GLYPH* CFindDialog::CurrentGlyphPtr() const {
  const int c = CurrentGlyph();
  if (!font || c < 0 || c >= font->GlyphCount()) return nullptr;
  return font->GetGlyph(c);
}

void CFindDialog::SetSample(int which, const CONTOUR* fragment) {
  if (which < 0 || which > 1 || !fragment) return;
  std::unique_ptr<GLYPH>& sample = samples_[which];
  if (sample->masters != fragment->masters) sample = std::make_unique<GLYPH>(fragment->masters);
  sample->Assign(*fragment);
  if (sample->count > 0) {
    SRECT box;
    sample->GetBoundingRect(&box, 0);
    sample->metrics[0].x = int16(box.xmax - box.xmin);
    const SPOINT delta(int16(-box.xmin), 0);
    sample->CONTOUR::Shift(-1, &delta, 0, sample->count - 1);
  }
  views_[which]->SetFont(font);
  views_[which]->view.master = 0;
  views_[which]->SetGlyph(sample.get());
  FitSample(which);
  UpdateButtons();
}

void CFindDialog::FitSample(int which) {
  CSampleWnd* v = views_[which];
  GLYPH* sample = samples_[which].get();
  if (!v->Glyph() || sample->count <= 0) return;
  IRECT r;
  r.Set(0, 0, v->width(), v->height());
  sample->FitToView(&v->view, 0.0, &r, font ? font->glyphs.get() : nullptr, 0, font ? font->info.upm : 1000);
  v->Redraw();
}

void CFindDialog::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  for (int i = 0; i < 2; ++i) FitSample(i);
}

void CFindDialog::TakeSelection(int which) {
  GLYPH* g = CurrentGlyphPtr();
  if (!g || g->count <= 0 || !g->IsAnySelected()) return;
  std::unique_ptr<CONTOUR> fragment(SelectionToContour(g));
  if (fragment) SetSample(which, fragment.get());
}

std::unique_ptr<CONTOUR> CFindDialog::ClipboardFragment() const {
  std::vector<uint8> block;
  if (!font || !GetClipboardBlock(SelectionFormat(), &block) || block.empty()) return nullptr;
  // The clipboard is outside input: the stream reader refuses damaged data.
  auto part = std::make_unique<CONTOUR>(font->Masters());
  BYTESTREAM s;
  s.Attach(block.data(), int32(block.size()));
  const bool read = part->Read(s);
  s.Detach();
  if (!read || part->count == 0 || part->masters != font->Masters()) return nullptr;
  return part;
}

void CFindDialog::TakeClipboard(int which) {
  std::unique_ptr<CONTOUR> fragment = ClipboardFragment();
  if (fragment) SetSample(which, fragment.get());
}

void CFindDialog::UpdateButtons() {
  GLYPH* current = CurrentGlyphPtr();
  const bool local = Item<QCheckBox>(kLocalOnly)->isChecked();
  const bool pattern = samples_[0]->count > 0;
  Item<QPushButton>(kFindNext)->setEnabled(pattern && !(local && !current));
  const bool selection = current && current->count > 0 && current->IsAnySelected();
  Item<QPushButton>(kFindSelection)->setEnabled(selection);
  Item<QPushButton>(kReplaceSelection)->setEnabled(selection);
  const bool clip = ClipboardFragment() != nullptr;
  Item<QPushButton>(kFindClipboard)->setEnabled(clip);
  Item<QPushButton>(kReplaceClipboard)->setEnabled(clip);
  const bool replacement = samples_[1]->count > 0;
  Item<QPushButton>(kReplace)->setEnabled(replacement);
  Item<QPushButton>(kReplaceFind)->setEnabled(replacement);
}

int CFindDialog::SearchGlyph(GLYPH* glyph, const CONTOUR* pattern, bool wrap) {
  if (!pattern || pattern->count < 2) return -1;
  if (!glyph || glyph->count <= 0) return 0;
  const CodeText s(glyph), t(pattern);
  if (!s.text || !t.text) return 0;
  const int k = pattern->count;
  // The pattern's first node depends on what came before it: its text goes.
  const int from = ShapeCodePosition(t.text, 2) - 1;
  if (from < 0) return 0;
  const char* needle = t.text + from;
  const size_t length = std::strlen(s.text);
  int first = -1;
  for (int i = 0; i < glyph->count; ++i)
    if (glyph->GetNode(i)->IsSelected()) {
      first = i;
      break;
    }
  int start = 0;
  if (first >= 0) {
    const int after = ShapeCodePosition(s.text, first + k);
    if (after >= 0) start = after;
  }
  // The first match from pos on whose pattern start is a node after node 0.
  auto search = [&](size_t pos, size_t end) -> int {
    while (pos < length) {
      const char* hit = std::strstr(s.text + pos, needle);
      if (!hit || size_t(hit - s.text) >= end) return -1;
      const int b = ShapeCodeNodeCount(s.text, int(hit - s.text));
      if (b > 1) return b;
      pos = size_t(hit - s.text) + 1;
    }
    return -1;
  };
  int b = search(size_t(start), length);
  if (b < 0 && wrap && first > 0) b = search(0, length);
  glyph->UnselectAll();
  if (b < 0) return 0;
  for (int i = b - 1; i < b - 1 + k && i < glyph->count; ++i) glyph->GetNode(i)->header |= nSELECTED;
  return 1;
}

void CFindDialog::FindNext() {
  const bool local = Item<QCheckBox>(kLocalOnly)->isChecked();
  if (!font || samples_[0]->count <= 0) {
    UpdateButtons();
    return;
  }
  const int n = font->GlyphCount();
  const int c = CurrentGlyph();
  const bool haveCurrent = c >= 0 && c < n && font->GetGlyph(c);
  if (haveCurrent) {
    if (SearchGlyph(font->GetGlyph(c), samples_[0].get(), local) == 1) {
      SendToMainWindow(UM_FONTCHANGED, WParam(c), PtrParam(font));
      UpdateButtons();
      return;
    }
    if (local) return;
  } else if (local) {
    return;
  }
  // The following glyphs, each once, wrapping past the last; without a
  // current glyph from the first.
  const int begin = haveCurrent ? c + 1 : 0;
  const int visits = haveCurrent ? n - 1 : n;
  for (int step = 0; step < visits; ++step) {
    const int j = (begin + step) % n;
    GLYPH* g = font->GetGlyph(j);
    if (!g) continue;
    g->UnselectAll();
    if (SearchGlyph(g, samples_[0].get(), false) == 1) {
      SendToMainWindow(UM_FONTCHANGED, WParam(j), PtrParam(font));
      SendToMainWindow(UM_SETGLYPH, WParam(j), 0);
      break;
    }
  }
  UpdateButtons();
}

void CFindDialog::Replace() {
  GLYPH* r = samples_[1].get();
  if (!font || r->count <= 0) return;
  const int c = CurrentGlyph();
  GLYPH* g = CurrentGlyphPtr();
  if (!g || g->count <= 0 || !g->IsAnySelected() || g->masters != r->masters) return;
  SendToMainWindow(UM_GLYPHCHANGING, WParam(c), LParam(1));
  ClearProblemMarks(g);
  if (ReplaceSelection(g, r)) SendToMainWindow(UM_FONTCHANGED, WParam(c), PtrParam(font));
}
