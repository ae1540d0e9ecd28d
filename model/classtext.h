// Editing a glyph class text ("name: glyph glyph ...") member by member, as
// the Glyph Classes dialog does: members are the runs between the
// separators "', ;:\t\n\r" after the first colon, compared whole and
// case-sensitively. The apostrophe that marks a kerning class's key glyph
// is a separator here, so "A'" holds the member A.
#pragma once

#include <cstddef>
#include <string>

// Where the glyph name stands as a whole member of the class text, or
// npos. A text without a colon has no members. className, when given,
// receives the text before the colon (at most classNameSize - 1 bytes;
// empty without a colon).
size_t FindClassMember(const char* classText, const char* glyphName, char* className = nullptr,
                       size_t classNameSize = 0);
// The class text with the glyph name appended after one space ("%s %s").
std::string AppendClassMember(const char* classText, const char* glyphName);
// The class text without the member of length nameLength at position; the
// separators around it stay.
std::string CutClassMember(const char* classText, size_t position, size_t nameLength);
