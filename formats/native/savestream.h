// SAVESTREAM: writes one FONT as a QGF file (see qgfformat.h for the order
// of the records).
#pragma once

#include "formats/native/tagstream.h"
#include "model/base.h"

class FONT;

class SAVESTREAM : public TAGSTREAMO {
 public:
  // Value 1: the encoding block comes before the font-level block; value 4:
  // the naming and identity records of the font-level block are written.
  enum : uint16 { kWriteEncoding = 1, kWriteNames = 4 };

  uint16 flags = 7;
  // The page of the font window's chart (Unicode range, code page or
  // encoding number) stored in the chart state record; -1 for none.
  int32 chartNumber = -1;

  explicit SAVESTREAM(const char* filePath);
  ~SAVESTREAM() override;

  // 1 when every record was written and the stream is good at the end;
  // otherwise 0 with the reason in error (NATIVE_WRITE_ERRORS, tagstream.h)
  // and the record in recordTag. A missing font, or a font of 6400 glyph
  // slots or more, gives 0 before anything is written. second, when given,
  // is written after the glyphs as a second font of old-form glyph groups.
  int WriteFont(FONT* font, FONT* second);

  // Saves the font as the QGF file at path without ever destroying the only
  // good copy: the file is written beside the target under a temporary name
  // and renamed over it only when everything was written. chartNumber goes
  // to the chart state record. 1 on success; on failure the target is as it
  // was and no temporary file is left.
  static int SaveFile(const char* path, FONT* font, int32 chartNumber);

 private:
  // The records of WriteFont, header to trailer.
  int WriteRecords(FONT* font, FONT* second);
  int WriteVersion();
  int WriteEncodingBlock(const FONT* font, int32 openTag, bool withOwn);
  int WriteFontBlock(const FONT* font);
  int WriteDesignBlock(const FONT* font);
  int WriteGlyphs(FONT* font);
  int WriteSecondFont(FONT* second);
  int WriteTrailer(const FONT* font);
  int WriteKernAsRead(const FONT* font);
  int WriteKeptLayout(const FONT* font);
};
