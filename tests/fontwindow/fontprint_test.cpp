// The font window's printouts, printed to PDF and read back with poppler's
// pdftotext, pdfinfo and pdftoppm: the page header, the page range of the
// chart, the row the chart starts at, the captions, the detail lines, the
// remembered printer, cancelling, and a printer that cannot start.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <ctime>
#include <set>
#include <sstream>

#include "app/test_app.h"
#include "fontwindow/fontprint.h"
#include "model/clock.h"
#include "session/fontlist.h"
#include "ui/paint/paint_resources.h"
#include "tests/model/font_fixture.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"
#include "support/scoped_hooks.h"
#include "tests/support/scoped_engine_hooks.h"

using namespace fonttest;

namespace {

// A printout that notes what it draws.
class RecordingPrint : public CFontPrint {
 public:
  using CFontPrint::CFontPrint;
  // Page numbers count from 0, in drawing order, so a job for pages 2 and 3 leaves {1, 2}.
  std::vector<int> headers;
  std::vector<std::pair<int, int>> cells;  // (chart cell, page)
  void DrawHeader(const GRECT& r, int page) override {
    headers.push_back(page);
    CFontPrint::DrawHeader(r, page);
  }
  void DrawCell(const GRECT& r, int column, int row, int cell, int page) override {
    // The cell handed in counts from the start of the chart; adding firstCell gives the chart's
    // own number. With firstCell 32, cell 0 is noted as 32.
    cells.push_back({cell + firstCell, page});
    CFontPrint::DrawCell(r, column, row, cell, page);
  }
};

// SetUp installs this as the clock, so a test can format the same moment itself and look for it in
// the header.
std::time_t FixedClock() { return 1766000000; }

// A glyph with a box outline.
GLYPH* BoxGlyph(const char* name, std::vector<int32> unicodes = {}, int16 width = 600) {
  // One master, with a box 500 wide and 700 high. At the default width of 600 both side bearings
  // are 50: the box starts at 50, and 600 - 550 is left on the right.
  GLYPH* g = MakeGlyph(name, unicodes, 1, width);
  AddNode(g, nMOVE, {SPOINT(50, 0)});
  AddNode(g, nLINE, {SPOINT(550, 0)});
  AddNode(g, nLINE, {SPOINT(550, 700)});
  AddNode(g, nLINE, {SPOINT(50, 700)});
  return g;
}

// Each test prints into a temporary folder of its own, with the dialog, the error report and the
// clock replaced by hooks. The remembered printer and beforePage are static in CPrintChart, so
// they are cleared before and after each test; otherwise one test's printer would turn up in the
// next one's dialog.
class FontPrintTest : public ::testing::Test {
 protected:
  ScopedHooks hooks;
  ScopedEngineHooks<wallclock::HOOKS> clock{wallclock::Hooks()};
  void SetUp() override {
    EnsureTestApp();
    // The paint resources are global. They are made here only when there are none yet, and
    // ownResources_ lets TearDown release just what this fixture made.
    if (!g_paintResources) {
      g_ownedPaintResources.reset(std::make_unique<PAINT_RESOURCES>());
      ownResources_ = true;
    }
    ASSERT_TRUE(dir_.isValid());
    clock->now = FixedClock;
    CPrintChart::SetRememberedPrinter(nullptr);
    hooks->print.error = [this](const QString& text) { errors.push_back(text); };
    // The default answer prints all pages to out.pdf. A test that needs another file or range
    // calls Answer again, which replaces the hook.
    Answer(Pdf("out.pdf"), 0, 0);
    CPrintChart::beforePage = nullptr;
  }
  void TearDown() override {
    hooks->print.dialog = nullptr;
    hooks->print.error = nullptr;
    CPrintChart::SetRememberedPrinter(nullptr);
    CPrintChart::beforePage = nullptr;
    if (ownResources_) {
      g_ownedPaintResources.reset();
    }
  }
  QString Pdf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  // The print dialog answers OK, printing to the file on A6 paper, pages
  // from..to (0: all).
  void Answer(const QString& file, int from, int to) {
    // The file and the range are captured by value, because the hook runs long after Answer has
    // returned.
    hooks->print.dialog = [this, file, from, to](QPrinter* p, QWidget*, bool pageNumbers,
                                                         int minPage, int maxPage, int* f, int* t) {
      ++dialogs;
      // This must be read before the file name is set below: it is the name the dialog was opened
      // with, which shows whether an earlier printer was carried over.
      dialogStartFile = p->outputFileName();
      dialogMaxPage = maxPage;
      p->setOutputFormat(QPrinter::PdfFormat);
      p->setOutputFileName(file);
      // The paper and the resolution are the same in every answer, so a page layout measured with
      // one printout holds for the next.
      p->setPageSize(QPageSize(QPageSize::A6));
      p->setResolution(600);
      // With from at 0 the caller's own *f and *t stay untouched, which prints all pages. A caller
      // that offers no page numbers is not given a range either.
      if (pageNumbers && from > 0) {
        *f = from;
        *t = to;
      }
      return true;
    };
  }

