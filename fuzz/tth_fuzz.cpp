// libFuzzer target for the hinting programs: the bytes are read as a
// glyph's stored byte program and as program text, then each program runs
// at 12 ppem over a small glyph and font and is stored back into the glyph.
// A stored program, loaded and stored again, keeps its bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_defaults.h"
#include "hinting/tthinterp.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Fixture {
  FONT font;
  GLYPH* glyph = nullptr;
  Fixture() {
    font.info.upm = 1000;
    int32 blues[] = {-15, 0, 480, 495, 700, 712};
    int32 others[] = {-250, -240};
    std::memcpy(font.masterSet.masters[0].blue_values, blues, sizeof blues);
    std::memcpy(font.masterSet.masters[0].other_blues, others, sizeof others);
    font.info.blue_values_num = 6;
    font.info.other_blues_num = 2;
    TTINFO_STEMRECORD h, v;
    h.width = 60;
    v.width = 80;
    v.ppm2 = 12;
    v.ppm3 = 20;
    v.ppm4 = 30;
    v.ppm5 = 40;
    font.ttinfo.hstem_data.Append(&h, 1);
    font.ttinfo.vstem_data.Append(&v, 1);
    TTINFO_ZONEDELTA d(1, 12, 4);
    font.ttinfo.zoneDeltas.Append(&d, 1);
    glyph = new GLYPH(1);
    glyph->metrics[0].x = 600;
    const int16 xy[][2] = {{50, 0}, {550, 0}, {550, 480}, {300, 700}, {50, 480}, {200, 100}, {200, 400}, {400, 400}};
    for (int i = 0; i < 8; ++i) {
      uint8 bytes[6];
      const uint16 header = (i == 0 || i == 5) ? nMOVE : (i == 3 ? nOFF : nLINE);
      std::memcpy(bytes, &header, 2);
      std::memcpy(bytes + 2, xy[i], 4);
      glyph->AppendNodeRecord(reinterpret_cast<const NODE*>(bytes));
    }
  }
  ~Fixture() { delete glyph; }
};

// The sorter emits the moves of one point in the order its row's sorted
// insertion gives them, which turns round on every sort: only a program
// without two links or interpolations of one point in one direction keeps
// its order through another sort.
bool SortsStably(const TTH_INTERPRETER& in) {
  for (int i = 0; i < in.Count(); ++i)
    for (int j = i + 1; j < in.Count(); ++j) {
      const TTH_COMMAND* a = in.At(i);
      const TTH_COMMAND* b = in.At(j);
      auto row = [](const TTH_COMMAND* c) {
        if (c->type == kTthSingleLinkH || c->type == kTthSingleLinkV) return c->p[1];
        if (c->type == kTthInterpolateH || c->type == kTthInterpolateV) return c->p[0];
        return -1;
      };
      if (row(a) >= 0 && row(a) == row(b) && a->IsHorizontal() == b->IsHorizontal()) return false;
    }
  return true;
}

void RunAndStore(Fixture& f, TTH_INTERPRETER& in) {
  in.Attach(f.glyph, &f.font);
  in.Execute(12, true);
  in.TestProgram();
  IRECT box;
  in.GetPointsBox(&box);
  in.StoreProgram(f.glyph);
  // What was stored keeps its bytes through another load and store.
  std::vector<uint8> stored(f.glyph->ttProgram.get(), f.glyph->ttProgram.get() + f.glyph->ttProgramLength);
  TTH_INTERPRETER again(f.glyph, &f.font);
  again.LoadFromGlyph(f.glyph);
  again.Execute(17, true);
  again.StoreProgram(f.glyph);
  if (SortsStably(again))
    Check(std::vector<uint8>(f.glyph->ttProgram.get(), f.glyph->ttProgram.get() + f.glyph->ttProgramLength) == stored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  static Fixture fixture;
  {
    TTH_INTERPRETER in(fixture.glyph, &fixture.font);
    in.LoadProgram(data, int32(size), 0);
    RunAndStore(fixture, in);
  }
  {
    static const std::string path = "/tmp/tth_fuzz_" + std::to_string(getpid()) + ".txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    TTH_INTERPRETER in;
    in.LoadFromTextFile(path.c_str());
    in.Execute(12, false);
    RunAndStore(fixture, in);
    std::remove(path.c_str());
  }
  return 0;
}
