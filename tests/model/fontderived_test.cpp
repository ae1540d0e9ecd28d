#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/fontinfo.h"
#include "model/strings.h"

namespace {

struct CopyrightCase {
  const char* notice;
  int year;
  const char* owner;  // null: no owner stored
};

}  // namespace

TEST(FontDerived, CopyrightYearAndOwner) {
  const std::vector<CopyrightCase> cases = {
      {"Copyright (c) 1995-1999 Quillon Type Ltd. All rights reserved.", 1999, "Quillon Type Ltd"},
      {"Copyright 2001 by Anna Berg.", 2001, "by Anna Berg"},
      {"Made by Pressfield Inc., Oslo", 0, "Made by Pressfield Inc"},
      // "(C)" is the copyright mark too, and a version number is no year.
      {"Copyright (C) 2003 Letterhaus Corp. version 1.2", 2003, "Letterhaus Corp"},
      {"version 1.2 of the Maple family", 0, "version . of the Maple family"},
      // Years with commas, the sign itself and a second mark.
      {"\xA9 1990, 1991, 2005 Northfold Intl. \xA9 other", 2005, "Northfold Intl"},
      // Letters of code page 1252 start the owner; they are not skipped.
      {"(c) 2010 \xC9" "ditions Marelle SA.", 2010, "\xC9" "ditions Marelle SA"},
      {"Copyright 2019    Spaced    Out   Plc. rest", 2019, "Spaced Out Plc"},
      {"ALL RIGHTS RESERVED 1999 Nobody", 0, nullptr},
  };
  for (const CopyrightCase& c : cases) {
    SCOPED_TRACE(c.notice);
    FONTINFO info;
    SetString(&info.copyright, c.notice);
    // An old owner and the year 77 are planted to tell a cleared result from an untouched one: a
    // notice without a year must write 0, and one without an owner must reset the pointer to null.
    SetString(&info.source, "previous");
    info.year = 77;
    info.ParseCopyright();
    EXPECT_EQ(info.year, c.year);
    if (c.owner)
      EXPECT_STREQ(info.source.get(), c.owner);
    else
      EXPECT_EQ(info.source, nullptr);
  }
}

TEST(FontDerived, NoNoticeChangesNothing) {
  FONTINFO info;
  SetString(&info.source, "Kept");
  info.year = 1984;
  info.ParseCopyright();
  EXPECT_EQ(info.year, 1984);
  EXPECT_STREQ(info.source.get(), "Kept");
}

#include "model/font.h"
#include "model/glyph.h"
#include "model/font_fixture.h"

TEST(FontDerived, MonospacingIgnoresLeadingEmptyWidths) {
  // Zeros before the first real width are skipped, but a later 0 counts as a different width: {0,
  // 500, 500} passes and {500, 0, 500} fails. Without two widths to compare the answer is 1.
  fonttest::Tables tables;
  struct Case {
    std::vector<int16> widths;
    int mono;
  };
  for (const Case& c : std::vector<Case>{{{0, 500, 500}, 1},
                                         {{500, 0, 500}, 0},
                                         {{500, 500, 501}, 0},
                                         {{}, 1},
                                         {{0, 0}, 1}}) {
    FONT f;
    for (int16 w : c.widths) fonttest::Put(f, fonttest::MakeGlyph("g", {}, 1, w));
    f.glyphs->At(f.GlyphCount());  // an empty slot is passed over
    EXPECT_EQ(f.IsMonospaced(), c.mono);
  }
}

TEST(FontDerived, PanoseGuess) {
  fonttest::Tables tables;
  auto make = [](FONT& f, int16 m, int16 n) {
    fonttest::Put(f, fonttest::MakeGlyph("M", {}, 1, m));
    fonttest::Put(f, fonttest::MakeGlyph("N", {}, 1, n));
  };
  {
    FONT f;
    // |850 - 800| / 850 = 0.06 gives proportion 4, and x-height 500 over cap height 700 = 0.71
    // gives the last digit 4. Contrast 8 comes from the snaps 20 and 100; the next block sets none
    // and gets 0.
    make(f, 850, 800);
    SetString(&f.info.weight, "Regular");
    f.info.font_style = 64;
    f.info.stem_snap_h_num = 1;
    f.info.stem_snap_v_num = 1;
    f.masterSet.masters[0].stem_snap_h[0] = 20;
    f.masterSet.masters[0].stem_snap_v[0] = 100;
    f.masterSet.masters[0].x_height = 500;
    f.masterSet.masters[0].cap_height = 700;
    f.modified = 0;
    f.GuessPanose();
    EXPECT_EQ(std::vector<int>(f.info.panose, f.info.panose + 10),
              (std::vector<int>{2, 0, 5, 4, 8, 0, 0, 2, 0, 4}));
    EXPECT_EQ(f.modified, 1);
    EXPECT_EQ(f.info.is_fixed_pitch, 0);
  }
  {
    FONT f;
    make(f, 850, 700);  // |850 - 700| / 850 = 0.18: modern
    SetString(&f.info.weight, "Light");
    f.info.font_style = 0x20 | 0x01;  // bold italic: at least 700
    // Against the default cap height of 700 this is a ratio of 0.5, which lowers the last digit to
    // 2.
    f.masterSet.masters[0].x_height = 350;
    f.GuessPanose();
    EXPECT_EQ(std::vector<int>(f.info.panose, f.info.panose + 10),
              (std::vector<int>{2, 0, 8, 3, 0, 0, 0, 9, 0, 2}));
  }
  {
    // 2048 units per em: widths are taken per thousand.
    FONT f;
    f.info.upm = 2048;
    make(f, 2100, 2100);
    // A glyph of another width keeps the font from being monospaced; with M and N alone the
    // proportion would be 9.
    fonttest::Put(f, fonttest::MakeGlyph("O", {}, 1, 1000));
    SetString(&f.info.weight, "Black");
    f.info.font_style = 0x20;
    f.GuessPanose();
    EXPECT_EQ(f.info.panose[2], 9);  // 900
    EXPECT_EQ(f.info.panose[3], 5);  // m = 2100 * 1000 / 2048 = 1025
  }
  {
    FONT f;
    make(f, 600, 600);
    f.GuessPanose();
    EXPECT_EQ(f.info.panose[3], 9);
    EXPECT_EQ(f.info.is_fixed_pitch, 1);
    EXPECT_EQ(f.info.panose[2], 5);  // no weight name: 400
  }
  {
    FONT f;  // no M and N: proportion 0
    fonttest::Put(f, fonttest::MakeGlyph("a", {}, 1, 500));
    fonttest::Put(f, fonttest::MakeGlyph("b", {}, 1, 600));
    f.GuessPanose();
    EXPECT_EQ(f.info.panose[3], 0);
  }
}
