// Resource forks: what is added is what every reader finds (our own map, a
// parser of the published layout written here, and fontTools), the lookups
// and their order, the printer font files t1mac makes, and damaged forks.
#include "converter/formats/resourcefork.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "converter/formats/macfile.h"
#include "tests/support/process.h"
#include "tests/support/system_files.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizers' allocator interface (gcc ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));
// Defined only in builds with the address sanitizer. Elsewhere the name is unknown to the
// preprocessor and counts as 0, so the hooks and the memory check are left out.
#define KORVANE_WATCH_ALLOCATIONS 1
#endif

namespace {

#if KORVANE_WATCH_ALLOCATIONS
// The largest single allocation since the last reset, so a damaged file can
// be shown to cost no more memory than it holds.
std::atomic<size_t> g_largest{0};
// Raises g_largest to `size` without a lock, since allocations may come from several threads. When
// another thread gets in between, compare_exchange_weak reloads `seen` and the loop compares
// again, so a larger value is never overwritten by a smaller one. The hook must not allocate, or
// it would call itself.
void OnMalloc(const volatile void*, size_t size) {
  size_t seen = g_largest.load();
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
  }
}
void OnFree(const volatile void*) {}
// The hooks are installed once, through the static's initialisation, while the maximum is reset on
// every call. Call it directly before the code to be measured so that earlier allocations do not
// count.
void WatchAllocations() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  (void)installed;
  g_largest = 0;
}
#endif

// Reads a big-endian number of up to four bytes; bytes 01 02 with width 2 give 0x0102. at() throws
// beyond the end, so a wrong offset fails the test and does not read foreign memory.
uint32 Be(const std::vector<uint8>& b, size_t at, int width) {
  uint32 v = 0;
  for (int i = 0; i < width; ++i) v = v << 8 | b.at(at + i);
  return v;
}
// Writes from the last byte backwards. Bits that do not fit the width are dropped, so 0x12345 with
// width 2 would be stored as 0x2345.
void PutBe(std::vector<uint8>& b, size_t at, int width, uint32 v) {
  for (int i = width - 1; i >= 0; --i, v >>= 8) b.at(at + i) = uint8(v);
}

