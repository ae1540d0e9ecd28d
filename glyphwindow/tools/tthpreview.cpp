/*
 * Draws a sample text and the edited glyph through FreeType at a list of pixel sizes, and turns
 * double-clicks on them into a chosen size or character. The panel loads the size lists and the
 * sample lines for its child view; painting records the cell edges that the view's hit tests read
 * later. Text changes go into the string behind TthSampleText and are announced to the owner by
 * ID_TTH_UPDATE_PREVIEW, a picked size by ID_TTH_SIZE_CHOSEN. Settings live in g_options and in
 * static members; the options dialog edits copies of them, and its onApply callback stores these
 * and reloads the panel.
 */
#include "glyphwindow/tools/tthpreview.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSlider>
#include <QToolButton>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "glyphwindow/tools/tthpanels.h"
#include "glyphwindow/tools/tthsamples.h"
#include "glyphwindow/viewinput.h"
#include "session/fontlist.h"
#include "ui/desktop/messaging.h"
#include "ui/dragwnd.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/options.h"
#include "actions/classsettings.h"
#include "platform/codelist.h"
#include "platform/folders.h"
#include "platform/lastfolder.h"
#include "ui/desktop/ansitext.h"
#include "ui/commandids.h"

namespace {
using namespace win32;

// The two STATIC items are only measures: the constructor puts the drawing view in the place of
// kWindow, and ToggleExpanded takes the collapsed height from kBottom, whose top is the lower edge
// of kWindow (20 + 76 = 96).
const DialogTemplate kPreviewTemplate = {
    CTTH_Preview::kTemplateId, "", 260, 100, {
        {CTTH_Preview::kSample, "COMBOBOX", 4, 4, 176, 100, "", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
        {CTTH_Preview::kOptions, "BUTTON", 184, 4, 18, 13, "...", WS_TABSTOP},
        {CTTH_Preview::kExpand, "BUTTON", 206, 4, 24, 13, "v", WS_TABSTOP},
        {CTTH_Preview::kRasterizer, "BUTTON", 234, 4, 22, 13, "R", WS_TABSTOP},
        {CTTH_Preview::kWindow, "STATIC", 4, 20, 252, 76, "", 0},
        {CTTH_Preview::kBottom, "STATIC", 4, 96, 10, 1, "", 0},
    }};

const DialogTemplate kOptionsTemplate = {
    CTTH_PreviewOptions::kTemplateId, "Hinting Preview Options", 260, 226, {
        {-1, "STATIC", 6, 6, 200, 8, "List of PPMs to preview:", 0},
        {CTTH_PreviewOptions::kSizes, "EDIT", 6, 16, 196, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CTTH_PreviewOptions::kSizesReset, "BUTTON", 206, 15, 48, 14, "Reset", WS_TABSTOP},
        {-1, "STATIC", 6, 32, 200, 8, "List of PPMs in expanded view:", 0},
        {CTTH_PreviewOptions::kExpandedSizes, "EDIT", 6, 42, 196, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CTTH_PreviewOptions::kExpandedReset, "BUTTON", 206, 41, 48, 14, "Reset", WS_TABSTOP},
        {CTTH_PreviewOptions::kLock, "BUTTON", 6, 58, 200, 10, "Lock preview text box",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 6, 72, 200, 8, "Contents of the preview text combo box:", 0},
        {CTTH_PreviewOptions::kContents, "EDIT", 6, 82, 196, 60, "",
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP},
        {CTTH_PreviewOptions::kOpen, "BUTTON", 206, 82, 48, 14, "Open...", WS_TABSTOP},
        {-1, "STATIC", 6, 146, 200, 8, "Font to use in the preview combo box:", 0},
        {CTTH_PreviewOptions::kFontName, "EDIT", 6, 156, 196, 12, "", ES_AUTOHSCROLL | WS_TABSTOP},
        {CTTH_PreviewOptions::kSelect, "BUTTON", 206, 155, 48, 14, "Select...", WS_TABSTOP},
        {CTTH_PreviewOptions::kSmoothing, "BUTTON", 6, 172, 200, 10, "Use font smoothing if allowed by system",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {CTTH_PreviewOptions::kAdvancedGroup, "BUTTON", 6, 184, 248, 20, "Advanced options", BS_GROUPBOX},
        {CTTH_PreviewOptions::kAlternative, "BUTTON", 10, 192, 100, 10, "Use alternative (FreeType) rasterizer",
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {-1, "STATIC", 112, 192, 36, 8, "Grayscale <", 0},
        {CTTH_PreviewOptions::kShading, "msctls_trackbar32", 148, 190, 60, 12, "", WS_TABSTOP},
        {-1, "STATIC", 210, 192, 44, 8, "> Subpixel shading", 0},
        {CTTH_PreviewOptions::kAdvancedButton, "BUTTON", 6, 208, 60, 14, "Advanced >>", WS_TABSTOP},
        {IDOK, "BUTTON", 96, 208, 50, 14, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, "BUTTON", 150, 208, 50, 14, "Cancel", WS_TABSTOP},
        {CTTH_PreviewOptions::kApply, "BUTTON", 204, 208, 50, 14, "&Apply", WS_TABSTOP},
    }};

// Smoothing is 0 for black-white, 1 for grayscale and 2 for ClearType; without options it counts
// as grayscale.
int Smooth() { return g_options ? g_options->PreviewSmooth : 1; }
bool Expanded() { return g_options && g_options->PreviewExpanded; }

// The text goes through "%s" so that a percent sign in it is not read as a format; snprintf cuts
// it to the field and keeps the closing null.
void SetOptionText(char* field, size_t size, const std::string& text) {
  std::snprintf(field, size, "%s", text.c_str());
}

}  // namespace

// One string for the whole run, returned by reference so that the panel's methods assign to it
// directly. It is built on the first call.
std::string& TthSampleText() {
  static std::string text = "H@Ox@o";
  return text;
}

// Static, so every preview panel of the run shares them; OpenOptions copies them into the dialog
// and its apply step writes them back.
bool CTTH_Preview::lock = false;
bool CTTH_Preview::alternative = false;
int CTTH_Preview::shading = 0;
// When set, the Advanced button shows without the three keys being held.
bool CTTH_PreviewOptions::advancedAllowed = false;

// ---------------------------------------------------------------------------
// The drawing window

CTTH_Installed::CTTH_Installed(QWidget* parent) : QWidget(parent) {
  SetControlId(this, kControlId);
  setCursor(Qt::ArrowCursor);
}

// Every value but 0 and 2 falls back to grayscale, so an odd stored option still draws.
int CTTH_Installed::RenderMode(int smooth) {
  switch (smooth) {
    case 0:
      return FT_RENDER_MODE_MONO;
    case 2:
      return FT_RENDER_MODE_LCD;
    default:
      return FT_RENDER_MODE_NORMAL;
  }
}

// Draws one character with its origin at x on the baseline and returns the advance in whole
// pixels, which callers add to x for the next one. A missing face, a size of zero or less, or a
// FreeType error draws nothing and returns 0.
int CTTH_Installed::DrawChar(QImage* image, FT_Face face, uint32 code, int pixels, int smooth, int x,
                             int baseline) {
  if (!face || pixels <= 0) return 0;
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))) return 0;
  // A code the font lacks gives index 0, so the font's missing-glyph shape is drawn and its
  // advance counted.
  const FT_UInt index = FT_Get_Char_Index(face, code);
  const int mode = RenderMode(smooth);
  // The load target has to agree with the render mode below, because it selects the hinting that
  // suits that kind of output.
  const FT_Int32 target = mode == FT_RENDER_MODE_MONO  ? FT_LOAD_TARGET_MONO
                          : mode == FT_RENDER_MODE_LCD ? FT_LOAD_TARGET_LCD
                                                       : FT_LOAD_TARGET_NORMAL;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | target)) return 0;
  if (FT_Render_Glyph(face->glyph, FT_Render_Mode(mode))) return 0;
  const FT_Bitmap& b = face->glyph->bitmap;
  const int left = x + face->glyph->bitmap_left;
  const int top = baseline - face->glyph->bitmap_top;
  // An LCD bitmap is three bytes wide per pixel, one for each of red, green and blue: a width of
  // 30 covers 10 pixels.
  const int cols = mode == FT_RENDER_MODE_LCD ? int(b.width) / 3 : int(b.width);
  for (int r = 0; r < int(b.rows); r++) {
    // The pitch is the signed byte distance between rows and may exceed the width through padding,
    // so rows are stepped by it and not by the width.
    const uint8* row = b.buffer + ptrdiff_t(r) * b.pitch;
    const int y = top + r;
    // Pixels outside the image are skipped one by one, so a glyph may hang over an edge; this also
    // lets paintEvent measure with a 1 x 1 image.
    if (y < 0 || y >= image->height()) continue;
    for (int c = 0; c < cols; c++) {
      const int px = left + c;
      if (px < 0 || px >= image->width()) continue;
      QRgb old = image->pixel(px, y);
      int cov[3];
      if (mode == FT_RENDER_MODE_MONO) {
        // Mono rows hold eight pixels a byte, leftmost in the highest bit: column 10 is byte 1,
        // bit 5.
        const int on = (row[c >> 3] >> (7 - (c & 7))) & 1;
        cov[0] = cov[1] = cov[2] = on ? 255 : 0;
      } else if (mode == FT_RENDER_MODE_LCD) {
        cov[0] = row[3 * c], cov[1] = row[3 * c + 1], cov[2] = row[3 * c + 2];
      } else {
        cov[0] = cov[1] = cov[2] = row[c];
      }
      // Black text over what is there.
      image->setPixel(px, y,
                      qRgb(qRed(old) * (255 - cov[0]) / 255, qGreen(old) * (255 - cov[1]) / 255,
                           qBlue(old) * (255 - cov[2]) / 255));
    }
  }
  // The advance is in 1/64 pixel and adding 32 rounds it to the nearest: 620 (9.69 pixels) gives
  // 652 >> 6 = 10, while 600 (9.38) gives 9.
  return int((face->glyph->advance.x + 32) >> 6);
}

