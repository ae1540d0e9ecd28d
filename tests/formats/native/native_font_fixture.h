// A font that uses every record kind of the native file and is left
// unchanged by the reader's completion steps.
#pragma once

#include <cstdlib>
#include <cstring>

#include "model/designspace.h"
#include "model/encoding.h"
#include "model/exportsettings.h"
#include "model/font.h"
#include "model/guides.h"
#include "model/otdata.h"
#include "model/strings.h"
#include "native_fixture.h"

namespace nativetest {

// Passes the glyph to the font; null makes an empty slot. The name index is cleared after each
// append, because one built earlier would not know the new glyph.
inline void AddGlyphTo(FONT* font, GLYPH* g) {
  font->glyphs->Append(&g, 1);
  font->ClearNameIndex();
}

// Two masters on one axis, every text, TrueType and PostScript value set,
// hints, links, guides, anchors, components, kerning, classes, programs,
// feature text, export settings and a chart state; glyph slot 2 is empty.
inline FONT* MakeRichFont() {
  // The caller owns the returned font. Counts and the arrays they describe are set separately
  // throughout, so a change to one needs a change to the other.
  FONT* f = new FONT(true);
  FONTINFO& fi = f->info;
  const int masters = 2;

  // Design space: one axis, two masters at its ends.
  MM_DESIGN* mm = f->axis.get();
  mm->masterCount = masters;
  // The axis object and axisCount go together: one slot is filled and the count says one.
  mm->axes[0] = std::make_unique<MM_AXIS>("Weight");
  mm->axisCount = 1;
  IPOINT p(1000, 1000);
  mm->axes[0]->map.Append(&p, 1);
  mm->mapCount[0] = 2;
  // Two points map the axis, as mapCount says: 100 goes to 0 and 900 to 1.
  mm->designMap[0][0][0] = 100;
  mm->designMap[0][0][1] = 0;
  mm->designMap[0][1][0] = 900;
  mm->designMap[0][1][1] = 1;
  std::strcpy(mm->masters[0].name, "Light");
  mm->masters[0].number = 1;
  std::strcpy(mm->masters[1].name, "Black");
  mm->masters[1].number = 2;
  // Black stands at 1.0, the position that the design value 900 maps to.
  mm->masters[1].position[0] = 1.0;
  FONTINSTANCE inst;
  // Within the axis range of 100 to 900, with a fraction that storage as a whole number would
  // lose.
  inst.position[0] = 450.5;
  f->instances.Append(&inst, 1);
  DESIGNRECORD rec;
  for (int i = 0; i < 18; ++i) rec.bytes[i] = uint8(i * 3);
  f->designRecords.Append(&rec, 1);
  fi.weight_vector.Init(masters);
  fi.weight_vector.SelectMaster(0);

  SetString(&fi.font_name, "Brava-Bold");
  std::unique_ptr<char[]>* texts[] = {&fi.version,          &fi.notice,           &fi.full_name,
                                      &fi.family_name,      &fi.pref_family_name, &fi.menu_name,
                                      &fi.apple_name,       &fi.weight,           &fi.width,
                                      &fi.license,          &fi.license_url,      &fi.copyright,
                                      &fi.trademark,        &fi.designer,         &fi.designer_url,
                                      &fi.vendor_url,       &fi.source,           &fi.tt_version,
                                      &fi.tt_u_id,          &fi.style_name,       &fi.pref_style_name,
                                      &fi.mac_compatible,   &fi.sampleText,       &fi.pcl_chars_set};
  int k = 0;
  // Each text has its own number, 0 to 23, so two fields exchanged by reader or writer are
  // noticed. The byte 0xE9 lies outside ASCII and shows whether such characters survive.
  for (std::unique_ptr<char[]>* t : texts) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "text %d \xE9", k++);
    SetString(t, buffer);
  }
  fi.unique_id = 4001234;
  fi.is_fixed_pitch = 1;
  fi.weight_code = 700;
  // This angle and the next are exact in binary, so they can be compared without a tolerance.
  fi.italic_angle = -12.5;
  fi.slant_angle = 3.25;
  fi.underline_position = -120;
  fi.underline_thickness = 45;
  fi.ms_charset = 238;
  for (int i = 0; i < 10; ++i) fi.panose[i] = uint8(i + 2);
  // Four bytes without a terminator are copied.
  std::memcpy(fi.vendor, "KRVN", 4);
  // All 20 entries are filled, although xuid_num below declares only 3 in use.
  for (int i = 0; i < 20; ++i) fi.xuid[i] = 1000 + i;
  fi.xuid_num = 3;
  fi.year = 2026;
  fi.version_major = 2;
  fi.version_minor = 17;
  fi.upm = 1000;
  fi.fond_id = 300;
  // These counts apply to all masters and say how many entries of the arrays filled in the loop
  // below are in use.
  fi.blue_values_num = 4;
  fi.other_blues_num = 2;
  fi.family_blues_num = 2;
  fi.family_other_blues_num = 2;
  fi.stem_snap_h_num = 2;
  fi.stem_snap_v_num = 1;
  fi.font_style = 32;
  fi.pcl_id = 7;
  fi.vp_id = -1;
  fi.ms_id = 12;

  for (int m = 0; m < masters; ++m) {
    // Several values include m, so that data read into the wrong master is noticed.
    MASTER_INFO* mi = f->masterSet.GetMaster(m);
    mi->matrix[0] = 0.001 + m;
    mi->force_bold = m;
    const int32 blues[4] = {-15, 0, 500, 515};
    // The second master gets -14, 1, 501 and 516, which keeps the values in rising order.
    for (int i = 0; i < 4; ++i) mi->blue_values[i] = blues[i] + m;
    mi->other_blues[0] = -215;
    mi->other_blues[1] = -200;
    mi->family_blues[1] = 9;
    mi->family_other_blues[0] = -3;
    mi->blue_scale = 0.05;
    mi->blue_shift = 6;
    mi->blue_fuzz = 0;
    mi->stdHW = 80 + m;
    mi->stdVW = 90 + m;
    mi->stem_snap_h[0] = 80;
    mi->stem_snap_h[1] = 84;
    mi->stem_snap_v[0] = 90;
    mi->bbox[0] = -50;
    mi->bbox[1] = -210;
    mi->bbox[2] = 950;
    mi->bbox[3] = 880;
    mi->averageWidth = 480;
    mi->maximumWidth = 990;
    mi->default_width = 510;
    mi->ascender = 720 + m;
    mi->descender = -210;
    mi->x_height = 505;
    mi->cap_height = 700;
  }

  TTINFO& tt = f->ttinfo;
  tt.cvt = {1, 2, 3, 4};
  tt.prep = {0xB0, 1, 0x17};
  tt.fpgm = {0x2C, 0x2D};
  // The last range ends at 0xFFFF, so the list covers every size.
  tt.gasp = {{8, 2}, {0xFFFF, 3}};
  tt.vdmx = {{12, 11, -3}};
  tt.hhea_line_gap = 90;
  tt.hhea_ascender = 900;
  tt.hhea_descender = -250;
  tt.os2_us_win_ascent = 950;
  tt.os2_us_win_descent = 260;
  // The top bit is set, which would show a value treated as signed on the way.
  tt.os2_ul_unicode_range[0] = 0x80000003u;
  tt.os2_ul_unicode_range[3] = 7;
  tt.hintingSizeLimit = 60;
  tt.zoneppm = 40;
  tt.codeppm = 30;
  tt.dropoutppm = 255;
  tt.max_storage = 64;
  tt.head_flags = 0x1B;
  tt.os2_s_typo_ascender = 750;
  TTINFO_STEMRECORD h1(80, 1000), h2(84, 1000), v1(90, 1000);
  std::strcpy(h1.name, "Y: 80");
  std::strcpy(h2.name, "bar");
  std::strcpy(v1.name, "X: 90");
  tt.hstem_data.Append(&h1, 1);
  tt.hstem_data.Append(&h2, 1);
  tt.vstem_data.Append(&v1, 1);
  tt.SetZoneDelta(2, 12, 1);
  tt.SetZoneDelta(0, 20, -1);
  // A Windows name in US English and, below, a Macintosh one. The doubled backslash puts a
  // backslash and the characters 00E9 into the text, not the accented letter itself.
  tt.SetName(3, 1, 0x409, 1, "Brava \\00E9");
  tt.SetName(1, 0, 0, 4, "Brava Bold");

  f->pcl.fontNumber = 0x80001234u;
  f->pcl.pitch = 300;
  // The field is 16 bytes filled up with spaces, and no terminator is copied.
  std::memcpy(f->pcl.typeface, "Brava Bold      ", 16);
  f->pcl.strokeWeight = 3;
  f->pcl.exportTable = 1;

  SetString(&f->note, "font note");
  // The raw blocks differ in length and seed, so one stored in place of another is noticed.
  f->customdata = BlockBytes(6, 40);
  f->metricsData = BlockBytes(11, 41);
  f->kerningData = BlockBytes(5, 42);
  FONTTABLE table;
  table.tag = 0x4C545348;  // LTSH
  table.data = BlockBytes(7, 43);
  f->truetypetables.push_back(std::move(table));

  // Feature text as the reader keeps it: the class text and one
  // definition per feature, lines ending in CR LF.
  f->otData = std::make_unique<OT_DATA>();
  // The line ends are already CR LF, so the reader has nothing to convert and the text can come
  // back unchanged.
  f->otData->SetClassText("@caps = [A B];\r\n");
  f->otData->AddDefinition(
      std::make_unique<OT_FEATURE_INFO>("liga", "feature liga {\r\n  sub f i by fi;\r\n} liga;\r\n", nullptr));
  f->classes.emplace_back(DuplicateTrimmed("caps: A B"));
  f->classes.emplace_back(DuplicateTrimmed("lower: a b fi"));

  f->guides = std::make_unique<GLYPHGUIDES>(masters);
  // One guide, not two: the entries are its values in the first and second master, at 250 and 260.
  SHINT guide[2] = {{250, 0}, {260, 15}};
  f->guides->hGuides->Append(guide, 1);
  f->templateOutline = std::make_unique<CONTOUR>(masters);
  AddShape(*f->templateOutline, 30);
  SetString(&f->default_character, "space");

  // Glyphs: 0 and 1 rich, 2 empty, 3 plain; components and kerning point
  // at glyphs that exist.
  GLYPH* a = MakeRichGlyph(masters, "A", 0);
  GLYPH* b = MakeRichGlyph(masters, "Aacute", 1);
  b->components->items[0].glyph = 0;
  // Glyph 3 is the plain "space" appended below. Slot 2 is empty and could not serve as the right
  // side of a pair.
  b->kernGlyphs.items[0] = 3;
  GLYPH* plain = new GLYPH(masters);
  plain->SetGlyphName("space");
  plain->metrics[0].x = 250;
  plain->metrics[1].x = 300;
  // The order of these four calls fixes the glyph numbers used by the component, the kerning and
  // the collection.
  AddGlyphTo(f, a);
  AddGlyphTo(f, b);
  // The empty slot keeps its number, so "space" must still be glyph 3 after reading.
  AddGlyphTo(f, nullptr);
  AddGlyphTo(f, plain);
  // Not in rising order, so a reader or writer that sorted the list would be noticed.
  const int32 col[2] = {3, 0};
  f->collection.Append(col, 2);

  // The encoding: placeholders and a few names, and an own encoding.
  ENCODING* enc = f->encoding.get();
  enc->Reset();
  // The placeholders come first, and the names set afterwards replace those at their codes.
  enc->FillPlaceholders();
  enc->SetName(65, "A");
  enc->SetName(0xC1, "Aacute");
  // A code above 255, so the encoding has to carry more than one byte's range.
  enc->SetName(300, "extra");
  // A second encoding, separate from the one above, with a single name of its own.
  f->ownEncoding = std::make_unique<ENCODING>();
  f->ownEncoding->SetName(32, "space");
  f->encodingNumber = 0;

  f->exportSettings = std::make_unique<EXPORTSETTINGS>();
  f->exportSettings->TTEKeep = 1;
  // 0.375 is 3/8 and exact in binary, so it comes back equal if stored as a floating-point value.
  f->exportSettings->AutohintingHRatio = 0.375;
  // The flag for own settings goes with the exportSettings object created above.
  f->exportFlags = FONT::kExportOwnTrueType | FONT::kExportOwnSettings;
  f->chartMode = kChartCodepage;
  return f;
}

}  // namespace nativetest
