// A private temporary folder (mode 0700, made with mkdtemp under $TMPDIR or
// /tmp) for files handed to outside programs; it is removed with everything
// in it when the object goes.
#pragma once

#include <string>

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
