// The sample texts of the OpenType preview's list ("preview.txt"), read
// without a window (the preview shows each as Latin-1 text).
#pragma once

#include <string>
#include <vector>

// The file's bytes in lines of at most maxLine bytes (a longer line goes on
// in the next), each without its LF and a CR before it; empty lines are
// skipped.
std::vector<std::string> ReadOtPreviewLines(const std::string& bytes, size_t maxLine);
