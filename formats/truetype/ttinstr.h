// The TrueType instruction table: every instruction of the TrueType
// instruction set described once (mnemonic, base opcode, the bit fields its
// opcode carries with their value names, a one-line description), with the
// reading and writing of instructions as bytes (glyph and font programs)
// and as an assembly text.
//
// The table is built once when the editor starts (TTP_InstrTable::Init) and
// freed when it ends; the program helpers at the end build it on first use.
//
// Work budget: reading bytes or text is linear in the input. Every
// instruction consumes at least one byte or character; a push instruction
// carries at most 255 values; a number token is read digit by digit with
// its value held within range, so a long one costs its length and no more.
//
// Errors: a failed read, parse or write returns its code (0 is success)
// and, for reads and parses, calls the reader's error hook with the class
// and the code; the instruction is then the shared error definition with
// the class and code as its detail, never a half-read instruction. The
// classes and codes are listed below (kTTPClass*, kTTP*).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/base.h"

// Error classes.
enum : int {
  kTTPClassField = 2,   // a bit field's value
  kTTPClassSyntax = 3,  // everything else a read or parse meets
};

// Error codes.
enum : int {
  kTTPBadFieldValue = 1,       // a bit field value or name its value table does not have
  kTTPNoInstruction = 2,       // no instruction of that opcode or mnemonic
  kTTPMissingByte = 3,         // a byte missing from a push instruction
  kTTPMissingWord = 4,         // a word missing from a push instruction
  kTTPTextWriteFailed = 6,     // a text write failed
  kTTPMissingPunctuation = 9,  // a field name, "[", "," or "]" missing
  kTTPBadByte = 10,            // a count or byte value missing or outside 0..255
  kTTPNothingAfterCount = 11,  // nothing after the count of NPUSHB or NPUSHW
  kTTPNoColon = 12,            // no ":" after that count
  kTTPBadWord = 13,            // a word value missing or outside -32768..32767
  kTTPBinaryWriteFailed = 14,  // a binary write failed
};

// A table of value names: the value of a field is the index of its name.
struct TTP_ValueNames {
  int bits = 1;
  std::vector<const char*> names;
  // The index of a name (compared without regard to case), -1 for none.
  int Find(const char* name) const;
};

// The bit fields of an opcode, high to low: the last field occupies the
// lowest bits.
struct TTP_Layout {
  std::vector<const TTP_ValueNames*> fields;
  int bits = 0;
  int Encodings() const { return 1 << bits; }
};

// Source of bytes or characters with a one-character push-back and an
// error hook.
class TTP_Reader {
 public:
  virtual ~TTP_Reader() = default;
  // The next byte or character, -1 at the end.
  virtual int Get() = 0;
  // Pushes the last character back (one at most).
  virtual void Unget(int c) = 0;
  virtual void Error(int /*errorClass*/, int /*code*/) {}
};

// Sink of bytes or characters. The text writer's state (whether an
// instruction was written, whether its field bracket is still open) lives
// here; Finish closes the last instruction.
class TTP_Writer {
 public:
  bool comments = false;  // a description after each instruction
  bool started = false;
  bool bracketOpen = false;

  virtual ~TTP_Writer() = default;
  virtual bool Put(int c) = 0;
  virtual bool PutText(const char* text);
  // Ends the last instruction's line (text only); false when it failed.
  bool Finish();
};

// Readers and writers over memory.
class TTP_BYTE_READER : public TTP_Reader {
 public:
  TTP_BYTE_READER(const uint8* bytes, size_t length) : data(bytes), size(length) {}
  int Get() override { return pos < size ? data[pos++] : -1; }
  void Unget(int c) override {
    if (c >= 0 && pos > 0) --pos;
  }
  size_t Position() const { return pos; }

 private:
  const uint8* data;
  size_t size;
  size_t pos = 0;
};

class TTP_TEXT_READER : public TTP_BYTE_READER {
 public:
  explicit TTP_TEXT_READER(const std::string& text)
      : TTP_BYTE_READER(reinterpret_cast<const uint8*>(text.data()), text.size()) {}
};

class TTP_BYTE_WRITER : public TTP_Writer {
 public:
  std::vector<uint8> bytes;
  size_t limit = size_t(-1);  // a write past it fails
  bool Put(int c) override {
    if (bytes.size() >= limit) return false;
    bytes.push_back(uint8(c));
    return true;
  }
};

class TTP_TEXT_WRITER : public TTP_Writer {
 public:
  std::string text;
  size_t limit = size_t(-1);
  bool Put(int c) override {
    if (text.size() >= limit) return false;
    text.push_back(char(c));
    return true;
  }
};

// Instruction details.
class TTP_InstrDtl {
 public:
  virtual ~TTP_InstrDtl() = default;
  virtual std::unique_ptr<TTP_InstrDtl> Clone() const = 0;
};

class IDtlPUSH : public TTP_InstrDtl {
 public:
  int count = 0;
  std::vector<int32> values;
  std::unique_ptr<TTP_InstrDtl> Clone() const override { return std::make_unique<IDtlPUSH>(*this); }
};

