// TrueType generation: the 'name' records and the font-wide values of
// 'post', 'head', 'OS/2', 'hhea', the vertical tables, 'gasp' and 'PCLT'.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttexport_work.h"
#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_head.h"
#include "formats/truetype/ttf_hhea.h"
#include "formats/truetype/ttf_name.h"
#include "formats/truetype/ttf_os2.h"
#include "formats/truetype/ttf_post.h"
#include "formats/truetype/ttf_vhea.h"
#include "formats/truetype/ttf_vmtx.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// Treats a null pointer and an empty string alike, as a missing text.
bool HasText(const char* s) { return s && s[0]; }

// Rounds first and clamps after, so an oversized value saturates instead of wrapping: 20000 at
// scale 2.0 gives 40000, written as 32767.
int16 Scaled(double v, double scale) {
  return static_cast<int16>(std::clamp<int32>(RoundInt(v * scale), -32768, 32767));
}
// The unsigned counterpart of Scaled; a negative value becomes 0, so -200 at any positive scale is
// written as 0.
uint16 ScaledU(double v, double scale) {
  return static_cast<uint16>(std::clamp<int32>(RoundInt(v * scale), 0, 65535));
}

}  // namespace

// Fills the 'name' table in two stages: records built from the font info, then the records the
// font stores itself. TTEFontNames selects them: 1 gives only the built ones, 2 only the stored
// ones, any other value both. A preview ignores the setting and gets only the built ones. Without
// a 'name' table nothing happens.
void TT_EXPORT::WriteNames(WORK& w) {
  const FONT* font = w.font;
  const FONTINFO& info = font->info;
  auto* name = dynamic_cast<nameTABLE*>(w.ttf.GetTable(TTK_name));
  if (!name) return;
  name->state = kTTChanged;
  const int32 which = w.settings.TTEFontNames;

  if (w.preview || which != 2) {
    const std::string family = HasText(info.family_name.get()) ? info.family_name.get() : "Untitled";
    const std::string style = HasText(info.style_name.get()) ? info.style_name.get() : "Regular";
    const std::string full =
        !w.preview && HasText(info.full_name.get()) ? std::string(info.full_name.get()) : family + style;
    // tt_version is taken word for word, while the plain version gets a prefix: "1.005" becomes
    // "Version 1.005". With neither, the string stays empty and add() leaves out record 5.
    std::string version;
    if (HasText(info.tt_version.get()))
      version = info.tt_version.get();
    else if (HasText(info.version.get()))
      version = std::string("Version ") + info.version.get();
    std::string psName;
    if (!w.preview && HasText(info.font_name.get())) {
      psName = info.font_name.get();
    } else {
      // Drops spaces and control characters, so "My Font" gives "MyFont". The cast to unsigned
      // char keeps bytes from 128 up positive where char is signed, so that the range test sees
      // their real value.
      for (char ch : family) {
        const int c = static_cast<unsigned char>(ch);
        if (c >= 33 && c <= 127) psName += ch;
      }
      // A PostScript name cannot be empty.
      if (psName.empty()) psName = "Untitled";
    }
    struct ENTRY {
      uint16 id;
      std::string text;
    };
    // Collected once and written twice below, so that the Macintosh and the Windows records carry
    // the same ids and texts.
    std::vector<ENTRY> entries;
    // Skips blank texts, so an unset field yields no record. Ids 1, 2, 3, 4 and 6 have fallback
    // texts above or below and are therefore present in every built set.
    auto add = [&](uint16 id, const char* text) {
      if (HasText(text)) entries.push_back({id, text});
    };
    if (!w.preview) add(0, info.copyright.get());
    add(1, family.c_str());
    add(2, style.c_str());
    add(3, HasText(info.tt_u_id.get()) ? info.tt_u_id.get() : "KORVANE30:TTEXPORT");
    add(4, full.c_str());
    add(5, version.c_str());
    add(6, psName.c_str());
    if (!w.preview) {
      add(7, info.trademark.get());
      add(8, info.source.get());
      add(9, info.designer.get());
      add(10, info.notice.get());
      add(11, info.vendor_url.get());
      add(12, info.designer_url.get());
      add(13, info.license.get());
      add(14, info.license_url.get());
      add(16, info.pref_family_name.get());
      add(17, info.pref_style_name.get());
      add(18, info.mac_compatible.get());
      add(19, info.sampleText.get());
    }
    // Texts of the model are code page 1252; the records take them as
    // Unicode, so the Macintosh ones are written in Mac Roman correctly.
    for (const ENTRY& e : entries) {
      const std::u16string text = NameTextToWide(e.text, false);
      name->Set(TTNameRecord(1, 0, 0, e.id, text.c_str()));
    }
    // The Windows records use language 1033, US English, and the encoding chosen for this export:
    // 1 for Unicode, 0 for a symbol font. They follow in a loop of their own, after the last
    // Macintosh record of the list.
    for (const ENTRY& e : entries) {
      const std::u16string text = NameTextToWide(e.text, false);
      name->Set(TTNameRecord(3, w.winEncoding, 1033, e.id, text.c_str()));
    }
    // Sets Macintosh ids 1 and 2 a second time, now from the preferred family and style names. A
    // blank preferred name leaves its id as the loop above set it.
    if (!w.preview && w.options->TTESmartMacNames) {
      if (HasText(info.pref_family_name.get()))
        name->Set(TTNameRecord(1, 0, 0, 1, NameTextToWide(info.pref_family_name.get(), false).c_str()));
      if (HasText(info.pref_style_name.get()))
        name->Set(TTNameRecord(1, 0, 0, 2, NameTextToWide(info.pref_style_name.get(), false).c_str()));
    }
  }

  if (!w.preview && which != 1) {
    for (const auto& r : font->ttinfo.names) {
      // Empty slots and records without text are passed over before the text pointer is used.
      if (!r || !r->text || r->length == 0) continue;
      // The length counts 16-bit units, not bytes. Copying by length means the stored text needs
      // no terminator; the string supplies the one that c_str() hands on.
      const std::u16string text(reinterpret_cast<const char16_t*>(r->text.get()), r->length);
      name->Set(TTNameRecord(int16(r->platformID), r->encodingID, r->languageID, r->nameID,
                             text.c_str()));
    }
  }
}

