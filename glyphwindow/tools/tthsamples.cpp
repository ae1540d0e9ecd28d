/*
 * Reads a text stream into a bounded list of lines, cutting each to the length limit and leaving
 * out those that end up empty.
 */
#include "glyphwindow/tools/tthsamples.h"

std::vector<std::string> ReadHintingSamples(std::istream& in) {
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < kMaxSampleLines && std::getline(in, line)) {
    if (line.size() > kMaxSampleLine) line.resize(kMaxSampleLine);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}
