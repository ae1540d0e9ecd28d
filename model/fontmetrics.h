// FONTMETRICS: the metrics of one font, or of one instance of a
// multiple-master font, in the form the Type 1 metrics files (AFM, PFM, INF)
// carry: font information, one set of PostScript parameters, a 256-code
// encoding and one GLYPHMETRICS per glyph with its name, advance width,
// bounding box and kerning pairs. Records built from a font hold their
// values in 1000 units per em.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "model/base.h"
#include "model/encoding.h"
#include "model/exarray.h"
#include "model/fontinfo.h"
#include "model/geometry.h"

class FONT;
class WEIGHTVECTOR;
struct METRICSSTATS;

// A kerning pair of a metrics record: the right glyph's index in the
// record's glyph list and the value.
struct METRICSKERNPAIR {
  int32 glyph;
  int32 value;
};

struct GLYPHMETRICS {
  SRECT bbox;
  int32 width = 0;
  std::unique_ptr<char[]> name;
  EXARRAY<METRICSKERNPAIR> kerning;  // pairs whose left glyph is this one

  GLYPHMETRICS();
  ~GLYPHMETRICS() { Clear(); }
  GLYPHMETRICS(const GLYPHMETRICS&) = delete;
  GLYPHMETRICS& operator=(const GLYPHMETRICS&) = delete;

  // Empty box, width 0, no name, no pairs (the pair list keeps its layout).
  void Init();
  // Drops the name and the pair storage, then Init.
  void Clear();
  // Index of the pair with that right glyph, or -1.
  int FindKernPair(int32 rightGlyph) const;
  // Sets the pair's value; 0 removes the pair (and never adds one).
  void SetKernPair(int32 rightGlyph, int32 value);
  // SetKernPair for each (right glyph, value) in turn, with the same result,
  // in time linear in the pairs: readers take a file's pairs this way.
  void SetKernPairs(const std::vector<std::pair<int32, int32>>& inOrder);
};

class FONTMETRICS : public FONTINFO {
 public:
  MASTER_INFO master;
  std::vector<std::unique_ptr<GLYPHMETRICS>> glyphs;
  ENCODING encoding;
  int32 encodingId = 1;    // standard encoding number, 0 for a custom one
  int32 encodingSize = 0;  // codes the AFM reader accepts
  std::unique_ptr<char[]> fontFileName;
  std::unique_ptr<char[]> default_character;  // name of the default glyph

  static constexpr int kAfmKeywordCount = 54;

  // Empty record with standard encoding 1.
  FONTMETRICS();
  // The metrics of the font at the weight vector (the font's own when null);
  // instanceNames names the record after the instance.
  FONTMETRICS(FONT* font, const WEIGHTVECTOR* wv, bool instanceNames);
  // The metrics of a few glyphs: glyphList holds its count, then that many
  // glyph indices; entry 0 becomes an empty .notdef. The encoding starts
  // empty.
  FONTMETRICS(FONT* font, const WEIGHTVECTOR* wv, const int32* glyphList);
  FONTMETRICS(const FONTMETRICS&) = delete;
  FONTMETRICS& operator=(const FONTMETRICS&) = delete;

  void FromFont(FONT* font, const WEIGHTVECTOR* wv, bool instanceNames, const int32* glyphList);

  int32 GlyphCount() const { return int32(glyphs.size()); }
  // Appends an empty entry and returns it.
  GLYPHMETRICS* AddGlyph() { return glyphs.emplace_back(std::make_unique<GLYPHMETRICS>()).get(); }

  // Index of an AFM keyword in the reader's table (compared without regard
  // to case), or -1.
  static int FindAfmKeyword(const char* word);
  static const char* AfmKeyword(int index);

  // Results of the metrics file readers and writers besides 0.
  enum : int {
    kMetricsNoCodes = -2,   // the last code lies below the first, or no code has a glyph
    kMetricsFileError = 4,  // the file cannot be read or written, or is damaged
  };
};
