// Font information of the TrueType import: units per em and scale, the name
// records and names, 'post', 'head', 'PCLT' and 'OS/2' values, and on
// request the hinting data and the tables the table model does not know.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "formats/truetype/ttf_cvt.h"
#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_fpgm.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "formats/truetype/ttf_maxp.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_os2.h"
#include "formats/truetype/ttf_post.h"
#include "formats/truetype/ttf_prep.h"
#include "formats/truetype/ttimport.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/options.h"
#include "model/panose.h"
#include "model/strings.h"

namespace {

// The order matters: ImportFontInfo tries these language IDs from left to right for the family
// name, and the first one with a filled record also decides the language of the other names.
const int kLanguages[] = {0x0409, 0x0809, 0x0C09, 0x1009, 0x1409};

// The record of a platform, name ID and language (-1: any language) with a
// non-empty text, else null.
const TTNameRecord* FindName(const nameTABLE* name, int platform, int language, int nameID) {
  // A font without a name table passes null here and gets the same answer as a table without a
  // match.
  if (!name) return nullptr;
  for (int32 i = 0; i < name->RecordCount(); ++i) {
    const TTNameRecord* r = name->Record(i);
    // A record with empty text counts as missing, so a blank record does not hide a filled one
    // further on; among several filled matches the first in table order wins.
    if (r && r->platformID == platform && r->nameID == nameID &&
        (language < 0 || r->languageID == language) && !r->Wide().empty())
      return r;
  }
  return nullptr;
}

// The text of a record as the model keeps text (code page 1252).
std::string TextOf(const TTNameRecord* r) {
  // A null record gives an empty string, so callers see a missing name and an empty one as the
  // same thing.
  return r ? NameTextToNarrow(r->Wide(), false) : std::string();
}

}  // namespace

