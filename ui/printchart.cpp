/*
 * Carries a printout from the dialog to the closed document. RunPrintDialog settles the printer
 * and page range, BeginJob opens the progress window and the painter and computes the layout, one
 * of three loops calls the virtual drawing methods page by page, and EndJob releases the job. The
 * dc and fonts belong to one painter at a time, so a chart gets them twice: first on a small
 * picture to count pages for the dialog, then on the real document. Cancel works through the
 * static flag printCancel, which the loops test before each page.
 */
#include "ui/printchart.h"

#include <QAbstractPrintDialog>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPageLayout>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "ui/progress.h"
#include "ui/hooks.h"
#include "model/clock.h"

int CPrintChart::printCancel = 0;
int CPrintChart::pagePrinting = 0;

namespace {

// Without an application object (tools, tests) the printouts keep their
// own remembered printer.
std::unique_ptr<QPrinter>& OwnPrinter() {
  static std::unique_ptr<QPrinter> printer;
  return printer;
}

// Returns the pointer itself by reference so that SetPrinterStore can assign through it; null
// selects OwnPrinter.
std::unique_ptr<QPrinter>*& PrinterStore() {
  static std::unique_ptr<QPrinter>* store = nullptr;
  return store;
}

bool RunQtPrintDialog(QPrinter* printer, QWidget* parent, bool pageNumbers, int minPage,
                      int maxPage, int* from, int* to) {
  QPrintDialog dialog(printer, parent);
  QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
  options &= ~QAbstractPrintDialog::PrintSelection;
  options &= ~QAbstractPrintDialog::PrintCurrentPage;
  if (pageNumbers)
    options |= QAbstractPrintDialog::PrintPageRange;
  else
    options &= ~QAbstractPrintDialog::PrintPageRange;
  dialog.setOptions(options);
  if (pageNumbers) {
    dialog.setMinMax(minPage, maxPage);
    dialog.setFromTo(*from, *to);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  // Any answer but an explicit page range yields the whole range offered. A reversed range shrinks
  // to its first page: 5 to 3 becomes 5 to 5.
  if (pageNumbers && printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
    *from = printer->fromPage();
    *to = std::max(printer->fromPage(), printer->toPage());
  } else {
    *from = minPage;
    *to = maxPage;
  }
  return true;
}

// The settings a printout carries from one printer object to the next.
void CopySettings(const QPrinter& from, QPrinter* to) {
  to->setOutputFormat(from.outputFormat());
  if (from.outputFormat() == QPrinter::NativeFormat) to->setPrinterName(from.printerName());
  to->setOutputFileName(from.outputFileName());
  to->setPageLayout(from.pageLayout());
  to->setCopyCount(from.copyCount());
  to->setCollateCopies(from.collateCopies());
  to->setColorMode(from.colorMode());
  to->setDuplex(from.duplex());
  to->setResolution(from.resolution());
}

}  // namespace


void CPrintChart::SetPrinterStore(std::unique_ptr<QPrinter>* store) { PrinterStore() = store; }

QPrinter* CPrintChart::RememberedPrinter() {
  // An installed store decides even when it holds no printer: the result is then null, without
  // falling back to OwnPrinter.
  if (std::unique_ptr<QPrinter>* store = PrinterStore()) return store->get();
  return OwnPrinter().get();
}

void CPrintChart::SetRememberedPrinter(std::unique_ptr<QPrinter> p) {
  if (std::unique_ptr<QPrinter>* store = PrinterStore())
    *store = std::move(p);
  else
    OwnPrinter() = std::move(p);
}

CPrintChart::CPrintChart() = default;

CPrintChart::~CPrintChart() {
  if (painter && painter->isActive()) {
    if (printer) printer->abort();
    // The dc draws through the painter, so it goes first.
    dc.reset();
    painter->end();
  }
  dc.reset();
  DeleteFonts();
  measurePainter_.reset();
}

QString CPrintChart::GetJobTitle() { return QStringLiteral("Korvane Document"); }

int CPrintChart::PointsToPixels(int tenths) const {
  const int dpi = printer ? printer->resolution() : 72;
  // There are 720 tenths of a point to the inch, and adding 360 rounds to the nearest pixel: 90
  // tenths at 300 dpi are 37.5, giving 38. The product is 64-bit so that it cannot overflow.
  return int((int64_t(tenths) * dpi + 360) / 720);
}

HFONT CPrintChart::MakeFont(int tenths, int weight) const {
  // By the GDI convention a negative height sets the character height instead of the cell height,
  // and 0 would mean a default size, hence the minimum of 1.
  return CreateFontA(-std::max(1, PointsToPixels(tenths)), weight, false, "Arial");
}

void CPrintChart::DeleteFonts() {
  // A font must not be deleted while the dc has it selected, so the stock font takes its place
  // first.
  if (dc) dc->SelectObject(GetStockObject(DEFAULT_GUI_FONT));
  for (HFONT& f : fonts) {
    win::DeleteObject(f);
    f = nullptr;
  }
}

void CPrintChart::CreateFonts() {
  DeleteFonts();
  fonts[kFont16] = MakeFont(160, 400);
  fonts[kFont9] = MakeFont(90, 400);
  fonts[kFont7] = MakeFont(70, 400);
  fonts[kFont6] = MakeFont(60, 400);
  fonts[kFont9Bold] = MakeFont(90, 700);
  // Without a dc the fonts exist but the heights keep their former values.
  if (!dc) return;
  auto heightOf = [this](HFONT f) {
    dc->SelectObject(f);
    return dc->GetTextExtentPoint(QStringLiteral("H")).cy;
  };
  H16 = heightOf(fonts[kFont16]);
  H9 = heightOf(fonts[kFont9]);
  H7 = heightOf(fonts[kFont7]);
  H6 = heightOf(fonts[kFont6]);
  lineGap = H7 / 6;
}

void CPrintChart::GetPrintableArea() {
  area = {};
  if (!printer) return;
  const QRect r = printer->pageLayout().paintRectPixels(printer->resolution());
  // The right and bottom edges are exclusive. QRect::right() would be one pixel short: left 100
  // and width 4800 give 4900 here, not 4899.
  area = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CPrintChart::CalcLayout() {
  pageWidth = area.right - area.left;
  pageHeight = area.bottom - area.top;
  // Stays 0 when there are no items, which RunPrintDialog takes as nothing to print.
  pageCount = 0;
  if (itemCount <= 0) return;
  // Both quotients are at least 1, so an oversized cell still gets a place and the divisions below
  // never meet zero. Example: width 4800 and cells of 700 give 6 columns; 50 items need 9 rows; at
  // 4 rows per page that makes 3 pages.
  columns = cellWidth > 0 ? std::max(1, pageWidth / cellWidth) : 1;
  rowsPerPage = cellHeight > 0 ? std::max(1, (pageHeight - headerHeight) / cellHeight) : 1;
  totalRows = int((int64_t(itemCount) + columns - 1) / columns);
  pageCount = (totalRows + rowsPerPage - 1) / rowsPerPage;
}

// The layout before the document exists: the fonts are measured on a
// picture with the printer's resolution.
void CPrintChart::MeasureLayout() {
  // QImage keeps its resolution in dots per metre; 600 dpi becomes 23622. The size hardly matters,
  // as the picture serves for measuring text.
  measureImage_ = QImage(8, 8, QImage::Format_RGB32);
  const int dpm = int(printer->resolution() / 0.0254 + 0.5);
  measureImage_.setDotsPerMeterX(dpm);
  measureImage_.setDotsPerMeterY(dpm);
  measurePainter_ = std::make_unique<QPainter>(&measureImage_);
  dc = GdiDC::ForPainter(measurePainter_.get());
  GetPrintableArea();
  CreateFonts();
  // SetupLayout may rely on the area and font heights, and CalcLayout needs the sizes it sets, so
  // this order matters; BeginJob repeats it. For a chart OnBeginPrinting therefore runs here and
  // again in BeginJob, with no OnEndPrinting between, and overrides must bear that.
  OnBeginPrinting();
  SetupLayout();
  CalcLayout();
}

int CPrintChart::RunPrintDialog(bool chart) {
  // 1. A copy of the remembered printer goes to the dialog.
  printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (QPrinter* remembered = RememberedPrinter()) CopySettings(*remembered, printer.get());
  // Comes after the copy because the copied page layout brings its own page mode.
  printer->setFullPage(true);
  // 2. The chart's pages, so that the dialog offers them.
  int from = 1, to = 1, last = 1;
  if (chart) {
    MeasureLayout();
    if (pageCount <= 0) {
      dc.reset();
      DeleteFonts();
      measurePainter_.reset();
      return 0;
    }
    from = 1;
    to = last = pageCount;
  }
  // 3. The dialog must answer OK.
  const auto& run = Hooks().print.dialog;
  const bool ok = run ? run(printer.get(), nullptr, chart, 1, last, &from, &to)
                      : RunQtPrintDialog(printer.get(), nullptr, chart, 1, last, &from, &to);
  // 4. The fonts are made again for the chosen printer.
  if (chart) {
    dc.reset();
    DeleteFonts();
    measurePainter_.reset();
  }
  if (!ok) return 0;
  // The whole range as offered means every page, also when the printer
  // chosen in the dialog lays the chart out on more pages.
  fromPage = std::max(1, from);
  // With 3 pages offered, 1 to 3 becomes unlimited, while 2 to 3 stays exactly that even if the
  // new layout has 5 pages.
  toPage = from <= 1 && to >= last ? INT32_MAX : std::max(fromPage, to);
  // 5. The next printout starts with this choice.
  auto keep = std::make_unique<QPrinter>(QPrinter::HighResolution);
  CopySettings(*printer, keep.get());
  SetRememberedPrinter(std::move(keep));
  return 1;
}

void CPrintChart::ReportError(const QString& code) {
  const QString text = QStringLiteral("ERROR\nPrinting is not possible.\n\nError code: ") + code;
  if (const auto& report = Hooks().print.error)
    report(text);
  else
    QMessageBox::critical(nullptr, QStringLiteral("Korvane"), text);
}

bool CPrintChart::BeginJob(QWidget* parent, bool chart, bool repaint, bool withErrno) {
  // 3. The progress window, pointing its Cancel at the print-cancel flag.
  progress_ = std::make_unique<CStatusDlg>(parent);
  progress_->cancelFlag = &printCancel;
  if (progress_->Create()) {
    progress_->SetMessage(QStringLiteral("Printing..."));
    if (QDialog* w = progress_->Window()) w->setWindowTitle(GetJobTitle());
    if (progress_->cancelButton) progress_->cancelButton->setEnabled(true);
    if (QDialog* w = progress_->Window()) {
      w->show();
      if (repaint) w->repaint();
    }
  }
  // Clears a Cancel left from an earlier job, which would otherwise stop this one before its first
  // page.
  printCancel = 0;
  // 2 and 4. The document, then the layout on its painter.
  printer->setDocName(GetJobTitle());
  painter = std::make_unique<QPainter>();
  // Cleared so that the reported number cannot be left over from an earlier call.
  errno = 0;
  if (!painter->begin(printer.get())) {
    const int state = int(printer->printerState());
    ReportError(withErrno ? QStringLiteral("SD[%1; %2]").arg(state).arg(errno)
                          : QStringLiteral("SD[%1]").arg(state));
    // The dc and fonts do not exist yet, so this is the whole cleanup; callers return without
    // EndJob.
    painter.reset();
    progress_.reset();
    return false;
  }
  pageStarted_ = false;
  dc = GdiDC::ForPainter(painter.get());
  // The layout is computed afresh, since the printer chosen in the dialog may differ in resolution
  // and paper; pageCount can change here.
  GetPrintableArea();
  CreateFonts();
  OnBeginPrinting();
  SetupLayout();
  CalcLayout();
  pagePrinting = 0;
  if (progress_) progress_->SetRange(0, chart ? std::max(0, pageCount - 1) : 1);
  return true;
}

bool CPrintChart::StartPage() {
  // The painter's first page is open from the start of the document; every
  // later page is a new one.
  if (!pageStarted_) {
    // Only pages really printed come here, so skipped ones leave no blank sheets: for the range 3
    // to 4, page 3 uses the open page and page 4 calls newPage.
    pageStarted_ = true;
    return true;
  }
  if (printer->newPage()) return true;
  ReportError(QStringLiteral("SP[%1]").arg(int(printer->printerState())));
  return false;
}

bool CPrintChart::KeepPrinting() {
  // Lets a click on Cancel reach the flag, which is read last so that it counts for this very
  // page. A page already being drawn is finished.
  QCoreApplication::processEvents();
  if (const auto& before = Hooks().print.beforePage) before(pagePrinting);
  if (progress_) progress_->SetPos(pagePrinting);
  return !printCancel;
}

void CPrintChart::EndJob(bool abort) {
  // Runs while the dc and fonts are still alive, and also after a Cancel, but not after a failed
  // page.
  if (!abort) OnEndPrinting();
  dc.reset();
  if (painter) {
    // A cancelled or failed job is taken back from the printer; the
    // document is still closed.
    if (abort || printCancel) printer->abort();
    const bool ended = painter->end();
    if (!ended && !abort && !printCancel)
      ReportError(QStringLiteral("ED[%1]").arg(int(printer->printerState())));
  }
  painter.reset();
  DeleteFonts();
  if (progress_) progress_->DestroyWindow();
  progress_.reset();
}

bool CPrintChart::PrintChart(QWidget* parent) {
  if (!RunPrintDialog(true)) return false;
  if (!BeginJob(parent, true, true, false)) return false;
  const int limit = selectionOnly ? std::max(0, selectionCells) : INT32_MAX;
  auto isSelected = [this](int i) {
    // Bit lookup: cell 37 is bit 5 of word 1.
    return selection && i >= 0 && i < selectionCells && (selection[i >> 5] >> (i & 31)) & 1u;
  };
  int consumed = 0;
  bool failed = false;
  for (int i = 0; i < pageCount && consumed < itemCount; ++i) {
    pagePrinting = i;
    if (!KeepPrinting()) break;
    // Pages outside the range still walk their cells without drawing, so that cellIndex is right
    // when the first printed page begins.
    const bool printed = fromPage - 1 <= i && i < toPage;
    if (printed) {
      if (!StartPage()) {
        failed = true;
        break;
      }
      DrawHeader({area.left, area.top, area.right, area.top + headerHeight}, i);
    }
    for (int row = 0; row < rowsPerPage && consumed < itemCount; ++row) {
      for (int col = 0; col < columns && consumed < itemCount;) {
        if (selectionOnly) {
          // Cells outside the selection use no column; a selection with
          // fewer cells than counted ends the walk.
          if (cellIndex >= limit) {
            // Ends all three loops at once, as each tests consumed.
            consumed = itemCount;
            break;
          }
          if (!isSelected(cellIndex)) {
            // Moves on without advancing col or consumed, so selected cells close up: cells 0, 2
            // and 5 land in columns 0, 1 and 2. In this mode itemCount therefore counts printed
            // cells, not the length of the bitmap.
            ++cellIndex;
            continue;
          }
        }
        if (printed) {
          const int x = area.left + col * cellWidth;
          const int y = area.top + headerHeight + row * cellHeight;
          DrawCell({x, y, x + cellWidth, y + cellHeight}, col, row, cellIndex, i);
        }
        ++cellIndex;
        ++consumed;
        ++col;
      }
    }
  }
  EndJob(failed);
  return !failed;
}

bool CPrintChart::PrintSinglePage(QWidget* parent) {
  if (!RunPrintDialog(false)) return false;
  if (!BeginJob(parent, false, false, false)) return false;
  bool failed = false;
  pagePrinting = 0;
  if (KeepPrinting()) {
    if (!StartPage()) {
      failed = true;
    } else {
      DrawHeader({area.left, area.top, area.right, area.top + headerHeight}, 0);
      DrawBody({area.left, area.top + headerHeight, area.right, area.bottom});
      // BeginJob gave this kind of job the range 0 to 1, so this fills the bar.
      if (progress_) progress_->SetPos(1);
    }
  }
  EndJob(failed);
  return !failed;
}

bool CPrintChart::PrintPages(QWidget* parent) {
  if (!RunPrintDialog(false)) return false;
  if (!BeginJob(parent, false, true, true)) return false;
  // Replaces the 0 to 1 range from BeginJob. The loop takes its length from pageCount alone and
  // does not consult the dialog's page range.
  if (progress_) progress_->SetRange(0, std::max(0, pageCount - 1));
  bool failed = false;
  for (int d = 0; d < pageCount; ++d) {
    // DrawBody receives no page number; an override finds it here.
    currentPage = d;
    pagePrinting = d;
    if (!KeepPrinting()) break;
    if (!StartPage()) {
      failed = true;
      break;
    }
    DrawHeader({area.left, area.top, area.right, area.top + headerHeight}, d);
    DrawBody({area.left, area.top + headerHeight, area.right, area.bottom});
  }
  EndJob(failed);
  return !failed;
}

// ---- header drawing ----

void CPrintChart::Fill(const GRECT& r, COLORREF colour) {
  if (r.IsEmpty()) return;
  HBRUSH brush = CreateSolidBrush(colour);
  dc->FillRect(r, brush);
  win::DeleteObject(brush);
}

void CPrintChart::Text(int x, int y, uint32_t align, int f, COLORREF colour, const QString& text) {
  dc->SelectObject(fonts[f]);
  dc->SetTextColor(colour);
  dc->SetBkMode(win::TRANSPARENT);
  dc->SetTextAlign(align);
  dc->TextOut(x, y, text);
  // Restores the default alignment for later drawing; font, colour and transparent mode stay as
  // set.
  dc->SetTextAlign(TA_LEFT | TA_TOP);
}

void CPrintChart::DrawTitleBand(const GRECT& r, int bandHeight, int inset, const QString& title) {
  constexpr COLORREF kBlack = 0, kWhite = 0xFFFFFF;
  Fill({r.left, r.top, r.right, r.top + bandHeight}, kBlack);
  dc->SelectObject(fonts[kFont9Bold]);
  dc->SetTextColor(kWhite);
  dc->SetBkColor(kBlack);
  // Leaves the dc opaque with white text, so later drawing must set its own mode and colour, as
  // Text does.
  dc->SetBkMode(win::OPAQUE);
  dc->SetTextAlign(TA_LEFT | TA_TOP);
  dc->TextOut(r.left + inset, r.top + 2 * inset, title);
  dc->SetBkColor(kWhite);
}

void CPrintChart::DrawDateStamp(int right, int y) {
  char stamp[128] = {};
  const std::time_t now = WallClock();
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%c", &local);
  Text(right, y, TA_RIGHT | TA_TOP, kFont7, 0, QString::fromLocal8Bit(stamp));
}

void CPrintChart::DrawPageFooter(const GRECT& r, const QString& page) {
  // Measured upwards from r's bottom. With H7 = 48 the number ends 72 pixels above it, and the
  // rule fills the band from 48 to 24 above; the minimum of 1 keeps the rule visible with tiny
  // fonts.
  Text(r.right, r.bottom - 3 * H7 / 2, TA_RIGHT | TA_BOTTOM, kFont9, 0, page);
  Fill({r.left, r.bottom - H7, r.right, r.bottom - H7 + std::max(1, H7 / 2)}, 0);
}