std::vector<uint8> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, not an error.
  return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::string& path, const std::vector<uint8>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string Hex(const uint8* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// One resource as the oracle prints it: type, id, attributes, name, data.
std::string Line(uint32 type, int16 id, uint8 attr, const std::string* name,
                 const std::vector<uint8>& data) {
  uint8 t[4] = {uint8(type >> 24), uint8(type >> 16), uint8(type >> 8), uint8(type)};
  // A null name prints as "-", while an empty but present name prints as nothing. The output has
  // to match macres_list.py exactly, since whole lines are compared.
  std::string n = name ? Hex(reinterpret_cast<const uint8*>(name->data()), name->size()) : "-";
  std::string d = data.empty() ? "-" : Hex(data.data(), data.size());
  return Hex(t, 4) + " " + std::to_string(id) + " " + std::to_string(attr) + " " + n + " " + d;
}

// The resource fork follows the 128-byte MacBinary header and the data fork, which is padded to a
// multiple of 128. Its length is stored at offset 83: a length of 0 gives 128, 1 gives 256 and 129
// gives 384.
size_t ForkStart(const std::vector<uint8>& file) {
  return 128 + (Be(file, 83, 4) + 127) / 128 * 128;
}

// The published layout read field by field, with the checks of a fork as we
// write it. Lines in the order of the type list and the reference lists.
std::vector<std::string> ParseLayout(const std::vector<uint8>& file) {
  std::vector<std::string> lines;
  const size_t f = ForkStart(file);
  const uint32 forkLength = Be(file, 87, 4);
  // The smallest fork has 256 bytes of header and reserved area and a map of 30 bytes, which makes
  // 286.
  EXPECT_GE(forkLength, 286u);
  const uint32 dataOff = Be(file, f, 4), mapOff = Be(file, f + 4, 4);
  const uint32 dataLen = Be(file, f + 8, 4), mapLen = Be(file, f + 12, 4);
  // The fork as we write it has no gaps: data at 256, the map directly after it and nothing behind
  // the map. Other valid forks need not be like this, so the function suits only files we have
  // written.
  EXPECT_EQ(dataOff, 256u);
  EXPECT_EQ(mapOff, 256 + dataLen);
  EXPECT_EQ(forkLength, 256 + dataLen + mapLen);
  for (size_t i = 16; i < 256; ++i) EXPECT_EQ(file[f + i], 0) << "reserved byte " << i;
  const size_t m = f + mapOff;
  // The map begins with a copy of the fork's 16-byte header.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(file[m + i], file[f + i]) << "map header copy " << i;
  for (int i = 16; i < 24; ++i) EXPECT_EQ(file[m + i], 0);
  const uint32 typeListOff = Be(file, m + 24, 2), nameListOff = Be(file, m + 26, 2);
  EXPECT_EQ(typeListOff, 28u);
  const size_t tl = m + typeListOff;
  // Counts are stored less one. The mask turns the stored 0xFFFF of an empty map into 0 types, not
  // 65536.
  const uint32 types = (Be(file, tl, 2) + 1) & 0xFFFF;
  uint32 resources = 0;
  for (uint32 t = 0; t < types; ++t) resources += Be(file, tl + 2 + 8 * t + 4, 2) + 1;
  // The name list follows 28 bytes of map header, the 2-byte type count, 8 bytes per type and 12
  // per resource. Two types with three resources give 30 + 16 + 36 = 82.
  EXPECT_EQ(nameListOff, 30 + 8 * types + 12 * resources);
  // Offsets of reference lists count from the start of the type list, its count word included. The
  // first list comes right after the type entries and each next one after 12 bytes per reference,
  // so the expected value is carried along.
  uint32 expectRefs = 2 + 8 * types;
  for (uint32 t = 0; t < types; ++t) {
    const uint32 type = Be(file, tl + 2 + 8 * t, 4);
    const uint32 count = Be(file, tl + 2 + 8 * t + 4, 2) + 1;
    const uint32 refs = Be(file, tl + 2 + 8 * t + 6, 2);
    EXPECT_EQ(refs, expectRefs);
    expectRefs += 12 * count;
    for (uint32 r = 0; r < count; ++r) {
      const size_t ref = tl + refs + 12 * r;
      // Ids are signed, so a stored 0xFFFE has to come out as -2.
      const int16 id = int16(Be(file, ref, 2));
      const uint32 nameOff = Be(file, ref + 2, 2);
      const uint8 attr = file[ref + 4];
      // A reference packs one attribute byte and a three-byte data offset into four bytes, which
      // is why this field starts at 5. The offset counts from the start of the data area.
      const uint32 at = Be(file, ref + 5, 3);
      EXPECT_LE(at + 4, dataLen);
      const uint32 size = Be(file, f + 256 + at, 4);
      EXPECT_LE(at + 4 + size, dataLen);
      // The data follows its own four-byte length, hence 260 = 256 + 4.
      std::vector<uint8> data(file.begin() + long(f + 260 + at), file.begin() + long(f + 260 + at + size));
      std::string name;
      // The offset 0xFFFF marks a resource without a name; any other leads to a length byte
      // followed by the characters.
      if (nameOff != 0xFFFF) {
        const size_t n = m + nameListOff + nameOff;
        EXPECT_LT(n - m, mapLen);
        name.assign(reinterpret_cast<const char*>(&file[n + 1]), file[n]);
      }
      lines.push_back(Line(type, id, attr, nameOff == 0xFFFF ? nullptr : &name, data));
    }
  }
  return lines;
}

// fontTools' reading of each file, by file.
std::map<std::string, std::vector<std::string>> FontTools(const std::vector<std::string>& files) {
  // All files go through a single Python run, and the "FILE" lines divide its output again.
  std::vector<std::string> args{KORVANE_SOURCE_DIR "/tests/converter/formats/macres_list.py"};
  args.insert(args.end(), files.begin(), files.end());
  testproc::RESULT r = testproc::Python(args);
  EXPECT_EQ(r.status, 0);
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(r.out);
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.rfind("FILE ", 0) == 0) {
      current = line.substr(5);
      // Creates the entry even when no resource lines follow, so an empty fork appears as an empty
      // list.
      out[current];
    } else {
      out[current].push_back(line);
    }
  }
  return out;
}

