// Glyph renaming inside feature and class texts: a name is replaced only
// where it stands as a whole word between the delimiters of the feature
// syntax, so renaming "a" leaves "a.sc", "ab" and "@a" alone.
#pragma once

// Blank, tab, line feed, carriage return and [ ] ; , ' \ - = {. The closing
// brace and "@" are not delimiters.
extern const char kFeatureDelimiters[];
bool IsFeatureDelimiter(char c);

// A new text (new[], released with FreeString) with every whole-word
// occurrence of oldName replaced by newName; null when an argument is null,
// the text or the old name is empty, or the old name occurs nowhere. The
// result is a new text also when no occurrence stood as a whole word.
char* RenameGlyphInText(const char* text, const char* oldName, const char* newName);
