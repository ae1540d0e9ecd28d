// PFM files: the binary printer font metrics that Windows needs to install a
// Type 1 font. A packed little-endian layout: a 117-byte header, a 30-byte
// PostScript extension, 52 bytes of extended text metrics, the device and
// face names, the PostScript name, a width table by code and pair kerning by
// code. FONTMETRICS::WritePFM and FONTMETRICS::ReadPFM are in pfm.cpp.
//
// Work budget of ReadPFM, linear in the file size: files above 1 MB are
// refused; the fixed blocks, at most 256 widths and names, and the kerning
// pairs (count checked against the file), each pair set among at most 256
// pairs of its left code.
#pragma once

#include "model/base.h"
#include "model/fontmetrics.h"

// Offsets of the fixed blocks.
enum : uint32 {
  kPfmHeaderSize = 117,
  kPfmExtensionOffset = 117,
  kPfmExtensionSize = 30,
  kPfmMetricsOffset = 147,
  kPfmMetricsSize = 52,
  kPfmDeviceNameOffset = 199,
  kPfmFaceNameOffset = 210,
};

// Flag of WritePFM: a temporary preview font (encoding 2, character set 0).
constexpr uint32 kPfmPreviewFont = 0x1000;

// One pair of the pair kerning table.
struct PFMKERNPAIR {
  uint8 left;
  uint8 right;
  int16 value;
};

// The order of the written pairs: by the right code, then the left code.
bool ComparePFMKernPairs(const PFMKERNPAIR& a, const PFMKERNPAIR& b);

int WritePFM(FONTMETRICS* metrics, const char* path, uint32 flags, const FONT* font);

// PFM files (formats/postscript/pfm.cpp). ReadPFM names the entries
// through the record's encoding, which the caller fills first; it returns
// 0, kMetricsNoCodes for a header whose last character lies below its
// first, or kMetricsFileError for a file that cannot be read or is damaged
// (the record is then unchanged). WritePFM returns 0, kMetricsNoCodes when
// no code has a glyph, or kMetricsFileError when the file could not be
// written; font, when given, supplies the OS/2
// typographic ascender and descender.
int ReadPFM(FONTMETRICS* metrics, const char* path);