// Baselines of the expanded rows, one for each size, starting below y = 110. Each row moves down
// by its own size plus a gap of 2: sizes 8, 9, 10 give 118, 129, 141. Painting and SizeAt both use
// this, so that clicks match the rows drawn.
std::vector<int> CTTH_Installed::ExpandedBaselines() const {
  std::vector<int> out;
  int y = 110;
  for (size_t i = 0; i < expanded.size(); i++) {
    if (i > 0) y += expanded[i] + 2;
    else y += expanded[i];
    out.push_back(y);
  }
  return out;
}

void CTTH_Installed::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Cleared before the early return, so that without a face the hit tests find no cells left from
  // an earlier paint.
  charX_.clear();
  cellX_.clear();
  if (!face) {
    p.fillRect(rect(), palette().color(QPalette::Button));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    p.setFont(f);
    p.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Sample font is not installed"));
    return;
  }
  // The class has its own member named size, the current pixel size, which hides the widget's;
  // hence the qualified call.
  QImage image(QWidget::size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Type 1 faces are drawn in grayscale whatever the option says; the smoothing menu likewise
  // leaves out ClearType for them.
  const int smooth = type1 ? 1 : Smooth();
  // The sample line at the current size.
  int x = 2;
  for (uint32 code : sampleCodes) {
    charX_.push_back(x);
    x += DrawChar(&image, face, code, size, smooth, x, 35);
  }
  // The closing edge makes one entry more than there are characters, so character i spans
  // charX_[i] up to, but not including, charX_[i + 1].
  charX_.push_back(x);
  // The waterfall of the edited glyph.
  x = 2;
  std::vector<std::pair<int, int>> numbers;  // x centre, size
  for (uint8 s : waterfall) {
    // The first call draws into a throwaway pixel just to learn the advance, because the cell
    // width must be known before the glyph and its number are placed. An advance of 7 gives
    // max(12, 9) = 12, leaving room for the number; 20 gives 22.
    QImage probe(1, 1, QImage::Format_RGB32);
    const int advance = DrawChar(&probe, face, editedCode, s, smooth, 0, 0);
    const int w = std::max(12, advance + 2);
    cellX_.push_back(x);
    DrawChar(&image, face, editedCode, s, smooth, x + 1, 70);
    numbers.push_back({x + w / 2, s});
    x += w;
  }
  cellX_.push_back(x);
  if (Expanded()) {
    const std::vector<int> baselines = ExpandedBaselines();
    for (size_t i = 0; i < expanded.size(); i++) {
      // Starts at 20 to leave room for the size number, drawn at x = 2 in the second pass below.
      int lx = 20;
      for (uint32 code : sampleCodes) lx += DrawChar(&image, face, code, expanded[i], smooth, lx, baselines[i]);
    }
  }
  // The glyph image covers the whole widget, so the numbers, the mark and the frame have to be
  // painted after it.
  p.drawImage(0, 0, image);
  QFont f = font();
  f.setPixelSize(9);
  p.setFont(f);
  for (auto [cx, s] : numbers) {
    const QString t = QString::number(s);
    const int tw = p.fontMetrics().horizontalAdvance(t);
    const QRect box(cx - tw / 2 - 1, 80 - 9, tw + 2, 11);
    // Sizes listed in bitmapSizes get a dark red number, others a grey one; the current size is
    // white on black whichever it is.
    const bool own = std::find(bitmapSizes.begin(), bitmapSizes.end(), s) != bitmapSizes.end();
    if (s == size) {
      p.fillRect(box, Qt::black);
      p.setPen(Qt::white);
    } else {
      p.setPen(own ? QColor(128, 0, 0) : QColor(0x80, 0x80, 0x80));
    }
    p.drawText(box, Qt::AlignCenter, t);
  }
  if (Expanded()) {
    const std::vector<int> baselines = ExpandedBaselines();
    for (size_t i = 0; i < expanded.size(); i++) {
      p.setPen(expanded[i] == size ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
      p.drawText(2, baselines[i] - 5, QString::number(expanded[i]));
    }
  }
  // The smoothing mark in the top right corner, and a sunken frame.
  const QRect mark(width() - 14, 4, 10, 10);
  p.setPen(Qt::black);
  p.setBrush(smooth == 0 ? QColor(0, 0, 0) : smooth == 2 ? QColor(0, 0, 255) : QColor(128, 128, 128));
  p.drawRect(mark.adjusted(0, 0, -1, -1));
  DrawSunkenFrame(&p, this);
}

// Finds the size under a point from the edges of the last paint: y 35 to 109 is the waterfall,
// from 110 on the expanded rows, if these are shown. Returns -1 between or beyond the cells. A row
// reaches from its baseline up by its size, so size 8 with baseline 118 takes y 110 to 118.
int CTTH_Installed::SizeAt(QPoint at) const {
  if (at.y() > 34 && at.y() < 110) {
    for (size_t i = 0; i + 1 < cellX_.size() && i < waterfall.size(); i++)
      if (at.x() >= cellX_[i] && at.x() < cellX_[i + 1]) return waterfall[i];
    return -1;
  }
  if (at.y() >= 110 && Expanded()) {
    const std::vector<int> baselines = ExpandedBaselines();
    for (size_t i = 0; i < expanded.size(); i++)
      if (at.y() >= baselines[i] - expanded[i] && at.y() <= baselines[i]) return expanded[i];
  }
  return -1;
}

// Down to y = 34 the click belongs to the sample line and hands the character's index to
// openCharacter, if one is set. Lower down it stores a size and tells the owner, also when SizeAt
// found none, so the receiver must expect a chosenSize of -1.
void CTTH_Installed::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (at.y() <= 34) {
    for (size_t i = 0; i + 1 < charX_.size(); i++)
      if (at.x() >= charX_[i] && at.x() < charX_[i + 1]) {
        if (openCharacter) openCharacter(int(i));
        return;
      }
    return;
  }
  chosenSize = SizeAt(at);
  SendPanelCommand(owner, ID_TTH_SIZE_CHOSEN);
}

