// The TrueType object model: every structure of a TrueType file is a node of
// one tree (font -> tables -> records). TTObject gives ownership and deep
// copies, TTStreamed the stream access and big-endian items, TTF_TABLE the
// table directory entry with a raw-bytes default reader and writer.
//
// Work budget of the raw-bytes reader: one copy of the table's bytes,
// checked against the stream. Every table reader states its own bound in
// its header, linear in the table size (and the glyph count where it fills
// the glyphs).
//
// Error codes: TT_ERRORS, the one table of the TrueType and OpenType code.
// The positive codes are kept in `error` (shared by every class of the
// tree); the negative ones are the codes of OT_EXCEPTION, thrown by the
// OpenType container (otcontainer.h) and caught at the OpenType reader's
// entry.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/base.h"
#include "model/binio.h"

#define TT_ERRORS(X)                                                                 \
  X(TTERR_NONE, 0, "no error")                                                       \
  X(TTERR_MEMORY, 1, "out of memory")                                                \
  X(TTERR_NOSTREAM, 2, "no usable stream")                                           \
  X(TTERR_DATA, 3, "inconsistent data")                                              \
  X(TTERR_SHORT, 4, "a short read or write, or an invalid table directory")          \
  X(TTERR_CANCEL, 5, "cancelled")                                                    \
  X(kOTErrorBadDirectory, -2, "a bad table directory (too many tables, or an entry " \
                              "outside the file)")                                   \
  X(kOTErrorNoInput, -3, "no input file")                                            \
  X(kOTErrorNoContainer, -4, "a table outside any font")                             \
  X(kOTErrorNotInFile, -6, "the table is not in the file")                           \
  X(kOTErrorNoOutput, -7, "no output file")

enum : int32 {
#define TT_ERROR_ENUM(name, code, text) name = code,
  TT_ERRORS(TT_ERROR_ENUM)
#undef TT_ERROR_ENUM
};

// The text of a code of TT_ERRORS ("unknown error" for others).
const char* TTErrorText(int32 code);

// The byte stream under every read and write. `state` < 0 marks a stream
// that failed and must not be used.
class TTF_FILE {
 public:
  int32 state = 0;

  virtual ~TTF_FILE() = default;
  virtual int32 Write(const void* data, int32 n) = 0;
  virtual int32 Read(void* data, int32 n) = 0;
  // Origins of Seek.
  enum : int32 { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };
  virtual int32 Seek(int32 offset, int32 origin) = 0;
  virtual int32 Tell() = 0;
  virtual int32 Length() = 0;
  // Writes pending bytes and releases the stream: 0, or -1 when pending bytes
  // could not be written or the stream had failed before.
  virtual int32 Close() = 0;
  // True while the state is 0 (neither failed nor at its end).
  bool IsGood() const { return state == 0; }
  // The descriptor of a stream opened for reading only; -1 for other
  // streams.
  virtual int32 ReadOnlyDescriptor() const { return -1; }
  // True when the file under a stream opened for reading is no longer the
  // one it was at the open (another program cut, grew or rewrote it):
  // what was read from it may be half old, half new.
  virtual bool ChangedSinceOpen() const { return false; }
};

// Bytes of a stream kept for reading in place: a copy the holders share;
// the last one lets it go. The bytes are never a mapping of the file: a
// file another program cuts short while it is open would kill the program
// at the next touch of a page past its new end.
class TTBytes {
 public:
  const uint8* data() const { return bytes_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    hold_.reset();
    bytes_ = nullptr;
    size_ = 0;
  }
  // Holds bytes read into a copy.
  void Take(std::vector<uint8>&& copy);

 private:
  std::shared_ptr<const void> hold_;  // the copy
  const uint8* bytes_ = nullptr;
  size_t size_ = 0;
  friend class TTStreamed;
};

// Where a TTObject stands (TTObject::state).
enum : int32 {
  kTTEmpty = 0,    // nothing read or set
  kTTReset = 1,    // set to its defaults
  kTTRead = 2,     // read from the file
  kTTChanged = 3,  // changed since it was read
};

class TTF;
class TTF_TABLE;
class TTGLYPH;
class glyfTABLE;
class headTABLE;

class TTObject {
 public:
  int32 state = kTTEmpty;
  int32 error = 0;
  TTObject* parent = nullptr;  // not owned
  std::vector<std::unique_ptr<TTObject>> children;

  TTObject() = default;
  // Starts with no children, assigns `src`, then takes its parent.
  TTObject(const TTObject& src);
  virtual ~TTObject() = default;

  virtual void RemoveChildren();
  virtual const char* TypeName() const { return "type_TTObject"; }
  // A deep copy the caller owns; null when memory fails.
  virtual std::unique_ptr<TTObject> Clone() const;
  // Copies everything but `parent`; children are cloned and appended.
  virtual void Assign(const TTObject& src);
  // The object as a glyph, as the glyph table, as the font, as one of its
  // tables or as its 'head'; null for other classes. The glyph walks ask
  // these for every glyph, where a dynamic_cast would cost more than the
  // glyph's own work.
  virtual TTGLYPH* AsGlyph() { return nullptr; }
  virtual glyfTABLE* AsGlyphTable() { return nullptr; }
  virtual TTF* AsFont() { return nullptr; }
  virtual TTF_TABLE* AsTable() { return nullptr; }
  virtual headTABLE* AsHead() { return nullptr; }

