// Small tools for the CFF tests: an assembler for Type 2 charstrings and
// DICT data from readable text, INDEX serialisation, and a builder of whole
// 'CFF ' tables (plain or CID-keyed) around given charstrings.
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/base.h"

namespace cfftest {

using Bytes = std::vector<uint8>;

inline void Put(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A charstring integer in its shortest form (up to 16 bits).
inline Bytes T2Int(int32 v) {
  if (v >= -107 && v <= 107) return {uint8(v + 139)};
  if (v >= 108 && v <= 1131) return {uint8((v - 108) / 256 + 247), uint8((v - 108) % 256)};
  if (v >= -1131 && v <= -108) return {uint8((-v - 108) / 256 + 251), uint8((-v - 108) % 256)};
  return {28, uint8(uint16(v) >> 8), uint8(v)};
}

// A 16.16 fixed operand.
inline Bytes T2Fixed(double v) {
  uint32 f = uint32(int32(v * 65536.0));
  return {255, uint8(f >> 24), uint8(f >> 16), uint8(f >> 8), uint8(f)};
}

inline const std::map<std::string, int>& T2Ops() {
  static const std::map<std::string, int> ops = {
      {"hstem", 1},         {"vstem", 3},       {"vmoveto", 4},     {"rlineto", 5},
      {"hlineto", 6},       {"vlineto", 7},     {"rrcurveto", 8},   {"callsubr", 10},
      {"return", 11},       {"endchar", 14},    {"blend", 16},      {"hstemhm", 18},
      {"hintmask", 19},     {"cntrmask", 20},   {"rmoveto", 21},    {"hmoveto", 22},
      {"vstemhm", 23},      {"rcurveline", 24}, {"rlinecurve", 25}, {"vvcurveto", 26},
      {"hhcurveto", 27},    {"callgsubr", 29},  {"vhcurveto", 30},  {"hvcurveto", 31},
      {"dotsection", 1000}, {"and", 1003},      {"or", 1004},       {"not", 1005},
      {"store", 1008},      {"abs", 1009},      {"add", 1010},      {"sub", 1011},
      {"div", 1012},        {"load", 1013},     {"neg", 1014},      {"eq", 1015},
      {"drop", 1018},       {"put", 1020},      {"get", 1021},      {"ifelse", 1022},
      {"random", 1023},     {"mul", 1024},      {"sqrt", 1026},     {"dup", 1027},
      {"exch", 1028},       {"index", 1029},    {"roll", 1030},     {"hflex", 1034},
      {"flex", 1035},       {"hflex1", 1036},   {"flex1", 1037},
  };
  return ops;
}

inline Bytes OpBytes(int op) {
  if (op >= 1000) return {12, uint8(op - 1000)};
  return {uint8(op)};
}

// Assembles "10 20 hstem 1.5 0 rmoveto hintmask #A0 endchar": integers,
// reals (as 16.16), operator names, and #XX for a raw byte.
inline Bytes T2(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    if (tok[0] == '#') {
      out.push_back(uint8(std::strtoul(tok.c_str() + 1, nullptr, 16)));
    } else if (T2Ops().count(tok)) {
      Put(out, OpBytes(T2Ops().at(tok)));
    } else if (tok.find('.') != std::string::npos) {
      Put(out, T2Fixed(std::atof(tok.c_str())));
    } else {
      Put(out, T2Int(int32(std::atol(tok.c_str()))));
    }
  }
  return out;
}

// A DICT integer; `wide` always takes the five-byte form, so offsets can be
// patched without moving anything.
inline Bytes DictInt(int32 v, bool wide = false) {
  if (!wide) {
    if (v >= -107 && v <= 107) return {uint8(v + 139)};
    if (v >= 108 && v <= 1131) return {uint8((v - 108) / 256 + 247), uint8((v - 108) % 256)};
    if (v >= -1131 && v <= -108) return {uint8((-v - 108) / 256 + 251), uint8((-v - 108) % 256)};
    if (v >= -32768 && v <= 32767) return {28, uint8(uint16(v) >> 8), uint8(v)};
  }
  uint32 u = uint32(v);
  return {29, uint8(u >> 24), uint8(u >> 16), uint8(u >> 8), uint8(u)};
}

inline const std::map<std::string, int>& DictOps() {
  static const std::map<std::string, int> ops = {
      {"version", 0},        {"Notice", 1},         {"FullName", 2},       {"FamilyName", 3},
      {"Weight", 4},         {"FontBBox", 5},       {"BlueValues", 6},     {"OtherBlues", 7},
      {"StdHW", 10},         {"StdVW", 11},         {"UniqueID", 13},      {"XUID", 14},
      {"charset", 15},       {"Encoding", 16},      {"CharStrings", 17},   {"Private", 18},
      {"Subrs", 19},         {"defaultWidthX", 20}, {"nominalWidthX", 21}, {"Copyright", 1000},
      {"ItalicAngle", 1002}, {"FontMatrix", 1007},  {"BlueScale", 1009},   {"ROS", 1030},
      {"FDArray", 1036},     {"FDSelect", 1037},
  };
  return ops;
}

// Assembles DICT text: integers, operator names, #XX raw bytes. Reals are
// written as raw bytes by the tests that need them.
inline Bytes Dict(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    if (tok[0] == '#')
      out.push_back(uint8(std::strtoul(tok.c_str() + 1, nullptr, 16)));
    else if (DictOps().count(tok))
      Put(out, OpBytes(DictOps().at(tok)));
    else
      Put(out, DictInt(int32(std::atol(tok.c_str()))));
  }
  return out;
}

