// libFuzzer target for the readers of the program's data files. The first
// byte chooses the reader, the rest is the file:
//  0: an encoding file, looked up, saved and read back;
//  1: the header line of an encoding file for the encoding list;
//  2: a code page file, looked up;
//  3: the Unicode range file;
//  4: the glyph name table, looked up, saved and read back;
//  5: the glyph alias table, looked up;
//  6: the tag name table (data/tags.txt, read at start), looked up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "fuzz_defaults.h"
#include "fuzz_scratch.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/nametable.h"
#include "opentype/featuretext.h"

namespace {

void Encoding(const std::string& path, const std::string& again) {
  ENCODING e;
  if (!e.Load(path.c_str())) return;
  int32 slot = -1;
  e.FindName("A", &slot);
  for (int32 c : {0, 32, 65, 255, 256, 65535}) e.GetName(c);
  if (e.Save(again.c_str(), 99, "Fuzz")) {
    ENCODING back;
    back.Load(again.c_str());
  }
  std::remove(again.c_str());
}

void Codepage(const std::string& path) {
  CODEPAGE page;
  if (!page.Read(path.c_str())) return;
  for (int32 c : {0, 65, 255, 256, 0x8140, 0xFFFF}) page.Lookup(c);
}

void Names(const std::string& path, const std::string& again) {
  NAMETABLE t;
  if (!t.LoadFromPath(path)) return;
  char buffer[NAMETABLE::kNameBufferSize];
  for (int32 v : {0, 0x41, 0xFFFF}) t.GetName(buffer, v);
  t.FindName("A");
  t.FindUnicode("uni0041");
  if (t.SaveToPath(again)) {
    NAMETABLE back;
    back.LoadFromPath(again);
  }
  std::remove(again.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const std::string path = korvanefuzz::ScratchPath("data_fuzz", ".dat");
  static const std::string again = korvanefuzz::ScratchPath("data_fuzz", ".again.dat");
  if (!korvanefuzz::WriteScratch(path, data + 1, size - 1)) return 0;
  switch (data[0] % 7) {
    case 0:
      Encoding(path, again);
      break;
    case 1:
      ENCODINGLIST::AddFile(path.c_str());
      ENCODINGLIST::Clear();
      break;
    case 2:
      Codepage(path);
      break;
    case 3:
      LoadUnicodeRanges(path);
      UnicodeRangeCount();
      break;
    case 4:
      Names(path, again);
      break;
    case 5: {
      ALIASTABLE a;
      if (a.LoadFromPath(path)) a.Recipe(a.Find("A"));
      break;
    }
    case 6: {
      std::ifstream in(path, std::ios::binary);
      LoadTagTable(in);
      char name[64];
      for (const char* tag : {"liga", "latn", "DEU ", "kern", "zzzz"})
        for (int16 kind = 0; kind < 4; ++kind)
          GetTagName(reinterpret_cast<const uint8*>(tag), kind, name, 63);
      break;
    }
  }
  std::remove(path.c_str());
  return 0;
}
