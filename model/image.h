// IMAGE: the program's one-bit bitmap (glyph backgrounds, per-size bitmaps,
// cell images), and PACKEDIMAGE, its run-length packed form used wherever a
// bitmap is stored (native file, undo store, clipboard).
//
// Pixel (x, y) is bit 0x80 >> (x % 8) of byte y * rowBytes + x / 8; rows are
// padded to a multiple of 16 bits. A set bit is background, a clear bit ink.
// Pixel memory comes from the C heap (malloc/free); bits attached as owned
// must come from there too.
#pragma once

#include "model/base.h"
#include "model/heapbytes.h"

class BYTESTREAM;

class IMAGE {
 public:
  // Largest side and pixel block an image may have; anything larger is
  // refused as an allocation failure.
  static constexpr int32 kMaxSide = 32767;
  static constexpr int64 kMaxBytes = int64(1) << 26;

  int32 width = 0;      // pixels per row
  int32 height = 0;     // rows
  int32 rowBytes = 0;   // ((width + 15) / 16) * 2
  int32 size = 0;       // rowBytes * height
  uint8* data = nullptr;

  IMAGE() = default;
  IMAGE(const IMAGE&) = delete;
  IMAGE& operator=(const IMAGE&) = delete;

  virtual ~IMAGE();
  // The pixels belong to the image and go with it.
  bool owns() const { return buffer_ != nullptr; }
  // Forgets the pixels (does not free them: owned ones pass to whoever took
  // `data`) and zeroes every field.
  virtual void Init();
  // Frees owned pixels, then Init.
  virtual void Free();
  // Sets width, height, rowBytes and size; returns size. Pixels untouched.
  // Negative or too large dimensions give an empty size (all 0).
  virtual int32 SetSize(int32 w, int32 h);
  // Shows bits as w x h pixels; with ownsBits the image takes them over.
  virtual void Attach(int32 w, int32 h, uint8* bits, int32 ownsBits);
  // New pixels for w x h, all background. Throws the int 2005, leaving the
  // image empty, when they cannot be had (or the size is refused).
  virtual uint8* Create(int32 w, int32 h);
  virtual void CopyTo(IMAGE* dst) const;
  // dst takes over the pixels as they are (its own owned pixels are freed
  // first); this image is left empty.
  virtual void MoveTo(IMAGE* dst);
  // True outside the image or where the bit is set.
  virtual bool IsBackground(int32 x, int32 y) const;
  virtual void SetBit(int32 x, int32 y, bool value);

  void CopyFrom(const IMAGE* src) {
    if (src) src->CopyTo(this);
  }
  // Every byte 0xFF (true) or 0x00.
  void Fill(bool value);
  // Bits x0..x1 (inclusive, clipped to the row) of row y.
  void FillSpan(int32 x0, int32 y, int32 x1, bool value);
  // Complements every byte, padding bits included.
  void Invert();
  // The box of all ink pixels; (32767, 32767, -32767, -32767) without ink.
  void GetInkBounds(int32* left, int32* top, int32* right, int32* bottom) const;

  // Raster operation codes of Blit.
  static constexpr uint32 kSrcCopy = 0xCC0020;
  static constexpr uint32 kSrcAnd = 0x8800C6;
  static constexpr uint32 kSrcPaint = 0xEE0086;
  static constexpr uint32 kSrcInvert = 0x660046;
  // Combines the w x h rectangle of src at (sx, sy) into dst at (x, y).
  static void Blit(IMAGE* dst, int32 x, int32 y, int32 w, int32 h, const IMAGE* src, int32 sx,
                   int32 sy, uint32 rop);

 private:
  HEAPBYTES buffer_;  // the pixels when they are the image's own
};

class PACKEDIMAGE {
 public:
  uint8* data = nullptr;  // packed bytes (C heap when owned)
  int32 width = 0;
  int32 height = 0;
  int32 length = 0;

  PACKEDIMAGE() = default;
  // Packs image; on success the packed bytes are owned.
  explicit PACKEDIMAGE(const IMAGE* image);
  PACKEDIMAGE(const PACKEDIMAGE&) = delete;
  PACKEDIMAGE& operator=(const PACKEDIMAGE&) = delete;
  ~PACKEDIMAGE();

  // The packed bytes belong to this record and go with it.
  bool owns() const { return buffer_ != nullptr; }

  // Refers to packed bytes owned by someone else (an owned buffer is freed).
  virtual void Attach(int32 w, int32 h, uint8* bytes, int32 len);
  // Creates width x height pixels in image and decodes into them; nothing
  // without data. Never reads past the packed bytes nor writes past the
  // image. Throws 2005 from IMAGE::Create.
  void Unpack(IMAGE* image) const;

  // The packed image body: Int width, Int height, Int length, the bytes.
  static void WriteImage(const IMAGE* image, BYTESTREAM* s);
  // Reads the body into image. A body whose sizes are absurd, whose length
  // runs past the stream or whose pixels cannot be allocated is refused:
  // the image is left empty, the stream is marked overrun and false is
  // returned.
  static bool ReadImage(IMAGE* image, BYTESTREAM* s);

 private:
  HEAPBYTES buffer_;  // the packed bytes when they are this record's own
};