// Fills ttinfo, info, the PCL record and the first master of the font, and sets the scale that
// turns file units into font units. A table may be missing, so what depends on it is skipped or
// replaced by a fallback.
void TT_IMPORT::ImportFontInfo(FONT* font, uint32 flags) {
  TTINFO& tt = font->ttinfo;
  FONTINFO& info = font->info;
  // These two calls come before a table is read: a field whose table is missing keeps the value it
  // has from here.
  tt.Clear();
  tt.SetDefaults(2048);

  // The cast gives null for a missing table as well as for an object of another class, which is
  // why the pointers are tested before use.
  auto* head = dynamic_cast<headTABLE*>(TTImportTable(ttf, TTK_head));
  auto* name = dynamic_cast<nameTABLE*>(TTImportTable(ttf, TTK_name));
  auto* post = dynamic_cast<postTABLE*>(TTImportTable(ttf, TTK_post));
  auto* os2 = dynamic_cast<OS2TABLE*>(TTImportTable(ttf, TTK_OS2));
  auto* hhea = dynamic_cast<hheaTABLE*>(TTImportTable(ttf, TTK_hhea));
  auto* pclt = dynamic_cast<pcltTABLE*>(TTImportTable(ttf, TTK_PCLT));
  const uint16 fileUpm = head ? head->unitsPerEm : 2048;

  // Units per em and the scale of every length.
  const uint16 upm = (flags & kTTIScale1000) ? 1000 : fileUpm;
  // With kTTIScale1000 a font of 2048 units gets upm 1000 and a scale of 1000 / 2048, about 0.488;
  // without the flag the scale is 1.0. The file's own value stays in head_units_per_em.
  info.upm = upm;
  TTImportUnitsPerEm = upm;
  tt.head_units_per_em = fileUpm;
  if (head) {
    tt.head_mac_style = head->macStyle;
    // The 64-bit date is split with the low 32 bits first.
    tt.head_creation[0] = uint32(head->created);
    tt.head_creation[1] = uint32(head->created >> 32);
  }
  // An em of 0 in the file must not become a divisor, so the scale is then 1.0.
  scale = fileUpm ? double(upm) / double(fileUpm) : 1.0;

  // Name records.
  const int keep = g_options ? g_options->TTIFontNames : 0;
  if (name && keep != 1) {
    for (int32 i = 0; i < name->RecordCount(); ++i) {
      const TTNameRecord* r = name->Record(i);
      if (!r || r->Wide().empty()) continue;
      if (keep == 0) {
        // The records that the font's own names make again are left out.
        const bool windows = r->platformID == 3 && (r->encodingID == 0 || r->encodingID == 1) &&
                             r->languageID == 0x0409 && r->nameID <= 18;
        // The limit is name ID 18 for both platforms, so a record with ID 19 or higher is kept
        // even in these languages.
        const bool mac =
            r->platformID == 1 && r->encodingID == 0 && r->languageID == 0 && r->nameID <= 18;
        if (windows || mac) continue;
      }
      auto rec = std::make_unique<FONTNAMERECORD>();
      rec->nameID = r->nameID;
      rec->platformID = uint16(r->platformID);
      rec->encodingID = r->encodingID;
      rec->languageID = r->languageID;
      const std::u16string& w = r->Wide();
      // char16_t and uint16 are distinct types, so the text is copied into an array of the type
      // SetUnits takes. The count is held at 65535.
      std::vector<uint16> units(w.begin(), w.end());
      rec->SetUnits(units.data(), int(std::min<size_t>(units.size(), 65535)));
      tt.names.push_back(std::move(rec));
    }
  }

  // The family name decides the platform and language of every name.
  int platform = -1, language = -1;
  const TTNameRecord* family = nullptr;
  // Platform 3 is tried with the whole language list before platform 1. The inner break leaves
  // just the language loop, hence the second test of family after it.
  for (int p : {3, 1}) {
    for (int l : kLanguages) {
      if ((family = FindName(name, p, l, 1))) {
        platform = p;
        language = l;
        break;
      }
    }
    if (family) break;
  }
  // Second pass, for fonts with no family name in the listed languages: a record in whatever
  // language will do. language stays -1, so the other names are then also taken from the first
  // filled record of the platform.
  for (int p : {3, 1}) {
    if (family) break;
    if ((family = FindName(name, p, -1, 1))) platform = p, language = -1;
  }

  if (post) {
    // The thickness has to be stored before the position, which is computed from it. The position
    // moves down by half the thickness, from the top edge of the line to its middle: -100 with a
    // thickness of 50 gives -125.
    info.underline_thickness = RoundShort(post->underlineThickness * scale);
    info.underline_position =
        int16(RoundInt(post->underlinePosition * scale) + (-info.underline_thickness / 2));
    // The angle is a signed 16.16 fixed-point number: a raw -786432 becomes -12.0. The cast to
    // int32 keeps angles that lean right negative.
    info.italic_angle = int32(post->italicAngle) / 65536.0;
  }

  auto text = [&](int id) { return TextOf(FindName(name, platform, language, id)); };
  // A missing or empty name is handed on as null, not as an empty string.
  auto set = [&](std::unique_ptr<char[]>* field, int id) {
    const std::string s = text(id);
    SetString(field, s.empty() ? nullptr : s.c_str());
  };
  if (family) {
    set(&info.family_name, 1);
    set(&info.style_name, 2);
    set(&info.copyright, 0);
    // The year and the owner come from the copyright text.
    info.ParseCopyright();
    set(&info.tt_u_id, 3);
    set(&info.full_name, 4);
    set(&info.tt_version, 5);
    set(&info.font_name, 6);
    set(&info.trademark, 7);
    set(&info.source, 8);
    set(&info.designer, 9);
    set(&info.notice, 10);
    set(&info.vendor_url, 11);
    set(&info.designer_url, 12);
    set(&info.license, 13);
    set(&info.license_url, 14);
    set(&info.pref_family_name, 16);
    set(&info.pref_style_name, 17);
    set(&info.mac_compatible, 18);
    set(&info.apple_name, 18);
    set(&info.sampleText, 19);
    // Without name ID 6 a font name is made from family and style: "Foo Sans" and "Bold Italic"
    // give "FooSans-BoldItalic".
    if (!info.font_name) {
      std::string made = info.family_name.get() ? info.family_name.get() : "";
      if (info.style_name && info.style_name[0]) made += std::string("-") + info.style_name.get();
      // The cast to uint8 keeps letters above 127: as signed chars they would be negative, count
      // as <= 32 and be removed.
      made.erase(std::remove_if(made.begin(), made.end(), [](char c) { return uint8(c) <= 32; }),
                 made.end());
      SetString(&info.font_name, made.empty() ? nullptr : made.c_str());
    }
  } else {
    SetString(&info.family_name, "UntitledTrueType");
    SetString(&info.font_name, "UntitledTrueType");
  }
  // Runs after both branches, so the menu name gets the family name of the file or the
  // "UntitledTrueType" fallback.
  SetString(&info.menu_name, info.family_name.get());
  if (!info.apple_name) SetString(&info.apple_name, info.family_name.get());
  // Four raw bytes are copied; no terminating zero is added here.
  if (os2) std::memcpy(info.vendor, os2->achVendID, 4);

  // This has to run before the OS/2 part below: it merges the file's head flags into
  // tt.head_flags, and the OS/2 part then sets or clears kHeadStyleWithoutFlags in the result.
  if (flags & kTTIKeepTrueType) ImportHintingData(font);
  if (flags & kTTIStoreTables) ImportCustomTables(font);

  if (head) {
    const int64 t = TimeFromMacDate(head->created);
    std::time_t tt_ = std::time_t(t);
    std::tm parts;
    if (gmtime_r(&tt_, &parts)) info.year = uint16(parts.tm_year + 1900);
    // fontRevision is 16.16 fixed-point: the upper half is the whole number.
    info.version_major = uint16(head->fontRevision >> 16);
    // The minor part counts thousandths, as the builder writes it and the
    // font information shows it (1.5 is 1.500).
    const int32 minor = RoundInt((head->fontRevision & 0xFFFF) * 1000.0 / 65535.0);
    // A fraction of 0x8000 gives 32768 * 1000 / 65535, rounded to 500. 0xFFFF would give 1000, a
    // fourth digit, and is held at 999.
    info.version_minor = uint16(std::min(minor, 999));
  }

  if (pclt) {
    // The values are copied as the file has them; xHeight and capHeight are not multiplied by
    // scale.
    PCLTRECORD& p = font->pcl;
    p.fontNumber = pclt->fontNumber;
    p.pitch = pclt->pitch;
    p.xHeight = pclt->xHeight;
    p.style = pclt->style;
    p.typeFamily = pclt->typeFamily;
    p.capHeight = pclt->capHeight;
    p.symbolSet = pclt->symbolSet;
    std::memcpy(p.typeface, pclt->typeface, 16);
    std::memcpy(p.characterComplement, pclt->characterComplement, 8);
    std::memcpy(p.fileName, pclt->fileName, 6);
    p.strokeWeight = pclt->strokeWeight;
    p.widthType = pclt->widthType;
    p.serifStyle = pclt->serifStyle;
    p.exportTable = 1;
  } else {
    // Clears the record, so values from an earlier import do not stay in a font without the table.
    font->pcl.Clear();
  }

  // May be null, so each use below tests it.
  MASTER_INFO* m0 = font->masterSet.GetMaster(0);
  if (os2) {
    // The tt fields take the OS/2 numbers in file units. The scaled counterparts go to the first
    // master: a typographic ascender of 1638 in a 2048 em becomes 800 at 1000 units.
    tt.os2_us_weight_class = os2->usWeightClass;
    tt.os2_us_width_class = os2->usWidthClass;
    tt.os2_fs_type = int16(os2->fsType);
    tt.os2_y_subscript_x_size = os2->ySubscriptXSize;
    tt.os2_y_subscript_y_size = os2->ySubscriptYSize;
    tt.os2_y_subscript_x_offset = os2->ySubscriptXOffset;
    tt.os2_y_subscript_y_offset = os2->ySubscriptYOffset;
    tt.os2_y_superscript_x_size = os2->ySuperscriptXSize;
    tt.os2_y_superscript_y_size = os2->ySuperscriptYSize;
    tt.os2_y_superscript_x_offset = os2->ySuperscriptXOffset;
    tt.os2_y_superscript_y_offset = os2->ySuperscriptYOffset;
    tt.os2_y_strikeout_size = os2->yStrikeoutSize;
    tt.os2_y_strikeout_position = os2->yStrikeoutPosition;
    tt.os2_s_family_class = os2->sFamilyClass;
    tt.os2_s_typo_ascender = os2->sTypoAscender;
    tt.os2_s_typo_descender = os2->sTypoDescender;
    tt.os2_s_typo_line_gap = os2->sTypoLineGap;
    tt.os2_fs_selection = os2->fsSelection;
    std::memcpy(tt.os2_panose, os2->panose, 10);
    std::memcpy(info.panose, os2->panose, 10);
    tt.os2_ul_code_page_range1 = os2->ulCodePageRange1;
    tt.os2_ul_code_page_range2 = os2->ulCodePageRange2;
    std::memcpy(tt.os2_ul_unicode_range, os2->ulUnicodeRange, sizeof tt.os2_ul_unicode_range);
    // Stored with its sign turned: an average width of 500 is kept as -500.
    tt.os2_x_avg_width = -os2->xAvgCharWidth;
    info.font_style = os2->fsSelection;
    if (info.font_style == 0)
      tt.head_flags |= kHeadStyleWithoutFlags;
    else
      tt.head_flags &= ~kHeadStyleWithoutFlags;
    if (m0) {
      m0->ascender = RoundInt(os2->sTypoAscender * scale);
      m0->descender = RoundInt(os2->sTypoDescender * scale);
    }
    info.weight_code = os2->usWeightClass;
    // WeightName may return null, which must not reach the std::string constructor.
    std::string weight = WeightName(os2->usWeightClass) ? WeightName(os2->usWeightClass) : "";
    // Names longer than two characters get one capital and small letters, "BOLD" becoming "Bold";
    // shorter ones are left as they are.
    if (weight.size() > 2) {
      for (char& c : weight) c = char(std::tolower(uint8(c)));
      weight[0] = char(std::toupper(uint8(weight[0])));
    }
    SetString(&info.weight, weight.empty() ? nullptr : weight.c_str());
    SetString(&info.width, WidthName(os2->usWidthClass));
    if (hhea) {
      tt.hhea_ascender = hhea->ascender;
      tt.hhea_descender = hhea->descender;
      tt.hhea_line_gap = hhea->lineGap;
    }
    tt.os2_us_win_ascent = os2->usWinAscent;
    tt.os2_us_win_descent = os2->usWinDescent;
    if (head) {
      // The comparisons use the file's em because these values are not scaled. With an em of 2048
      // the first limit is 65536 - 12288 = 53248: a stored 65036 is -500 as a signed number and
      // becomes 500, while an ordinary 500 is not touched.
      const int32 em = head->unitsPerEm;
      // Descents written as negative numbers, and values far from the
      // font's box, are taken from the box.
      if (int32(tt.os2_us_win_descent) > 65536 - 6 * em)
        tt.os2_us_win_descent = uint16(-int16(tt.os2_us_win_descent));
      // The descent counts downwards as a positive number and yMin is negative below the baseline,
      // so the sign is turned for the comparison: 500 against a yMin of -480 differs by 20 and
      // stays.
      if (std::abs(-int32(tt.os2_us_win_descent) - head->yMin) > 4 * em)
        tt.os2_us_win_descent = uint16(-head->yMin);
      if (std::abs(int32(tt.os2_us_win_ascent) - head->yMax) > 4 * em)
        tt.os2_us_win_ascent = uint16(head->yMax);
    }
    // The meaning of the PANOSE proportion digit depends on the family kind, so the two groups
    // compare with different constants. For other kinds is_fixed_pitch is left alone.
    const uint8 kind = os2->panose[kPanoseFamilyKind], proportion = os2->panose[kPanoseProportion];
    if (kind == kPanoseLatinText || kind == kPanoseLatinDecorative)
      info.is_fixed_pitch = proportion == kPanoseMonospaced;
    if (kind == kPanoseLatinHandWritten || kind == kPanoseLatinSymbol)
      info.is_fixed_pitch = proportion == kPanoseSpacingMonospaced;
    // These fields exist from version 2 of the table on.
    if (os2->version > 1) {
      if (m0) {
        m0->x_height = RoundInt(os2->sxHeight * scale);
        m0->cap_height = RoundInt(os2->sCapHeight * scale);
      }
      // 0 means that the font names no default character; the present code is kept.
      if (os2->usDefaultChar) defaultCharCode = os2->usDefaultChar;
    }
  } else if (head && (head->macStyle & 2) && info.italic_angle == 0) {
    // Reached without an OS/2 table: if macStyle has its italic bit and 'post' gave no angle, the
    // font still gets a slant of -12 degrees.
    info.italic_angle = -12.0;
  }
}

