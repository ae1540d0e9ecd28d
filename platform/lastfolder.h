// The folder each kind of file dialog used last, kept in the profile section
// "Directories" under the dialog's key ("FontOpen", "FontSave", ...).
#pragma once

#include <string>

// The stored folder of the key; null when none is stored or it is empty. The
// pointer stays valid until the next call.
const char* GetLastFolder(const char* key);
// Stores the folder of the file path (made absolute) with its trailing '/'.
void SetLastFolder(const std::string& path, const char* key);
