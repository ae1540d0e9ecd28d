// The sample lines of the TrueType hinting preview's "hinting.txt", read
// without a window (the preview panel shows them in its sample box).
#pragma once

#include <istream>
#include <string>
#include <vector>

// At most kMaxSampleLines non-empty lines of at most kMaxSampleLine
// characters each, line ends dropped.
constexpr size_t kMaxSampleLines = 1024;
constexpr size_t kMaxSampleLine = 1024;
std::vector<std::string> ReadHintingSamples(std::istream& in);