class IDtlERROR : public TTP_InstrDtl {
 public:
  int errorClass = 0;
  int code = 0;
  IDtlERROR(int cls, int c) : errorClass(cls), code(c) {}
  std::unique_ptr<TTP_InstrDtl> Clone() const override {
    return std::make_unique<IDtlERROR>(*this);
  }
};

class TTP_InstrDef;

// One instruction: its definition, its detail (push data or an error) and
// its opcode byte.
class TTP_Instr {
 public:
  // ReadBinary and ParseText at the end of their input.
  static constexpr int kEnd = -1;

  const TTP_InstrDef* def = nullptr;
  std::unique_ptr<TTP_InstrDtl> detail;
  uint8 opcode = 0;

  TTP_Instr() = default;
  TTP_Instr(const TTP_Instr& other);
  TTP_Instr& operator=(const TTP_Instr& other);
  TTP_Instr(TTP_Instr&&) = default;
  TTP_Instr& operator=(TTP_Instr&&) = default;

  // Replacing the detail deletes the old one.
  void SetDetail(std::unique_ptr<TTP_InstrDtl> d) { detail = std::move(d); }
  // Makes the instruction the error (cls, code), tells the reader; the code.
  int Fail(TTP_Reader* reader, int errorClass, int code);

  // One instruction from bytes (the opcode, then its data) or from text
  // (the mnemonic, then its fields and data); kEnd when the input is used
  // up before the instruction begins.
  int ReadBinary(TTP_Reader& reader);
  int ParseText(TTP_Reader& reader);
  int WriteBinary(TTP_Writer& writer) const;
  int WriteText(TTP_Writer& writer) const;
  // Bytes of the binary form (0 for an error).
  int Length() const;

  bool IsError() const;
  int ErrorClass() const;
  int ErrorCode() const;
  const char* Mnemonic() const;
  // The pushed values, null for instructions without push data.
  const std::vector<int32>* Values() const;
};

class TTP_InstrDef {
 public:
  const char* mnemonic = nullptr;
  const char* description = nullptr;
  const TTP_Layout* layout = nullptr;
  uint8 base = 0;

  TTP_InstrDef(const char* m, const char* d, const TTP_Layout* l, uint8 b)
      : mnemonic(m), description(d), layout(l), base(b) {}
  virtual ~TTP_InstrDef() = default;
  TTP_InstrDef(const TTP_InstrDef&) = delete;
  TTP_InstrDef& operator=(const TTP_InstrDef&) = delete;

  virtual int Length(const TTP_Instr& /*instr*/) const { return 0; }
  // After the mnemonic: the field names, and what follows them.
  virtual int ParseText(TTP_Reader& reader, TTP_Instr& instr) const;
  // After the opcode byte (already in instr.opcode).
  virtual int ReadBinary(TTP_Reader& reader, TTP_Instr& instr) const;
  virtual int WriteText(TTP_Writer& writer, const TTP_Instr& instr) const;
  virtual int WriteBinary(TTP_Writer& writer, const TTP_Instr& instr) const;

  int Encodings() const { return layout ? layout->Encodings() : 1; }
  // Value of field k of an opcode of this definition.
  int FieldValue(uint8 opcode, size_t k) const;

 protected:
  // Starts the instruction's text: the previous one ended, the mnemonic and
  // the field names written into out.
  void BeginText(TTP_Writer& writer, const TTP_Instr& instr, std::string& out) const;
  // The description after the instruction, when the writer wants it.
  void EndText(TTP_Writer& writer, std::string& out) const;
  static int Emit(TTP_Writer& writer, const std::string& out, int failure);
};

// Every instruction without push data.
class IDefOrdinal : public TTP_InstrDef {
 public:
  using TTP_InstrDef::TTP_InstrDef;
  int Length(const TTP_Instr&) const override { return 1; }
};

// The one shared definition of instructions that failed.
class IDefERROR : public TTP_InstrDef {
 public:
  IDefERROR() : TTP_InstrDef(nullptr, nullptr, nullptr, 0) {}
  int ParseText(TTP_Reader& reader, TTP_Instr& instr) const override;
  int ReadBinary(TTP_Reader& reader, TTP_Instr& instr) const override;
  int WriteText(TTP_Writer& writer, const TTP_Instr& instr) const override;
  int WriteBinary(TTP_Writer& writer, const TTP_Instr& instr) const override;
};

// Push instructions: a count (explicit or from the opcode) and values.
class IDefPUSH : public TTP_InstrDef {
 public:
  using TTP_InstrDef::TTP_InstrDef;
  int Length(const TTP_Instr& instr) const override;
  int ParseText(TTP_Reader& reader, TTP_Instr& instr) const override;
  int ReadBinary(TTP_Reader& reader, TTP_Instr& instr) const override;
  int WriteText(TTP_Writer& writer, const TTP_Instr& instr) const override;
  int WriteBinary(TTP_Writer& writer, const TTP_Instr& instr) const override;

