/*
 * Checks how EXPORTSETTINGS and CHARTSTATE are written to a byte stream and read back. Write
 * produces tagged entries closed by an end byte. Tests take the bytes through Body, cut or edit
 * them, and feed them to Read through ReadBody, comparing records with SameFields. Distinct
 * supplies a record in which a lost or swapped field would show. The last test also loads code
 * pages and encodings, which are shared by the whole process, and releases them at the end.
 */
#include "model/exportsettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/postscript/oracle_run.h"
#include "model/bytestream.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "model/options.h"

namespace {

// Starts with 8 bytes and growable set, so writing a body also makes the stream enlarge its block.
// The bytes are copied out before the stream goes away.
std::vector<uint8> Body(const EXPORTSETTINGS& e) {
  BYTESTREAM s(8);
  s.growable = 1;
  EXPECT_TRUE(e.Write(s));
  return std::vector<uint8>(s.data, s.data + s.Length());
}

// A template because both record types offer the same Read on a stream. The result is whatever
// Read reports, so callers can expect failure as well as success.
template <typename R>
bool ReadBody(R& r, const std::vector<uint8>& bytes) {
  BYTESTREAM s;
  s.Attach(bytes.data(), int32(bytes.size()));
  return r.Read(s);
}

// Ratios are compared with exact equality on purpose, since the round trip must not lose a bit. A
// field added to the record needs an entry here and in Distinct, or its loss goes unnoticed.
bool SameFields(const EXPORTSETTINGS& a, const EXPORTSETTINGS& b) {
#define F(x) (a.x == b.x)
  return F(FitAscender) && F(FitDescender) && F(AutoMetricsLeft) && F(AutoMetricsRight) &&
         F(AutoMetricsClose) && F(AutohintingMinHLen) && F(AutohintingMinVLen) &&
         F(AutohintingMinHWidth) && F(AutohintingMinVWidth) && F(AutohintingMaxHWidth) &&
         F(AutohintingMaxVWidth) && F(AutohintingHRatio) && F(AutohintingVRatio) &&
         F(DuplicateX) && F(DuplicateY) && F(PasteX) && F(PasteY) && F(TTEFontNames) &&
         F(TTECmap10) && F(TTEExportUnicode) && F(TTEheadBBoxSavings) && F(TTHHintingOptions) &&
         F(T1Encoding) && F(TTEHint) && F(TTEAutohint) && F(TTEKeep) && F(TTEVisual) &&
         F(TTEApplyBBoxSavings) && F(TTEAutoWinAscDesc) && F(TTEAddCharacters) &&
         F(TTEWriteBitmaps) && F(CopyHDMXData) && F(TTENoReorder) && F(TTESubrize) &&
         F(TTEExportOT) && F(TTEExportVOLT) && F(TTEWriteKernFeature) && F(OTWriteGDEF) &&
         F(T1Terminal) && F(T1PFM) && F(T1AFM) && F(T1Autohint) && F(T1Sort) && F(T1Unicode) &&
         F(T1UseOS2) && F(OptimizeAlign) && F(OptimizeReduce);
#undef F
}

// A record whose every field differs from its default.
EXPORTSETTINGS Distinct() {
  EXPORTSETTINGS e;
  int32* ints[] = {&e.FitAscender, &e.FitDescender, &e.AutoMetricsLeft, &e.AutoMetricsRight,
                   &e.AutoMetricsClose, &e.AutohintingMinHLen, &e.AutohintingMinVLen,
                   &e.AutohintingMinHWidth, &e.AutohintingMinVWidth, &e.AutohintingMaxHWidth,
                   &e.AutohintingMaxVWidth, &e.TTEFontNames, &e.TTECmap10, &e.TTEheadBBoxSavings,
                   &e.TTHHintingOptions, &e.T1Encoding, &e.TTEHint, &e.TTEAutohint, &e.TTEKeep,
                   &e.TTEVisual, &e.TTEApplyBBoxSavings, &e.TTEAutoWinAscDesc, &e.TTEAddCharacters,
                   &e.TTEWriteBitmaps, &e.CopyHDMXData, &e.TTENoReorder, &e.TTESubrize,
                   &e.TTEExportOT, &e.TTEExportVOLT, &e.TTEWriteKernFeature, &e.OTWriteGDEF,
                   &e.T1Terminal, &e.T1PFM, &e.T1AFM, &e.T1Autohint, &e.T1Sort, &e.T1Unicode,
                   &e.T1UseOS2, &e.OptimizeAlign, &e.OptimizeReduce};
  int32 v = -70000;
  // Steps of 3333 give 40 different values from -66667 to 63320. The sequence passes from -7 to
  // 3326, so it skips 0, and it has both signs and values too large for 16 bits.
  for (int32* p : ints) *p = (v += 3333);
  e.AutohintingHRatio = 2.5;
  // One third has no finite binary form, so it shows any rounding, and it truncates to 0 in the
  // integer entry.
  e.AutohintingVRatio = 1.0 / 3.0;
  e.DuplicateX = -5;
  e.DuplicateY = 32767;
  e.PasteX = -32768;
  e.PasteY = 7;
  e.TTEExportUnicode = 0xFFFF;
  return e;
}

}  // namespace