// Fills the font-wide fields from the font's info and stored TrueType values, multiplying design
// distances by the export scale. The 'head' table must already exist with its final unitsPerEm,
// since the caret slope is derived from it. 'post', 'OS/2' and 'hhea' are each skipped when
// absent, while 'gasp' and 'PCLT' are created on demand.
void TT_EXPORT::WriteFontMetrics(WORK& w) {
  const FONT* font = w.font;
  const FONTINFO& info = font->info;
  const TTINFO& tt = font->ttinfo;
  const double s = scale;
  headTABLE* head = w.ttf.GetHead();
  const uint16 upm = head->unitsPerEm;

  if (auto* post = dynamic_cast<postTABLE*>(w.ttf.GetTable(TTK_post))) {
    post->state = kTTChanged;
    // 16.16 fixed point, the fraction kept.
    post->italicAngle = uint32(RoundInt(info.italic_angle * 65536.0));
    // Moves the position up by half the thickness before scaling: a position of -100 with a
    // thickness of 50 gives -75 at scale 1.
    post->underlinePosition = Scaled(info.underline_position + info.underline_thickness / 2, s);
    post->underlineThickness = Scaled(info.underline_thickness, s);
    post->isFixedPitch = uint32(info.is_fixed_pitch);
  }

  head->state = kTTChanged;
  // The minor version counts thousandths, so it is capped at 999; a larger one would spill into
  // the major half of the 16.16 number.
  const uint32 minor = std::min<uint32>(info.version_minor, 999);
  // Thousandths become 65536ths: version 2 with minor 250 gives 131072 + 16384 = 147456, which is
  // 2.25 in 16.16.
  head->fontRevision = uint32(info.version_major) * 65536u + uint32(RoundInt(minor * 65.535));
  // Bit 4 where some glyph scales non-linearly; bits 0 and 3 unless the
  // kept instructions come with the font's own flags.
  head->flags = uint16(tt.head_flags & kHeadTableFlags & ~kHeadInstructionsAlterAdvance);
  // The stored copy of this bit was masked out above, so it reflects only what this export found.
  if (w.nonLinear) head->flags |= kHeadInstructionsAlterAdvance;
  if (!w.keep) head->flags |= kHeadBaselineAtZero | kHeadIntegerScaling;
  // The date is stored as two 32-bit words, low word first. The high word has to be widened before
  // the shift, as shifting a 32-bit value by 32 is undefined.
  head->created = (uint64(tt.head_creation[1]) << 32) | tt.head_creation[0];
  // Bold and italic from the style flags; the other bits (underline,
  // outline, shadow, condensed, extended), which the flags do not hold,
  // as the font stores them.
  head->macStyle = uint16(((info.font_style & 32) ? 1 : 0) | ((info.font_style & 1) ? 2 : 0) |
                          (tt.head_mac_style & ~3u));
  head->lowestRecPPEM = uint16(tt.head_lowest_rec_ppem);
  head->fontDirectionHint = int16(tt.head_font_direction_hint);

  OS2TABLE* os2 = w.ttf.GetOS2();
  if (os2) {
    os2->state = kTTChanged;
    // Version 2 is the layout that has the x-height, cap height, default and break character and
    // context fields, which FinishOS2 fills.
    os2->version = 2;
    int32 weight = info.weight_code;
    // The weight is settled in steps: a positive code wins, then the weight name, then 400 for
    // regular. The result is capped at 1000.
    if (weight <= 0) weight = WeightFromName(info.weight.get());
    if (weight <= 0) weight = 400;
    os2->usWeightClass = uint16(std::min(weight, 1000));
    // A style name without a width word leaves the font's stored class.
    int32 widthClass = WidthFromName(info.style_name.get());
    // Only a stored class within the legal range 1 to 9 replaces the 5; with any other stored
    // value the 5 stays.
    if (widthClass == 5 && tt.os2_us_width_class >= 1 && tt.os2_us_width_class <= 9)
      widthClass = tt.os2_us_width_class;
    os2->usWidthClass = uint16(widthClass);
    os2->fsType = w.preview ? 0 : uint16(tt.os2_fs_type);
    os2->ySubscriptXSize = Scaled(tt.os2_y_subscript_x_size, s);
    os2->ySubscriptYSize = Scaled(tt.os2_y_subscript_y_size, s);
    os2->ySubscriptXOffset = Scaled(tt.os2_y_subscript_x_offset, s);
    os2->ySubscriptYOffset = Scaled(tt.os2_y_subscript_y_offset, s);
    os2->ySuperscriptXSize = Scaled(tt.os2_y_superscript_x_size, s);
    os2->ySuperscriptYSize = Scaled(tt.os2_y_superscript_y_size, s);
    os2->ySuperscriptXOffset = Scaled(tt.os2_y_superscript_x_offset, s);
    os2->ySuperscriptYOffset = Scaled(tt.os2_y_superscript_y_offset, s);
    os2->yStrikeoutSize = Scaled(tt.os2_y_strikeout_size, s);
    os2->yStrikeoutPosition = Scaled(tt.os2_y_strikeout_position, s);
    os2->sFamilyClass = int16(tt.os2_s_family_class);
    std::copy(std::begin(info.panose), std::end(info.panose), os2->panose);
    // Copies exactly four characters without a terminator. An empty vendor leaves the id that the
    // table already holds.
    if (info.vendor[0]) std::copy(info.vendor, info.vendor + 4, os2->achVendID);
    // The style flags already use the bit layout of fsSelection, where 1 is italic and 32 is bold,
    // so the low byte is taken over unchanged. 'macStyle' above has to translate the same two
    // bits.
    os2->fsSelection = uint16(info.font_style & 0xFF);
    // With bit 14 of the export setting, the Windows character set goes into the high byte: 178
    // adds 0xB200. Sets 0 to 2 (ANSI, default, symbol) are not recorded.
    if ((w.settings.TTEExportUnicode & (1 << 14)) && info.ms_charset > 2 &&
        info.ms_charset != FONTINFO::kCharsetBitstream)
      os2->fsSelection = uint16(os2->fsSelection | ((info.ms_charset & 0xFF) << 8));
    os2->sTypoAscender = Scaled(tt.os2_s_typo_ascender, s);
    os2->sTypoDescender = Scaled(tt.os2_s_typo_descender, s);
    os2->sTypoLineGap = Scaled(tt.os2_s_typo_line_gap, s);
    if (tt.head_flags & kHeadCustomWinMetrics) {
      os2->usWinAscent = ScaledU(tt.os2_us_win_ascent, s);
      os2->usWinDescent = ScaledU(tt.os2_us_win_descent, s);
    } else {
      os2->usWinAscent = os2->usWinDescent = 0;
    }
  }

  if (auto* hhea = dynamic_cast<hheaTABLE*>(w.ttf.GetTable(TTK_hhea))) {
    hhea->state = kTTChanged;
    const bool automatic = w.options->exportSettings.TTEAutoWinAscDesc != 0;
    // Ascender and descender come from 'OS/2' in automatic mode, or when both stored values are 0,
    // which counts as not set. The typographic values are already scaled at this point, so the
    // 'OS/2' block has to run before this one.
    if (os2 && (automatic || (tt.hhea_ascender == 0 && tt.hhea_descender == 0))) {
      hhea->ascender = os2->sTypoAscender;
      hhea->descender = os2->sTypoDescender;
    } else {
      hhea->ascender = Scaled(tt.hhea_ascender, s);
      hhea->descender = Scaled(tt.hhea_descender, s);
    }
    // The line gap follows 'OS/2' only in automatic mode; a stored pair of zeros above does not
    // affect it.
    hhea->lineGap = automatic && os2 ? os2->sTypoLineGap : Scaled(tt.hhea_line_gap, s);
    if (info.italic_angle != 0) {
      hhea->caretSlopeRise = int16(upm);
      // A right-leaning font has a negative angle, so the sign is turned to get a positive run:
      // -12 degrees at 1000 units per em gives a rise of 1000 and a run of 213. The em is already
      // in output units, hence the scale of 1.0.
      hhea->caretSlopeRun = Scaled(std::tan(-info.italic_angle * M_PI / 180.0) * upm, 1.0);
    }
  }

  // Without stored ranges an existing 'gasp' table is left as it is.
  if (!tt.gasp.empty()) {
    gaspTABLE* gasp = w.ttf.GetGasp();
    if (!gasp) {
      auto made = std::make_unique<gaspTABLE>(&w.ttf);
      made->ResetState();
      gasp = w.ttf.AdoptTable(TTK_gasp, std::move(made));
      if (!gasp) return;
    }
    gasp->state = kTTChanged;
    gasp->ranges.clear();
    // At most 100 ranges are taken, and numRanges is set from the list actually built, so the two
    // agree.
    for (size_t i = 0; i < tt.gasp.size() && i < 100; ++i)
      gasp->ranges.push_back({tt.gasp[i].ppem, tt.gasp[i].behavior});
    gasp->numRanges = uint16(gasp->ranges.size());
  }
  // 'PCLT' with the font's stored values, unscaled, when the font asks for it.
  if (font->pcl.exportTable) {
    const PCLTRECORD& p = font->pcl;
    pcltTABLE* pclt = w.ttf.GetPCLT();
    if (!pclt) {
      auto made = std::make_unique<pcltTABLE>(&w.ttf);
      made->ResetState();
      pclt = w.ttf.AdoptTable(TTK_PCLT, std::move(made));
      if (!pclt) return;
    }
    pclt->state = kTTChanged;
    pclt->fontNumber = p.fontNumber;
    pclt->pitch = p.pitch;
    pclt->xHeight = p.xHeight;
    pclt->style = p.style;
    pclt->typeFamily = p.typeFamily;
    pclt->capHeight = p.capHeight;
    pclt->symbolSet = p.symbolSet;
    // The sizes are those of the destination arrays, so the arrays of the font record must be at
    // least as long.
    std::memcpy(pclt->typeface, p.typeface, sizeof pclt->typeface);
    std::memcpy(pclt->characterComplement, p.characterComplement, sizeof pclt->characterComplement);
    std::memcpy(pclt->fileName, p.fileName, sizeof pclt->fileName);
    pclt->strokeWeight = p.strokeWeight;
    pclt->widthType = p.widthType;
    pclt->serifStyle = p.serifStyle;
  }
}

