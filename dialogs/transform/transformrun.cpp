// The runs of actions over glyphs, open fonts and font files.
#include "dialogs/transform/transformrun.h"

#include <QApplication>
#include <QString>

#include <filesystem>
#include <set>

#include "actions/action.h"
#include "actions/program.h"
#include "formats/native/fileops/fontfile.h"
#include "formats/native/fileops/glyphlimit.h"
#include "session/fontlist.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undostore.h"
#include "platform/messages.h"
#include "ui/desktop/messaging.h"
#include "ui/msgdlg.h"
#include "ui/progress.h"
#include "ui/stringids.h"

bool ConfirmTransform(QWidget* parent, int count, bool fonts) {
  CMsgDlg dlg(parent, CMsgDlg::kTemplate);
  dlg.m_strMessage =
      QStringLiteral("You will apply current transformation to the %1 %2. This operation is not undoable.")
          .arg(count)
          .arg(fonts ? QStringLiteral("fonts") : QStringLiteral("glyphs"));
  dlg.m_strQuestion = fonts ? QStringLiteral("Do you want to continue and transform fonts?")
                            : QStringLiteral("Do you want to continue and transform glyphs?");
  dlg.m_strOk = QStringLiteral("&Yes");
  dlg.m_strCancel = QStringLiteral("&No");
  return dlg.DoModal() == 1;
}

TransformProgress::TransformProgress(QWidget* parent, int total, bool window) : window_(window) {
  if (window_) {
    // The progress calls work on one shared state, so it is closed and started again for parent
    // before use; the destructor starts it anew for MainWindow().
    ProgressDone();
    ProgressInit(parent);
    ProgressBegin();
    ProgressSetTitleId(IDS_TRANSFORMATION);
    ProgressSetTextId(IDS_WORKING);
    ProgressSetRange(0, total);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

TransformProgress::~TransformProgress() {
  // Qt stacks override cursors, so this restore must match the one set in the constructor, which
  // happens with or without a progress window.
  QApplication::restoreOverrideCursor();
  if (window_) {
    ProgressEnd();
    ProgressDone();
    ProgressInit(MainWindow());
  }
}

// Without a window this neither pumps messages nor reports a cancel. With one, the second pump
// lets a Cancel click be handled before the answer is read.
bool TransformProgress::Step(int position) {
  if (!window_) return false;
  PumpMessages();
  ProgressSetPos(position);
  PumpMessages();
  return ProgressCancelled() != 0;
}

bool TransformProgress::Cancelled() const { return window_ && ProgressCancelled() != 0; }

void PrintActionMessages(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) SendToMainWindow(UM_OUTPUTLINE, 0, PtrParam(line.c_str()));
}

int RunOnGlyphs(const GLYPH_RUN& run) {
  FONT* font = run.font;
  if (!font) return 0;
  const int n = run.count;
  // The thresholds use run.count, not the size of glyphs. With the default progressAbove of 2, two
  // glyphs run without a window and three open one.
  TransformProgress progress(run.parent, n, n > run.progressAbove);
  int handled = 0;
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    // Asked before the glyph is touched, so Cancel leaves glyph i unchanged and out of the count.
    if (progress.Step(int(i))) break;
    const int32 g = run.glyphs[i];
    GLYPH* glyph = g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
    if (!glyph) continue;
    font->modified = 1;
    // Too many for undo: what older snapshots of the glyph would bring back
    // no longer fits the font.
    if (n > kUndoableGlyphs) {
      if (font->undo) font->undo->Forget(g, 0);
    } else {
      // Sent before apply, while the glyph still has its old state; afterwards there would be
      // nothing left to keep for undo.
      SendToMainWindow(UM_GLYPHCHANGING, WParam(g), UNDOKIND_CHART);
    }
    run.apply(glyph);
    // Below 64 each glyph is announced by its index as it changes; from 64 on, one message with
    // index -1 after the loop covers the whole font. That message is sent after a Cancel too,
    // because break leaves only the loop.
    if (n < kUndoableGlyphs) SendToMainWindow(UM_FONTCHANGED, WParam(g), PtrParam(font));
    ++handled;
  }
  if (n >= kUndoableGlyphs) SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
  return handled;
}

