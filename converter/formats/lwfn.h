// MakeLWFNFromPFB: a PC Type 1 font file in segments (PFB) as a Mac printer
// font file (Finder type 'LWFN', creator 'KVDG') in MacBinary form: the
// program cut into 'POST' resources of at most 1998 bytes, then the Finder
// resources copied from the template Mac file.
#pragma once

#include <string>

#include "platform/types.h"

// 0 when the file was written completely. -1 when the PFB cannot be opened
// (no file made), is cut short or ends without its end segment, or the
// template lacks a resource; the low 16 bits of the Mac file layer's code
// when that fails. Except when the PFB cannot be opened, a failure leaves
// no output file (the removal is logged).
int16 MakeLWFNFromPFB(const std::string& outPath, const std::string& macName,
                      const std::string& pfbPath, const char* vendor);