struct ADDED {
  const char* type;
  int16 id;
  const char* name;  // null: none
  std::vector<uint8> data;
};

class ResourceForkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/resourcefork_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (DIR* d = opendir(dir_.c_str())) {
      // Skipping names with a leading dot leaves out "." and "..". The tests create no subfolders
      // or dot files here, so the folder is empty for rmdir.
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') unlink((dir_ + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(dir_.c_str());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // A suitcase-like file holding the resources, added in this order.
  std::string Make(const std::string& name, const std::vector<ADDED>& added) {
    const std::string path = Path(name);
    MAC_FILE f;
    f.Create(path, MacType("FFIL"), MacType("DMOV"));
    // The map is requested even when nothing is added, so an empty list still produces a file with
    // an empty map, as EmptyMap expects.
    RESOURCE_MAP* map = f.GetResourceMap();
    // MacType takes an array of five characters, so the pointer is cast to one; the type strings
    // must therefore have exactly four characters and the closing zero. A null name is passed as
    // an empty one, which the fork stores as no name.
    for (const ADDED& a : added) map->AddResource(MacType(*reinterpret_cast<const char(*)[5]>(a.type)), a.id, a.data, a.name ? a.name : "");
    f.Close();
    return path;
  }

  std::string dir_;
};

uint32 T(const char* s) { return MacType(*reinterpret_cast<const char(*)[5]>(s)); }

// What a fork must list, in written order: types in (signed) order, each
// type's resources in the order they were added.
std::vector<std::string> Expected(const std::vector<ADDED>& added) {
  std::vector<const ADDED*> order;
  for (const ADDED& a : added) order.push_back(&a);
  // Types compare as signed numbers, so "\xA9abc", whose top bit is set, is negative and comes
  // before 'FOND'. The sort must be stable, because within a type the order of adding is what the
  // file shows.
  std::stable_sort(order.begin(), order.end(), [](const ADDED* a, const ADDED* b) {
    return int32(T(a->type)) < int32(T(b->type));
  });
  std::vector<std::string> lines;
  for (const ADDED* a : order) {
    std::string name = a->name ? a->name : "";
    // An empty name counts as none, to agree with what Make passes for null.
    lines.push_back(Line(T(a->type), a->id, 0, a->name && *a->name ? &name : nullptr, a->data));
  }
  return lines;
}

// Each file is read in three ways that share no code: ParseLayout checks the bytes, fontTools acts
// as an outside reader, and RESOURCE_MAP must find the same number of resources with data of the
// stated length.
TEST_F(ResourceForkTest, WrittenForksReadTheSameEverywhere) {
  struct CASE {
    const char* what;
    std::vector<ADDED> added;
  };
  const CASE cases[] = {
      {"ids 130 then 128", {{"FOND", 130, "Two", {1, 2}}, {"FOND", 128, "One", {3}}}},
      {"a resource without name", {{"sfnt", 128, nullptr, {9, 9, 9}}}},
      {"a resource of length 0", {{"NFNT", 256, "Empty", {}}, {"NFNT", 257, nullptr, {5}}}},
      {"several types, negative ids, a high type",
       {{"POST", 501, nullptr, {2, 1}},
        {"\xA9" "abc", 1, "Copyright", {7}},
        {"FOND", -2, "Neg", {1}},
        {"FOND", 300, "Pos", {2}},
        {"NFNT", 1000, nullptr, {3, 3}},
        {"POST", 500, nullptr, {1, 0}}}},
      {"equal type and id pairs", {{"POST", 501, "first", {1}}, {"POST", 501, "second", {2}}}},
      {"a name of 255", {{"FOND", 1, "x", {1}}}},
  };
  std::vector<std::string> paths;
  std::vector<std::vector<std::string>> expected;
  int n = 0;
  for (const CASE& c : cases) {
    std::vector<ADDED> added = c.added;
    // 255 is the longest name that the single length byte can describe. The case holds only a
    // pointer to the characters, so the string has to outlive the call to Make.
    static std::string longName(255, 'N');
    if (std::string(c.what) == "a name of 255") added[0].name = longName.c_str();
    paths.push_back(Make("case" + std::to_string(n++) + ".bin", added));
    expected.push_back(Expected(added));
  }
  auto oracle = FontTools(paths);
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    std::vector<uint8> file = ReadAll(paths[i]);
    EXPECT_EQ(ParseLayout(file), expected[i]);
    EXPECT_EQ(oracle[paths[i]], expected[i]);
    // And our own map reads it back.
    MAC_FILE f;
    f.Open(paths[i]);
    RESOURCE_MAP* map = f.GetResourceMap();
    EXPECT_EQ(map->Resources().size(), expected[i].size());
    for (const auto& r : map->Resources()) {
      // The data is loaded on request, so `data` may be compared with `length` only after this
      // call.
      r->LoadData();
      EXPECT_EQ(r->data.size(), r->length);
    }
  }
}