// Called from ImportFontInfo after the defaults are set. The tables are handled one by one, and a
// missing one leaves its fields as they are. The programs are copied as bytes and not decoded
// here.
void TT_IMPORT::ImportHintingData(FONT* font) {
  TTINFO& tt = font->ttinfo;
  if (auto* cvt = dynamic_cast<cvtTABLE*>(TTImportTable(ttf, TTK_cvt))) {
    // Kept as the values in host order, two bytes each.
    const int32 count = int32(cvt->length / 2);
    // The count is half the byte length, so an odd last byte is dropped: 7 bytes give 3 values. An
    // empty table leaves an empty block.
    tt.cvt.clear();
    if (count > 0) {
      std::vector<int16> values(static_cast<size_t>(count));
      for (int32 i = 0; i < count; ++i) values[size_t(i)] = cvt->Value(i);
      const uint8* bytes = reinterpret_cast<const uint8*>(values.data());
      tt.cvt.assign(bytes, bytes + size_t(count) * 2);
    }
  }
  for (int32 kind : {TTK_fpgm, TTK_prep}) {
    TTF_TABLE* t = TTImportTable(ttf, kind);
    if (!t) continue;
    std::vector<uint8>& block = kind == TTK_fpgm ? tt.fpgm : tt.prep;
    // The length is the smaller of the buffer size and dataLength, and the whole buffer when
    // dataLength is not positive: 12 bytes with a dataLength of 10 give 10. The copy can therefore
    // not run past the buffer.
    const size_t n = std::min<size_t>(t->data.size(),
                                      size_t(t->dataLength > 0 ? t->dataLength : t->data.size()));
    block.assign(t->data.begin(), t->data.begin() + ptrdiff_t(n));
  }
  if (auto* maxp = dynamic_cast<maxpTABLE*>(TTImportTable(ttf, TTK_maxp))) {
    tt.max_zones = maxp->maxZones;
    tt.max_twilight_points = maxp->maxTwilightPoints;
    tt.max_storage = maxp->maxStorage;
    tt.max_function_defs = maxp->maxFunctionDefs;
    tt.max_instruction_defs = maxp->maxInstructionDefs;
    tt.max_stack_elements = maxp->maxStackElements;
  }
  if (auto* gasp = dynamic_cast<gaspTABLE*>(TTImportTable(ttf, TTK_gasp))) {
    tt.gasp.clear();
    // A table with more than 100 ranges is dropped as a whole and the list stays empty.
    if (gasp->ranges.size() <= 100)
      for (const auto& range : gasp->ranges)
        tt.gasp.push_back({range.rangeMaxPPEM, range.rangeGaspBehavior});
  }
  if (auto* vdmx = dynamic_cast<vdmxTABLE*>(TTImportTable(ttf, TTK_VDMX))) {
    for (size_t r = 0; r < vdmx->ratios.size(); ++r) {
      const TTVdmxRatio& ratio = vdmx->ratios[r];
      // Only the group of the square 1:1 ratio is kept. Ratios and groups belong together by
      // index, and the search ends at the first 1:1 ratio even when no group has that index.
      if (ratio.xRatio != 1 || ratio.yStartRatio != 1 || ratio.yEndRatio != 1) continue;
      if (r < vdmx->groups.size()) {
        const TTVdmxGroup& g = vdmx->groups[r];
        tt.vdmx.clear();
        for (const auto& e : g.entries) tt.vdmx.push_back({e.yPelHeight, e.yMax, e.yMin});
      }
      break;
    }
  }
  auto* head = dynamic_cast<headTABLE*>(TTImportTable(ttf, TTK_head));
  if (head) {
    // Merged with OR so that bits set earlier survive. The changes below must follow it, or the
    // file's bits would undo them.
    tt.head_flags |= head->flags;
    tt.head_lowest_rec_ppem = head->lowestRecPPEM;
    tt.head_font_direction_hint = head->fontDirectionHint;
  }
  tt.head_flags &= ~kHeadAddCharacters;
  tt.head_flags |= kHeadCustomWinMetrics;
  // The presence of the table is enough; nothing in it is read here.
  if (TTImportTable(ttf, TTK_vhea)) tt.head_flags |= kHeadVerticalMetrics;
  auto* hdmx = dynamic_cast<hdmxTABLE*>(TTImportTable(ttf, TTK_hdmx));
  if (hdmx && !hdmx->records.empty()) {
    const size_t n = std::min<size_t>(hdmx->records.size(), 255);
    std::vector<uint8> sizes(n);
    for (size_t i = 0; i < n; ++i) sizes[i] = hdmx->records[i].pixelSize;
    // The copy has to come before the move on the next line, which empties sizes.
    tt.hdmx = sizes;
    tt.deviceSizes = std::move(sizes);
  } else if (head) {
    // Without device widths the bit that may have come in with the head flags is taken out again.
    tt.head_flags &= ~kHeadInstructionsAlterAdvance;
  }
}