// An INDEX with the smallest offset size that holds its offsets.
inline Bytes Index(const std::vector<Bytes>& items, int offSize = 0) {
  Bytes out = {uint8(items.size() >> 8), uint8(items.size())};
  if (items.empty()) return out;
  uint32 total = 1;
  for (const Bytes& i : items) total += uint32(i.size());
  if (offSize == 0) offSize = total < 0x100 ? 1 : total < 0x10000 ? 2 : total < 0x1000000 ? 3 : 4;
  out.push_back(uint8(offSize));
  uint32 off = 1;
  auto putOff = [&](uint32 v) {
    for (int k = offSize - 1; k >= 0; k--) out.push_back(uint8(v >> (8 * k)));
  };
  putOff(off);
  for (const Bytes& i : items) putOff(off += uint32(i.size()));
  for (const Bytes& i : items) Put(out, i);
  return out;
}

inline Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A whole table. One FD makes a plain font whose Top DICT carries the
// Private entry; `cid` makes a CID-keyed font with an FDArray of all FDs.
struct CFFSPEC {
  std::string name = "TestFont";
  std::vector<std::string> strings;
  std::vector<Bytes> gsubrs;
  std::vector<Bytes> charstrings;
  std::string topDict;      // extra Top DICT text, before the structural entries
  std::string topDictTail;  // and after them
  struct FD {
    std::string privateDict;  // Private DICT text, without Subrs
    std::vector<Bytes> subrs;
  };
  std::vector<FD> fds = {FD{}};
  bool cid = false;
  Bytes charset;   // raw charset data; empty: no charset entry (ISOAdobe)
  Bytes encoding;  // raw encoding data; empty: no Encoding entry
  Bytes fdselect;  // raw FDSelect data (CID-keyed only)
};

