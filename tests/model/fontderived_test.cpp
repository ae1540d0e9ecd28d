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
      {"(c) 2010 \xC9ditions Marelle SA.", 2010, "\xC9ditions Marelle SA"},
      {"Copyright 2019    Spaced    Out   Plc. rest", 2019, "Spaced Out Plc"},
      {"ALL RIGHTS RESERVED 1999 Nobody", 0, nullptr},
  };
  for (const CopyrightCase& c : cases) {
    SCOPED_TRACE(c.notice);
    FONTINFO info;
    SetString(&info.copyright, c.notice);
    SetString(&info.source, "previous");
    info.year = 77;
    info.ParseCopyright();
    EXPECT_EQ(info.year, c.year);
    if (c.owner)
      EXPECT_STREQ(info.source, c.owner);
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
  EXPECT_STREQ(info.source, "Kept");
}