void ApplyProgram(GLYPH* glyph, FONT* font, int master, std::vector<std::string>* messages) {
  for (auto& action : ProgramActions) {
    if (!action) continue;
    // The actions are shared objects, so the caller's list is lent for this one call and taken
    // back at once; otherwise an action would keep a pointer to a vector that may be gone.
    action->messages = messages;
    action->Apply(glyph, font, master);
    action->messages = nullptr;
  }
}

void RunProgramOnOpenFonts(QWidget* parent) {
  int total = 0;
  for (int32 i = 0; i < g_fontList.Count(); ++i)
    if (FONT* f = g_fontList.GetFont(i)) total += f->GlyphCount();
  std::vector<std::string> messages;
  {
    // The inner block ends the progress window and the wait cursor before the messages are
    // printed.
    TransformProgress progress(parent, total, true);
    int n = 0;
    bool cancel = false;
    for (int32 i = 0; i < g_fontList.Count() && !cancel; ++i) {
      FONT* font = g_fontList.GetFont(i);
      if (!font) continue;
      for (int32 k = 0; k < font->GlyphCount(); ++k) {
        ++n;
        // Pumps at n = 1, 11, 21 and so on, counted across the fonts, while the Cancel state is
        // read for each glyph.
        if ((n - 1) % 10 == 0) {
          PumpMessages();
          ProgressSetPos(n);
        }
        if (ProgressCancelled()) {
          cancel = true;
          break;
        }
        if (GLYPH* glyph = font->GetGlyph(k)) ApplyProgram(glyph, font, 0, &messages);
      }
      // Also reached after Cancel, because the inner break leaves only the glyph loop: a font
      // changed in part is still marked and announced.
      font->modified = 1;
      SendToMainWindow(UM_FONTCHANGED, WParam(-1), PtrParam(font));
      PumpMessages();
      if (cancel || ProgressCancelled()) break;
    }
  }
  PrintActionMessages(messages);
}

// ---- Font files ----

const TRANSFORM_FORMAT kTransformFormats[6] = {
    {"Same as source", nullptr},  {"Type 1 (PFB)", ".pfb"},      {"TrueType (TTF)", ".ttf"},
    {"Korvane (QGF)", ".qgf"},    {"Type 1 (PFA)", ".pfa"},      {"OpenType/CFF (OTF)", ".otf"},
};

std::vector<std::string>& FontsToTransform() {
  static std::vector<std::string> list;
  return list;
}

TRANSFORM_OPTIONS& TransformOptions() {
  static TRANSFORM_OPTIONS options;
  return options;
}

std::string TransformOutputPath(const std::string& source, const TRANSFORM_OPTIONS& options) {
  namespace fs = std::filesystem;
  // With destination " out/ ", file suffix "_x" switched on and format 1, the source "in/Foo.ttf"
  // gives "out/Foo_x.pfb".
  const fs::path src(source);
  std::string folder = options.destination;
  // Trimmed as the dialog checks it, with one trailing separator dropped.
  while (!folder.empty() && (folder.back() == ' ' || folder.back() == '\t')) folder.pop_back();
  while (!folder.empty() && (folder.front() == ' ' || folder.front() == '\t')) folder.erase(0, 1);
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\') && folder.size() > 1) folder.pop_back();
  std::string out = folder + "/" + src.stem().string();
  if (options.appendFileSuffix) out += options.fileSuffix;
  // An index outside 0 to 5 falls back to entry 0, whose null extension keeps the source's own.
  const int format = options.format >= 0 && options.format < 6 ? options.format : 0;
  out += kTransformFormats[format].extension ? kTransformFormats[format].extension : src.extension().string();
  return out;
}

