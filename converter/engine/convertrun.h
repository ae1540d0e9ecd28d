// CONVERT_RUN: the state of one Convert command, shared by the drivers that
// write the destination groups: the settings and the font trees, the
// progress the drivers report (CONVERT_PROGRESS, shown by the window's
// progress dialog), the questions they ask (CONVERTER_ASK), the cancel
// flag, the run-wide count of fonts, the remembered answer of the File
// Already Exists dialog and the list of fonts that failed.
//
// The drivers touch no window: everything the user sees or answers goes
// through the two interfaces, which tests answer from a script.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "converter/app/settings.h"
#include "converter/engine/fonttrees.h"
#include "platform/types.h"

class FONT;
class MAC_FONT_FILE;

namespace cvt {

// One font that was not converted: its source file, the destination's file
// name and why. The user's Skip answers are no failures.
struct CONVERT_FAILURE {
  std::string source;
  std::string destination;
  std::string reason;
};

// What the progress dialog shows and how it reacts while a conversion
// runs on the interface thread.
class CONVERT_PROGRESS {
 public:
  virtual ~CONVERT_PROGRESS() = default;
  // The bar's range, first to last font.
  virtual void SetRange(int32 lower, int32 upper) = 0;
  virtual void SetPosition(int32 position) = 0;
  // The "Source font:" and "Destination font:" lines.
  virtual void SetLines(const std::string& source, const std::string& destination) = 0;
  // Handles the events waiting in the interface's queue and returns; a
  // confirmed Cancel sets *cancel.
  virtual void PumpMessages(bool* cancel) = 0;
};

// Answers of the File Already Exists dialog.
enum : int32 {
  kExistsSaveAs = 0,
  kExistsSkip = 1,
  kExistsSkipAll = 2,
  kExistsOverwrite = 3,
  kExistsOverwriteAll = 4,
};

// The progress label of an item kind (the widened kind of a
// multiple-master item); empty for groups and unknown kinds.
const char* KindLabel(int32 kind);

// The multiple-master Mac Type 1 output, run after a multiple-master
// font's printer font file is written: (font, printer font file, output
// suitcase, style, the group's family flags, fontClass with bit 0x0002
// cleared) -> 0 on success.
using MAC_MM_WRITER =
    std::function<int(FONT*, const std::string&, MAC_FONT_FILE*, int16, uint16, int16)>;

// The temporary MacBinary files that PrepareMacBinary made for the font
// being converted: its own file and its suitcase's. They live until the
// next font starts or the group ends.
struct CONVERT_TEMPFILES {
  std::string font;
  bool fontTemporary = false;
  std::string suitcase;
  bool suitcaseTemporary = false;

  // Removes the files that are temporary, each with its log line
  // ("+ Removing temp file: %s", "+ Removing temp suitcase file: %s"),
  // and clears both flags.
  void Remove();
  ~CONVERT_TEMPFILES() { Remove(); }
};

class CONVERT_RUN {
 public:
  // progress and ask may be null: nothing is shown, and an existing file
  // is then skipped (nothing is replaced without an answer).
  CONVERT_RUN(CONVERTER_TREES* trees, CONVERT_PROGRESS* progress, CONVERTER_ASK* ask);

  CONVERTER_SETTINGS& Settings() const { return trees->Settings(); }

  // The resets of a new Convert: cancel flag, font counts, the remembered
  // File Already Exists answer and the failures.
  void Start();
  // Lets the interface handle its waiting events (the Cancel button).
  void Pump();
  // One more destination font started: the run-wide count and the bar.
  void CountFont();
  // The two progress lines: "<label>: <path>", "<sfnt>" for an empty path.
  void ShowLines(int32 sourceKind, const std::string& sourcePath, int32 destKind,
                 const std::string& destName);
  // Logs the failure and adds it to the list.
  void Fail(const std::string& source, const std::string& destination,
            const std::string& reason);
  // The string 153 message (a multiple-master font with intermediate
  // masters) with the source path.
  void ShowIntermediateMastersMessage(const std::string& sourcePath);

  CONVERTER_TREES* trees;
  CONVERT_PROGRESS* progress;
  CONVERTER_ASK* ask;
  MAC_MM_WRITER writeMacMM;

  bool cancel = false;
  int32 fontsToConvert = 0;
  int32 convertedCount = 0;
  // The remembered File Already Exists answer (kExists...), 0 at the start.
  int32 existsAnswer = 0;
  std::vector<CONVERT_FAILURE> failures;
};

}  // namespace cvt