TEST_F(ResourceForkTest, EmptyMap) {
  const std::string path = Make("empty.bin", {});
  std::vector<uint8> file = ReadAll(path);
  // 286 bytes are padded to three blocks of 128, which makes 384, and the MacBinary header adds
  // 128.
  ASSERT_EQ(file.size(), 128u + 384u);  // the fork of 286 bytes padded
  EXPECT_EQ(Be(file, 87, 4), 256u + 30u);
  // With no data the map starts directly after the fork's first 256 bytes.
  const size_t m = 128 + 256;
  EXPECT_EQ(Be(file, m + 24, 2), 28u);
  EXPECT_EQ(Be(file, m + 26, 2), 30u);
  // The count is stored less one, so zero types become 0xFFFF.
  EXPECT_EQ(Be(file, m + 28, 2), 0xFFFFu);
  EXPECT_TRUE(ParseLayout(file).empty());
  MAC_FILE f;
  f.Open(path);
  EXPECT_TRUE(f.GetResourceMap()->Resources().empty());
  EXPECT_EQ(f.GetResourceMap()->GetResourceCount(MacType("FOND")), 0);
}

// Indexed access goes through a type's resources by id and not by the order of adding: 128 comes
// before 130 although it was added later. An unknown type and an index outside the range give
// null, names are compared with case, and a name is found only within its type.
TEST_F(ResourceForkTest, LookupsAndOrder) {
  RESOURCE_MAP map;
  map.AddResource(MacType("FOND"), 130, {1}, "B");
  map.AddResource(MacType("FOND"), 128, {2}, "A");
  map.AddResource(MacType("NFNT"), 5, {3});
  map.AddResource(MacType("FOND"), -1, {4}, "Neg");
  map.AddResource(MacType("ALRT"), 1, {5});
  EXPECT_EQ(map.GetResourceCount(MacType("FOND")), 3);
  EXPECT_EQ(map.GetIndexedResource(MacType("FOND"), 0)->id, 128);
  EXPECT_EQ(map.GetIndexedResource(MacType("FOND"), 1)->id, 130);
  EXPECT_EQ(map.GetIndexedResource(MacType("FOND"), 2)->id, -1);  // unsigned: after 130
  EXPECT_EQ(map.GetIndexedResource(MacType("FOND"), 3), nullptr);
  EXPECT_EQ(map.GetIndexedResource(MacType("FOND"), -1), nullptr);
  EXPECT_EQ(map.GetIndexedResource(MacType("sfnt"), 0), nullptr);
  EXPECT_EQ(map.GetResource(MacType("FOND"), 130)->name, "B");
  EXPECT_EQ(map.GetResource(MacType("FOND"), 129), nullptr);
  EXPECT_EQ(map.GetNamedResource(MacType("FOND"), "Neg")->id, -1);
  EXPECT_EQ(map.GetNamedResource(MacType("FOND"), "neg"), nullptr);
  EXPECT_EQ(map.GetNamedResource(MacType("NFNT"), "B"), nullptr);

  // Removing one of three 'FOND': the two others stay in order, the next
  // type is unchanged.
  MAC_RESOURCE* middle = map.GetIndexedResource(MacType("FOND"), 1);
  // Removal hands ownership to the caller. `removed` has to stay alive, since `middle` points to
  // the same object and is passed to RemoveResource once more below.
  std::unique_ptr<MAC_RESOURCE> removed = map.RemoveResource(middle);
  ASSERT_EQ(removed.get(), middle);
  EXPECT_EQ(map.GetResourceCount(MacType("FOND")), 2);
  EXPECT_EQ(map.GetIndexedResource(MacType("FOND"), 0)->id, 128);
  EXPECT_EQ(map.GetIndexedResource(MacType("FOND"), 1)->id, -1);
  EXPECT_EQ(map.GetIndexedResource(MacType("NFNT"), 0)->id, 5);
  EXPECT_EQ(map.GetIndexedResource(MacType("ALRT"), 0)->id, 1);
  // A removed resource is not found again; removing the last of a type
  // drops the type.
  EXPECT_EQ(map.RemoveResource(middle), nullptr);
  std::unique_ptr<MAC_RESOURCE> alrt = map.RemoveResource(map.GetIndexedResource(MacType("ALRT"), 0));
  ASSERT_TRUE(alrt);
  EXPECT_EQ(map.GetResourceCount(MacType("ALRT")), 0);
  EXPECT_EQ(map.GetIndexedResource(MacType("FOND"), 0)->id, 128);
  EXPECT_EQ(map.GetIndexedResource(MacType("NFNT"), 0)->id, 5);
  EXPECT_EQ(map.Types(), (std::vector<uint32>{MacType("FOND"), MacType("NFNT")}));

  // TakeData moves the bytes out and sets the length to 0, but the resource itself stays in the
  // map and can still be found.
  std::vector<uint8> taken = map.GetResource(MacType("NFNT"), 5)->TakeData();
  EXPECT_EQ(taken, std::vector<uint8>{3});
  EXPECT_EQ(map.GetResource(MacType("NFNT"), 5)->length, 0u);
}