  // The page counts the PDF's own pages from 1, not the chart's: when chart pages 2 to 3 were
  // printed, page 1 here reads "Page 2/5". With 0 the whole file is read.
  static std::string Text(const QString& pdf, int page = 0) {
    std::vector<std::string> argv = {sysfiles::kPdfToText, "-layout"};
    if (page > 0) {
      argv.insert(argv.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    }
    // The closing "-" sends the text to standard output, from where it comes back in r.out.
    argv.insert(argv.end(), {pdf.toStdString(), "-"});
    testproc::RESULT r = testproc::Run(argv);
    EXPECT_EQ(r.status, 0) << pdf.toStdString();
    return r.out;
  }
  static int Pages(const QString& pdf) {
    testproc::RESULT r = testproc::Run({sysfiles::kPdfInfo, pdf.toStdString()});
    EXPECT_EQ(r.status, 0);
    std::istringstream in(r.out);
    std::string line;
    // The count follows the six characters of "Pages:"; stoi skips the blanks in front of the
    // number.
    while (std::getline(in, line))
      if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    // No printout has -1 pages, so a missing line fails the caller's comparison.
    return -1;
  }
  // Whole words are compared, so a test can say that 31 is absent even if 131 is printed; a plain
  // search would find it inside the longer number.
  static std::set<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> out;
    for (std::string w; in >> w;) out.insert(w);
    return out;
  }
  QImage PageImage(const QString& pdf, int page, const char* name) {
    const std::string base = dir_.filePath(QString::fromLatin1(name)).toStdString();
    // With -singlefile pdftoppm adds only ".png" to the base name and no page number, so the path
    // loaded below is known. If the file cannot be read the image is null, which the callers
    // check.
    testproc::RESULT r = testproc::Run({sysfiles::kPdfToPpm, "-png", "-r", "120", "-f",
                                        std::to_string(page), "-l", std::to_string(page),
                                        "-singlefile", pdf.toStdString(), base});
    EXPECT_EQ(r.status, 0);
    QImage image(QString::fromStdString(base + ".png"));
    // The folder dir_ is removed with the fixture; this copy in the system's temporary folder
    // stays.
    image.save(QDir::temp().filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    return image;
  }

  // The cells of one chart page on the dialog's paper, from a printout of
  // the font as it is (which leaves that paper remembered).
  int CellsPerPage(FONT& f) {
    // The rows and columns are read after a real printout to probe.pdf has laid them out. The font
    // needs at least one glyph, as an empty chart is not printed. The dialog goes on answering
    // probe.pdf afterwards, so a caller that wants another file must call Answer again.
    CFontPrint probe(&f);
    probe.detail = 0;
    probe.PrepareChart();
    Answer(Pdf("probe.pdf"), 0, 0);
    EXPECT_TRUE(probe.PrintChart(nullptr));
    return probe.rowsPerPage * probe.columns;
  }

  Tables tables;
  QTemporaryDir dir_;
  bool ownResources_ = false;
  std::vector<QString> errors;
  // Only the dialog installed by Answer counts here; a test with a hook of its own leaves it
  // unchanged.
  int dialogs = 0;
  int dialogMaxPage = 0;
  QString dialogStartFile;
};

// A font of n box glyphs shown in glyph order ("g0", "g1", ...).
void FillIndexFont(FONT& f, int n) {
  // Counting starts at the glyphs already there, so a second call with a larger n extends the font
  // and continues the names. The cell map is updated last, once the glyphs and the mode are in
  // place.
  for (int i = f.GlyphCount(); i < n; ++i) Put(f, BoxGlyph(("g" + std::to_string(i)).c_str()));
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
}

TEST_F(FontPrintTest, PageRangePrintsExactlyItsCellsUnderTheHeader) {
  FONT f;
  SetString(&f.info.full_name, "Range Test Sans");
  FillIndexFont(f, 40);
  // The layout of one page, from a dialog that is cancelled.
  const int perPage = CellsPerPage(f);
  ASSERT_GT(perPage, 0);
  ASSERT_EQ(perPage % 16, 0);
  // Four full pages and 9 cells more give a fifth page that is only partly filled.
  FillIndexFont(f, 4 * perPage + 9);

  Answer(Pdf("range.pdf"), 2, 3);
  RecordingPrint print(&f);
  print.detail = 0;
  print.captionMode = 4;
  print.PrepareChart();
  EXPECT_EQ(print.firstCell, 0);
  EXPECT_EQ(print.itemCount, 4 * perPage + 9);
  ASSERT_TRUE(print.PrintChart(nullptr));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(dialogMaxPage, 5);
  // The count is that of the whole chart, not of the range chosen, and so is the total in "Page
  // 2/5".
  EXPECT_EQ(print.pageCount, 5);
  // Pages 2 and 3 only: their headers and exactly their cells, in order.
  EXPECT_EQ(print.headers, (std::vector<int>{1, 2}));
  ASSERT_EQ(int(print.cells.size()), 2 * perPage);
  // If a page held 96 cells, i = 0 would be cell 96 on page 1 and i = 96 cell 192 on page 2, both
  // pages counted from 0.
  for (int i = 0; i < 2 * perPage; ++i) {
    EXPECT_EQ(print.cells[size_t(i)].first, perPage + i);
    EXPECT_EQ(print.cells[size_t(i)].second, 1 + i / perPage);
  }
  // The file has the two pages, neither more nor less.
  EXPECT_EQ(Pages(Pdf("range.pdf")), 2);
  const std::string first = Text(Pdf("range.pdf"), 1);
  EXPECT_NE(first.find("KORVANE FONT PRINTOUT"), std::string::npos) << first;
  EXPECT_NE(first.find("Range Test Sans"), std::string::npos);
  EXPECT_NE(first.find("Page 2/5"), std::string::npos);
  char stamp[128];
  // The expected date is worked out here rather than written down, since "%c" in local time
  // depends on the time zone and locale of the machine.
  const std::time_t t = FixedClock();
  std::tm local{};
  localtime_r(&t, &local);
  std::strftime(stamp, sizeof stamp, "%c", &local);
  EXPECT_NE(first.find(stamp), std::string::npos) << stamp;
  // Caption mode 4 prints the cell numbers, so the first and last cell of chart page 2 must be
  // among the words, and their neighbours on pages 1 and 3 must not.
  const std::set<std::string> words = Words(first);
  EXPECT_TRUE(words.count(std::to_string(perPage)));
  EXPECT_TRUE(words.count(std::to_string(2 * perPage - 1)));
  EXPECT_FALSE(words.count(std::to_string(perPage - 1)));
  EXPECT_FALSE(words.count(std::to_string(2 * perPage)));
  EXPECT_NE(Text(Pdf("range.pdf"), 2).find("Page 3/5"), std::string::npos);
}

TEST_F(FontPrintTest, ChartStartsAtTheRowOfTheFirstGlyph) {
  FONT f;
  Put(f, BoxGlyph("percent"));  // code 37
  Put(f, BoxGlyph("A"));        // code 65
  f.chartMode = kChartEncoding;
  f.UpdateCellMap();
  ASSERT_EQ(f.GetCellGlyphIndex(37), 0);
  RecordingPrint print(&f);
  print.detail = 0;
  print.captionMode = 4;
  print.PrepareChart();
  // The first glyph is in cell 37, whose row of 16 begins at 32, so the empty cells 32 to 36 are
  // printed too.
  EXPECT_EQ(print.firstCell, 32);
  EXPECT_EQ(print.itemCount, f.lastCell - 32 + 1);
  ASSERT_TRUE(print.PrintChart(nullptr));
  ASSERT_FALSE(print.cells.empty());
  EXPECT_EQ(print.cells.front().first, 32);
  EXPECT_EQ(print.cells.back().first, f.lastCell);
  const std::set<std::string> words = Words(Text(Pdf("out.pdf")));
  EXPECT_TRUE(words.count("32"));
  EXPECT_FALSE(words.count("31"));
}

TEST_F(FontPrintTest, CaptionsFollowTheCaptionMode) {
  FONT f;
  Put(f, BoxGlyph("A", {0x41}, 610));
  Put(f, BoxGlyph("noUnicode", {}, 420));
  f.chartMode = kChartEncoding;
  f.UpdateCellMap();
  // Glyph 1 has no place in the encoding, so its cell comes after the 256 cells of the codes.
  const int extra = f.FindCellOfGlyph(1);
  ASSERT_GE(extra, 256);
  CFontPrint print(&f);
  struct Case {
    int mode;
    int cell;
    const char* caption;
  };
  // By mode the captions are: 0 the name, 1 the Unicode value, 2 the glyph index, 3 the width, 4
  // and 8 the cell in decimal, 5 in hexadecimal, 6 in octal (8 gives "10"), 7 the character, or
  // the number for cell 300. Where there is no glyph or no code, modes 1 and 3 give "***" and mode
  // 2 gives -1.
  const Case cases[] = {
      {0, 65, "A"},      {0, extra, "noUnicode"}, {1, 65, "0041"}, {1, extra, "***"},
      {1, 66, "***"},    {2, 65, "0"},            {2, 66, "-1"},   {3, 65, "610"},
      {3, 66, "***"},    {4, 300, "300"},         {5, 255, "FF"},  {6, 8, "10"},
      {7, 65, "A"},      {7, 0xE9, "\u00e9"},     {7, 300, "300"}, {8, 12, "12"},
  };
  for (const Case& c : cases) {
    print.captionMode = c.mode;
    EXPECT_EQ(print.CellCaption(c.cell).toStdString(), c.caption)
        << "mode " << c.mode << " cell " << c.cell;
  }
  // In a Unicode-range chart the code is the cell's own, also for empty
  // cells of the range.
  f.MapUnicodeRange(0x40, 0x5F, nullptr);
  // The range begins at 0x40, so cell 1 is 0x41 and cell 2 is 0x42. Cell 2 holds no glyph and
  // still gets its code, where the same mode gave "***" for empty cell 66 above.
  print.captionMode = 1;
  EXPECT_EQ(print.CellCaption(1).toStdString(), "0041");
  EXPECT_EQ(print.CellCaption(2).toStdString(), "0042");
}

TEST_F(FontPrintTest, DetailModePrintsTheSelectedGlyphsProperties) {
  FONT f;
  GLYPH* a = BoxGlyph("A", {0x41, 0x391}, 600);
  a->SetNote("Check the apex");
  Put(f, a);
  Put(f, MakeGlyph("space", {0x20}, 1, 250));  // no outline
  Put(f, BoxGlyph("unselected", {}, 500));
  f.chartMode = kChartGlyphOrder;
  f.measureDistance = 300;
  f.UpdateCellMap();
  uint32_t bits[1] = {0x3};  // cells 0 and 1
  RecordingPrint print(&f);
  print.detail = 1;
  print.PrepareChart(bits, 3);
  // With a selection the items are the set bits alone: 2 of the 3 glyphs.
  EXPECT_EQ(print.itemCount, 2);
  ASSERT_TRUE(print.PrintChart(nullptr));
  EXPECT_EQ(print.cells, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
  const std::string text = Text(Pdf("out.pdf"));
  EXPECT_NE(text.find("Index: 0, Unicode: 0041 0391"), std::string::npos) << text;
  EXPECT_NE(text.find("Nodes: 4, Contours: 1"), std::string::npos);
  EXPECT_NE(text.find("Note: Check the apex"), std::string::npos);
  EXPECT_NE(text.find("BBox: (50, 0) - (550, 700)"), std::string::npos);
  EXPECT_NE(text.find("LSB: 50, RSB: 50, Width: 600"), std::string::npos);
  // The upper-case line gives the advance width of 600, this one the 550 - 50 = 500 units between
  // the sides of the box.
  EXPECT_NE(text.find("lsb: 50, rsb: 50, width: 500"), std::string::npos);
  // The glyph without outline: its codes, but no box lines.
  EXPECT_NE(text.find("Index: 1, Unicode: 0020"), std::string::npos);
  EXPECT_NE(text.find("Nodes: 0, Contours: 0"), std::string::npos);
  size_t boxes = 0;
  // Each search resumes one character after the last hit, so the loop moves on and counts every
  // "BBox:"; a single one means that the space got none.
  for (size_t at = text.find("BBox:"); at != std::string::npos; at = text.find("BBox:", at + 1))
    ++boxes;
  EXPECT_EQ(boxes, 1u);
  EXPECT_EQ(text.find("unselected"), std::string::npos);
  // The picture of the box glyph in its framed square.
  QImage page = PageImage(Pdf("out.pdf"), 1, "korvane_detail_page");
  ASSERT_FALSE(page.isNull());
}

TEST_F(FontPrintTest, ThePrinterChosenIsRememberedForTheNextPrintout) {
  FONT f;
  FillIndexFont(f, 20);
  {
    // This printout is destroyed before the checks, so the remembered printer has to outlive the
    // object that used it.
    CFontPrint print(&f);
    print.detail = 0;
    print.PrepareChart();
    ASSERT_TRUE(print.PrintChart(nullptr));
  }
  ASSERT_NE(CPrintChart::RememberedPrinter(), nullptr);
  EXPECT_EQ(CPrintChart::RememberedPrinter()->outputFileName(), Pdf("out.pdf"));
  CFontPrint again(&f);
  again.detail = 0;
  again.PrepareChart();
  Answer(Pdf("second.pdf"), 0, 0);
  ASSERT_TRUE(again.PrintChart(nullptr));
  EXPECT_EQ(dialogStartFile, Pdf("out.pdf"));
  EXPECT_EQ(Pages(Pdf("second.pdf")), 1);
}

TEST_F(FontPrintTest, NothingToPrintOrACancelledDialogPrintsNothing) {
  FONT f;
  f.chartMode = kChartGlyphOrder;
  f.UpdateCellMap();
  CFontPrint empty(&f);
  empty.detail = 0;
  empty.PrepareChart();
  EXPECT_FALSE(empty.PrintChart(nullptr));
  // An empty chart is turned down before the dialog is asked at all.
  EXPECT_EQ(dialogs, 0);

  FillIndexFont(f, 5);
  hooks->print.dialog = [](QPrinter*, QWidget*, bool, int, int, int*, int*) { return false; };
  RecordingPrint print(&f);
  print.detail = 0;
  print.PrepareChart();
  EXPECT_FALSE(print.PrintChart(nullptr));
  EXPECT_TRUE(print.headers.empty());
  EXPECT_FALSE(QFile::exists(Pdf("out.pdf")));
  // SetUp forgot any earlier printer, so null here means that the cancelled dialog's printer was
  // not kept.
  EXPECT_EQ(CPrintChart::RememberedPrinter(), nullptr);
}

TEST_F(FontPrintTest, CancellingStopsBeforeTheNextPageAndEndsTheJob) {
  FONT f;
  FillIndexFont(f, 20);
  const int perPage = CellsPerPage(f);
  FillIndexFont(f, 3 * perPage);
  Answer(Pdf("cancel.pdf"), 0, 0);
  // The hook gets the page number, from 0, before that page is drawn. Cancelling at 1 therefore
  // leaves page 0 complete and drops pages 1 and 2.
  CPrintChart::beforePage = [](int page) {
    if (page == 1) CPrintChart::printCancel = 1;
  };
  RecordingPrint print(&f);
  print.detail = 0;
  print.PrepareChart();
  // A job cancelled while it runs still answers true and reports no error, unlike a cancelled
  // dialog, which answers false.
  EXPECT_TRUE(print.PrintChart(nullptr));
  EXPECT_EQ(print.headers, (std::vector<int>{0}));
  EXPECT_EQ(int(print.cells.size()), perPage);
  EXPECT_TRUE(errors.empty());
}

TEST_F(FontPrintTest, APrinterThatCannotStartIsReportedAndAnswersFalse) {
  FONT f;
  FillIndexFont(f, 20);
  // The folder does not exist, so the PDF cannot be opened for writing and the job fails at its
  // start.
  const QString bad = QStringLiteral("/nonexistent-korvane-dir/sub/out.pdf");
  struct Case {
    const char* name;
    bool (*print)(CPrintChart&);
    const char* code;
  };
  // The three ways to print must fail alike: one report, the answer false and nothing drawn.
  const Case cases[] = {
      {"chart", [](CPrintChart& p) { return p.PrintChart(nullptr); }, "Error code: SD["},
      {"single page", [](CPrintChart& p) { return p.PrintSinglePage(nullptr); }, "Error code: SD["},
      {"pages", [](CPrintChart& p) { return p.PrintPages(nullptr); }, "Error code: SD["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied in each round, so the size checked below counts the reports of this case alone.
    errors.clear();
    Answer(bad, 0, 0);
    RecordingPrint print(&f);
    print.detail = 0;
    print.PrepareChart();
    EXPECT_FALSE(c.print(print));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("ERROR\nPrinting is not possible.\n\n")));
    EXPECT_TRUE(errors[0].contains(QLatin1String(c.code))) << errors[0].toStdString();
    EXPECT_TRUE(print.headers.empty());
    EXPECT_TRUE(print.cells.empty());
  }
  // Printing all pages names the system's error as well.
  EXPECT_TRUE(errors[0].contains(QLatin1String("; "))) << errors[0].toStdString();
}

// A printout of whole pages: a header and a body on each.
class PagesPrint : public CPrintChart {
 public:
  int pages = 3;
  void SetupLayout() override {
    // The header height has to be set first, because the cell size uses it. A cell is as wide as
    // the area and half as high as the space under the header, so two fill a page and 2 * 3 items
    // make 3 pages.
    SetHeaderHeight(H16 * 2);
    SetCellSize(area.right - area.left, (area.bottom - area.top - headerHeight) / 2);
    SetItemCount(2 * pages);  // two cells a page
  }
  void DrawHeader(const GRECT& r, int page) override {
    dc->SelectObject(fonts[kFont16]);
    dc->TextOut(r.left, r.top, QStringLiteral("Head %1").arg(page + 1));
  }
  void DrawBody(const GRECT& r) override {
    dc->SelectObject(fonts[kFont9]);
    // The body is not told its page, so it reads currentPage, which counts from 0 like the
    // header's argument.
    dc->TextOut(r.left, r.top, QStringLiteral("Body of page %1").arg(currentPage + 1));
  }
};

TEST_F(FontPrintTest, SinglePageAndAllPagesPrintHeaderAndBody) {
  {
    PagesPrint print;
    Answer(Pdf("pages.pdf"), 0, 0);
    ASSERT_TRUE(print.PrintPages(nullptr));
    EXPECT_EQ(print.pageCount, 3);
  }
  EXPECT_EQ(Pages(Pdf("pages.pdf")), 3);
  const std::string third = Text(Pdf("pages.pdf"), 3);
  EXPECT_NE(third.find("Head 3"), std::string::npos) << third;
  EXPECT_NE(third.find("Body of page 3"), std::string::npos);
  {
    PagesPrint print;
    Answer(Pdf("single.pdf"), 0, 0);
    ASSERT_TRUE(print.PrintSinglePage(nullptr));
  }
  // The layout still has three pages, but PrintSinglePage prints just the first.
  EXPECT_EQ(Pages(Pdf("single.pdf")), 1);
  const std::string one = Text(Pdf("single.pdf"));
  EXPECT_NE(one.find("Head 1"), std::string::npos) << one;
  EXPECT_NE(one.find("Body of page 1"), std::string::npos);
  EXPECT_TRUE(errors.empty());
}

TEST_F(FontPrintTest, ARealFontChartShowsItsGlyphs) {
  FONTLIST list;
  int error = 0;
  std::unique_ptr<FONT> f(list.ReadFontFile(sysfiles::kDejaVuSans, &error));
  ASSERT_TRUE(f) << error;
  f->chartMode = kChartEncoding;
  f->UpdateCellMap();
  // Only the first page is printed; the total in its header still covers the whole chart, so it is
  // taken from pageCount below.
  Answer(Pdf("dejavu.pdf"), 1, 1);
  RecordingPrint print(f.get());
  print.detail = 0;
  print.captionMode = 0;
  print.PrepareChart();
  EXPECT_EQ(print.firstCell, 32);
  ASSERT_TRUE(print.PrintChart(nullptr));
  EXPECT_EQ(print.headers, (std::vector<int>{0}));
  const std::string text = Text(Pdf("dejavu.pdf"));
  EXPECT_NE(text.find("DejaVu Sans"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1/" + std::to_string(print.pageCount)), std::string::npos);
  // Caption mode 0 prints glyph names, so the digits appear as words such as "zero".
  const std::set<std::string> words = Words(text);
  for (const char* name : {"A", "B", "zero", "five", "six"}) EXPECT_TRUE(words.count(name)) << name;
  QImage page = PageImage(Pdf("dejavu.pdf"), 1, "korvane_chart_page");
  ASSERT_FALSE(page.isNull());
  // Ink in the glyph cells below the header.
  int dark = 0;
  // Only the middle half of the page's height is scanned, which leaves out the header at the top.
  // A pixel darker than grey 96 counts as ink.
  for (int y = page.height() / 4; y < page.height() * 3 / 4; ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 96;
  // The limit is half a percent of the whole page: A6 at 120 dots per inch is about 496 x 699
  // pixels, so some 1730 dark ones are needed.
  EXPECT_GT(dark, page.width() * page.height() / 200);
}

}  // namespace
