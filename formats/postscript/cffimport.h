// CFF_IMPORT: reads the 'CFF ' table of an OpenType font into the font
// model. The reader core (CFF_READER) walks the table's structure and runs
// the charstrings; the import fills the FONT: font names and information,
// the per-master PostScript hinting values, the design space of a
// multiple-master table, the encoding and one GLYPH per charstring with its
// name, advances, outline, hints, hint sets and accent components.
//
// The OpenType open uses one import object per font: ReadVariationAxes when
// the font has 'fvar' (cffaxes.cpp), ReadFont for 'CFF ', ReadMMFX when the
// font has 'MMFX'. Any nonzero result ends the open.
//
// Work budget: the reader core's (cffreader.h), linear in the table size,
// plus one GLYPH per charstring filled from what its run produced.
//
// The model's lists have fixed capacities (14 blue values, 10 other blues,
// 12 stem snaps per direction with the standard stem, 20 XUID values). The
// Private DICTs of a CID-keyed font all append to the same font-level
// lists; what does not fit is dropped and `messages` says so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/postscript/cffreader.h"
#include "formats/truetype/ttf_object.h"

class FONT;
class OTF_FONT;

// The progress callback of the file operations: kind 2 sets the range
// (argument: two int32, 0 and the glyph count), kind 1 the position (the
// glyph index); a nonzero answer cancels.
using CFFProgress = int (*)(int kind, intptr_t argument);

class CFF_IMPORT : public CFF_READER, private CFF_DICT_CLIENT {
 public:
  static constexpr int kMaxBlueValues = 14;
  static constexpr int kMaxOtherBlues = 10;
  static constexpr int kMaxStemSnaps = 12;
  static constexpr int kMaxXuid = 20;

  // What the import dropped or could not take, one line each.
  std::vector<std::string> messages;

  CFF_IMPORT() = default;

  // ---- 'fvar' and 'MMFX' (cffaxes.cpp) ----
  // The variation axes (up to 4) become the axes of the font's design
  // space, each mapped from its minimum (0.0) to its maximum (1.0); the
  // named instances become the font's instance positions. 0, or
  // CFF_ERR_NO_FONT without a font. A table shorter than its records gives what it holds.
  int ReadVariationAxes(TTF_FILE* stream, int32 tableOffset, int32 tableLength, FONT* font);
  int ReadVariationAxes(const uint8* fvar, int32 length, FONT* font);
  // Reads nothing: CFF_ERR_NO_FONT without a font, else 0.
  int ReadMMFX(TTF_FILE* stream, int32 tableOffset, int32 tableLength, FONT* font);

  // ---- 'CFF ' ----
  // Reads the table of tableLength bytes at tableOffset of the stream into
  // the font. 0 on success; a negative code of CFF_ERRORS on failure
  // (CFF_ERR_NO_FONT without a font, CFF_ERR_CANCELLED after a cancel). The
  // last argument is passed by the callers and not used.
  int ReadFont(TTF_FILE* stream, int32 tableOffset, int32 tableLength, FONT* font,
               CFFProgress progress, int argument);
  // The same on table bytes in memory, which stay the caller's.
  int ReadFont(const uint8* table, int32 length, FONT* font, CFFProgress progress, int argument);

 private:
  FONT* font_ = nullptr;
  TTBytes bytes_;  // the table read from a stream
  bool stdHWSet_ = false;
  bool stdVWSet_ = false;
  bool warned_[8] = {};

  int TopDictOperator(CFF_READER& reader, int op) override;
  int PrivateDictOperator(CFF_READER& reader, int op, int fd) override;

  int Masters() const;
  int SidString(std::unique_ptr<char[]>* field);
  int MultipleMaster();
  void BlendAxisTypes();
  // The per-master zone and snap lists: 0 BlueValues, 1 OtherBlues,
  // 2 FamilyBlues, 3 FamilyOtherBlues, 4 StemSnapH, 5 StemSnapV.
  int32* List(int kind, int m, int* capacity, int32** count) const;
  // Appends the operands as a delta list; values past the capacity are
  // dropped with a message.
  void AppendDeltas(int kind);
  void Warn(int which, const std::string& text);
  void NameMasters();
  void SortBlues();
  void NormaliseStemSnaps(bool horizontal);
  void BuildTrueTypeStems();

  // Glyph set (cffimport_glyphs.cpp).
  int ReadGlyphSet(CFFProgress progress);
  void FillEncoding();
  void ResolveComponents();
};

// ---- The CFF side of the OpenType open ----

// Results of OTFReadCffSide.
enum : int {
  kCffOpenDone = 0,       // a font with CFF outlines was read
  kCffOpenNotCff = 1,     // no CFF outlines: the TrueType import goes on
  kCffOpenCancelled = 3,  // cancelled through the progress callback
  kCffOpenFailed = -1,    // 'fvar', 'CFF ' or 'MMFX' could not be read, or 'CFF2'
};

// The OpenType open's steps that belong to the CFF import, on a container
// whose directory has been read: 'fvar' (for fonts of either flavour), then
// for a font with a 'CFF ' table the CFF outlines, 'MMFX', the TrueType-side
// information (addTrueTypeInfo, given by the open: names, metrics, OS/2,
// character map, 'kern'), the cell map and the vertical metrics of
// 'vhea'/'vmtx'. A font whose outlines are in 'CFF2' is refused. A failed
// or cancelled read leaves the font without glyphs. Lines for the user go
// to messages.
int OTFReadCffSide(OTF_FONT& container, FONT* font, CFFProgress progress, int cffArgument,
                   const std::function<void(FONT*)>& addTrueTypeInfo,
                   std::vector<std::string>* messages);
