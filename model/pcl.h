// PCLTRECORD: the font's copy of the TrueType PCLT table (PCL 5 printer data).
#pragma once

#include "model/base.h"

class BYTESTREAM;

struct PCLTRECORD {
  uint32 fontNumber = 0;  // bit 31 resident, bits 24-30 vendor, 0-23 font id
  uint16 pitch = 0;
  uint16 xHeight = 0;
  uint16 style = 0;
  uint16 typeFamily = 0;  // high 4 bits and low 12 bits are edited apart
  uint16 capHeight = 0;
  uint16 symbolSet = 0;
  char typeface[16] = {};
  uint8 characterComplement[8] = {};
  char fileName[6] = {};
  int8 strokeWeight = 0;
  int8 widthType = 0;
  uint8 serifStyle = 0;
  // "Export the PCLT table": generated TrueType fonts carry the values above.
  // Not part of the body below; the native file keeps it in a record of its
  // own.
  int32 exportTable = 0;

  void Clear() { *this = PCLTRECORD(); }
  // The native body; both return true while the stream was not used past
  // its end.
  bool Write(BYTESTREAM* s) const;
  bool Read(BYTESTREAM* s);
};