// Opens a fork for update and closes it without a change. Attributes and handles, which Make
// cannot set, are patched into the file first to show that rewriting keeps them.
TEST_F(ResourceForkTest, UpdateKeepsAttributesHandlesAndEverythingElse) {
  const std::string path = Make("attrs.bin", {{"FOND", 128, "Fam", {1, 2, 3}}, {"POST", 501, nullptr, {4}}});
  std::vector<uint8> file = ReadAll(path);
  const size_t m = ForkStart(file) + Be(file, ForkStart(file) + 4, 4);
  // The first reference lies behind 28 bytes of map header, the 2-byte type count and two type
  // entries of 8 bytes. Within a reference the attributes are at 4 and the handle at 8; the next
  // reference starts 12 bytes on.
  const size_t firstRef = m + 28 + 2 + 8 * 2;
  file[firstRef + 4] = 0x20;                       // purgeable
  PutBe(file, firstRef + 8, 4, 0x12345678);        // a handle left in the file
  file[firstRef + 12 + 4] = 0x08;
  WriteAll(path, file);
  const std::vector<std::string> before = ParseLayout(file);
  {
    MAC_FILE f;
    f.OpenForUpdate(path);
    f.Close();
  }
  std::vector<uint8> after = ReadAll(path);
  EXPECT_EQ(ParseLayout(after), before);
  const size_t m2 = ForkStart(after) + Be(after, ForkStart(after) + 4, 4);
  // ParseLayout does not report the handle, so it is read here at the same place as firstRef + 8,
  // with the map's position taken from the new file.
  EXPECT_EQ(Be(after, m2 + 28 + 2 + 16 + 8, 4), 0x12345678u);
  EXPECT_EQ(FontTools({path})[path], before);
}

