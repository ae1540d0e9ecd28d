// The sample texts of the metrics window's text bar ("preview.txt"), read
// without a window: the bar's list shows them, each widened for the screen.
#pragma once

#include <string>
#include <vector>

// The non-empty lines of the file's bytes (a line ends at CR or LF), each
// cut to kMaxPreviewText bytes.
constexpr size_t kMaxPreviewText = 1023;
std::vector<std::string> ReadPreviewTexts(const std::string& bytes);
