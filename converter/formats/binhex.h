// BinHex 4.0: the text form of a Mac file (a header line, then the file
// header, data fork and resource fork, each followed by its CRC, run-length
// compressed and written six bits per character between two ':').
//
// Both directions go through MacBinary files: the encoder reads one, the
// decoder writes one. Neither throws; the Mac file layer's errors turn into a
// failed call. The decoder treats the text as hostile: forks grow as decoded
// bytes arrive (nothing of a claimed length is allocated up front), the name
// stored in the text never reaches a path except as a checked extension, and
// a failed section leaves no output file. Work is linear in the text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// Failures of the decoder besides -1 (a CRC mismatch or a failed write).
enum : int {
  kBinHexNoMemory = -2,
  kBinHexFileError = -3,   // the Mac file could not be made
  kBinHexTextEnded = -10,  // the text ended early; a read callback's "nothing read"
};

// Receives a buffer of encoded text; answers 0 on success.
using BINHEX_WRITE = int (*)(const uint8* buffer, uint32 length, intptr_t user);
// Fills up to `capacity` bytes; answers the count read, or kBinHexTextEnded
// when nothing could be read.
using BINHEX_READ = int (*)(uint8* buffer, uint32 capacity, intptr_t user);

// The callbacks over a file descriptor held in `user`.
int BinHexWriteFd(const uint8* buffer, uint32 length, intptr_t user);
int BinHexReadFd(uint8* buffer, uint32 capacity, intptr_t user);

// CRC-16 of BinHex 4.0 (the same values as CRC-16/XMODEM).
uint16 BinHexCrc(uint16 crc, const uint8* data, size_t size);

// Writes the BinHex text of a MacBinary file. The name in the header is
// `name` when given, otherwise the MacBinary file's base name without its
// extension. 0 on success.
int EncodeBinHex(const std::string& macBinaryPath, BINHEX_WRITE write, intptr_t user,
                 const char* name);

// Encodes into `outPath` under the output file's base name, through the
// atomic save: a failure leaves the old file as it was. 1 success, 0
// encoding failed, -1 output not saved; errno in *error on failure.
int MakeBinHexFile(const std::string& macBinaryPath, const std::string& outPath,
                   int* error = nullptr);

// Decodes one section into a MacBinary file. With `search`, first skips to
// the end of the header line. With `folder`, the output is the folder and
// base name of *outPath with the extension of the stored name (only 1 to 8
// ASCII letters or digits after its last '.'), written back into *outPath;
// without it *outPath itself; with no path (null or empty), the stored name
// (separators made '_') followed by ".bin" in the current folder.
// 0 success, -1 CRC mismatch, kBinHexTextEnded when the text ended early,
// another nonzero value for other failures.
int DecodeBinHex(BINHEX_READ read, std::string* outPath, bool search, intptr_t user,
                 bool folder);

// Searches forward from the current position of `fd` for the header line
// "(This file must be converted with BinHex 4.0)"; found: the file is left
// at its first character and the answer is true; otherwise the position is
// restored.
bool FindBinHexHeader(int fd);