inline Bytes BuildCff(const CFFSPEC& spec) {
  Bytes header = {1, 0, 4, 4};
  Bytes names = Index({Str(spec.name)});
  std::vector<Bytes> strs;
  for (const auto& s : spec.strings) strs.push_back(Str(s));
  Bytes strings = Index(strs);
  Bytes gsubrs = Index(spec.gsubrs);
  Bytes charstrings = Index(spec.charstrings);

  // Private DICTs with their Subrs INDEX right behind them.
  std::vector<Bytes> privates;
  for (const auto& fd : spec.fds) {
    Bytes p = Dict(fd.privateDict);
    if (!fd.subrs.empty()) {
      size_t size = p.size() + 6;
      Put(p, DictInt(int32(size), true));
      Put(p, OpBytes(19));
    }
    privates.push_back(p);
  }

  // The Top DICT with fixed-width offsets, laid out twice: once to measure.
  auto topDict = [&](int32 charsetOff, int32 encodingOff, int32 fdselectOff, int32 csOff,
                     int32 fdarrayOff, int32 privSize, int32 privOff) {
    Bytes t = Dict(spec.topDict);
    if (spec.cid) {
      Put(t, Dict("391 392 0 ROS"));
    }
    if (!spec.charset.empty()) Put(t, DictInt(charsetOff, true)), Put(t, OpBytes(15));
    if (!spec.encoding.empty()) Put(t, DictInt(encodingOff, true)), Put(t, OpBytes(16));
    Put(t, DictInt(csOff, true));
    Put(t, OpBytes(17));
    if (spec.cid) {
      Put(t, DictInt(fdarrayOff, true)), Put(t, OpBytes(1036));
      Put(t, DictInt(fdselectOff, true)), Put(t, OpBytes(1037));
    } else {
      Put(t, DictInt(privSize, true));
      Put(t, DictInt(privOff, true));
      Put(t, OpBytes(18));
    }
    Put(t, Dict(spec.topDictTail));
    return t;
  };
  size_t topSize = Index({topDict(0, 0, 0, 0, 0, 0, 0)}).size();
  size_t pos = header.size() + names.size() + topSize + strings.size() + gsubrs.size();
  int32 charsetOff = int32(pos);
  pos += spec.charset.size();
  int32 encodingOff = int32(pos);
  pos += spec.encoding.size();
  int32 fdselectOff = int32(pos);
  pos += spec.cid ? spec.fdselect.size() : 0;
  int32 csOff = int32(pos);
  pos += charstrings.size();
  // FDArray: Font DICTs with fixed-width Private entries.
  int32 fdarrayOff = int32(pos);
  size_t fdarraySize = 0;
  if (spec.cid) {
    std::vector<Bytes> fontDicts(spec.fds.size());
    for (auto& d : fontDicts)
      Put(d, DictInt(0, true)), Put(d, DictInt(0, true)), Put(d, OpBytes(18));
    fdarraySize = Index(fontDicts).size();
  }
  pos += fdarraySize;
  std::vector<int32> privOffs;
  for (size_t i = 0; i < privates.size(); i++) {
    privOffs.push_back(int32(pos));
    pos += privates[i].size() + (spec.fds[i].subrs.empty() ? 0 : Index(spec.fds[i].subrs).size());
  }

  Bytes out = header;
  Put(out, names);
  Put(out, Index({topDict(charsetOff, encodingOff, fdselectOff, csOff, fdarrayOff,
                          int32(privates[0].size()), privOffs[0])}));
  Put(out, strings);
  Put(out, gsubrs);
  Put(out, spec.charset);
  Put(out, spec.encoding);
  if (spec.cid) Put(out, spec.fdselect);
  Put(out, charstrings);
  if (spec.cid) {
    std::vector<Bytes> fontDicts;
    for (size_t i = 0; i < privates.size(); i++) {
      Bytes d;
      Put(d, DictInt(int32(privates[i].size()), true));
      Put(d, DictInt(privOffs[i], true));
      Put(d, OpBytes(18));
      fontDicts.push_back(d);
    }
    Put(out, Index(fontDicts));
  }
  for (size_t i = 0; i < privates.size(); i++) {
    Put(out, privates[i]);
    if (!spec.fds[i].subrs.empty()) Put(out, Index(spec.fds[i].subrs));
  }
  return out;
}

}  // namespace cfftest
