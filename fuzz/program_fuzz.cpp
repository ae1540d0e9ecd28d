// libFuzzer target of transformation program files (.prg): the bytes are
// read as a program file (its name alone, then the whole program, which
// makes each action read its parameter text), then the program is written
// and read back, and every action describes itself.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "actions/program.h"
#include "fuzz_defaults.h"
#include "fuzz_scratch.h"

namespace {

class READER : public CTransform {
 protected:
  void ProgramLineAdded(const std::string& description) override { lines += description.size(); }

 public:
  size_t lines = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  static const std::string in = korvanefuzz::ScratchPath("program_fuzz", ".prg");
  static const std::string out = korvanefuzz::ScratchPath("program_fuzz_out", ".prg");
  if (!korvanefuzz::WriteScratch(in, data, size)) return 0;
  std::string name;
  CTransform::ReadProgramName(in, &name);
  READER reader;
  if (reader.ReadProgram(in, &name) && CTransform::WriteProgram(out, name)) {
    READER again;
    again.ReadProgram(out, &name);
  }
  FreeProgram();
  ::unlink(in.c_str());
  ::unlink(out.c_str());
  return 0;
}