TEST(ExportSettings, Defaults) {
  EXPORTSETTINGS e;
  EXPECT_EQ(e.FitAscender, 1000);
  EXPECT_EQ(e.FitDescender, -400);
  EXPECT_EQ(e.AutoMetricsClose, 10);
  EXPECT_EQ(e.AutohintingMaxVWidth, 200);
  EXPECT_EQ(e.AutohintingHRatio, 2.0);
  EXPECT_EQ(e.DuplicateX, 100);
  EXPECT_EQ(e.PasteY, 100);
  EXPECT_EQ(e.TTEExportUnicode, 1);
  EXPECT_EQ(e.TTEheadBBoxSavings, 64);
  EXPECT_EQ(e.TTHHintingOptions, 0xFF07);
  EXPECT_EQ(e.T1Encoding, 2);
  EXPECT_EQ(e.TTEExportVOLT, 0);
  EXPECT_EQ(e.OptimizeReduce, 2);

  // Both fields are moved off their initial values, which separates what SetDefaults resets from
  // what it leaves alone.
  e.FitDescender = -123;
  e.T1Encoding = 9;
  e.SetDefaults();
  EXPECT_EQ(e.FitDescender, -123);  // not one of the defaults
  EXPECT_EQ(e.T1Encoding, 2);
}

TEST(ExportSettings, FromOptions) {
  OPTIONS o;
  o.exportSettings.FitDescender = -250;
  o.exportSettings.AutohintingVRatio = 3.75;
  // Zeros must be copied like other values and not be taken for "not set"; TTEExportUnicode, for
  // one, starts at 1.
  o.exportSettings.PasteX = 0;
  o.exportSettings.TTEExportUnicode = 0;
  o.exportSettings.T1Sort = 0;
  o.exportSettings.OTWriteGDEF = 0;
  o.exportSettings.TTHHintingOptions = 5;
  EXPORTSETTINGS e;
  e.FromOptions(o);
  EXPECT_EQ(e.FitDescender, -250);
  EXPECT_EQ(e.AutohintingVRatio, 3.75);
  EXPECT_EQ(e.PasteX, 0);
  EXPECT_EQ(e.TTEExportUnicode, 0);
  EXPECT_EQ(e.T1Sort, 0);
  EXPECT_EQ(e.OTWriteGDEF, 0);
  EXPECT_EQ(e.TTHHintingOptions, 5);
  EXPECT_EQ(e.FitAscender, o.exportSettings.FitAscender);
}

TEST(ExportSettings, BodyLayout) {
  EXPORTSETTINGS e;
  e.AutohintingHRatio = 2.7;
  e.DuplicateX = -5;
  e.TTEExportUnicode = 0xFFFF;
  std::vector<uint8> body = Body(e);
  BYTESTREAM s;
  s.Attach(body.data(), int32(body.size()));
  // The order is part of the format and is not numeric: 114 follows 14, 115 follows 15, 44 follows
  // 30 and 42 follows 33.
  const int order[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 114, 15,
                       115, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,  30,
                       44, 31, 32, 33, 42, 34, 35, 36, 37, 38, 39, 40, 41, 43, 45};
  ASSERT_EQ(std::size(order), 47u);
  for (int tag : order) {
    // Stops at the first wrong tag, because integers vary in length and one misread entry would
    // put the following reads out of step.
    ASSERT_EQ(s.GetByte(), tag);
    int32 v = s.GetInt();
    if (tag == 12) {
      EXPECT_EQ(v, 2);  // truncated toward zero
    }
    if (tag == 14) {
      EXPECT_EQ(v, -5);
    }
    // 0xFFFF must come back as 65535 and not as -1, while the -5 under tag 14 keeps its sign.
    if (tag == 18) {
      EXPECT_EQ(v, 65535);
    }
    if (tag == 41) {
      EXPECT_EQ(v, 2);
    }
  }
  // Then the exact ratios, which an older reader stops at, and the end byte.
  EXPECT_EQ(s.GetByte(), 46);
  // An exact ratio takes two integers after its tag, unlike the single one of the earlier entries.
  s.GetInt();
  s.GetInt();
  EXPECT_EQ(s.GetByte(), 47);
  s.GetInt();
  s.GetInt();
  EXPECT_EQ(s.GetByte(), 100);
  // While reading, Length gives the position reached, so this shows that the end byte is the last
  // byte of the body.
  EXPECT_EQ(s.Length(), int32(body.size()));
  EXPECT_FALSE(s.Overrun());
}

