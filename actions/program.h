// Transformation programs: the current program (an ordered list of actions
// applied one after the other) and its ".prg" files.
//
// A file is 8-bit text: the header "%%KORVANE TRANSFORMATION: " followed by
// the program name, one line per action "<type id> : <parameter text>", and
// "%%END". Lines end with CR LF when written; CR LF or LF are read. A line
// is read up to 510 characters; the rest of a longer line is dropped.
// Reading stops at "%%END", at a line without colon or without a leading
// number, and at a type id outside 0..34; what was read before stays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "actions/action.h"

// The current program.
extern std::vector<std::unique_ptr<ACTION_BASE>> ProgramActions;
// Deletes every action of the current program (at shut-down).
void FreeProgram();

// The file side of the Transformation dialog. The dialog derives from it to
// give the actions their owner window and to list the program lines.
class CTransform {
 public:
  static constexpr int kMaxLine = 510;
  virtual ~CTransform() = default;

  // 1 and the name when the file opens and its first line carries the
  // header; 0 otherwise. Never touches the current program.
  static int ReadProgramName(const std::string& path, std::string* name);
  // Replaces the current program by the file's actions (each line's
  // description goes to ProgramLineAdded); 1 when the header was accepted,
  // 0 with the program unchanged otherwise.
  int ReadProgram(const std::string& path, std::string* name);
  // Writes the current program (through a temporary file renamed over the
  // target); 0 when that fails.
  static int WriteProgram(const std::string& path, const std::string& name);

 protected:
  // The owner window of the actions read.
  virtual ACTION_OWNER* ProgramOwner() { return nullptr; }
  // One line of the program list, in program order.
  virtual void ProgramLineAdded(const std::string& description) { (void)description; }
};

struct REGISTERED_PROGRAM {
  std::string name;
  std::string path;
};
// The programs of a folder: its *.prg files whose header is accepted,
// sorted by file name.
std::vector<REGISTERED_PROGRAM> ListProgramsIn(const std::string& folder);
// The registered programs: the "programs" folder of the user data folder,
// then that of the shipped data folder (a file name found in the first
// hides the same name in the second).
std::vector<REGISTERED_PROGRAM> ListRegisteredPrograms();

// The new names of a font written by a program run over font files, with
// the suffix appended to its family name: family "F+suffix", font name
// "F+suffix-Style", full name "F+suffix Style" (the style composed from the
// width, weight and italic flag when the font has none), Apple name and menu
// name from them.
class FONT;
void AppendFontNameSuffix(FONT* font, const char* suffix);