// Reads the tables listed in rawTables straight from the file and appends them to the font. A
// table that cannot be read is skipped and the rest are still tried.
void TT_IMPORT::ImportCustomTables(FONT* font) {
  // 'mort' is kept here too; the OpenType open removes it again when it
  // reads it into the layout data.
  for (int32 position : ttf->rawTables) {
    TTF_TABLE* t = ttf->TableAt(position);
    if (!t) continue;
    if (t->HasTag("KVQG")) continue;  // the font's own native data, read elsewhere
    // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFF0 and a length of 0x20 would
    // wrap to 0x10 and pass. The check also keeps the buffer below from being larger than the
    // file.
    if (t->dirLength == 0 || int64(t->dirOffset) + t->dirLength > int64(file->Length())) {
      Report(std::string("the table '") + std::string(reinterpret_cast<const char*>(t->tag), 4) +
             "' lies outside the file; it is not kept");
      continue;
    }
    std::vector<uint8> bytes(t->dirLength);
    // A failed seek or a short read drops the table without a report, so no half-filled block is
    // stored.
    if (file->Seek(int32(t->dirOffset), 0) < 0 ||
        file->Read(bytes.data(), int32(bytes.size())) != int32(bytes.size()))
      continue;
    FONTTABLE table;
    std::memcpy(&table.tag, t->tag, 4);  // the tag bytes in file order
    table.data = std::move(bytes);
    font->truetypetables.push_back(std::move(table));
  }
}

// The symbol character set wins over a Macintosh map, and fonts with neither get the first page.
// info.ms_charset and macintoshMap must have their values before this is called.
void TT_IMPORT::ImportCodePage(FONT* font) {
  int index = -1;
  if (font->info.ms_charset == FONTINFO::kCharsetSymbol)
    index = SymbolCodepageIndex();
  else if (macintoshMap)
    index = MacRomanCodepageIndex();
  else
    index = 0;
  // An index the loaded list does not reach names no code page.
  font->chartSelection = index >= 0 && index < CodepageCount() ? index : -1;
}
