// Helpers shared by the kerning and the metrics assistance: the glyph-set
// snapshot that makes a batch change one undo step, text lines of a settings
// file, and whole-file reads.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/base.h"

class FONT;
class GLYPH;

// The glyphs a batch run may change, copied before it changes them; Restore
// puts every copy back in its slot. One snapshot is one undo step.
class GLYPHSET_SNAPSHOT {
 public:
  GLYPHSET_SNAPSHOT() = default;
  ~GLYPHSET_SNAPSHOT();
  GLYPHSET_SNAPSHOT(const GLYPHSET_SNAPSHOT&) = delete;
  GLYPHSET_SNAPSHOT& operator=(const GLYPHSET_SNAPSHOT&) = delete;

  // Remembers glyph i once (later calls for the same glyph keep the first
  // copy); slots without a glyph are skipped.
  void Remember(const FONT* font, int32 i);
  bool Empty() const { return copies.empty(); }
  size_t Count() const { return copies.size(); }
  // The remembered glyphs replace the font's current ones; false when the
  // font no longer has a slot for one of them (that one is left alone).
  bool Restore(FONT* font);
  void Clear();

 private:
  struct COPY {
    int32 index;
    std::vector<uint8> bytes;
  };
  std::vector<COPY> copies;
};

// The lines of a settings text: CR and LF in any mix end lines, empty lines
// are dropped.
std::vector<std::string> SettingsLines(const std::vector<uint8>& bytes);
// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<uint8>* out);
// Saves text as the whole file through the atomic save (the old file stays
// when it fails); false, with errno in *error, when it could not be saved.
bool WriteWholeFile(const char* path, const std::string& text, int* error = nullptr);
// Whether path ends in '.' and the extension ext (lower case), letters
// compared without regard to case.
bool HasExtension(const char* path, const char* ext);
// Reads the settings file at path and hands its bytes to importEquivalence when
// the path ends in ".eqExt", to readSettings otherwise; false when the file
// cannot be read or is empty.
bool ReadSettingsFileBytes(const char* path, const char* eqExt,
                           const std::function<bool(const std::vector<uint8>&)>& importEquivalence,
                           const std::function<bool(const std::vector<uint8>&)>& readSettings);
// Reads the class section ("%%CLASSES" .. "%%CLASSES_END") of settings lines
// starting at *i: every class line whose name the font does not have yet and
// that names a key glyph is appended to the font's classes and handed to
// added with its index and key name. Leaves *i past the section.
void ReadSettingsClasses(FONT* font, const std::vector<std::string>& lines, size_t* i,
                         const std::function<void(int32, const std::string&)>& added);
// Removes trailing bytes 1 to 32.
void TrimClassText(std::string* text);
// A class line of a settings file: a ':' that is not the first character and
// no blank before it.
bool IsClassLine(const std::string& line);
// The class name of a class text (the text before ':'), of any length.
std::string ClassNameOf(const char* text);
// The key glyph name (without its apostrophe), empty when there is none.
std::string ClassKeyNameOf(const char* text);
// Appends a copy of text to the font's class list; returns its index.
int32 AppendClass(FONT* font, const std::string& text);
// Whether i names a glyph slot of the font that holds a glyph.
bool GlyphExists(const FONT* font, int32 i);
// The value of master m of pair p of glyph g (0 when the master has no row).
int16 PairValue(const GLYPH* g, int32 p, int m);
