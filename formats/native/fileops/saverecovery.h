// What a save killed half-way leaves (a set of files between its renames,
// hidden new and old files) is mended by ATOMICSET::Recover in the folder of
// the next file saved or opened there. A program's start mends the folders
// it knows of as well, so that nothing waits for a save that may never come.
#pragma once

#include <string>
#include <vector>

// The folders a start mends, each once, in this order, only those that
// exist: the folders of the files (the recent files, the files named on the
// command line, ...) and of the fonts the workspaces among them (".kvw")
// open, the folders given (a program's own output folders), and the user
// data folder with its subfolders.
std::vector<std::string> StartRecoveryFolders(const std::vector<std::string>& files,
                                              const std::vector<std::string>& folders = {});
// Runs ATOMICSET::Recover on each of those folders; the number of journals
// of killed saves rolled back or completed.
int RecoverInterruptedSaves(const std::vector<std::string>& files,
                            const std::vector<std::string>& folders = {});