// ---------------------------------------------------------------------------
// The panel

CTTH_Preview::CTTH_Preview(QWidget* parent) : CPanelDlg(kPreviewTemplate, parent) {
  QWidget* place = GetDlgItem(kWindow);
  view_ = new CTTH_Installed(this);
  view_->setGeometry(place->geometry());
  // The placeholder has given its geometry and is only hidden; from now on resizeEvent places the
  // view.
  place->hide();
  GetDlgItem(kBottom)->hide();
}

QComboBox* CTTH_Preview::Sample() const { return Item<QComboBox>(kSample); }

// The first file that opens is used alone, the user's before the program's; even an empty user
// file hides the program's lines. With neither, the list is empty.
std::vector<std::string> CTTH_Preview::LoadSampleLines() {
  std::vector<std::string> lines;
  for (const std::string& path : {UserDataFolder() + "data/hinting.txt", ProgramFolder() + "data/hinting.txt"}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    lines = ReadHintingSamples(in);
    break;
  }
  return lines;
}

// Writes only the user's copy, which LoadSampleLines then prefers. The folder is made first, since
// it may not exist yet.
bool CTTH_Preview::SaveSampleLines(const std::string& text) {
  const std::string folder = UserDataFolder() + "data/";
  QDir().mkpath(QString::fromStdString(folder));
  return WriteWholeFile((folder + "hinting.txt").c_str(), text);
}

