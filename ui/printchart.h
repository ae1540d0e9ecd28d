// The base of every printout: the printer with its painter and device
// context, five "Arial" fonts made for the printer, a page layout of equal
// cells under a page header, the print dialog started from the printer the
// application remembers, a "Printing..." progress window with Cancel, and
// three ways of driving the document (a chart of cells over many pages with
// a page range; one page; all pages of header and body).
//
// Every failure to begin the document or a page is reported, printing stops,
// the document is aborted and the procedure answers false.
#pragma once

#include <QPainter>
#include <QPrinter>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

#include "ui/paint/gdi.h"

class CStatusDlg;

class CPrintChart {
 public:
  CPrintChart();
  virtual ~CPrintChart();
  CPrintChart(const CPrintChart&) = delete;
  CPrintChart& operator=(const CPrintChart&) = delete;

  // ---- virtual operations, in their slot order ----
  // Page count from the printable area, the cells and the header.
  virtual void CalcLayout();
  // The five fonts on the printer, and the heights of "H" in them.
  virtual void CreateFonts();
  virtual void OnBeginPrinting() {}
  virtual void OnEndPrinting() {}
  virtual void DrawHeader(const GRECT& rect, int page) {}
  virtual void DrawCell(const GRECT& rect, int column, int row, int cell, int page) {}
  virtual void DrawBody(const GRECT& rect) {}
  virtual QString GetJobTitle();
  // Sets the header height and the cell size.
  virtual void SetupLayout() {}

  void SetHeaderHeight(int h) { headerHeight = h; }
  void SetItemCount(int n) { itemCount = n; }
  void SetCellSize(int w, int h) {
    cellWidth = w;
    cellHeight = h;
  }
  // The printer's paint rectangle in device pixels (paper coordinates).
  void GetPrintableArea();
  // The print dialog over a copy of the remembered printer; with the chart
  // flag the layout is made first and the dialog offers its pages. On OK the
  // choice becomes the remembered printer. 1 when the user confirmed.
  int RunPrintDialog(bool chart);
  // A chart of cells over many pages within the dialog's page range. True
  // when printed (also when cancelled midway); false when the dialog was
  // cancelled, there is nothing to print or the printer failed.
  bool PrintChart(QWidget* parent);
  bool PrintSinglePage(QWidget* parent);
  bool PrintPages(QWidget* parent);

  // ---- the record ----
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<GdiDC> dc;  // over the painter while a document is open
  GRECT area;                 // printable area, device pixels
  int cellWidth = 0, cellHeight = 0;
  int pageWidth = 0, pageHeight = 0;
  int currentPage = 0;
  int rowsPerPage = 0, columns = 0;
  int totalRows = 0, pageCount = 0;
  int headerHeight = 0;
  int itemCount = 0;
  // The cells to print in selection-only mode: one bit per cell (bit i of
  // word i / 32), selectionCells cells long.
  const uint32_t* selection = nullptr;
  int selectionCells = 0;
  int selectionOnly = 0;
  int cellIndex = 0;
  enum { kFont16, kFont9, kFont7, kFont6, kFont9Bold, kFontCount };
  HFONT fonts[kFontCount] = {};
  int H16 = 0, H6 = 0, H7 = 0, H9 = 0;
  int lineGap = 0;
  // The dialog's page range (1-based, inclusive).
  int fromPage = 1, toPage = 1;

  // ---- process-wide print state ----
  static int printCancel;
  static int pagePrinting;

  // ---- seams ----
  // The print dialog, the printer error report and the call before every
  // page are Hooks().print (ui/hooks.h); unset, QPrintDialog and a
  // critical message box.

  // The printer the printouts start from: the application's (null when the
  // system has none). SetRememberedPrinter replaces it.
  static QPrinter* RememberedPrinter();
  static void SetRememberedPrinter(std::unique_ptr<QPrinter> printer);
  // Where the application keeps its printer while it lives (null: the
  // printouts keep their own).
  static void SetPrinterStore(std::unique_ptr<QPrinter>* store);

 protected:
  // ---- what every printout's header draws alike ----
  // Fills r in colour (nothing for an empty r).
  void Fill(const GRECT& r, COLORREF colour);
  // Text in one of the fonts, on a transparent back, placed by align.
  void Text(int x, int y, uint32_t align, int font, COLORREF colour, const QString& text);
  // The title band across r's top, bandHeight high: the title white on black
  // in the bold font at (r.left + inset, r.top + 2 * inset).
  void DrawTitleBand(const GRECT& r, int bandHeight, int inset, const QString& title);
  // Today's date and time in the local form, right-aligned at (right, y).
  void DrawDateStamp(int right, int y);
  // The page number at r's bottom right and the rule under the header.
  void DrawPageFooter(const GRECT& r, const QString& page);

  // Device pixels of tenths of a point on the printer.
  int PointsToPixels(int tenths) const;
  // A font made for the printer, of tenths of a point.
  HFONT MakeFont(int tenths, int weight) const;
  void DeleteFonts();

 private:
  bool BeginJob(QWidget* parent, bool chart, bool repaint, bool withErrno);
  void EndJob(bool abort);
  bool StartPage();
  // Pumps events, moves the progress, and answers false once cancelled.
  bool KeepPrinting();
  void ReportError(const QString& code);
  void MeasureLayout();
  std::unique_ptr<CStatusDlg> progress_;
  bool pageStarted_ = false;  // the painter's first page is in use
  QImage measureImage_;        // stands in for the printer before the document
  std::unique_ptr<QPainter> measurePainter_;
};
