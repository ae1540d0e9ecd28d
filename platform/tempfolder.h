// The program's temporary files all live in one private folder of its own:
// <$TMPDIR or /tmp>/korvane-temp-<uid>/ (mode 0700, owned by the user; a
// folder of that name that is not, or a link, is never used), with one
// subfolder per run, "run-<pid>-XXXXXX", made on first use and removed at a
// normal exit. A run that was killed leaves its files there; the next start
// (ClearStaleTempFiles) removes everything older than a day that no running
// process owns.
#pragma once

#include <string>

// The folder of this run, without a '/' at its end; empty when none can be
// made. Made anew when $TMPDIR changed or the folder went away.
std::string ProgramTempFolder();
// Removes the entries of the program's folder older than maxAgeSeconds (a
// day by default), except the run folders of processes still running. The
// number of entries removed.
int ClearStaleTempFiles(long maxAgeSeconds = 24L * 60 * 60);
// The shared folder itself (made when missing); empty when it is unsafe.
std::string ProgramTempBase();

// A private temporary folder (mode 0700) for files handed to outside
// programs, made in ProgramTempFolder() (or, without one, with mkdtemp
// under $TMPDIR or /tmp); it is removed with everything in it when the
// object goes.
class TEMPFOLDER {
 public:
  TEMPFOLDER();
  ~TEMPFOLDER();
  TEMPFOLDER(const TEMPFOLDER&) = delete;
  TEMPFOLDER& operator=(const TEMPFOLDER&) = delete;

  // False when the folder could not be made.
  bool ok() const { return !path_.empty(); }
  // The folder, without a '/' at its end; empty when it could not be made.
  const std::string& Path() const { return path_; }
  // The path of a file of that name in the folder.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A new private file (mode 0600) in ProgramTempFolder() named
// prefix + XXXXXX + suffix; empty when none can be made.
std::string MakeProgramTempFile(const std::string& prefix, const std::string& suffix = {});
