// Small text helpers the Font Info pages share: a FONT text field as a
// string, trimming and padding, the item text of a template list, and the
// "code name" lines of the pages' data files.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fontinfo {

// The field's text, empty for none.
std::string FieldText(const std::unique_ptr<char[]>& field);
// Without the characters of code 32 or less at both ends.
std::string TrimBlanks(const std::string& text);
// Cut or padded with the character to exactly n characters.
std::string PadTo(std::string text, size_t n, char pad);
// The items one a line, as a template's list text.
std::string ListItems(const char* const* items, int count);
std::string ListItems(const std::vector<std::string>& items);

// One line of a "code name" data file: the run of characters above code 32
// at its start and the rest after the blanks that follow it.
struct CODELINE {
  std::string code, rest;
};
// The accepted lines of such a file's text: lines are cut at 253
// characters; empty lines, lines starting with one of the comment openers
// and lines whose code has five or more characters are skipped.
std::vector<CODELINE> ReadCodeLines(const std::string& text,
                                    const std::vector<std::string>& commentOpeners);
// The records of the vendor file (vendor.dat): "%" and "<!" lines are
// comments, names are cut at 254 characters.
std::vector<CODELINE> ReadVendorLines(const std::string& text);
// The text of a file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* text);

}  // namespace fontinfo