// Completes 'OS/2' and, where the font asks for vertical metrics, sets up 'vhea' and 'vmtx'.
// ComputeMetrics runs first on each header table and the fields set explicitly follow, so that
// they stand whatever the computation wrote.
void TT_EXPORT::FinishOS2(WORK& w) {
  const FONT* font = w.font;
  const TTINFO& tt = font->ttinfo;
  OS2TABLE* os2 = w.ttf.GetOS2();
  headTABLE* head = w.ttf.GetHead();
  if (os2) {
    os2->ComputeMetrics();
    // A stored average width above 0 takes precedence over the computed one.
    if (tt.os2_x_avg_width > 0) os2->xAvgCharWidth = int16(tt.os2_x_avg_width);
    // The heights come from the first master; a font without one gets 0 for both.
    const MASTER_INFO* m0 = font->masterSet.GetMaster(0);
    os2->sxHeight = Scaled(m0 ? m0->x_height : 0, scale);
    os2->sCapHeight = Scaled(m0 ? m0->cap_height : 0, scale);
    // Stays 0 when no default character is named, the name is not found, or the glyph has no
    // Unicode value.
    os2->usDefaultChar = 0;
    if (HasText(font->default_character.get())) {
      int32 index = -1;
      if (font->FindGlyph(font->default_character.get(), &index, true)) {
        const GLYPH* g = font->GetGlyph(index);
        if (g && g->GetUnicodeCount() > 0) os2->usDefaultChar = uint16(g->GetUnicode(0));
      }
    }
    os2->usBreakChar = 32;
    os2->usMaxContext = 0;
  }

  if (tt.head_flags & kHeadVerticalMetrics) {
    vheaTABLE* vhea = w.ttf.GetVhea();
    if (!vhea) {
      auto made = std::make_unique<vheaTABLE>(&w.ttf);
      made->ResetState();
      vhea = w.ttf.AdoptTable(TTK_vhea, std::move(made));
      if (!vhea) return;
    }
    // 'vmtx' is put in place before ComputeMetrics runs on 'vhea', so both vertical tables exist
    // by then.
    if (!w.ttf.GetVmtx()) {
      auto vmtx = std::make_unique<vmtxTABLE>(&w.ttf);
      vmtx->ResetState();
      w.ttf.AddTableOfKind(TTK_vmtx, std::move(vmtx));
    }
    vhea->ComputeMetrics();
    vhea->ascent = vhea->descent = int16(head->unitsPerEm / 2);
    vhea->lineGap = 0;
    // A rise of 0 with a run of 1 describes a horizontal caret, the usual one for vertical text.
    vhea->caretSlopeRise = 0;
    vhea->caretSlopeRun = 1;
    vhea->caretOffset = 0;
  }
}
