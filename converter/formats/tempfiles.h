// Temporary files of the converter: every one is made with mkstemp inside one
// private folder per run (mode 0700, under $TMPDIR or /tmp), which is removed
// with whatever it still holds when the program exits.
#pragma once

#include <string>

// The private folder, made on first use; empty when it cannot be made.
const std::string& PrivateTempFolder();
// Makes an empty file "<folder>/<prefix>XXXXXX" and answers its path; empty
// when no file could be made.
std::string MakeTempFile(const char* prefix);
// Removes every file of the private folder (tests check it is empty after
// failures; the program calls it at exit).
void ClearPrivateTempFolder();