TEST_F(ResourceForkTest, PrinterFontFilesOfT1mac) {
  std::vector<std::string> paths;
  for (const std::string& name : sysfiles::Urw35Names()) {
    const std::string out = Path(name + ".bin");
    testproc::RESULT r = testproc::Run({sysfiles::kT1Mac, "--macbinary", sysfiles::Urw(name, sysfiles::URW::kT1), out});
    ASSERT_EQ(r.status, 0) << name;
    paths.push_back(out);
  }
  auto oracle = FontTools(paths);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    MAC_FILE f;
    f.Open(path);
    EXPECT_EQ(f.GetType(), MacType("LWFN"));
    RESOURCE_MAP* map = f.GetResourceMap();
    const int posts = map->GetResourceCount(MacType("POST"));
    EXPECT_GT(posts, 2);
    std::vector<std::string> ours;
    // In the file's order, as fontTools lists them: our map's order is by
    // id, so list by the file's reference order (sequence numbers).
    std::vector<MAC_RESOURCE*> all;
    for (const auto& r : map->Resources()) all.push_back(r.get());
    // `sequence` restores the order of the references in the file, which is the order fontTools
    // reports.
    std::stable_sort(all.begin(), all.end(), [](const MAC_RESOURCE* a, const MAC_RESOURCE* b) {
      return a->sequence < b->sequence;
    });
    for (MAC_RESOURCE* r : all) {
      r->LoadData();
      // The name offset, and not an empty name, decides between "no name" and a name of length 0.
      ours.push_back(Line(r->type, r->id, r->attributes, r->nameOffset == 0xFFFF ? nullptr : &r->name, r->data));
    }
    EXPECT_EQ(ours, oracle[path]);
    // 'POST' by index runs through increasing ids.
    for (int i = 1; i < posts; ++i)
      EXPECT_LT(map->GetIndexedResource(MacType("POST"), i - 1)->id, map->GetIndexedResource(MacType("POST"), i)->id);
  }
}

// With KORVANE_KEEP_DAMAGED=folder the damaged files are also written
// there, for the fuzz target's kept inputs (tests/data/macfile/damaged).
void KeepAsSeed(const std::string& what, const std::vector<uint8>& file) {
  const char* folder = std::getenv("KORVANE_KEEP_DAMAGED");
  // Without the variable nothing is written, so normal runs leave no files outside the test
  // folder.
  if (!folder) return;
  std::string name;
  // Every character other than a letter or digit becomes "_", so "map length near 4 GB" is kept as
  // "map_length_near_4_GB.bin". The cast is needed because isalnum is undefined for negative char
  // values.
  for (char c : what) name += std::isalnum(uint8(c)) ? c : '_';
  WriteAll(std::string(folder) + "/" + name + ".bin", file);
}

