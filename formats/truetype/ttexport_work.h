// The work data of one TT_EXPORT::Export, shared by the builder's source
// files. Everything here lives only while Export runs.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttf_device.h"
#include "formats/truetype/ttf_font.h"
#include "hinting/tthinterp.h"
#include "hinting/ttprogram.h"
#include "model/exportsettings.h"
#include "model/options.h"

class FONT;
class GLYPH;

struct TT_EXPORT::WORK {
  FONT* font = nullptr;
  TTF ttf;
  EXPORTSETTINGS settings;
  const OPTIONS* options = nullptr;
  TTProgress progress = nullptr;
  const uint16* callerCodepage = nullptr;  // 256 values with TTE_CODEPAGE_SUBSET

  bool preview = false;
  bool symbol = false;       // a symbol font (Windows character set 2) outside preview mode
  uint16 winEncoding = 1;    // Windows 'cmap' and 'name' encoding: 1 Unicode, 0 symbol
  int32 special = 1;         // leading special glyphs kept in place: 1 or 4
  int32 fontUpm = 1000;

  // The 8-bit code of each Unicode value, -1 for none.
  std::vector<int32> codeMap;
  const uint16* codeTable = nullptr;  // 256 Unicode values of the Mac map's code page

  // The builder's own ".notdef" of the preview font.
  std::unique_ptr<GLYPH> notdef;
  // Component bases with their own components resolved into outlines,
  // for decomposing composites whose components are composites; null where
  // the glyph of the font serves as it is.
  std::vector<std::unique_ptr<GLYPH>> flatGlyphs;
  EXARRAY<GLYPH*> flatList;
  // Composites that cannot stay composites in the output: components that
  // refer to themselves, nest too deep or leave the font.
  std::vector<uint8> badComposite;

  // The hinting decisions of this Export.
  bool hinting = false;  // flag 0x100 or the preview
  bool keep = false;     // kept TrueType data, some glyph carries instructions
  bool visual = false;   // visual hinting programs are compiled
  bool autohint = false;  // glyphs without hinting are autohinted
  // The interpreter and the program generator of visual hinting and the
  // autohinter; null unless one of them runs.
  std::unique_ptr<TTH_INTERPRETER> interpreter;
  std::unique_ptr<TT_PROGRAM_GENERATOR> generator;
  // Master 0's alignment zones for the PostScript autohinter.
  int16 zones[60] = {};
  int zoneCount = 0;
  // Per output glyph: 0 no instructions, 1 kept, 2 compiled, 3 compiled
  // from a program with vertical commands.
  std::vector<uint8> status;
  // Some glyph's linear threshold is above 1 ('head' flag 4).
  bool nonLinear = false;
  hdmxTABLE* hdmx = nullptr;  // owned by the font
  // Whether the glyph loop fills in the linear device widths: only where
  // some glyph can come out non-linear (kept TrueType data, or glyphs the
  // hinting instructs); otherwise 'hdmx' goes again at the end, unread.
  bool deviceWidths = false;
  // TT_EXPORT::measuredBoxes, while the glyphs fill it.
  std::vector<std::optional<SRECT>>* boxes = nullptr;

  explicit WORK(FONT* f) : font(f) {}
};