  // Appends `child` and returns the new count (the child's 1-based index);
  // error 1 and the old count when memory fails (the child is then freed).
  int32 AddChild(std::unique_ptr<TTObject> child);
  int32 InsertChild(std::unique_ptr<TTObject> child, int32 position);
  // AddChild for a caller that goes on working on the child: the child, or
  // null when memory failed (it is then freed).
  template <class T>
  T* Adopt(std::unique_ptr<T> child) {
    T* added = child.get();
    const int32 before = ChildCount();
    return AddChild(std::move(child)) > before ? added : nullptr;
  }
  int32 ChildCount() const { return static_cast<int32>(children.size()); }
  TTObject* Child(int32 i) const {
    return i >= 0 && i < ChildCount() ? children[static_cast<size_t>(i)].get() : nullptr;
  }

  // The part of Assign every class shares: state, error and cloned children.
  void AssignObject(const TTObject& src);

 protected:
  // Copy assignment copies nothing of the object part (children, parent and
  // state go through AssignObject), so derived classes may default theirs to
  // copy their own fields.
  TTObject& operator=(const TTObject&) { return *this; }
};

// Assign of a class whose own fields copy by value: the object part from
// AssignObject, then every field, the parent kept. A source of another class
// goes to the base's Assign.
template <class T, class Base>
void TTAssignFields(T* self, const TTObject& src) {
  if (auto* s = dynamic_cast<const T*>(&src)) {
    if (s == self) return;
    self->AssignObject(*s);
    *self = *s;
  } else {
    self->Base::Assign(src);
  }
}

class TTStreamed : public TTObject {
 public:
  TTF_FILE* readFile = nullptr;   // not owned
  TTF_FILE* writeFile = nullptr;  // not owned

  TTStreamed() = default;
  TTStreamed(const TTStreamed& src) : TTObject() {
    AssignObject(src);
    parent = src.parent;
    readFile = src.readFile;
    writeFile = src.writeFile;
  }
  const char* TypeName() const override { return "type_TTStreamed"; }

  // Read and Write return the object's error (0 on success).
  virtual int32 Read() = 0;
  int32 ReadFrom(TTF_FILE* file) {
    readFile = file;
    return Read();
  }
  int32 ReadFrom(TTF_FILE* file, int32 /*extra*/) { return ReadFrom(file); }
  virtual int32 Write() = 0;
  int32 WriteTo(TTF_FILE* file) {
    writeFile = file;
    return Write();
  }
  int32 WriteTo(TTF_FILE* file, int32 /*extra*/) { return WriteTo(file); }
  virtual void ResetState() {
    error = 0;
    state = kTTReset;
  }

  // Reads `count` big-endian items of `itemSize` bytes into host order;
  // returns the number of items (0 on failure, error 2 or 4).
  int32 ReadItems(void* data, int32 itemSize, int32 count);
  // Writes `count` items big-endian; returns the number of bytes written.
  // A stream that takes fewer bytes than offered sets error 4.
  int32 WriteItems(const void* data, int32 itemSize, int32 count);

  // The stream to read from (own, else the direct parent's, then kept);
  // null when there is none or it has failed.
  TTF_FILE* ResolveReadFile();
  TTF_FILE* ResolveWriteFile();

  // Reads `n` bytes at the read stream's position into `out`. The range is
  // checked against the stream's length before anything is allocated; a
  // range past the end gives error 4 and false.
  bool ReadBlock(std::vector<uint8>& out, uint32 n);
  // ReadBlock into a holder that copies of it share. The stream is left
  // after the bytes.
  bool ReadInPlace(TTBytes& out, uint32 n);
  // Writes the writer's bytes; false (error 2 or 4) when not all were taken.
  bool WriteBlock(const BinWriter& w);

 protected:
  TTStreamed& operator=(const TTStreamed&) = default;
};

class TTF;

class TTF_TABLE : public TTStreamed {
 public:
  TTF_TABLE* AsTable() override { return this; }
  std::vector<uint8> data;  // raw bytes (or, for 'cvt ', int16 values in host order)
  int32 dataLength = 0;
  uint32 offset = 0;
  uint32 length = 0;
  uint32 checksum = 0;
  uint32 dirOffset = 0;
  uint32 dirLength = 0;
  uint32 dirChecksum = 0;
  uint8 tag[4] = {0, 0, 0, 0};
  int32 loaded = 0;
  // What the last Read left out of a damaged table and read on without, one
  // line each, for the import's report.
  std::vector<std::string> problems;

  TTF_TABLE(const char* tag4, TTObject* font, uint32 length, uint32 checksum, uint32 offset);
  TTF_TABLE(const TTF_TABLE& src);
  const char* TypeName() const override { return "type_TTF_TABLE"; }
  std::unique_ptr<TTObject> Clone() const override { return std::make_unique<TTF_TABLE>(*this); }
  void Assign(const TTObject& src) override;

  void SetEntry(uint32 length, uint32 checksum, uint32 offset);
  bool PrepareRead();
  bool PrepareWrite();
  // The sum of the table's words as `file` holds them, its padding
  // included; the file is left after the table.
  uint32 ComputeChecksum(TTF_FILE* file);

  int32 Read() override;
  int32 Write() override;

  // True when the table's directory range lies inside the read stream.
  bool InStream();

  bool HasTag(const char* tag4) const { return std::memcmp(tag, tag4, 4) == 0; }
  // The font this table belongs to (its parent), or null.
  TTF* Font() const;

 protected:
  TTF_TABLE& operator=(const TTF_TABLE&) = default;
  // After PrepareRead: the table's whole contents (dirLength bytes at
  // dirOffset), checked against the stream. False with error 4 when the
  // table does not lie inside the file.
  bool ReadTableData(std::vector<uint8>& out);
  void AssignTable(const TTF_TABLE& src);
};

// Sums a buffer as big-endian 32-bit words, the last one zero-padded.
uint32 TTChecksum(const uint8* p, size_t n);