// Clearing and filling the box changes its text, and the handler connected in OnInitDialog would
// store that in TthSampleText before it is read here. Callers must therefore block the box's
// signals or, as OnInitDialog does, call this before connecting.
void CTTH_Preview::ReloadSamples() {
  QComboBox* box = Sample();
  if (!box) return;
  box->clear();
  for (const std::string& line : LoadSampleLines()) box->addItem(AnsiToQString(line.c_str()));
  const QString current = AnsiToQString(TthSampleText().c_str());
  const int at = box->findText(current);
  if (at >= 0)
    box->setCurrentIndex(at);
  else
    box->setEditText(current);
}

// Rebuilds both size lists from the options, or from built-in lists without them. It reads the
// stored strings, so newly typed sizes must be in g_options before the call.
void CTTH_Preview::LoadSizes() {
  const char* sizes = g_options ? g_options->PreviewPPMs : "5-36, 38, 40, 42, 48";
  const char* expanded = g_options ? g_options->PreviewPPMsExpanded : "8-24";
  view_->waterfall = ParseCodeList(sizes);
  view_->expanded = ParseCodeList(expanded);
  // std::remove only moves the kept values forward; erase then shortens the vector. The value 255
  // thus reaches neither the painting nor the size lists shown in the dialog.
  auto drop255 = [](std::vector<uint8>* v) { v->erase(std::remove(v->begin(), v->end(), 255), v->end()); };
  drop255(&view_->waterfall);
  drop255(&view_->expanded);
}

