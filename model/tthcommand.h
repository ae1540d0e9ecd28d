// TrueType hinting commands and the command list, with the compact byte
// program in which a glyph stores its commands.
//
// The generic command (TTH_EMPTY_COMMAND) knows only which of its
// parameters are point numbers and which one is a stem number, so that the
// font model can renumber the points of a stored program when nodes are
// inserted, deleted or renumbered without knowing how commands execute.
//
// Byte program: N, then per command its type as one raw byte (below 32) and
// its parameters, then 0, origin x and origin y; every number in the Type 1
// charstring number encoding. An empty list is no block at all.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/base.h"
#include "model/heapbytes.h"

class TTH_INTERPRETER;
class TTH_BASIC_INTERPRETER;
class TTH_BASIC_COMMAND;
class GLYPH;

// Command kinds.
enum : uint16 {
  kTthAlignTop = 1,
  kTthAlignBottom = 2,
  kTthSingleLinkH = 3,
  kTthSingleLinkV = 4,
  kTthDoubleLinkH = 5,
  kTthDoubleLinkV = 6,
  kTthAlignH = 7,
  kTthAlignV = 8,
  kTthInterpolateH = 13,
  kTthInterpolateV = 14,
  kTthMiddleDeltaH = 20,
  kTthMiddleDeltaV = 21,
  kTthFinalDeltaH = 22,
  kTthFinalDeltaV = 23,
};

// Stem parameters of the links that name no stem: the link keeps the
// distance as it is, or rounds it to whole pixels (at least one).
enum : int32 {
  kTthNoStemKeep = -1,
  kTthNoStemRound = -2,
};

class TTH_COMMAND {
 public:
  static constexpr int kMaxParameters = 6;

  uint16 type = 0;
  int32 count = 0;
  int32 p[kMaxParameters] = {};

  virtual ~TTH_COMMAND() = default;
  // Commands come from blocks recycled within the thread: a glyph's program
  // makes and drops hundreds of them. The owners keep them as usual
  // (std::unique_ptr); only where their bytes come from differs.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  virtual void Init(int t, int n) {
    type = static_cast<uint16>(t);
    count = n < 0 ? 0 : (n > kMaxParameters ? kMaxParameters : n);
  }
  virtual void Execute(TTH_INTERPRETER* interpreter) = 0;
  virtual void Prepare(TTH_INTERPRETER* interpreter) {}
  virtual int PointQuery(int point) { return 0; }
  virtual int Moves(int point) { return 0; }
  virtual int IsHorizontal() const = 0;
  virtual int IsVertical() const = 0;
  virtual void OffsetPoints(int d) = 0;
  // The command as one of the interpreter's executable kinds, or null.
  virtual const TTH_BASIC_COMMAND* Executable() const { return nullptr; }
};

// A command that only knows its point and stem parameters.
class TTH_EMPTY_COMMAND : public TTH_COMMAND {
 public:
  int32 pointCount = 0;      // how many leading parameters are point numbers
  int32 stemParameter = -1;  // index of the stem number parameter, or -1

  void Execute(TTH_INTERPRETER*) override {}
  int IsHorizontal() const override { return 0; }
  int IsVertical() const override { return 0; }
  void OffsetPoints(int d) override;

  // 1 (stop) when a point maps to a negative number, or lies outside the
  // map's mapCount entries: drop the command.
  int RemapPoints(const int32* map, int32 mapCount);
  // 1 when a point lies in [first, first + n): drop the command; otherwise
  // points from first + n on move down by n.
  int RemovePoints(int first, int n);
  void InsertPoints(int first, int n);
  // The stem parameter through the horizontal (the vertical links) or vertical
  // map of hcount or vcount entries; a stem without an entry, or mapped to
  // -1, becomes kTthNoStemRound.
  void RemapStem(const int32* hmap, int32 hcount, const int32* vmap, int32 vcount);

  // The parameter counts of a generic command of this type; false for a
  // type that has none.
  static bool Layout(int type, int* count, int* points, int* stem);
};

// The list owns its commands; a command leaves it only as an owner.
using TTH_COMMAND_LIST = std::vector<std::unique_ptr<TTH_COMMAND>>;

class TTH_BASIC_INTERPRETER {
 public:
  // Largest point number or command list a stored program may hold.
  static constexpr int32 kMaxCommands = 1 << 20;

  TTH_COMMAND_LIST commands;
  int16 originX = 0;
  int16 originY = 0;

  TTH_BASIC_INTERPRETER() = default;
  virtual ~TTH_BASIC_INTERPRETER();
  TTH_BASIC_INTERPRETER(const TTH_BASIC_INTERPRETER&) = delete;
  TTH_BASIC_INTERPRETER& operator=(const TTH_BASIC_INTERPRETER&) = delete;

  // A new command of the type (count set, parameters 0), or null.
  virtual std::unique_ptr<TTH_COMMAND> NewCommand(int type);

  void Clear();
  // A new C-heap block with the byte program (*length its size); null and
  // 0 for an empty list.
  HEAPBYTES SaveProgram(int32* length) const;
  // Appends the commands of a byte program, their points offset by
  // pointOffset. Never reads past the block.
  void LoadProgram(const uint8* block, int32 length, int pointOffset);
  void LoadFromGlyph(const GLYPH* glyph);

  int Count() const { return int(commands.size()); }
  TTH_COMMAND* At(int i) const { return commands[size_t(i)].get(); }
  // Appends the command (null adds nothing) and returns it.
  TTH_COMMAND* Append(std::unique_ptr<TTH_COMMAND> c);
  // Removes command i and deletes it.
  void Remove(int i);
};
