/*
 * Reads the PFB front to back, one segment header at a time, and adds each piece of a segment to
 * the output's resource map under a running id from 501. Once the end segment is reached,
 * CopyTemplate adds the Finder resources, the flags are adjusted and MAC_FILE's Close writes
 * everything out. Short reads and oversized segments throw READ_ERROR, the Mac file layer throws
 * MAC_ERROR, and both handlers go through RemoveOutput before they return a failure.
 */
#include "converter/formats/lwfn.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "converter/app/converterlog.h"
#include "converter/formats/macfile.h"
#include "converter/formats/t1program.h"

namespace {

constexpr uint32 kPOST = MacType("POST");

struct FILE_CLOSER {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

struct READ_ERROR {};

// Close comes first because it commits a file still being written to its path; unlinking before it
// would let the incomplete file appear afterwards. A MAC_ERROR from it is dropped, as the
// conversion has already failed.
void RemoveOutput(MAC_FILE* out, const std::string& path, const char* line) {
  try {
    out->Close();
  } catch (const MAC_ERROR&) {
  }
  g_converterLog.WriteFormat(line, path.c_str());
  unlink(path.c_str());
}

// Copies the template's Finder resources; false when one is missing.
bool CopyTemplate(RESOURCE_MAP* out, const char* vendor) {
  MAC_FILE templ;
  templ.Open(cvt::TemplateMacFilePath());
  RESOURCE_MAP* map = templ.GetResourceMap();
  if (!map) return false;
  struct ROW {
    const char from[5];
    const char to[5];
    int16 id;
  };
  static const ROW kRows[] = {{"BND_", "BNDL", 256}, {"FREF", "FREF", 256}, {"KVDG", "KVDG", 0},
                              {"ICN#", "ICN#", 256}, {"icl4", "icl4", 256}, {"icl8", "icl8", 256},
                              {"ics#", "ics#", 256}, {"ics4", "ics4", 256}, {"ics8", "ics8", 256}};
  for (const ROW& row : kRows) {
    uint32 to = MacType(row.to);
    // A given vendor text replaces the template's 'KVDG', which is then not looked up. It goes in
    // as bare bytes, without count or terminator, cut at 255.
    if (to == MacType("KVDG") && vendor && *vendor) {
      size_t n = std::strlen(vendor);
      if (n > 255) n = 255;
      out->AddResource(to, row.id, std::vector<uint8>(vendor, vendor + n));
      continue;
    }
    MAC_RESOURCE* res = map->GetResource(MacType(row.from), row.id);
    if (!res) return false;
    res->LoadData();
    out->AddResource(to, row.id, res->data);
  }
  templ.Close();
  return true;
}

}  // namespace

int16 MakeLWFNFromPFB(const std::string& outPath, const std::string& macName,
                      const std::string& pfbPath, const char* vendor) {
  std::unique_ptr<std::FILE, FILE_CLOSER> pfb(std::fopen(pfbPath.c_str(), "rb"));
  if (!pfb) return -1;
  std::fseek(pfb.get(), 0, SEEK_END);
  long length = std::ftell(pfb.get());
  std::fseek(pfb.get(), 0, SEEK_SET);

  MAC_FILE out;
  try {
    out.Create(outPath, MacType("LWFN"), MacType("KVDG"));
    out.SetName(macName);
    RESOURCE_MAP* map = static_cast<RESOURCE_MAP*>(out.NewFork(0));
    long position = 0;
    int id = 501;
    bool ended = false;
    while (position < length && !ended) {
      uint8 header[6];
      size_t got = std::fread(header, 1, 6, pfb.get());
      // The end segment is only two bytes long, so two suffice here; other segments need all six,
      // checked further down.
      if (got < 2) throw READ_ERROR();
      if (header[0] == cvt::T1_PFB_MARKER && header[1] == cvt::T1_PFB_END) {
        map->AddResource(kPOST, int16(id), std::vector<uint8>{cvt::T1_POST_END, 0});
        ended = true;
        break;
      }
      if (got < 6) throw READ_ERROR();
      uint8 type = header[1];
      uint32 segment = uint32(header[2]) | uint32(header[3]) << 8 | uint32(header[4]) << 16 |
                       uint32(header[5]) << 24;
      position += 6;
      if (segment > uint32(length - position)) throw READ_ERROR();
      // A segment of 5000 bytes becomes chunks of 1998, 1998 and 1004 under three consecutive ids;
      // an empty segment adds nothing and uses no id.
      for (uint32 start = 0; start < segment; start += 1998) {
        uint32 n = segment - start < 1998 ? segment - start : 1998;
        std::vector<uint8> chunk(2 + n);
        chunk[0] = type;
        chunk[1] = 0;
        if (std::fread(chunk.data() + 2, 1, n, pfb.get()) != n) throw READ_ERROR();
        map->AddResource(kPOST, int16(id), std::move(chunk));
        ++id;
      }
      position += long(segment);
    }
    if (!ended) {
      RemoveOutput(&out, outPath, "+ Removing temp file: %s");
      return -1;
    }
    if (!CopyTemplate(map, vendor)) {
      // An incomplete printer font file is of no use: it goes.
      RemoveOutput(&out, outPath, "- Error. Removing temp file: %s");
      return -1;
    }
    // The flags live in the header that Close writes, so they must be set before it.
    uint16 flags = out.FinderFlags();
    flags = uint16((flags | 0x2000) & ~0x0100);
    out.SetFinderFlags(flags);
    out.Close();
    return 0;
  } catch (const READ_ERROR&) {
    RemoveOutput(&out, outPath, "- Error. Removing temp file: %s");
    return -1;
  } catch (const MAC_ERROR& e) {
    RemoveOutput(&out, outPath, "- Error. Removing temp file: %s");
    // 0 means success to the caller, so an error without a code becomes -1.
    return int16(e.Code() ? e.Code() : uint32(-1));
  }
}