bool CTTH_Preview::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // The view sends its size command to this owner, so the panel's owner has to be set before the
  // dialog is initialised.
  view_->owner = owner;
  LoadSizes();
  ReloadSamples();
  if (QComboBox* box = Sample()) {
    if (g_options && g_options->PreviewFontName[0]) {
      QFont f(AnsiToQString(g_options->PreviewFontName));
      f.setPointSize(8);
      box->setFont(f);
    }
    if (box->lineEdit()) box->lineEdit()->setReadOnly(lock);
    // Connected only after ReloadSamples, so filling the box does not count as a change. From here
    // on each edit or selection replaces the shared text and tells the owner.
    connect(box, &QComboBox::currentTextChanged, this, [this](const QString& text) {
      TthSampleText() = QStringToAnsi(text);
      SendPanelCommand(owner, ID_TTH_UPDATE_PREVIEW);
    });
  }
  OnClicked(kOptions, [this] { OpenOptions(); });
  OnClicked(kExpand, [this] { ToggleExpanded(); });
  OnClicked(kRasterizer, [this] {
    QMenu menu(this);
    for (auto [id, text] : {std::pair{int(ID_PREVIEW_BW), "Black-White"}, {int(ID_PREVIEW_GRAY), "Grayscale"},
                            {int(ID_PREVIEW_CLEARTYPE), "ClearType"}}) {
      if (id == ID_PREVIEW_CLEARTYPE && view_->type1) continue;
      QAction* a = menu.addAction(QString::fromLatin1(text));
      a->setCheckable(true);
      // The three command ids must follow one another in the order of the smoothing values, as
      // subtracting the first one gives 0, 1 or 2; the command table relies on the same order.
      a->setChecked(Smooth() == id - ID_PREVIEW_BW);
      connect(a, &QAction::triggered, this,
              [this, id] { CommandRegistry::Instance().DispatchSafely(id, this, RouteScope::OriginOnly); });
    }
    QWidget* b = GetDlgItem(kRasterizer);
    menu.exec(b->mapToGlobal(QPoint(0, b->height())));
  });
  if (auto* b = Item<QAbstractButton>(kExpand)) b->setText(Expanded() ? QStringLiteral("^") : QStringLiteral("v"));
  return false;
}

const CommandTable<CTTH_Preview>& CTTH_Preview::Commands() {
  using D = CTTH_Preview;
  // The smoothing modes, checked on the one shown.
  static const CommandTable<D> table = {
      {CommandIds::Range(ID_PREVIEW_BW, ID_PREVIEW_CLEARTYPE), [](D& d, int id) { d.SetSmooth(id - ID_PREVIEW_BW); },
       nullptr, [](D&, int id) { return Smooth() == id - ID_PREVIEW_BW ? 1 : 0; }},
  };
  return table;
}

bool CTTH_Preview::HasCommandHandler(int id) const { return Commands().Has(id); }
bool CTTH_Preview::OnUpdateCommand(CmdUI& ui) { return Commands().Update(*this, ui); }