// Damaged forks, each made from a good one by changing one field.
TEST_F(ResourceForkTest, DamagedForksAreRefused) {
  // Two types and three resources give references with and without a name. Types are written in
  // order, so 'FOND' comes first although it was added last, and the offsets below depend on that.
  const std::string good = Make("good.bin", {{"POST", 501, "Name", {1, 2, 3, 4}}, {"POST", 502, nullptr, {5}}, {"FOND", 128, "F", {6}}});
  const std::vector<uint8> base = ReadAll(good);
  KeepAsSeed("good", base);
  const size_t f = ForkStart(base);
  const uint32 dataLen = Be(base, f + 8, 4);
  const size_t m = f + Be(base, f + 4, 4);
  const size_t tl = m + 28;
  // type list: FOND first, then POST; references start at tl + 2 + 16.
  const size_t ref0 = tl + 2 + 16;  // FOND 128
  const size_t ref1 = ref0 + 12;    // POST 501
  struct CASE {
    const char* what;
    size_t at;
    int width;
    uint32 value;
  };
  // Each case changes one field. Some go just over a limit: a first data length of dataLen - 3
  // ends, with its own four length bytes, one byte past the data area. Others are chosen to wrap
  // in 32 bits: 4 + 0xFFFFFFFC is 0, so a check that simply adds offset and length would accept
  // it.
  const CASE cases[] = {
      {"data area past the fork", f, 4, 0x100000},
      {"data length past the fork", f + 8, 4, dataLen + 1000},
      {"map offset past the fork", f + 4, 4, 0x7FFFFFF0},
      {"map length near 4 GB", f + 12, 4, 0xFFFFFFF0},
      {"map length too short for its header", f + 12, 4, 20},
      {"type list outside the map", m + 24, 2, 0xFFF0},
      {"name list outside the map", m + 26, 2, 0xFFF0},
      {"more types than the map holds", tl, 2, 0x0100},
      {"reference list outside the map", tl + 2 + 6, 2, 0xFF00},
      {"more references than the list holds", tl + 2 + 4, 2, 0x0FFF},
      {"name offset past the map", ref1 + 2, 2, 0x7000},
      {"data offset past the data area", ref1 + 5, 3, 0xFFFFFF},
      {"data offset into the padding", ref1 + 5, 3, dataLen - 2},
      {"data length past the data area", f + 256, 4, dataLen - 3},
      {"data length near 4 GB", f + 256, 4, 0xFFFFFFFC},
      {"resource fork length too short in the header", 87, 4, 10},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8> file = base;
    PutBe(file, c.at, c.width, c.value);
    const std::string path = Path("damaged.bin");
    WriteAll(path, file);
    KeepAsSeed(c.what, file);
#if KORVANE_WATCH_ALLOCATIONS
    // Called after the test's own buffers exist, so that only the reader's allocations are
    // measured.
    WatchAllocations();
#endif
    {
      MAC_FILE mac;
      // Either call may be the one that refuses, since the header and the fork are covered by
      // different cases. Reaching the end without an exception is the failure.
      try {
        mac.Open(path);
        mac.GetResourceMap();
        ADD_FAILURE() << "a damaged fork must be refused";
      } catch (const MAC_ERROR& e) {
        EXPECT_EQ(e.Code(), 13u) << e.Text();
      }
    }
#if KORVANE_WATCH_ALLOCATIONS
    // No single allocation may be much larger than the file, so a stored length has to be checked
    // before memory is taken for it; the 1024 bytes leave room for small objects.
    EXPECT_LE(g_largest.load(), file.size() + 1024);
#endif
  }
  // A name that runs past the map's end.
  {
    std::vector<uint8> file = base;
    const uint32 mapLen = Be(base, f + 12, 4);
    const size_t nameList = m + Be(base, m + 26, 2);
    // The name list starts 30 + 16 + 36 = 82 bytes into the map, so a name as long as the whole
    // map must end beyond it.
    file[nameList] = uint8(mapLen);  // "Name" is the first name
    KeepAsSeed("name past the map", file);
    WriteAll(Path("name.bin"), file);
    MAC_FILE mac;
    // Open stands outside the try block because the header is intact and opening has to succeed;
    // only reading the map may refuse the file.
    mac.Open(Path("name.bin"));
    try {
      mac.GetResourceMap();
      ADD_FAILURE() << "a name past the map must be refused";
    } catch (const MAC_ERROR& e) {
      EXPECT_EQ(e.Code(), 13u);
    }
  }
  // A stored type count of 0xFFFF is an empty map.
  std::vector<uint8> file = base;
  // The stored count plus one wraps to 0 in 16 bits. The old entries are still in the file but
  // must not be read.
  PutBe(file, tl, 2, 0xFFFF);
  WriteAll(Path("none.bin"), file);
  MAC_FILE mac;
  mac.Open(Path("none.bin"));
  EXPECT_TRUE(mac.GetResourceMap()->Resources().empty());
  (void)ref0;
}

}  // namespace

namespace {

// A type listed twice in the type list is one type of the map, written once.
TEST_F(ResourceForkTest, TypeListedTwiceIsOneType) {
  const std::string path = Make("twice.bin", {{"POST", 501, nullptr, {1}}, {"FOND", 128, "F", {2}}});
  std::vector<uint8> file = ReadAll(path);
  const size_t f = ForkStart(file);
  const size_t tl = f + Be(file, f + 4, 4) + 28;
  // Types are written in order, so the first entry, right after the count word, is 'FOND'.
  // Changing only its type leaves two 'POST' entries with one reference list each.
  PutBe(file, tl + 2, 4, MacType("POST"));  // the 'FOND' entry now says 'POST'
  WriteAll(path, file);
  {
    MAC_FILE mac;
    mac.OpenForUpdate(path);
    RESOURCE_MAP* map = mac.GetResourceMap();
    EXPECT_EQ(map->Types(), std::vector<uint32>{MacType("POST")});
    EXPECT_EQ(map->GetResourceCount(MacType("POST")), 2);
    // The two lists are merged and ordered by id, so the former 'FOND' resource 128 comes before
    // 501.
    EXPECT_EQ(map->GetIndexedResource(MacType("POST"), 0)->id, 128);
    EXPECT_EQ(map->GetIndexedResource(MacType("POST"), 1)->id, 501);
    mac.Close();
  }
  // ParseLayout also checks counts and offsets, so it confirms that the rewritten type list is
  // consistent, while fontTools must read the same two resources.
  const std::vector<std::string> lines = ParseLayout(ReadAll(path));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(FontTools({path})[path], lines);
}

}  // namespace