TEST(ExportSettings, RoundTripKeepsTheRatiosExactly) {
  EXPORTSETTINGS e = Distinct();
  EXPORTSETTINGS back;
  ASSERT_TRUE(ReadBody(back, Body(e)));
  EXPECT_TRUE(SameFields(back, e));
  EXPECT_EQ(back.AutohintingHRatio, 2.5);
  EXPECT_EQ(back.AutohintingVRatio, 1.0 / 3.0);
  EXPECT_EQ(back.PasteX, -32768);
  EXPECT_EQ(back.TTEExportUnicode, 0xFFFF);

  // A body without the exact entries (as older files have) gives the
  // truncated ratios.
  std::vector<uint8> body = Body(e);
  std::vector<uint8> old;
  {
    BYTESTREAM s;
    s.Attach(body.data(), int32(body.size()));
    // Walks over the 47 plain entries to find where the exact ratios begin. The bytes up to there
    // plus an end byte form the older body.
    for (int i = 0; i < 47; ++i) {
      s.GetByte();
      s.GetInt();
    }
    old.assign(body.begin(), body.begin() + s.Length());
    old.push_back(100);
  }
  EXPORTSETTINGS older;
  ASSERT_TRUE(ReadBody(older, old));
  // The integer entries alone remain: 2.5 was stored as 2 and 1/3 as 0.
  EXPECT_EQ(older.AutohintingHRatio, 2.0);
  EXPECT_EQ(older.AutohintingVRatio, 0.0);
  EXPECT_EQ(older.T1Sort, e.T1Sort);
}

TEST(ExportSettings, ShortUnknownAndEmptyBodies) {
  EXPORTSETTINGS e = Distinct();
  std::vector<uint8> body = Body(e);
  // Cut anywhere before the end byte: the reader runs out and says so.
  for (size_t cut = 0; cut < body.size(); ++cut) {
    std::vector<uint8> part(body.begin(), body.begin() + cut);
    EXPORTSETTINGS r;
    EXPECT_FALSE(ReadBody(r, part)) << cut;
  }

  EXPORTSETTINGS fresh;
  EXPORTSETTINGS r;
  // Bytes after the end byte are ignored. Had 1, 139 been read, FitAscender would have become 0,
  // as a byte b in this range stands for b - 139.
  EXPECT_TRUE(ReadBody(r, {100, 1, 139}));
  EXPECT_TRUE(SameFields(r, fresh));

  // An unknown tag in the middle ends the body; fields after it keep theirs.
  std::vector<uint8> mixed = {1, 139 + 5, 77, 2, 139 + 6};
  EXPECT_TRUE(ReadBody(r, mixed));
  EXPECT_EQ(r.FitAscender, 5);
  EXPECT_EQ(r.FitDescender, fresh.FitDescender);
}

TEST(ChartState, BodyAndCurrency) {
  CHARTSTATE fresh;
  EXPECT_EQ(fresh.flags, 0);
  EXPECT_EQ(fresh.selection, -1);

  CHARTSTATE c;
  c.flags = 3;
  c.codepageCount = 20;
  c.encodingCount = 12;
  c.selection = 1234;
  BYTESTREAM s(4);
  s.growable = 1;
  ASSERT_TRUE(c.Write(s));
  std::vector<uint8> body(s.data, s.data + s.Length());
  EXPECT_EQ(body.front(), 1);
  EXPECT_EQ(body.back(), 0);
  CHARTSTATE back;
  ASSERT_TRUE(ReadBody(back, body));
  EXPECT_EQ(back.flags, 3);
  EXPECT_EQ(back.codepageCount, 20);
  EXPECT_EQ(back.encodingCount, 12);
  EXPECT_EQ(back.selection, 1234);
  // Without the closing 0 the reader must report failure.
  body.pop_back();
  EXPECT_FALSE(ReadBody(back, body));

  // Modes the reader restores.
  struct {
    uint16 flags;
    int mode;
  } modes[] = {{0, 1}, {1, 2}, {3, 3}, {2, 1}};
  for (const auto& m : modes) {
    c.flags = m.flags;
    EXPECT_EQ(c.ChartMode(), m.mode) << m.flags;
  }

  // A state made with other numbers of encoding files or code pages is stale.
  oracle::TEMPDIR dir;
  std::filesystem::create_directories(dir.File("root/codepage"));
  std::filesystem::create_directories(dir.File("root/encoding"));
  ASSERT_TRUE(oracle::WriteFile(dir.File("root/codepage/a.cpg"), "%%KORVANE CODEPAGE: 1; A\n"));
  ASSERT_TRUE(oracle::WriteFile(dir.File("root/encoding/a.enc"), "%%KORVANE ENCODING: 1; A\n"));
  ASSERT_TRUE(LoadCodepages(dir.File("root")));
  ASSERT_TRUE(ENCODINGLIST::Scan(dir.File("root")));
  // Takes the counts from the lists just loaded, so the state matches until the code pages are
  // loaded again with a second file.
  c.codepageCount = CodepageCount();
  c.encodingCount = ENCODINGLIST::Count();
  EXPECT_TRUE(c.IsCurrent());
  ASSERT_TRUE(oracle::WriteFile(dir.File("root/codepage/b.cpg"), "%%KORVANE CODEPAGE: 2; B\n"));
  ASSERT_TRUE(LoadCodepages(dir.File("root")));
  EXPECT_FALSE(c.IsCurrent());
  c.codepageCount = 2;
  c.encodingCount = 2;
  EXPECT_FALSE(c.IsCurrent());
  // The lists outlive the test, so they are emptied here to keep later tests from seeing them.
  FreeCodepages();
  ENCODINGLIST::Clear();
}
