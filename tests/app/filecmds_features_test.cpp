// File > Generate of a TrueType font from a font with feature definitions:
// the feature text is compiled on the interface thread under the wait
// cursor, the generated font carries the compiled layout, and the
// compiler's lines of a faulty text reach the Output panel. A picture of
// the main window with the panel goes to build-test/filecmds-images.
#include <QCursor>

#include <filesystem>
#include <fstream>
#include <vector>

#include "ui/commandids.h"
#include "app/outputbar.h"
#include "filecmds_support.h"
#include "formats/postscript/t1writer.h"
#include "formats/truetype/ttexport.h"
#include "model/glyph.h"
#include "model/otdata.h"
#include "opentype/featurecompiler.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "tests/formats/truetype/ttexport_support.h"
#include "tests/support/scoped_engine_hooks.h"

namespace {

using namespace filecmdtest;

// The program's compiler, noting the override cursor each time it runs.
class CursorNotingCompiler : public FeatureCompiler {
 public:
  explicit CursorNotingCompiler(FeatureCompiler* real) : real_(real) {}
  void Compile(const FEATURE_COMPILER_INPUT& input, FEATURE_COMPILER_RESULT* result) override {
    const QCursor* cursor = QApplication::overrideCursor();
    cursors.push_back(cursor ? int(cursor->shape()) : -1);
    real_->Compile(input, result);
  }
  std::vector<int> cursors;

 private:
  FeatureCompiler* real_;
};

class GenerateWithFeatures : public FileCommands {
 protected:
  void SetUp() override {
    FileCommands::SetUp();
    // The bars, the Output panel among them; not a first start.
    Profile::Instance().WriteInt("General", "Initialized", 1);
    ASSERT_EQ(frame->OnCreate(), 0);
    real = featurecompiler::Hooks().compiler;
    ASSERT_TRUE(real);
    noting = std::make_unique<CursorNotingCompiler>(real);
    compilerHooks->compiler = noting.get();
    // As the editor's start-up routes them.
    exportHooks->outputLine = [](const char* line) {
      SendToMainWindow(UM_OUTPUTLINE, 0, PtrParam(line));
      return true;
    };
    g_options->exportSettings.T1Unicode = 1;
    g_options->exportSettings.TTEHint = 0;
    g_options->exportSettings.TTEExportUnicode = 1;
  }
  void TearDown() override {
    exportHooks->outputLine = nullptr;
    compilerHooks->compiler = real;
    FileCommands::TearDown();
  }
  // A small Type 1 font of our writer with the feature file beside it.
  std::string WriteFont(const std::string& features) {
    FONT font(true);
    font.info.upm = 1000;
    SetString(&font.info.font_name, "KvCursor-Regular");
    fonttest::Put(font, ttexporttest::RectGlyph(".notdef", {}, 500));
    fonttest::Put(font, ttexporttest::Glyph("space", {}, 250));
    int16 width = 400;
    for (const char* n : {"f", "i", "l", "fi", "fl"}) {
      fonttest::Put(font, ttexporttest::RectGlyph(n, {}, width));
      width = int16(width + 50);
    }
    const std::string pfa = dir.File("KvCursor.pfa");
    {
      T1ESTREAM w(pfa.c_str(), true);
      EXPECT_EQ(w.WriteSingleMasterFont(&font, 0, nullptr, nullptr), 1) << w.error;
    }
    std::ofstream(dir.File("KvCursor.fea"), std::ios::binary) << features;
    return pfa;
  }
  // The font shows glyph names, the options ask for Unicode: the editor
  // asks, and the user keeps Unicode.
  void Generate(const std::string& name) {
    Modals modals;
    std::vector<std::string> asked;
    modals.Then(TypeFile(dir.File(""), name)).Then(Answer(&asked, 2));
    ASSERT_TRUE(Run(ID_FILE_GENERATE));
    EXPECT_EQ(modals.Left(), 0u);
    EXPECT_TRUE(modals.unexpected.empty()) << modals.unexpected.front();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Do you want to export this font in Names mode?"), std::string::npos)
        << asked[0];
  }

  FeatureCompiler* real = nullptr;
  std::unique_ptr<CursorNotingCompiler> noting;
  ScopedEngineHooks<featurecompiler::HOOKS> compilerHooks{featurecompiler::Hooks()};
  ScopedEngineHooks<TT_EXPORT::HOOKS> exportHooks{TT_EXPORT::Hooks()};
};

TEST_F(GenerateWithFeatures, CompilesUnderTheWaitCursor) {
  const std::string pfa = WriteFont("feature liga {\n  sub f i by fi;\n  sub f l by fl;\n} liga;\n");
  ASSERT_TRUE(frame->OpenFontFile(QString::fromStdString(pfa), 2));
  ASSERT_TRUE(Font(0)->otData);
  ASSERT_EQ(Font(0)->otData->DefinitionCount(), 1);

  Generate("cursor.ttf");
  const std::string out = dir.File("cursor.ttf");
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(noting->cursors, std::vector<int>{int(Qt::WaitCursor)});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // restored after the work
  // The compiled ligatures act in the generated font.
  EXPECT_EQ(oracle::Run({"/usr/bin/hb-shape", "--no-positions", out, "fifl"}).out,
            "[fi=0|fl=2]\n");

  // A faulty text: the generation fails, says the compiler's words, and
  // writes no font.
  Font(0)->otData->definitions[0]->SetText("feature liga {\n  sub f i by ;\n} liga;\n");
  COutputEdit* output = frame->OutputPanel() ? frame->OutputPanel()->Edit() : nullptr;
  ASSERT_TRUE(output);
  {
    Modals modals;
    std::vector<std::string> asked;
    modals.Then(TypeFile(dir.File(""), "faulty.ttf")).Then(Answer(&asked, 2));
    Run(ID_FILE_GENERATE);
    ASSERT_EQ(modals.unexpected.size(), 1u);
    EXPECT_NE(modals.unexpected[0].find("The font file could not be written"), std::string::npos)
        << modals.unexpected[0];
    EXPECT_NE(modals.unexpected[0].find("[ERROR] feature liga, line 2"), std::string::npos)
        << modals.unexpected[0];
  }
  EXPECT_FALSE(fs::exists(dir.File("faulty.ttf")));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  const QString text = output->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("[ERROR] "))) << text.toStdString();
  frame->OutputPanel()->show();
  Grab(frame, "generate_features_output");
}

}  // namespace
