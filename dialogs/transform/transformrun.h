// Running actions over glyphs, open fonts and font files: what the
// Transformation dialog's "Run the program" and the one-action dialog's OK
// (and Transform Again) share. Every change is announced to the main window
// (UM_GLYPHCHANGING before, UM_FONTCHANGED after); above 64 glyphs a run
// asks first, takes no undo snapshots and drops the glyphs' older ones, and
// tells the windows once for the whole font. Cancel in the progress window
// stops after the glyph or file in hand, keeping what was done.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "model/base.h"

class ACTION_BASE;
class FONT;
class GLYPH;

// The limit above which a run asks and keeps no undo.
constexpr int kUndoableGlyphs = 64;

// "You will apply current transformation to the %d glyphs ..." (or fonts):
// true for "&Yes".
bool ConfirmTransform(QWidget* parent, int count, bool fonts);

struct GLYPH_RUN {
  QWidget* parent = nullptr;
  FONT* font = nullptr;
  // The glyph indices in the order they are handled (each once).
  std::vector<int32> glyphs;
  // The count the thresholds look at.
  int count = 0;
  // A progress window opens above this count.
  int progressAbove = 2;
  // Applies the actions to one glyph.
  std::function<void(GLYPH* glyph)> apply;
};
// Runs over the glyphs (without asking: ConfirmTransform first when count
// is above kUndoableGlyphs). The number of glyphs handled.
int RunOnGlyphs(const GLYPH_RUN& run);

// The progress window of a run: opened with the total, closed by the
// destructor (the wait cursor with it); without a window only the wait
// cursor.
class TransformProgress {
 public:
  TransformProgress(QWidget* parent, int total, bool window);
  ~TransformProgress();
  // Pumps, sets the position and answers whether Cancel was pressed.
  bool Step(int position);
  bool Cancelled() const;
  bool HasWindow() const { return window_; }

 private:
  bool window_;
};

// The lines the actions left for glyphs they could not write go to the
// Output panel, one each.
void PrintActionMessages(const std::vector<std::string>& lines);

// The program applied to one glyph: every action in order, master as
// given (negative: all masters); the lines of glyphs not written collect
// in messages.
void ApplyProgram(GLYPH* glyph, FONT* font, int master, std::vector<std::string>* messages);

// Mode 5: every glyph of every open font (master 0), no undo.
void RunProgramOnOpenFonts(QWidget* parent);

// Destination formats of a run over files.
struct TRANSFORM_FORMAT {
  const char* item;
  const char* extension;  // null: the source's own
};
extern const TRANSFORM_FORMAT kTransformFormats[6];

// The fonts list and the options of a run over files; they live while the
// program runs.
struct TRANSFORM_OPTIONS {
  std::string destination;
  std::string fileSuffix;
  std::string fontSuffix;
  int appendFileSuffix = 0;
  int appendFontSuffix = 0;
  int format = 0;
};
std::vector<std::string>& FontsToTransform();
TRANSFORM_OPTIONS& TransformOptions();

// The output path of a source under the options.
std::string TransformOutputPath(const std::string& source, const TRANSFORM_OPTIONS& options);

// Mode 6: each file of the list opened in a private list, transformed,
// renamed when asked, written under the destination folder. Files that
// could not be read and outputs that could not be written are listed in
// the Output panel afterwards. Outputs that repeat an earlier output or
// name a source of the list are written only when the user says so
// (asked once; skipping is the default). The number of files written.
int RunProgramOnFiles(QWidget* parent, const std::vector<std::string>& files,
                      const TRANSFORM_OPTIONS& options);
