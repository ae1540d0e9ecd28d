// OPENSTREAM: reads a QGF file into a FONT (see qgfformat.h for the records).
//
// The reader treats the file as hostile: every record length is checked
// against the file and against the field it fills, counts are bounded by the
// bytes that carry them, and references between records (components,
// kerning partners, the collection) are checked once all glyphs are read.
// A file that cannot be read whole gives 0; the fonts built so far stay in
// the caller's owners.
//
// Work budget, linear in the file size: every record is read or skipped
// once (tagstream.h), and what it makes is bounded by its own bytes;
// references are checked in one pass over the glyphs after the read.
#pragma once

#include <memory>
#include <vector>

#include "formats/native/tagstream.h"
#include "model/base.h"

class FONT;
class GLYPH;
class QGAREADER;
namespace qga {
struct TABLES;
}

class OPENSTREAM : public TAGSTREAMI {
 public:
  // Set when record 1278 or 1279 (the hhea ascender or descender) was read.
  int32 hheaRead = 0;
  // The chart page of record 1742 when it was honoured, else -1.
  int32 chartNumber = -1;

  explicit OPENSTREAM(const char* filePath);
  ~OPENSTREAM() override;

  // 1 when the whole file was read and the stream is good at its end
  // marker, else 0. An empty *font receives a new font with the standard
  // encoding first; *second receives a new font when the file holds a
  // second one (callers pass it empty; without second, a second font is
  // read and dropped). The option
  // qgf::kReadRefuseDesign (8) refuses files with a multiple-master block;
  // qgf::kReadSwapFile reads a swap file of the open-font list.
  int ReadFont(std::unique_ptr<FONT>* font, std::unique_ptr<FONT>* second, int options);

  // After a read that gave 0, error (NATIVE_READ_ERRORS, tagstream.h) and
  // ErrorMessage() say why and in which record.

  // The font name of a QGF file without reading its glyphs: at most size - 1
  // characters into the cleared buffer; 1 when a non-empty name was found.
  int PeekFontName(char* buffer, int size);

  // Reads a QGA file, the older single-master form of the native file
  // (qgareader.h): 1 when the whole file was read, else 0 (the font built so
  // far stays with the caller). An empty *font receives a new font with the
  // standard encoding first. A QGA file holds no second font.
  int ReadQGAFont(std::unique_ptr<FONT>* font);

 private:
  friend class QGAREADER;
  // The QGA reader's tables while ReadQGAFont runs; the encoding block
  // routes codes above 255 to them.
  qga::TABLES* qgaTables = nullptr;
  GLYPH* current = nullptr;  // the glyph extension records apply to
  bool swapFile = false;     // reading a swap file of the open-font list

  int ReadFontRecords(std::unique_ptr<FONT>* font, std::unique_ptr<FONT>* second, int options);
  int ReadVersion(uint32 n);
  int ReadEncodingBlock(FONT* font, bool allowOwn);
  int ReadFontBlock(FONT* font);
  int ReadFontRecord(FONT* font, int32 tag, uint32 n);
  int ReadDesignBlock(FONT* font);
  int ReadKerningBlock(FONT* font);
  int ReadKernAsRead(FONT* font, uint32 n);
  int ReadKeptLayout(FONT* font, uint32 n);
  int ReadChartState(FONT* font, uint32 n);
  int AppendGlyph(FONT* font, std::unique_ptr<GLYPH> glyph);
  int Complete(FONT* font);

  // Helpers for fixed fields: a record read up to the field's width (the
  // rest skipped), or one of exactly its width.
  int ReadField(uint8* field, uint32 width, uint32 n);
  int ReadShort(uint32 n, bool exact, int32* value);
  // A block of n bytes replacing *block; one that cannot lie in the file is
  // skipped.
  int ReadBlock(uint32 n, std::vector<uint8>* block);
};
