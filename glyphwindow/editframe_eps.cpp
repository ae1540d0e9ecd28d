// Drawings of illustration programs in the glyph window: Import from EPS,
// Export to EPS, and the EPS text that Copy puts beside the selection and
// Paste reads when no selection of ours is on the clipboard.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <memory>
#include <sstream>
#include <string>

#include "ui/strings.h"
#include "dialogs/fontfiledlg.h"
#include "formats/postscript/eps.h"
#include "glyphwindow/editframe.h"
#include "glyphwindow/epsopen.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/atomicfile.h"
#include "platform/clipboard_formats.h"
#include "platform/lastfolder.h"
#include "platform/sysclipboard.h"
#include "session/fontlist.h"

namespace {

// The private formats are registered on first use: a zero entry in g_clipboardFormats means not
// yet registered. Going through this function instead of reading the table directly keeps a zero
// format from being used before registration has been tried.
uint32 Format(ClipboardFormatIndex index) {
  if (!g_clipboardFormats[index]) RegisterPrivateClipboardFormats();
  return g_clipboardFormats[index];
}

QString Res(uint32 id) { return QString::fromStdString(LoadResString(id)); }

void Warn(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, Res(IDS_APP_TITLE), text, QMessageBox::Ok, parent);
  box.exec();
}

// Holds the wait cursor for one scope. Override cursors stack in Qt, so each set needs its own
// restore, and the destructor gives it on every way out of the scope.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The outline of the view's master; in the blended view (no master) the
// instance shown.
std::unique_ptr<CONTOUR> ShownOutline(const GLYPH* g, int master, const WEIGHTVECTOR* weights) {
  // Either branch hands the caller a new contour. Master 1 of a two-master glyph is copied alone
  // into a one-master contour; master -1, or a number past the glyph's masters, falls through to
  // the instance made from the weights.
  if (master >= 0 && master < g->masters) {
    auto c = std::make_unique<CONTOUR>(1);
    c->AssignMaster(g, master);
    return c;
  }
  return std::make_unique<CONTOUR>(*g, -1, weights);
}

}  // namespace

