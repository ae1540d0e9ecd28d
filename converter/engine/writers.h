// The converter's writers of a model font: PC Type 1 (PFB with its metrics
// files), PC TrueType, and Mac TrueType (an 'sfnt' resource of the output
// suitcase's family record). Each prepares the font for generation, sets
// its chart mode and passes the converter's settings on as the writers'
// flags. An output file is replaced only by a complete font: a failed
// write leaves what stood at the path unchanged. Each returns whether it
// wrote; the conversion drivers report failures.
#pragma once

#include <string>
#include <vector>

#include "model/font.h"
#include "platform/types.h"

class FOND_RECORD;

namespace cvt {

// Preparation flags of the Type 1 writers; cubic: the source's outlines
// are cubic already (Type 1 and native sources).
int Type1PrepareFlags(bool cubic);
// Preparation flags of the TrueType writers.
int TrueTypePrepareFlags(bool sourceIsTrueType);
// Bits the converter adds to the Type 1 writer's flags (T1E_* of
// formats/postscript/t1writer.h). The writer and the metrics writers that
// take the same word read none of them; they say what the converter wrote.
constexpr uint16 kT1ConverterFont = 0x0200;     // every font program the converter writes
constexpr uint16 kT1UnreachedRemoved = 0x0400;  // DeleteExtra: the glyphs no code reaches were removed
constexpr uint16 kT1MacFont = 0x2000;           // a Mac font
constexpr uint16 kT1MacMultipleMasterAFM = 0x0100;  // the ".amm" file beside a Mac multiple-master font
// The Type 1 writer's flags for the PC or the Mac.
uint16 Type1WriterFlags(const FONT* font, bool mac);
// The flags of SaveMetricsFiles beside a PC Type 1 font.
uint32 PCMetricsFlags(uint16 writerFlags, bool multipleMaster);
// The 'gasp' records of a TTGray setting into the font.
void ApplyGrayTable(FONT* font, int32 gray);
// The choices of the Embedding setting.
enum : int32 {
  kEmbeddingInstallable = 0,   // everything is allowed
  kEmbeddingNotAllowed = 1,
  kEmbeddingPreviewPrint = 2,  // only printing and previewing (read-only)
  kEmbeddingEditable = 3,      // editing of the document is allowed
};
// The OS/2 fsType value of an Embedding setting.
int32 EmbeddingFlags(int32 embedding);

// Removes the glyphs that no code 0-255 of the font's chart reaches
// (".notdef" and the components of kept glyphs stay); the writers do this
// for DeleteExtra (Type 1) and DeleteExtraTT (TrueType).
void RemoveUnreachedGlyphs(FONT* font);

bool SavePCType1(FONT* font, const std::string& outPath, bool multipleMaster, bool cubic);
bool SavePCTrueType(FONT* font, const std::string& outPath, bool sourceIsTrueType, bool unicode);
// nextResourceId: the suitcase's counter that 'sfnt' and 'NFNT' resources
// share; a resource added takes its value and increments it.
bool SaveMacTrueType(FONT* font, FOND_RECORD* family, int16 style, bool sourceIsTrueType,
                     bool unicode, int16* nextResourceId);

// Writes the printer font file (MacBinary) at outPath and adds the bitmap
// strikes of BitmapSizes to the family record, or one placeholder strike of
// 13 pixels from the template bitmap font. False, and nothing added, when
// the printer font could not be written.
bool SaveMacType1(FONT* font, const std::string& outPath, FOND_RECORD* family, int16 style,
                  bool multipleMaster, bool cubic, int16* nextResourceId);

// The sizes of a BitmapSizes text: comma-separated numbers and ranges
// ("9-11, 14"), blanks and tabs around numbers skipped. False for a text
// that cannot be read: any other character, a number of more than 15
// characters, a range without both ends or running backwards, or a size
// outside 1-255.
bool ParseBitmapSizes(const std::string& text, std::vector<int>* sizes);

}  // namespace cvt
