// Generate Font of a multiple-master font with the "Multiple Master"
// filters, tried as a user would: the font opened through File > Open's
// entry, generated as PFB through the export terminal and as PFA, each with
// its MMM file only.
#include <QPlainTextEdit>

#include "dialogs/fontprompts.h"
#include "filecmds_support.h"
#include "formats/native/fileops/fontfile.h"
#include "formats/postscript/t1writer.h"
#include "model/designspace.h"
#include "model/glyph.h"
#include "model/glyphhints.h"
#include "model/strings.h"
#include "platform/commandids.h"

namespace {

using namespace filecmdtest;

// Builds a small two-master font in memory, writes it as source.pfb and opens that file in the
// program, so the exports start from a font that was read and not from the one built here. The
// single test then generates it three times from the same open font, choosing the file dialog's
// filter each time. The disassembled PFB serves as the expected text for the PFA, which is why the
// write time is fixed.
std::time_t FixedClock() { return 1700000000; }

// A font of two masters on a weight axis: a bar that gets heavier.
std::unique_ptr<FONT> TwoMasters() {
  auto f = std::make_unique<FONT>(true);
  SetString(&f->info.font_name, "KorvaneGen-MM");
  SetString(&f->info.full_name, "Korvane Gen MM");
  SetString(&f->info.family_name, "Korvane Gen");
  MM_DESIGN& d = *f->axis;
  d.axisCount = 1;
  d.axes[0] = std::make_unique<MM_AXIS>("Weight");
  d.mapCount[0] = 2;
  // The map ties 300 to 0 and 800 to 1 on the axis. The 0 is not set here, nor is the first
  // master's position; both rely on starting at zero.
  d.designMap[0][0][0] = 300;
  d.designMap[0][1][0] = 800;
  d.designMap[0][1][1] = 1;
  d.masterCount = 2;
  d.masters[1].position[0] = 1;
  f->info.weight_vector.Init(2);
  // The weights of the masters must add up to 1. Half of each puts the current instance at 300 +
  // 0.5 * 500 = 550, the number in the instance's font name below.
  f->info.weight_vector.x[0] = f->info.weight_vector.y[0] = 0.5;
  f->info.weight_vector.x[1] = f->info.weight_vector.y[1] = 0.5;
  for (const char* name : {".notdef", "I"}) {
    GLYPH* g = fonttest::MakeGlyph(name, {}, 2, 400);
    g->metrics[1].x = 600;
    // Each node takes one point per master. The left edge stays at 50 in both, while the right
    // edge is at 150 in the first and 350 in the second.
    fonttest::AddNode(g, nMOVE, {SPOINT(50, 0), SPOINT(50, 0)});
    fonttest::AddNode(g, nLINE, {SPOINT(150, 0), SPOINT(350, 0)});
    fonttest::AddNode(g, nLINE, {SPOINT(150, 700), SPOINT(350, 700)});
    fonttest::AddNode(g, nLINE, {SPOINT(50, 700), SPOINT(50, 700)});
    g->hints = std::make_unique<GLYPHHINTS>(2);
    // One position and width per master, matching the outline: 50 + 100 = 150 and 50 + 300 = 350.
    const SHINT stem[2] = {{50, 100}, {50, 300}};
    g->hints->vHints->Append(stem, 1);
    fonttest::Put(*f, g);
  }
  return f;
}

// Picks the file dialog's filter whose text starts so.
std::function<void(QFileDialog*)> Filter(const QString& start) {
  // The text is captured by value because the step runs later, when the dialog is up and the
  // argument is gone.
  return [start](QFileDialog* dlg) {
    for (const QString& f : dlg->nameFilters())
      if (f.startsWith(start)) {
        dlg->selectNameFilter(f);
        return;
      }
    // This only records the failure; the step goes on with the filter the dialog already had.
    ADD_FAILURE() << "no filter " << start.toStdString();
  };
}

class GenerateMM : public FileCommands {
 protected:
  void SetUp() override {
    FileCommands::SetUp();
    fileops::Hooks().type1WriteClock = FixedClock;
    // AFM and PFM are asked for on purpose: the multiple-master export must leave them out all the
    // same, and the single-master one must write the AFM.
    g_options->exportSettings.T1AFM = 1;
    g_options->exportSettings.T1PFM = 1;
    g_options->exportSettings.T1Encoding = 1;
    std::unique_ptr<FONT> f = TwoMasters();
    const std::string source = dir.File("source.pfb");
    // The stream is local to SetUp, so it is gone before the test opens the file.
    T1ESTREAM w(source.c_str(), false);
    ASSERT_EQ(w.WriteFont(f.get(), 0, nullptr), 1) << w.error;
  }
};

TEST_F(GenerateMM, MultipleMasterFiltersWriteAllMastersWithTheirMMMFile) {
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(dir.File("source.pfb")), 2));
  ASSERT_EQ(g_fontList.Count(), 1);
  ASSERT_EQ(Font(0)->Masters(), 2);
  Modals modals;
  // PFB through the export terminal: it shows the design space.
  g_options->exportSettings.T1Terminal = 1;
  std::string shown;
  // The parenthesis belongs to the prefix: "Multiple Master" alone would also fit the ASCII
  // filter. The filter is chosen before the name is entered.
  modals.Then(TypeFile(dir.File(""), "out.pfb", Filter("Multiple Master (")))
      .Then([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Type 1 Export Terminal");
        auto* edit = FindControlAs<QPlainTextEdit>(w, CT1ETerminal::kEdit);
        ASSERT_TRUE(edit);
        shown = edit->toPlainText().toStdString();
        Grab(w, "generate_mm_terminal");
        Click(w, 1);
      });
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  EXPECT_EQ(modals.Left(), 0u);
  EXPECT_NE(shown.find("/BlendDesignPositions [[0 ][1 ]] def"), std::string::npos) << shown;
  const std::string pfb = dir.File("out.pfb");
  ASSERT_TRUE(fs::exists(pfb));
  const std::string text = oracle::Run({sysfiles::kT1Disasm, pfb}).out;
  EXPECT_NE(text.find("/BlendDesignMap [[[300 0 ][800 1 ]]] def"), std::string::npos);
  EXPECT_NE(text.find("/WeightVector [0.5000 0.5000 ] def"), std::string::npos);
  EXPECT_NE(text.find("{ 2 1 roll $Blend } bind"), std::string::npos);
  // The lint tool prints nothing when it has no complaint.
  EXPECT_EQ(oracle::Run({sysfiles::kT1Lint, pfb}).out, "");
  EXPECT_TRUE(fs::exists(dir.File("out.mmm")));
  EXPECT_FALSE(fs::exists(dir.File("out.afm")));
  EXPECT_FALSE(fs::exists(dir.File("out.pfm")));

  // PFA without the terminal.
  g_options->exportSettings.T1Terminal = 0;
  modals.Then(TypeFile(dir.File(""), "out.pfa", Filter("Multiple Master ASCII")));
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  EXPECT_EQ(modals.Left(), 0u);
  const std::string pfa = dir.File("out.pfa");
  ASSERT_TRUE(fs::exists(pfa));
  // PFA and PFB differ only in how they pack the same program, so their disassembled texts must be
  // equal.
  EXPECT_EQ(oracle::Run({sysfiles::kT1Disasm, pfa}).out, text);
  EXPECT_TRUE(fs::exists(dir.File("out.mmm")));

  // The single-master filter writes the current instance.
  modals.Then(TypeFile(dir.File(""), "instance.pfb", Filter("Type 1 binary")));
  ASSERT_TRUE(Run(ID_FILE_GENERATE));
  const std::string single = oracle::Run({sysfiles::kT1Disasm, dir.File("instance.pfb")}).out;
  // An instance is an ordinary font with the masters blended into one, so no design space may be
  // left in it.
  EXPECT_EQ(single.find("/BlendDesignPositions"), std::string::npos);
  EXPECT_NE(single.find("/FontName /KorvaneGen-MM_550_wt def"), std::string::npos) << single.substr(0, 400);
  EXPECT_TRUE(fs::exists(dir.File("instance.afm")));
  EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
}

}  // namespace