bool CTTH_Preview::OnCommand(int id) { return Commands().Run(*this, id); }

void CTTH_Preview::SetSmooth(int smooth) {
  if (g_options) g_options->PreviewSmooth = smooth;
  view_->update();
}

void CTTH_Preview::SetSampleText(const std::string& text) {
  TthSampleText() = text;
  if (QComboBox* box = Sample()) {
    // Blocked so that the handler does not store the text again after its trip through QString,
    // nor send a second update besides the one below.
    const QSignalBlocker block(box);
    box->setEditText(AnsiToQString(text.c_str()));
  }
  SendPanelCommand(owner, ID_TTH_UPDATE_PREVIEW);
}

// Appends the dropped cells to the sample text, or starts afresh when replace is set. Cells of a
// Unicode chart become "\0041", cells outside 32 to 255 become "/name", and the rest are single
// characters. Cells without a glyph are skipped.
void CTTH_Preview::DropCells(FONT* source, const std::vector<int>& cells, bool unicodeChart, bool replace) {
  if (!source) return;
  std::string text = replace ? std::string() : TthSampleText();
  // The text so far ends in a glyph reference when it holds one and does
  // not end with a blank.
  bool afterReference = !text.empty() && text.find_first_of("/\\") != std::string::npos && text.back() != ' ';
  for (int cell : cells) {
    const int glyph = source->GetCellGlyphIndex(cell);
    GLYPH* g = glyph >= 0 ? source->GetGlyph(glyph) : nullptr;
    if (!g) continue;
    char piece[80] = {};
    if (unicodeChart) {
      const int32 u = source->GetCellUnicode(cell);
      // Cells with no code to write are passed over.
      if (u == 0xFFFF || u < 0) continue;
      // At least four hex digits: 0x41 gives \0041 and 0x1F600 gives \1F600.
      std::snprintf(piece, sizeof piece, "\\%.4X", unsigned(u));
      text += piece;
      afterReference = true;
    } else if (cell < 32 || cell >= 256) {
      std::snprintf(piece, sizeof piece, "/%s", g->GetName() ? g->GetName() : "");
      text += piece;
      afterReference = true;
    } else {
      // Without the blank a plain character would run on into the reference before it: "/alpha"
      // and then A must give "/alpha A", not "/alphaA". A reference needs none, as it brings its
      // own slash or backslash.
      if (afterReference) text += ' ';
      text += char(cell);
      // A single slash begins a glyph reference, so a literal one is written twice.
      if (cell == '/') text += '/';
      afterReference = false;
    }
  }
  SetSampleText(text);
}

MsgResult CTTH_Preview::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  switch (id) {
    case UM_DRAGQUERY:
      return int(wparam) == DRAGKIND_CELLS ? DRAG_ACCEPT : 0;
    // Only remembers where the drag came from. UM_DROP needs this source and clears it, so the two
    // messages must come in this order and one drag serves one drop.
    case UM_DRAGEND:
      dragSource_ = ParamPtr<QWidget>(lparam);
      return 0;
    case UM_DROP: {
      QWidget* source = dragSource_;
      dragSource_ = nullptr;
      if (!source || int(wparam) != DRAGKIND_CELLS) return 0;
      FONT* f = g_fontList.GetFont(int32(win::SendMessage(source, UM_GETFONT, 0, 0)));
      if (!f) return 0;
      const int first = int(win::SendMessage(source, UM_DRAGSELECTION, 2, 0));
      const int last = int(win::SendMessage(source, UM_DRAGSELECTION, 4, 0));
      std::vector<int> cells;
      // The source gives the first and last selected cell, and each cell between is asked for,
      // since the selection may have gaps. A negative first cell adds none.
      for (int cell = first; cell >= 0 && cell <= last; ++cell)
        if (win::SendMessage(source, UM_DRAGSELECTION, 5, LParam(cell))) cells.push_back(cell);
      // Holding Ctrl at the drop replaces the sample text instead of adding to it.
      DropCells(f, cells, f->IsUnicodeChart(), viewinput::KeyDown(VK_CONTROL));
      return 0;
    }
    default:
      return 0;
  }
}

