// The fixed-layout records of the native file, each described once: a field
// list walked by both the reader (OPENSTREAM) and the writer (SAVESTREAM).
// All fields are little-endian; an array stands for its elements in order.
#pragma once

#include "formats/native/qgfformat.h"
#include "model/binio.h"
#include "model/fontinfo.h"
#include "model/glyph.h"

namespace qgf {

// Record 1536: MASTER_INFO, 400 bytes.
template <class IO, class INFO>
void MasterInfoFields(IO& io, INFO& mi) {
  io.F64(mi.matrix);              // 0: FontMatrix, 6 doubles
  io.I32(mi.force_bold);          // 48
  io.I32(mi.blue_values);         // 52: 14 zone edges
  io.I32(mi.other_blues);         // 108: 10
  io.I32(mi.family_blues);        // 148: 14
  io.I32(mi.family_other_blues);  // 204: 10
  io.F64(mi.blue_scale);          // 244
  io.I32(mi.blue_shift);          // 252
  io.I32(mi.blue_fuzz);           // 256
  io.I32(mi.stdHW);               // 260
  io.I32(mi.stdVW);               // 264
  io.I32(mi.stem_snap_h);         // 268: 12 widths
  io.I32(mi.stem_snap_v);         // 316: 12
  io.I16(mi.bbox);                // 364: x min, y min, x max, y max
  io.I32(mi.averageWidth);        // 372
  io.I32(mi.maximumWidth);        // 376
  io.I32(mi.default_width);       // 380
  io.I32(mi.ascender);            // 384
  io.I32(mi.descender);           // 388
  io.I32(mi.x_height);            // 392
  io.I32(mi.cap_height);          // 396
}

// One component of record 1251 in old glyph groups, 324 bytes: the shifts
// of the sixteen masters, then their scales, then the glyph.
template <class IO, class COMPONENT>
void OldComponentFields(IO& io, COMPONENT& c) {
  for (auto& s : c.shift) io.I16(s.x), io.I16(s.y);  // 0: 16 x (dx, dy)
  for (auto& s : c.scale) io.F64(s.x), io.F64(s.y);  // 64: 16 x (sx, sy)
  io.I32(c.glyph);                                    // 320
}

// Reads one record from r (which must hold all of it; r fails otherwise),
// or appends it to w.
inline void ReadMasterInfo(BinReader& r, MASTER_INFO* mi) {
  BinFieldsIn<false> io(r);
  MasterInfoFields(io, *mi);
}
inline void WriteMasterInfo(BinWriter& w, const MASTER_INFO& mi) {
  BinFieldsOut<false> io(w);
  MasterInfoFields(io, mi);
}
inline void ReadOldComponent(BinReader& r, SEACDATA* c) {
  BinFieldsIn<false> io(r);
  OldComponentFields(io, *c);
}
inline void WriteOldComponent(BinWriter& w, const SEACDATA& c) {
  BinFieldsOut<false> io(w);
  OldComponentFields(io, c);
}

}  // namespace qgf
