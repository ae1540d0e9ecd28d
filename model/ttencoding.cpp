/*
 * Converts the TrueType encoding choice between its named fields, the packed 16-bit setting and
 * the row numbers of two code-page lists. Load turns a packed setting into rows, and Pack goes
 * back through the same TT_ENCODING_CHOICE. Both need a list such as ListedCodepages builds,
 * because a row is only a place in that list while the packed setting holds the code page id.
 */
#include "model/ttencoding.h"

#include "model/codepage.h"

uint16 PackTTEncoding(const TT_ENCODING_CHOICE& c) {
  uint32 packed = 0;
  if (c.unicode) {
    packed |= kTTEUnicodeBase;
    if (c.codepageChosen) packed |= kTTECodepageChosen;
    // The id goes in whether or not it is chosen. A Unicode base with chosen id 5 packs as 1 | 2 |
    // (5 << 2) = 23.
    if (c.codepageId >= 0) packed |= (uint32(c.codepageId) & 0xFFF) << 2;
    if (c.only256) packed |= kTTEOnlyFirst256;
  }
  if (c.msCharSet) packed |= kTTEMsCharSet;
  return uint16(packed);
}

TT_ENCODING_CHOICE UnpackTTEncoding(uint16 packed) {
  TT_ENCODING_CHOICE c;
  c.unicode = packed & kTTEUnicodeBase;
  c.codepageChosen = packed & kTTECodepageChosen;
  c.codepageId = (packed >> 2) & 0xFFF;
  c.only256 = packed & kTTEOnlyFirst256;
  c.msCharSet = packed & kTTEMsCharSet;
  return c;
}

int TT_CODEPAGE_LIST::RowOf(int id) const {
  for (size_t i = 0; i < ids.size(); i++)
    if (ids[i] == id) return int(i);
  return -1;
}

TT_CODEPAGE_LIST ListedCodepages() {
  TT_CODEPAGE_LIST list;
  for (int id = 0; id < CodepageCount() && list.ids.size() < TT_CODEPAGE_LIST::kMaxListed; ++id) {
    const char* name = CodepageName(id);
    if (!name) continue;
    list.ids.push_back(id);
    list.names.push_back(ExpandCodepageTabs(name));
  }
  return list;
}

std::string ExpandCodepageTabs(const char* name) {
  std::string out;
  for (const char* p = name ? name : ""; *p; ++p) {
    if (*p != '\t') {
      out += *p;
      continue;
    }
    const size_t j = out.size();
    // Pads to the next multiple of six: four spaces after two characters, six after six.
    if (j > 0) out.append(6 - j % 6, ' ');
  }
  return out;
}

void TT_ENCODING_ROWS::Load(uint16 packed, int32 cmap10Row, int32 storedCount,
                            const TT_CODEPAGE_LIST& listed) {
  const TT_ENCODING_CHOICE c = UnpackTTEncoding(packed);
  unicode = c.unicode;
  only256 = c.only256;
  msCharSet = c.msCharSet;
  const int count = int(listed.ids.size());
  firstCodepage = 0;
  cmap10 = 0;
  if (count != storedCount) return;
  if (c.codepageChosen) {
    const int row = listed.RowOf(c.codepageId);
    firstCodepage = row >= 0 ? row + 1 : c.codepageId + 1;
    if (firstCodepage > count) firstCodepage = 0;
  }
  // Two fixed rows precede the listed pages, so with 10 pages the rows 0 to 11 are valid.
  cmap10 = cmap10Row >= 0 && cmap10Row < count + 2 ? cmap10Row : 0;
}

uint16 TT_ENCODING_ROWS::Pack(const TT_CODEPAGE_LIST& listed) const {
  TT_ENCODING_CHOICE c;
  c.unicode = unicode;
  if (firstCodepage > 0 && size_t(firstCodepage) <= listed.ids.size()) {
    c.codepageChosen = true;
    c.codepageId = listed.ids[size_t(firstCodepage - 1)];
  }
  c.only256 = only256;
  c.msCharSet = msCharSet;
  return PackTTEncoding(c);
}