void CTTH_Preview::ToggleExpanded() {
  QWidget* frame = window();
  // The state before the switch; the later calls of Expanded() see the new one.
  const bool expanded = Expanded();
  if (g_options) {
    if (expanded) {
      if (frame != this) g_options->PreviewExpandedHeight = frame->height();
    }
    g_options->PreviewExpanded = expanded ? 0 : 1;
  }
  QWidget* bottom = GetDlgItem(kBottom);
  // The hidden marker keeps its place, so its lower edge plus the left margin of the sample box is
  // the height of the collapsed panel.
  const int collapsed = bottom->y() + bottom->height() + GetDlgItem(kSample)->x();
  const int wanted = expanded ? collapsed : std::max(collapsed, g_options ? g_options->PreviewExpandedHeight : 240);
  if (frame != this) {
    const int extra = frame->height() - height();
    frame->resize(frame->width(), wanted + std::max(0, extra));
  }
  resize(width(), wanted);
  if (auto* b = Item<QAbstractButton>(kExpand)) b->setText(Expanded() ? QStringLiteral("^") : QStringLiteral("v"));
  view_->update();
}

void CTTH_Preview::resizeEvent(QResizeEvent* event) {
  CPanelDlg::resizeEvent(event);
  // The combo takes the width left of the three buttons; the window the rest.
  const int m = GetDlgItem(kSample)->x();
  int right = width() - m;
  // Placed from the right edge inwards, 4 pixels apart. With width 260, margin 4 and button widths
  // 22, 24 and 18 they land at x 234, 206 and 184, and the box gets 180 - 4 = 176. The order in
  // this list is the order from the right.
  for (int id : {int(kRasterizer), int(kExpand), int(kOptions)}) {
    QWidget* b = GetDlgItem(id);
    right -= b->width();
    b->move(right, b->y());
    right -= 4;
  }
  QWidget* box = GetDlgItem(kSample);
  box->resize(std::max(40, right - box->x()), box->height());
  const int top = box->y() + box->height() + 4;
  view_->setGeometry(m, top, std::max(10, width() - 2 * m), std::max(10, height() - top - m));
}

void CTTH_Preview::OnCancel() {
  // The frame is hidden and not destroyed, so the panel keeps its state; a panel that is itself
  // the top window stays as it is.
  if (QWidget* frame = window(); frame && frame != this) frame->hide();
}

void CTTH_Preview::OpenOptions() {
  CTTH_PreviewOptions d(this);
  d.sizes = AnsiToQString(g_options ? g_options->PreviewPPMs : "");
  d.expandedSizes = AnsiToQString(g_options ? g_options->PreviewPPMsExpanded : "");
  // The sizes as parsed, written back by the code-list formatter.
  d.sizes = QString::fromStdString(FormatCodeList(view_->waterfall.data(), view_->waterfall.size()));
  d.expandedSizes = QString::fromStdString(FormatCodeList(view_->expanded.data(), view_->expanded.size()));
  d.fontName = AnsiToQString(g_options ? g_options->PreviewFontName : "");
  d.lockBox = lock ? 1 : 0;
  d.alternative = alternative ? 1 : 0;
  d.shading = shading;
  // The current text comes first, then the box's other lines; a line equal to it is left out so
  // that it is not saved twice.
  std::string contents = TthSampleText() + "\r\n";
  if (QComboBox* box = Sample())
    for (int i = 0; i < box->count(); i++) {
      const std::string line = QStringToAnsi(box->itemText(i));
      if (line != TthSampleText()) contents += line + "\r\n";
    }
  d.contents = AnsiToQString(contents.c_str());
  // Runs for both Apply and OK. It holds d by reference, which is valid because d outlives the
  // modal loop that calls it.
  d.onApply = [this, &d] {
    lock = d.lockBox != 0;
    if (QComboBox* box = Sample(); box && box->lineEdit()) box->lineEdit()->setReadOnly(lock);
    if (g_options) {
      SetOptionText(g_options->PreviewPPMs, sizeof g_options->PreviewPPMs, QStringToAnsi(d.sizes).substr(0, 255));
      SetOptionText(g_options->PreviewPPMsExpanded, sizeof g_options->PreviewPPMsExpanded,
                    QStringToAnsi(d.expandedSizes).substr(0, 255));
      SetOptionText(g_options->PreviewFontName, sizeof g_options->PreviewFontName,
                    QStringToAnsi(d.fontName).substr(0, 127));
    }
    // Has to follow the copying into g_options, from which it parses the lists.
    LoadSizes();
    if (!d.fontName.isEmpty())
      if (QComboBox* box = Sample()) {
        QFont f(d.fontName);
        f.setPointSize(8);
        box->setFont(f);
      }
    shading = d.shading;
    alternative = d.alternative != 0;
    view_->update();
    std::string text = QStringToAnsi(d.contents);
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    // Saved before the reload, because ReloadSamples fills the box from the file. The blocker
    // after it keeps the current sample text from being overwritten meanwhile.
    SaveSampleLines(text);
    const QSignalBlocker block(Sample());
    ReloadSamples();
  };
  d.DoModal();
}