namespace {

// The same file for two spellings of a path (relative, "..", links).
std::string SamePathKey(const std::string& path) {
  // weakly_canonical accepts a path that does not exist yet, which an output may not. On an error
  // the path as written serves as the key.
  std::error_code e;
  const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, e), e);
  return e ? path : p.string();
}

// Asks once whether outputs that would replace a source or an earlier
// output are written: true for "&Replace".
bool AskReplace(QWidget* parent, int count) {
  CMsgDlg dlg(parent, CMsgDlg::kTemplate);
  dlg.m_strMessage = QStringLiteral("%1 of the resulting files would replace a source font of the list or "
                                    "another resulting file.")
                         .arg(count);
  dlg.m_strQuestion = QStringLiteral("Do you want to replace those files? Otherwise they are skipped.");
  dlg.m_strOk = QStringLiteral("&Replace");
  dlg.m_strCancel = QStringLiteral("&Skip");
  dlg.m_bSeparateClose = 1;
  return dlg.DoModal() == 1;
}

}  // namespace

int RunProgramOnFiles(QWidget* parent, const std::vector<std::string>& files, const TRANSFORM_OPTIONS& options) {
  // Outputs that collide with a source or with each other.
  std::set<std::string> sources;
  // A first pass over the whole list finds the collisions, so the question comes once and before
  // any file is opened.
  for (const std::string& f : files) sources.insert(SamePathKey(f));
  std::vector<bool> collides(files.size(), false);
  std::set<std::string> outputs;
  int collisions = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string key = SamePathKey(TransformOutputPath(files[i], options));
    // Sources "a/F.ttf" and "b/F.ttf" written to one folder in the same format both give "F.ttf":
    // the first is free, the second collides. The key is inserted after the test, or each output
    // would collide with itself.
    if (sources.count(key) || outputs.count(key)) {
      collides[i] = true;
      ++collisions;
    }
    outputs.insert(key);
  }
  const bool replace = collisions > 0 && AskReplace(parent, collisions);

  std::vector<std::string> report, messages;
  int written = 0;
  {
    TransformProgress progress(parent, int(files.size()), true);
    FONTLIST list;
    list.interactive = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string& path = files[i];
      const std::string out = TransformOutputPath(path, options);
      if (collides[i] && !replace) {
        report.push_back("Not written: " + out + ": it would replace a source font or another resulting file.");
      } else {
        int32 index = -1;
        const int r = list.OpenFont(path.c_str(), &index);
        // Each turn removes its font again, so the font just opened is in slot 0.
        FONT* font = r == 0 ? list.GetFont(0) : nullptr;
        if (!font) {
          std::string why = r == 0 ? "the file holds no font." : OpenErrorText(r);
          if (!list.lastMessage.empty()) why += " " + list.lastMessage;
          report.push_back("Not read: " + path + ": " + why);
        } else {
          for (int32 k = 0; k < font->GlyphCount(); ++k) {
            if (k % 20 == 0) PumpMessages();
            if (GLYPH* glyph = font->GetGlyph(k)) ApplyProgram(glyph, font, 0, &messages);
          }
          if (options.appendFontSuffix) AppendFontNameSuffix(font, options.fontSuffix.c_str());
          const int type = FONTLIST::GetFileType(out.c_str());
          // Clears what reading left, so that the reason for a failed write does not quote it.
          list.lastMessage.clear();
          const int w = list.GenerateFont(0, out.c_str(), font->Masters() > 1 ? 1 : 0, type);
          // A negative result is reported and 0 counts as written; a positive one is neither
          // reported nor counted.
          if (w < 0) {
            std::string why = WriteFailureTextFor(w, list.lastWriteReplaced, list.GetFont(0));
            if (!list.lastMessage.empty()) why += " " + list.lastMessage;
            report.push_back("Not written: " + out + ": " + why);
          } else if (w == 0) {
            ++written;
          }
          list.RemoveFont(0);
        }
      }
      // Asked after the file is finished, so Cancel takes effect between files.
      if (progress.Step(int(i))) break;
    }
  }
  PrintActionMessages(messages);
  PrintActionMessages(report);
  return written;
}
