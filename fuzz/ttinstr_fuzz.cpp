// libFuzzer target for the TrueType instruction table: the bytes are read
// as a TrueType program and as instruction text. Whatever reads is written
// again: bytes give back the bytes they came from, and text written from a
// program parses back to the same program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/truetype/ttinstr.h"
#include "fuzz_defaults.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Text of a program, parsed back, gives the program's bytes.
void TextRoundTrip(const std::vector<TTP_Instr>& prog, const std::vector<uint8>& bytes) {
  for (bool comments : {false, true}) {
    std::string text;
    Check(TTP_ProgramText(prog, comments, &text) == 0);
    std::vector<TTP_Instr> again;
    Check(TTP_ParseProgram(text, &again) == 0);
    std::vector<uint8> back;
    Check(TTP_EncodeProgram(again, &back) == 0);
    Check(back == bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  {
    std::vector<TTP_Instr> prog;
    size_t at = size;
    const int r = TTP_DecodeProgram(data, size, &prog, &at);
    if (r == 0) at = size;
    Check(at <= size);
    std::vector<uint8> bytes;
    Check(TTP_EncodeProgram(prog, &bytes) == 0);
    Check(bytes == std::vector<uint8>(data, data + at));
    size_t length = 0;
    for (const TTP_Instr& ins : prog) length += size_t(ins.Length());
    Check(length == bytes.size());
    TextRoundTrip(prog, bytes);
  }
  {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<TTP_Instr> prog;
    TTP_ParseProgram(text, &prog);
    std::vector<uint8> bytes;
    Check(TTP_EncodeProgram(prog, &bytes) == 0);
    TextRoundTrip(prog, bytes);
  }
  return 0;
}