// ---------------------------------------------------------------------------
// The options dialog

CTTH_PreviewOptions::CTTH_PreviewOptions(QWidget* parent) : CDialog(kOptionsTemplate, parent) {}

bool CTTH_PreviewOptions::OnInitDialog() {
  CDialog::OnInitDialog();
  // The advanced group stays hidden (and its flag off) unless the dialog
  // opened with left Ctrl, Shift and Alt held.
  const bool allowed = advancedAllowed || (viewinput::KeyDown(VK_CONTROL) && viewinput::KeyDown(VK_SHIFT) &&
                                           viewinput::KeyDown(VK_MENU));
  auto showAdvanced = [this](bool on) {
    for (int id : {int(kAdvancedGroup), int(kAlternative), int(kShading)})
      if (QWidget* w = GetDlgItem(id)) w->setVisible(on);
  };
  showAdvanced(false);
  if (QWidget* b = GetDlgItem(kAdvancedButton)) b->setVisible(allowed);
  if (!allowed) alternative = 0;
  // The lambda is captured by value, since the click comes after this method has returned and its
  // local is gone.
  OnClicked(kAdvancedButton, [showAdvanced] { showAdvanced(true); });
  // This box has no line in DoDataExchange, so ticking it would change nothing; smoothing is
  // chosen in the panel's menu.
  if (QWidget* w = GetDlgItem(kSmoothing)) w->hide();
  // Puts back the list stored in g_options, which after an Apply is the applied one and not a
  // built-in default.
  OnClicked(kSizesReset, [this] {
    SetDlgItemText(kSizes, AnsiToQString(g_options ? g_options->PreviewPPMs : ""));
  });
  OnClicked(kExpandedReset, [this] {
    SetDlgItemText(kExpandedSizes, AnsiToQString(g_options ? g_options->PreviewPPMsExpanded : ""));
  });
  OnClicked(kApply, [this] {
    // The fields must be read from the controls first, as onApply takes its values from them; a
    // failed read stores nothing.
    if (UpdateData(true) && onApply) onApply();
  });
  OnClicked(kOpen, [this] {
    const QString folder = QString::fromUtf8(GetLastFolder("PreviewText"));
    const QString path = QFileDialog::getOpenFileName(this, QString(), folder,
                                                      QStringLiteral("Sample text files (*.txt)"));
    if (path.isEmpty()) return;
    SetLastFolder(QFileInfo(path).absolutePath().toStdString(), "PreviewText");
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::string line, text;
    int n = 0;
    // Takes at most 1024 lines that are not empty, each cut to 1024 bytes, and gives them all the
    // same line end. They only fill the edit field; nothing is saved before Apply or OK.
    while (n < 1024 && std::getline(in, line)) {
      if (line.size() > 1024) line.resize(1024);
      while (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      text += line + "\r\n";
      n++;
    }
    SetDlgItemText(kContents, AnsiToQString(text.c_str()));
  });
  OnClicked(kSelect, [this] {
    bool ok = false;
    QFont initial(GetDlgItemText(kFontName));
    initial.setPointSize(8);
    const QFont chosen = QFontDialog::getFont(&ok, initial, this);
    if (ok) SetDlgItemText(kFontName, chosen.family());
  });
  return true;
}

// One list serves both directions: UpdateData(false) fills the controls from the fields and
// UpdateData(true) reads them back.
void CTTH_PreviewOptions::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSizes, sizes);
  DDX_Text(dx, kExpandedSizes, expandedSizes);
  DDX_Check(dx, kLock, lockBox);
  DDX_Text(dx, kContents, contents);
  DDX_Text(dx, kFontName, fontName);
  DDX_Check(dx, kAlternative, alternative);
  DDX_Slider(dx, kShading, shading);
}

void CTTH_PreviewOptions::OnOK() {
  // A failed read leaves the dialog open with nothing applied.
  if (!UpdateData(true)) return;
  if (onApply) onApply();
  EndDialog(IDOK);
}
