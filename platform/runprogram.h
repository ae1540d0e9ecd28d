// Starting outside programs: always from an argument list, never through a
// shell, so no file name can become a command.
#pragma once

#include <string>
#include <vector>

// Runs argv[0] (a path, or a name looked up on PATH) with the arguments.
// With a poll callback the wait looks every 100 ms and a non-zero answer of
// the callback stops the program. Returns the program's exit status, -1
// when it could not be started or did not exit normally, -2 when stopped.
int RunProgram(const std::vector<std::string>& argv, int (*poll)(void* context), void* context);

// Runs argv[0] (a full path) with the arguments in the folder workFolder,
// standard input empty and standard output and error both written to the
// file outputPath (created or emptied; mode 0600). Waits for its end.
// Returns the exit status, -1 when it could not be started or did not exit
// normally.
int RunProgramIn(const std::vector<std::string>& argv, const std::string& workFolder,
                 const std::string& outputPath);

// A program started as RunProgramIn starts it, running beside the caller
// until Wait. It is always waited for: at the latest when the object goes,
// so that nothing it uses is removed under it and no finished process is
// left behind.
class STARTED_PROGRAM {
 public:
  STARTED_PROGRAM(const std::vector<std::string>& argv, const std::string& workFolder,
                  const std::string& outputPath);
  ~STARTED_PROGRAM();
  STARTED_PROGRAM(const STARTED_PROGRAM&) = delete;
  STARTED_PROGRAM& operator=(const STARTED_PROGRAM&) = delete;

  // Waits for its end: the exit status, -1 when it could not be started or
  // did not exit normally (each call gives the same).
  int Wait();

 private:
  int pid_ = -1;
  int status_ = -1;
};
