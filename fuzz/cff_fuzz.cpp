// libFuzzer target for the CFF reader: the bytes are read as a whole 'CFF '
// table (header, INDEXes, Top, Font and Private DICTs, local subroutines,
// CharStrings, FDSelect, charset, encoding) and every glyph is interpreted;
// the same bytes are also run as one Type 2 charstring over small
// subroutine sets, with two masters, and as DICT data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/postscript/cffreader.h"
#include "formats/postscript/t2charstring.h"
#include "fuzz_defaults.h"

namespace {

void ReadTable(const uint8* data, int32 size) {
  CFF_READER r;
  r.SetTable(data, size);
  if (r.ReadHeader() < 0) return;
  std::string name;
  r.FontName(&name);
  if (r.ReadTopDict(nullptr) < 0 || r.ReadFontDicts() < 0 || r.ReadPrivateDicts(nullptr) < 0 ||
      r.ReadLocalSubrs() < 0 || r.ReadCharStrings() < 0)
    return;
  r.ReadFDSelect();
  r.ReadCharset();
  r.ReadEncoding();
  for (int g = 0; g < r.GlyphCount(); g++) {
    r.GetString(r.glyphSIDs[size_t(g)]);
    T2_OUTLINE o;
    if (r.ReadGlyph(&o, g) == CFF_ERR_RUNAWAY) break;
  }
}

void RunCharstring(const uint8* data, int32 size) {
  // Subroutines that draw, call each other and return; the input may call
  // them by any number.
  static const uint8 kLocal[] = {0x8C, 0x8C, 0x05, 0x0B};  // 1 1 rlineto return
  static const uint8 kGlobal[] = {0x20, 0x0A, 0x0B};       // -107 callsubr return
  static const uint8 kLocalIndex[] = {0, 1, 1, 1, 1 + sizeof kLocal};
  static const uint8 kGlobalIndex[] = {0, 1, 1, 1, 1 + sizeof kGlobal};
  std::vector<uint8> local(kLocalIndex, kLocalIndex + sizeof kLocalIndex);
  local.insert(local.end(), kLocal, kLocal + sizeof kLocal);
  std::vector<uint8> global(kGlobalIndex, kGlobalIndex + sizeof kGlobalIndex);
  global.insert(global.end(), kGlobal, kGlobal + sizeof kGlobal);

  WEIGHTVECTOR wv;
  wv.Init(2);
  wv.x[0] = wv.x[1] = 0.5;
  for (int masters : {1, 2}) {
    CFF_READER r;
    r.masterCount = masters;
    r.weights = &wv;
    BinReader lr(local.data(), local.size()), gr(global.data(), global.size());
    r.localSubrs.push_back(std::make_unique<CFF_INDEX>());
    r.localSubrs[0]->Read(lr);
    r.localBiases.push_back(107);
    r.globalSubrs.Read(gr);
    r.globalBias = 107;
    r.nominalWidths.assign(size_t(masters), 100);
    T2_OUTLINE o;
    r.ReadGlyph(&o, data, size);
    r.ReadGlyph(&o, data, size);  // again: state left by the first run
  }
}

void ReadDict(const uint8* data, int32 size) {
  CFF_READER r;
  r.masterCount = 4;
  r.SetData(data, 0, size);
  for (int i = 0; i < 10000 && r.NextDictOperator() >= 0; i++) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  // An exact-size copy, so the sanitizers see any read past the end.
  std::unique_ptr<uint8[]> copy(new uint8[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  ReadTable(copy.get(), int32(size));
  RunCharstring(copy.get(), int32(size));
  ReadDict(copy.get(), int32(size));
  return 0;
}
