// A light view of an sfnt file beside the full table model: OTF_FONT reads
// only the table directory of one font (a single font or one font of a
// collection) into OTF_TABLE records that remember where each table lies,
// so that the OpenType reader can find a table by tag and read its bytes
// itself. Only 'head' is parsed (TABLE_HEAD).
//
// Work budget of reading: the directory (at most kMaxTables entries) and
// the fixed fields of 'head'; a look-up by tag passes over the entries.
//
// The classes also carry the write side of such a container: copying a
// table's bytes to an output stream, writing table data with its checksum,
// and writing 'head' with checkSumAdjustment 0 while remembering where that
// field lands.
//
// Failures are thrown as OT_EXCEPTION with a code of TT_ERRORS
// (ttf_object.h); the OpenType reader catches them at its entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/ttf_object.h"
#include "model/base.h"
#include "model/otobject.h"

// OT_EXCEPTION, OT_OBJECT and OT_TAGOBJECT are the family of model/otobject.h;
// the container's codes (kOTError*) are in TT_ERRORS (ttf_object.h).

class OTF_FONT;

// States of an OTF_TABLE.
enum : int32 {
  kOTTableNew = 0,
  kOTTableParsed = 3,
  kOTTableInFile = 4,
};

class OTF_TABLE : public OT_TAGOBJECT {
 public:
  uint32 offset = 0;
  uint32 length = 0;
  uint32 checksum = 0;
  int32 state = kOTTableNew;
  OTF_FONT* font = nullptr;  // the container, not owned

  OTF_TABLE() = default;
  ~OTF_TABLE() override = default;

  // A hook of two arguments that tables of other kinds may use.
  virtual int Prepare(void* /*a*/, void* /*b*/) { return 0; }
  // Parses the table; the plain table reads nothing.
  virtual int Read(TTF_FILE* /*input*/) { return 0; }
  // Copies the table's bytes from the container's input to the output in
  // pieces of at most 4096 bytes.
  virtual int CopyTo(TTF_FILE* output);
  // Writes `length` bytes of the memory stream's buffer to the output and
  // computes the checksum; the stream is padded to a multiple of 4 first.
  virtual int WriteData(TTF_FILE* memory, TTF_FILE* output);
  virtual uint32 GetSize() const { return 0; }
};

class TABLE_HEAD : public OTF_TABLE {
 public:
  static constexpr uint32 kSize = 54;

  uint32 version = 0;
  uint32 fontRevision = 0;
  uint32 checkSumAdjustment = 0;
  uint32 magicNumber = 0;
  uint16 flags = 0;
  uint16 unitsPerEm = 0;
  uint64 created = 0;
  uint64 modified = 0;
  int16 xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16 macStyle = 0;
  uint16 lowestRecPPEM = 0;
  int16 fontDirectionHint = 0;
  int16 indexToLocFormat = 0;
  int16 glyphDataFormat = 0;

  int Read(TTF_FILE* input) override;
  // Serialises the 54 bytes with checkSumAdjustment 0, computes the
  // checksum and writes them; the container's headAdjustmentPosition
  // becomes the output position of that field.
  int Write(TTF_FILE* output);
  int WriteData(TTF_FILE* /*memory*/, TTF_FILE* output) override { return Write(output); }
  uint32 GetSize() const override { return kSize; }
};

class OTF_FONT : public OT_OBJECT {
 public:
  static constexpr int32 kMaxTables = 256;

  TTF_FILE* input = nullptr;   // not owned
  TTF_FILE* output = nullptr;  // not owned
  // Where ReadDirectory found the directory damaged, naming the entry and
  // its byte offset; empty when it did not.
  std::string directoryProblem;
  int32 fontOffset = 0;
  int32 headAdjustmentPosition = 0;
  std::vector<std::unique_ptr<OTF_TABLE>> tables;  // in directory order

  // A new table of the class for the tag, belonging to this container.
  virtual std::unique_ptr<OTF_TABLE> CreateTable(const uint8* tag4);

  // Reads the table directory at fontOffset; returns the number of tables.
  int ReadDirectory();
  int FindTable(const char* tag4) const;
  OTF_TABLE* GetTable(const char* tag4) const;
  int32 TableCount() const { return int32(tables.size()); }
  OTF_TABLE* TableAt(int32 i) const {
    return i >= 0 && i < TableCount() ? tables[size_t(i)].get() : nullptr;
  }

  // The whole table of that tag read from the input; false when there is
  // no such table, no input, or the table does not lie inside the file.
  bool ReadTableBytes(const char* tag4, std::vector<uint8>* out) const;
};

// The big-endian checksum of a table's bytes, as the directory stores it.
uint32 OTChecksum(const uint8* data, uint32 length);