  virtual int CountFieldSize() const = 0;
  virtual int ValueSize() const = 0;
  virtual int ParseCount(TTP_Reader& reader, TTP_Instr& instr, int* count) const = 0;
  virtual int ReadCount(TTP_Reader& reader, TTP_Instr& instr, int* count) const = 0;
  virtual void WriteCountText(std::string& out, int count) const = 0;
  virtual void WriteCountBinary(std::vector<uint8>& out, int count) const = 0;
  virtual int ParseValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const = 0;
  virtual int ReadValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const = 0;
  virtual void WriteValueText(std::string& out, int32 value) const;
  virtual void WriteValueBinary(std::vector<uint8>& out, int32 value) const = 0;
};

// NPUSHB and NPUSHW: a count byte after the opcode.
class IDefNPUSHY : public virtual IDefPUSH {
 public:
  IDefNPUSHY() : IDefPUSH(nullptr, nullptr, nullptr, 0) {}
  int CountFieldSize() const override { return 1; }
  int ParseCount(TTP_Reader& reader, TTP_Instr& instr, int* count) const override;
  int ReadCount(TTP_Reader& reader, TTP_Instr& instr, int* count) const override;
  void WriteCountText(std::string& out, int count) const override;
  void WriteCountBinary(std::vector<uint8>& out, int count) const override;
};

// PUSHB and PUSHW: the count is the opcode's count field plus 1.
class IDefMPUSHY : public virtual IDefPUSH {
 public:
  IDefMPUSHY() : IDefPUSH(nullptr, nullptr, nullptr, 0) {}
  int CountFieldSize() const override { return 0; }
  int ParseCount(TTP_Reader& reader, TTP_Instr& instr, int* count) const override;
  int ReadCount(TTP_Reader& reader, TTP_Instr& instr, int* count) const override;
  void WriteCountText(std::string&, int) const override {}
  void WriteCountBinary(std::vector<uint8>&, int) const override {}
};

// Byte values, 0..255.
class IDefXPUSHB : public virtual IDefPUSH {
 public:
  IDefXPUSHB() : IDefPUSH(nullptr, nullptr, nullptr, 0) {}
  int ValueSize() const override { return 1; }
  int ParseValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const override;
  int ReadValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const override;
  void WriteValueBinary(std::vector<uint8>& out, int32 value) const override;
};

// Word values, big-endian, -32768..32767.
class IDefXPUSHW : public virtual IDefPUSH {
 public:
  IDefXPUSHW() : IDefPUSH(nullptr, nullptr, nullptr, 0) {}
  int ValueSize() const override { return 2; }
  int ParseValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const override;
  int ReadValue(TTP_Reader& reader, TTP_Instr& instr, int32* value) const override;
  void WriteValueBinary(std::vector<uint8>& out, int32 value) const override;
};

class IDefNPUSHB final : public IDefNPUSHY, public IDefXPUSHB {
 public:
  IDefNPUSHB(const char* m, const char* d, const TTP_Layout* l, uint8 b) : IDefPUSH(m, d, l, b) {}
};
class IDefNPUSHW final : public IDefNPUSHY, public IDefXPUSHW {
 public:
  IDefNPUSHW(const char* m, const char* d, const TTP_Layout* l, uint8 b) : IDefPUSH(m, d, l, b) {}
};
class IDefMPUSHB final : public IDefMPUSHY, public IDefXPUSHB {
 public:
  IDefMPUSHB(const char* m, const char* d, const TTP_Layout* l, uint8 b) : IDefPUSH(m, d, l, b) {}
};
class IDefMPUSHW final : public IDefMPUSHY, public IDefXPUSHW {
 public:
  IDefMPUSHW(const char* m, const char* d, const TTP_Layout* l, uint8 b) : IDefPUSH(m, d, l, b) {}
};

// The registry: the definitions sorted by mnemonic and the opcode index.
class TTP_InstrTable {
 public:
  static constexpr int kDefinitions = 122;

  // Builds the table (once; later calls do nothing).
  static void Init();
  // Deletes every definition and the shared error definition.
  static void Free();
  static bool Ready();

  // Null for an opcode without a definition.
  static const TTP_InstrDef* ByOpcode(int opcode);
  // Without regard to case; "RIRO" also names SWAP. Null for none.
  static const TTP_InstrDef* ByMnemonic(const char* mnemonic);
  static const TTP_InstrDef* Error();
  // The definitions in mnemonic order.
  static int Count();
  static const TTP_InstrDef* At(int i);
};

// Whole programs. Each stops at the first error and returns its code (0
// when everything went); *at gets the byte offset (or character offset)
// where the failed instruction began.
int TTP_DecodeProgram(const uint8* bytes, size_t length, std::vector<TTP_Instr>* out,
                      size_t* at = nullptr);
int TTP_ParseProgram(const std::string& text, std::vector<TTP_Instr>* out, size_t* at = nullptr);
int TTP_EncodeProgram(const std::vector<TTP_Instr>& program, std::vector<uint8>* out);
int TTP_ProgramText(const std::vector<TTP_Instr>& program, bool comments, std::string* out);