// Returns what ImportEPSIntoGlyph reports as added, or 0 for no font, no glyph or a cancelled
// dialog. A given target makes the lookup of the glyph index unnecessary.
int EPSOpen(FONT* font, int32 glyph, GLYPH* target, QWidget* parent) {
  if (!font || (!target && !font->GetGlyph(glyph))) return 0;
  QFileDialog dialog(parent, Res(IDS_OPEN_EPS_TITLE));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(ConvertFileFilter(Res(IDS_EPS_FILTER)));
  if (const char* folder = GetLastFolder("EPSOpen")) dialog.setDirectory(QString::fromLocal8Bit(folder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
  const QString path = dialog.selectedFiles().front();
  SetLastFolder(QFile::encodeName(path).toStdString(), "EPSOpen");
  int added;
  {
    // The inner scope ends before the warning below, so the message box does not appear under the
    // wait cursor.
    WaitCursor wait;
    added = ImportEPSIntoGlyph(font, glyph, target, QFile::encodeName(path).constData(), g_fontList.frame);
  }
  if (!added) Warn(parent, Res(IDS_EPS_NOT_IMPORTED));
  return added;
}

void CEditFrame::ImportEps() {
  if (!HasGlyph()) return;
  // The result can be dropped because EPSOpen shows its own warning. The view is repainted and
  // focused after a cancel as well.
  EPSOpen(Font(), GlyphIndex(), Glyph(), this);
  if (view) {
    view->Invalidate();
    view->setFocus(Qt::OtherFocusReason);
  }
}

void CEditFrame::ExportEps() {
  if (!HasGlyph() || Glyph()->count <= 0) return;
  GLYPH* g = Glyph();
  QFileDialog dialog(this, QStringLiteral("Export to EPS"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(ConvertFileFilter(QStringLiteral("EPS files (*.eps)|*.eps||")));
  dialog.setDefaultSuffix(QStringLiteral("eps"));
  if (const char* folder = GetLastFolder("EPSSave")) dialog.setDirectory(QString::fromLocal8Bit(folder));
  if (g->GetName() && *g->GetName()) dialog.selectFile(QString::fromLatin1(g->GetName()) + QStringLiteral(".eps"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const QString path = dialog.selectedFiles().front();
    SetLastFolder(QFile::encodeName(path).toStdString(), "EPSSave");
    // The glyph as it shows: its components' outlines too.
    GLYPH whole(g);
    // Decompose works on the copy, so the glyph being edited keeps its components as components.
    whole.Decompose(Font()->glyphs.get(), 1);
    const std::unique_ptr<CONTOUR> outline = ShownOutline(&whole, view ? view->view.master : 0,
                                                          view ? &view->weights : nullptr);
    std::stringbuf text;
    // The text is built in memory first. If WriteEPS fails, no file is opened at the chosen path.
    bool ok = WriteEPS(&text, outline.get(), 0, Font()->info.upm) == 1;
    if (ok) {
      ATOMICFILE file(QFile::encodeName(path).toStdString());
      const std::string bytes = text.str();
      // The chain stops at the first failure, so Commit is reached only after all the bytes were
      // written.
      ok = file.IsOpen() && file.Write(bytes.data(), bytes.size()) && file.Commit();
    }
    if (!ok) Warn(this, QStringLiteral("The EPS file could not be written."));
  }
  if (view) view->setFocus(Qt::OtherFocusReason);
}

// Fills the text with the selection as zero-terminated EPS. On false the caller's vector is left
// as it was, since it is assigned only after WriteEPS has succeeded.
bool CEditFrame::EpsSelectionText(const CONTOUR* part, std::vector<uint8>* text) const {
  if (!part || !HasGlyph()) return false;
  const int master = view ? view->view.master : 0;
  // A null outline means that the part has the shown master and is written directly under that
  // master's number. Otherwise a blended instance is made, and it is written as master 0: with
  // view master -1, WriteEPS gets the instance and 0.
  const std::unique_ptr<CONTOUR> outline =
      master >= 0 && master < part->masters ? nullptr
                                              : std::make_unique<CONTOUR>(*part, -1, view ? &view->weights : nullptr);
  std::stringbuf out;
  if (WriteEPS(&out, outline ? outline.get() : part, outline ? 0 : master, Font()->info.upm) != 1) return false;
  const std::string s = out.str();
  text->assign(s.begin(), s.end());
  // This zero is where PasteEps stops reading, so a clipboard block larger than the text does no
  // harm to it.
  text->push_back(0);
  return true;
}

bool CEditFrame::HasEpsOnClipboard() const {
  return HasClipboardFormat(Format(CF_AI3)) || HasClipboardFormat(Format(CF_EPS));
}

void CEditFrame::PasteEps() {
  if (!HasGlyph() || HasLockFlag(0x10)) return;
  std::vector<uint8> block;
  // The CF_AI3 block is preferred; CF_EPS is read only when the first cannot be had.
  if (!GetClipboardBlock(Format(CF_AI3), &block) && !GetClipboardBlock(Format(CF_EPS), &block)) return;
  // The text ends at its terminating zero.
  size_t n = 0;
  while (n < block.size() && block[n]) ++n;
  // A block holding "ab", a zero and padding gives n = 2. A block with no zero is used to its full
  // length.
  std::stringbuf in(std::string(reinterpret_cast<const char*>(block.data()), n));
  std::unique_ptr<CONTOUR> drawing(ReadEPS(&in, 1));
  // Parsing comes before AnnounceChange, so text that is no drawing leaves neither a change nor an
  // undo step.
  if (!drawing) return;
  AnnounceChange(UNDOKIND_OUTLINE);
  PlaceEPSDrawing(Font(), Glyph(), drawing.get(), EPSPrecision());
  AnnounceChanged();
}
