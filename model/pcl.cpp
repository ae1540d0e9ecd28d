/*
 * Serializes the printer record as one fixed sequence of fields with no tags or lengths, so Write
 * and Read must keep the same order and widths.
 */
#include "model/pcl.h"

#include "model/bytestream.h"

bool PCLTRECORD::Write(BYTESTREAM* s) const {
  if (!s) return false;
  // With bit 31 set the number goes out negative; the cast in Read restores the same bits.
  s->PutInt(static_cast<int32>(fontNumber));
  s->PutInt(pitch);
  s->PutInt(xHeight);
  s->PutInt(style);
  s->PutInt(typeFamily);
  s->PutInt(capHeight);
  s->PutInt(symbolSet);
  // Arrays go out whole, so a name filling all 16 bytes has no terminating zero.
  s->PutBytes(typeface, sizeof typeface);
  s->PutBytes(characterComplement, sizeof characterComplement);
  s->PutBytes(fileName, sizeof fileName);
  s->PutByte(static_cast<uint8>(strokeWeight));
  s->PutByte(static_cast<uint8>(widthType));
  s->PutByte(serifStyle);
  return !s->Overrun();
}

bool PCLTRECORD::Read(BYTESTREAM* s) {
  if (!s) return false;
  // Read into a copy so that a cut body leaves the record as it was.
  PCLTRECORD r;
  r.fontNumber = static_cast<uint32>(s->GetInt());
  r.pitch = static_cast<uint16>(s->GetInt());
  r.xHeight = static_cast<uint16>(s->GetInt());
  r.style = static_cast<uint16>(s->GetInt());
  r.typeFamily = static_cast<uint16>(s->GetInt());
  r.capHeight = static_cast<uint16>(s->GetInt());
  r.symbolSet = static_cast<uint16>(s->GetInt());
  s->GetBytes(r.typeface, sizeof r.typeface);
  s->GetBytes(r.characterComplement, sizeof r.characterComplement);
  s->GetBytes(r.fileName, sizeof r.fileName);
  // A weight of -1 is written as 255 and becomes -1 again here.
  r.strokeWeight = static_cast<int8>(s->GetByte());
  r.widthType = static_cast<int8>(s->GetByte());
  r.serifStyle = s->GetByte();
  if (s->Overrun()) return false;
  // r starts with 0 here, so the assignment below would otherwise clear the caller's setting.
  r.exportTable = exportTable;  // kept apart from the body
  *this = r;
  return true;
}
