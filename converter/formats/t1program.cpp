/*
 * Reads a Type 1 font from a PFB file or from the POST resources of a Mac printer font file, and
 * writes it back in either form with a changed encoding. Both readers fill the same decrypted
 * segments; Parse then scans the clear text for names, metrics and the encoding, and the private
 * part for subroutines, charstrings and the code table. Measure needs a successful read, and runs
 * the charstrings to get widths and boxes. SetEncoding replaces the recorded encoding bytes and
 * calls Rebuild, which fills the segment list that both writers encrypt and output, so a rebuild
 * has to come before writing.
 */
#include "converter/formats/t1program.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "converter/app/converterlog.h"
#include "converter/app/settings.h"
#include "converter/formats/codepages.h"
#include "converter/formats/macfile.h"
#include "converter/formats/pstokenizer.h"
#include "formats/postscript/t1charstring.h"
#include "formats/postscript/t1reader.h"
#include "platform/atomicfile.h"

namespace cvt {

// Set when SetEncoding writes the encoding by its standard name. SetEncoding never sets it back to
// false, so a caller that wants the answer for one font has to clear it first.
bool g_t1StandardEncoding = false;

namespace {

// Keyword codes.
enum KEYWORD {
  // Zero is kept for tokens that are not in the table, since Keyword returns the table index plus
  // one.
  kNone = 0,
  kEncoding = 1,
  kFontBBox,
  kFontType,
  kFullName,
  kFamilyName,
  kFontName,
  kWeight,
  kItalicAngle,
  kUnderlinePosition,
  kUnderlineThickness,
  kIsFixedPitch,
  kFontMatrix,
  kTrue,
  kFalse,
  kDef,
  kDup,
  kNotice,
  kLenIV,
  kBlend,
  kCopyright,
  kVersion,
  kFontInfo,
  kDict,
  kBegin,
  kEnd,
  kBlendDesignPositions,
  kWeightVector,
  kBlendDesignMap,
  kBlendAxisTypes,
};

// The order must match the KEYWORD codes exactly: "/FontBBox" has index 1, so Keyword returns 2,
// which is kFontBBox. A keyword added to one list must be added at the same place in the other.
const char* const kKeywords[] = {
    "/Encoding",   "/FontBBox",       "/FontType",           "/FullName",     "/FamilyName",
    "/FontName",   "/Weight",         "/ItalicAngle",        "/UnderlinePosition",
    "/UnderlineThickness",            "/isFixedPitch",       "/FontMatrix",   "true",
    "false",       "def",             "dup",                 "/Notice",       "/lenIV",
    "/Blend",      "/Copyright",      "/version",            "/FontInfo",     "dict",
    "begin",       "end",             "/BlendDesignPositions", "/WeightVector",
    "/BlendDesignMap",                "/BlendAxisTypes"};

int Keyword(const char* token) {
  for (int i = 0; i < int(std::size(kKeywords)); i++)
    if (std::strcmp(token, kKeywords[i]) == 0) return i + 1;
  return kNone;
}

// IsBoldWeight uses positions in this list, so a name inserted or moved changes which weights
// count as bold.
const char* const kWeights[] = {"ultralight", "thin",     "extralight", "light",      "book",
                                "regular",    "plain",    "normal",     "roman",      "medium",
                                "demi",       "demibold", "semibold",   "bold",       "extrabold",
                                "heavy",      "heavyface", "black",     "ultra",      "ultrablack",
                                "fat",        "extrablack", "obese",    "all"};

// Indexes 10 to 22 run from "demi" to "obese"; the last entry, "all", stays outside. Case is
// ignored, but the whole string has to match, so "Bold Condensed" is not bold.
bool IsBoldWeight(const std::string& weight) {
  for (int i = 10; i <= 22; i++)
    if (strcasecmp(weight.c_str(), kWeights[i]) == 0) return true;
  return false;
}

void Log(const char* text) {
  if (g_converterLog.IsEnabled()) g_converterLog.Write(text);
}

// The token reader of one scan: the tokenizer and its buffer.
struct SCAN {
  PS_TOKENIZER t;
  // One byte beyond the tokenizer's capacity leaves room for the terminating null that the string
  // comparisons need.
  char token[T1_PROGRAM::kTokenCapacity + 1] = {};
  int16 type = 0;

  // A start other than zero lets ScanPrivate begin after the lead bytes of the encrypted part.
  SCAN(const std::vector<uint8>& data, uint32 start) {
    t.SetInput(data.data(), uint32(data.size()), start, T1_PROGRAM::kTokenCapacity);
  }
  // The next token that is not a comment.
  int16 Next() {
    // A comment comes back as a delimiter with empty text, so the loop passes over those and stops
    // at anything else, including the end and error types.
    do {
      type = t.NextToken(token);
    } while (type == PS_TOKEN_DELIMITER && token[0] == 0);
    return type;
  }
  // Compares the text only. Callers check the type first, so that a token of another kind with the
  // same text is not taken for a keyword.
  bool Is(const char* text) const { return std::strcmp(token, text) == 0; }
  bool IsDelimiter(char c) const { return type == PS_TOKEN_DELIMITER && token[0] == c; }
  // The token is consumed even when it is not a number; the caller can still look at it in type
  // and token, but cannot read it again.
  bool Number(double* v) {
    if (Next() != PS_TOKEN_NUMBER) return false;
    *v = PsToDouble(token);
    return true;
  }
  // A string whose "(" is the next token; consumes its ")".
  bool String(std::string* out, size_t max) {
    if (Next() != PS_TOKEN_DELIMITER || token[0] != '(') return false;
    // ReadString is given the limit and stops in front of the closing parenthesis, which is why
    // one more token is read after it.
    if (t.ReadString(out, '(', ')', max) != 0) return false;
    Next();  // the ")"
    return true;
  }
  // Passes over a string or group whose opening delimiter was just read.
  bool SkipOpened() {
    // The opener is copied first because the later call to Next overwrites token.
    const char open = token[0];
    const char close = open == '(' ? ')' : open == '{' ? '}' : '>';
    if (t.SkipGroup(open, close) != 0) return false;
    Next();  // the closing character
    return true;
  }
};

// Scanners skip these groups whole, so that a name inside a string or procedure is not mistaken
// for a dictionary key.
bool IsGroupOpener(const SCAN& s) {
  return s.type == PS_TOKEN_DELIMITER && (s.token[0] == '(' || s.token[0] == '{' || s.token[0] == '<');
}

// ok reports only whether the file could be opened. An empty file gives ok with no bytes, and
// ReadPFBData then refuses it by its size.
std::vector<uint8> ReadFileBytes(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = bool(in);
  if (!in) return {};
  return std::vector<uint8>(std::istreambuf_iterator<char>(in), {});
}

// Lowest byte first, as PFB segment lengths are stored: the bytes 34 12 00 00 (hex) give 0x1234,
// or 4660.
uint32 Le32(const uint8* p) { return uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24; }

}  // namespace

// Keeps up to five characters of the first part and, for each later capital, the capital and up to
// two characters after it; hyphens vanish. "Helvetica-BoldOblique" becomes "HelveBolObl". An
// underscore ends the result unless skipUnderscore is set: "Times_Bold" gives "Times", or
// "TimesBol" when it is skipped.
std::string AbbreviateFontName(const std::string& name, bool skipUnderscore) {
  std::string out;
  int allowance = 5;
  for (size_t i = 0; i < name.size(); i++) {
    const char c = name[i];
    if (c == '_') {
      if (skipUnderscore) continue;
      break;
    }
    if (c == '-') continue;
    // The first character goes through the allowance even when it is a capital, otherwise the
    // first part would be cut to three characters instead of five.
    if (i > 0 && c >= 'A' && c <= 'Z') {
      out.push_back(c);
      allowance = 2;
    } else if (allowance > 0) {
      out.push_back(c);
      allowance--;
    }
  }
  return out;
}

std::string TemplateMacFilePath() { return ConverterFilesFolder() + "dummy.bin"; }

T1_PROGRAM::T1_PROGRAM() { Reset(); }
T1_PROGRAM::~T1_PROGRAM() = default;

void T1_PROGRAM::Reset() {
  Free();
  status = -1;
  style = 0;
  composite = false;
  macFamilyId = 0;
  multipleMaster = false;
  masters = 1;
  axes = 0;
  std::memset(designPositions, 0, sizeof designPositions);
  fractionalDesign = false;
  std::memset(weightVector, 0, sizeof weightVector);
  std::memset(designMap, 0, sizeof designMap);
  std::memset(designMapCount, 0, sizeof designMapCount);
  for (auto& a : axisTypes) a.clear();
  encodingForm = 0;
  // The usual Type 1 scale of 1000 units to the em, kept when the font has no usable /FontMatrix.
  scaleX = scaleY = 0.001;
  widthsInFontUnits = false;
  boxesMeasured = false;
  xMin = yMin = xMax = yMax = 0;
  maxWidth = 0;
  avgWidth = 0;
  ascender = descender = lineGap = 0;
  underlinePosition = underlineThickness = 0;
  italicAngle = 0;
  fixedPitch = 0;
  for (auto& e : encoding) e = T1_ENCODING_ENTRY{};
  // Free has emptied the table, so it is given its full size again here: one entry for each 16-bit
  // code, zero meaning no glyph.
  codeTable.assign(65536, 0);
  fromMac = false;
  // Four lead bytes is the Type 1 default, used when the private part has no /lenIV.
  lenIV = 4;
  // The start of Unicode's private use area; ScanPrivate hands out codes from here to glyphs whose
  // names give no code.
  nextPrivateCode_ = 0xE000;
}

// Releases the bulk data but leaves status, metrics and the encoding as they are. The code table
// ends up empty, which is why the readers restore its size and SetEncoding tests it.
void T1_PROGRAM::Free() {
  familyName.clear();
  fullName.clear();
  fontName.clear();
  menuName.clear();
  appleName.clear();
  notices.clear();
  copyrights.clear();
  segments_.clear();
  written_.clear();
  records_.clear();
  subrs_.clear();
  charstrings_.clear();
  glyphs.clear();
  codeTable.clear();
}

// Returns a position counted from 1, so that 0 can mean not found. Of glyphs with the same name
// the first wins.
int32 T1_PROGRAM::FindGlyph(const std::string& name) const {
  for (size_t i = 0; i < glyphs.size(); i++)
    if (glyphs[i].name == name) return int32(i + 1);
  return 0;
}

// ---- Reading ----

int16 T1_PROGRAM::Read(const std::string& path, bool mac) {
  // The table may be empty after Free, and ScanPrivate indexes it with codes up to 65535 without
  // checking its size.
  if (codeTable.size() != 65536) codeTable.assign(65536, 0);
  fromMac = mac;
  if (mac) {
    // The result is kept in status as well as returned, because Measure works only when status is
    // 0.
    status = ReadLWFN(path);
    if (status == 0) status = Parse();
    return status;
  }
  bool ok = false;
  std::vector<uint8> bytes = ReadFileBytes(path, &ok);
  if (!ok) return status = -1;
  return ReadPFBData(bytes.data(), bytes.size());
}

int16 T1_PROGRAM::ReadPFBData(const uint8* data, size_t size) {
  if (codeTable.size() != 65536) codeTable.assign(65536, 0);
  segments_.clear();
  // Ten bytes is enough to hold the six-byte segment header and the "%!" that must open the first
  // text segment, so data[6] and data[7] can be read.
  if (size < 10 || data[0] != T1_PFB_MARKER || data[1] != T1_PFB_TEXT || data[6] != '%' ||
      data[7] != '!')
    return status = -1;
  size_t at = 0;
  // One cipher serves the whole file. Its state depends on the bytes already decrypted, so a
  // private part cut into several segments decrypts properly only if the state carries over.
  T1CIPHER cipher(T1_EEXEC_KEY);
  bool ended = false;
  while (at < size) {
    // The end segment is just two bytes with no length, so only two may be required until the type
    // is known.
    if (size - at < 2) return status = -1;
    if (data[at] != T1_PFB_MARKER) return status = -1;
    // Marker and kind are joined with the kind in the high byte, and the result is compared
    // directly with the T1_SEGMENT values.
    const uint16 type = uint16(data[at] | data[at + 1] << 8);
    if (type == T1_SEGMENT_END) {
      ended = true;
      break;
    }
    if (size - at < 6) return status = -1;
    if (type != T1_SEGMENT_TEXT && type != T1_SEGMENT_BINARY) return status = -1;
    const uint32 length = Le32(data + at + 2);
    at += 6;
    // Compared with the bytes left instead of adding to at, so that a huge length cannot wrap
    // around and pass.
    if (length > size - at) return status = -1;
    // Consecutive segments of one type (a private part cut into pieces) are
    // held as one.
    if (segments_.empty() || segments_.back().type != type) segments_.push_back(T1_SEGMENT{type, {}});
    std::vector<uint8>& out = segments_.back().data;
    // Marks where the new bytes begin, since the earlier ones in this segment are already
    // decrypted and must not go through the cipher again.
    const size_t old = out.size();
    out.insert(out.end(), data + at, data + at + length);
    if (type == T1_SEGMENT_BINARY) cipher.Decrypt(out.data() + old, length);
    at += length;
  }
  // Data that runs out without an end segment is refused, even if the segments before it were
  // complete.
  if (!ended) return status = -1;
  return status = Parse();
}

int16 T1_PROGRAM::ReadLWFN(const std::string& path) {
  segments_.clear();
  // Failures to open or read the file arrive as exceptions and become -1 here. A failed allocation
  // is treated the same way, as the sizes come from the file.
  try {
    MAC_FILE file;
    file.Open(path);
    RESOURCE_MAP* map = file.GetResourceMap();
    if (!map) return -1;
    T1CIPHER cipher(T1_EEXEC_KEY);
    int runs = 0;
    // No resource byte can equal -1, so the first resource opens a segment.
    int lastKind = -1;
    // The POST resources must be numbered without gaps from 501; the first missing id fails the
    // read. Stopping at 32767 keeps the id within int16.
    for (int32 id = 501; id <= 32767; id++) {
      MAC_RESOURCE* r = map->GetResource(MacType("POST"), int16(id));
      if (!r) return -1;  // no end resource
      r->LoadData();
      // The first two bytes are the kind and a filler byte, which is not copied into the segment.
      if (r->data.size() < 2) return -1;
      const int kind = r->data[0];
      if (kind == T1_POST_END) return segments_.empty() ? -1 : 0;
      // A new segment starts only when the kind changes: text, text, binary, binary, text, end
      // gives three segments. kMaxRuns limits how often the kind may change.
      if (kind != lastKind) {
        if (++runs > kMaxRuns) return -1;
        segments_.push_back(
            T1_SEGMENT{kind == T1_PFB_TEXT ? T1_SEGMENT_TEXT : T1_SEGMENT_BINARY, {}});
        lastKind = kind;
      }
      std::vector<uint8>& out = segments_.back().data;
      const size_t old = out.size();
      out.insert(out.end(), r->data.begin() + 2, r->data.end());
      // The cipher lives outside the loop, so decryption continues from one resource to the next.
      if (segments_.back().type == T1_SEGMENT_BINARY) cipher.Decrypt(out.data() + old, out.size() - old);
      r->FreeData();
    }
    return -1;
  } catch (const MAC_ERROR&) {
    return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

// Keeps the records sorted by segment and then position, the order Rebuild needs because it copies
// each segment from front to back.
void T1_PROGRAM::AddRecord(T1_RECORD record) {
  auto it = std::upper_bound(records_.begin(), records_.end(), record, [](const T1_RECORD& a, const T1_RECORD& b) {
    return a.segment != b.segment ? a.segment < b.segment : a.position < b.position;
  });
  records_.insert(it, std::move(record));
}

int16 T1_PROGRAM::Parse() {
  // The font must open with clear text, since ScanClearText reads segment 0 and ScanPrivate
  // expects the binary part as segment 1.
  if (segments_.empty() || segments_[0].type != T1_SEGMENT_TEXT) return -1;
  int16 r = ScanClearText();
  if (r != 0) return r;
  r = ScanPrivate();
  if (r != 0) return r;
  std::unordered_map<std::string, int32> positions;
  // Runs backwards so that the first glyph of a repeated name is stored last and wins, as in
  // FindGlyph. With glyphs A, B, A the entry for A is first 3 and then 1.
  for (size_t i = glyphs.size(); i-- > 0;) positions[glyphs[i].name] = int32(i + 1);
  for (auto& e : encoding) {
    // The encoding can be resolved only now, because it is read from the clear text before any
    // glyph is known. Codes without a name, or naming a glyph the font lacks, get 0.
    auto it = e.name.empty() ? positions.end() : positions.find(e.name);
    e.glyph = it == positions.end() ? 0 : it->second;
  }
  if (g_converterSettings.DontUseFullname) fullName = fontName;
  return 0;
}

namespace {

// The entries of an encoding whose first token is next: a standard
// encoding by name, or an explicit array of 256; 0, or -1 when malformed.
int16 ReadEncodingEntries(SCAN& s, T1_PROGRAM& p) {
  const int16 next = s.Next();
  if (g_converterLog.IsEnabled()) g_converterLog.WriteFormat("+    fetched: %d", next);
  if (next == PS_TOKEN_NAME) {
    const char* name = s.token;
    int number = 0;
    // StandardEncoding chooses table 4 for a Mac font and table 1 otherwise, the same pair
    // SetEncoding uses when it writes. A number without a table refuses the font.
    if (strcasecmp(name, "_$KV$_") == 0) number = 1;
    else if (strcasecmp(name, "StandardEncoding") == 0) number = p.fromMac ? 4 : 1;
    else if (strcasecmp(name, "ISOLatin1Encoding") == 0) number = 3;
    const STANDARD_ENCODINGS::TABLE* table = StandardEncodings().Get(number);
    if (!table) return -1;
    for (int c = 0; c < 256; c++) {
      p.encoding[c].code = c;
      p.encoding[c].name = (*table)[size_t(c)].name;
    }
    p.encodingForm = 0;
    // Reads on to the closing "def", whose position the caller uses to work out the length of the
    // encoding's record.
    for (;;) {
      const int16 t = s.Next();
      if (t == PS_TOKEN_END || t == PS_TOKEN_TOO_LONG) return -1;
      if (t == PS_TOKEN_NAME && s.Is("def")) return 0;
    }
  }
  if (next == PS_TOKEN_NUMBER && PsToDouble(s.token) == 256) {
    // Clears the whole table first, so codes the array does not mention stay without a name.
    for (int c = 0; c < 256; c++) p.encoding[c] = T1_ENCODING_ENTRY{c, 0, {}};
    p.encodingForm = 1;
    // Only "dup" and "def" matter here. The usual filling loop, "0 1 255 {1 index exch /.notdef
    // put} for", holds neither and passes by token by token, as do "put" and "readonly".
    for (;;) {
      const int16 t = s.Next();
      if (t == PS_TOKEN_END || t == PS_TOKEN_TOO_LONG) return -1;
      if (t != PS_TOKEN_NAME) continue;
      if (s.Is("def")) return 0;
      if (!s.Is("dup")) continue;
      double code;
      if (!s.Number(&code)) return -1;
      // Must be a whole number from 0 to 255, because it becomes an index into the encoding array.
      if (code < 0 || code > 255 || code != std::floor(code)) return -1;
      if (s.Next() != PS_TOKEN_NAME || s.token[0] != '/') return -1;
      // "dup 65 /A put" stores "A" for code 65, without the slash. If a code appears twice, the
      // later name replaces the earlier one.
      p.encoding[int(code)].name = s.token + 1;
    }
  }
  return -1;
}

// /BlendDesignPositions: 1 read, -1 malformed.
int ReadBlendDesignPositions(SCAN& s, T1_PROGRAM& p) {
  std::vector<double> values;
  int32 counters[PS_TOKENIZER::kMaxLevels];
  if (!s.t.ReadNumberArray(&values, counters, T1_PROGRAM::kMaxMasters * T1_PROGRAM::kMaxAxes)) return -1;
  if (counters[0] > T1_PROGRAM::kMaxMasters || counters[1] > T1_PROGRAM::kMaxAxes) return -1;
  // The product check refuses rows of unequal length. [[0 0][1000 0][0 1000][1000 1000]] gives 4
  // masters, 2 axes and 8 values; master 2, axis 1 is then values[2 * 2 + 1], or 1000.
  if (counters[0] < 1 || counters[1] < 1 || values.size() != size_t(counters[0] * counters[1]))
    return -1;
  p.masters = counters[0];
  p.axes = counters[1];
  p.multipleMaster = true;
  for (int m = 0; m < p.masters; m++)
    for (int a = 0; a < p.axes; a++) {
      const double v = values[size_t(m * p.axes + a)];
      p.designPositions[m][a] = v;
      // One coordinate with a fraction is enough to mark the whole design space.
      if (v != std::floor(v)) p.fractionalDesign = true;
    }
  return 1;
}

// /BlendDesignMap: 1 read (or skipped without axes), 0 when it ends the
// dictionary, -1 malformed.
int ReadBlendDesignMap(SCAN& s, T1_PROGRAM& p) {
  // The axis count comes from /BlendDesignPositions, so a map that appears before it is passed
  // over without being read.
  if (p.axes <= 0) return 1;
  if (s.Next() != PS_TOKEN_DELIMITER || s.token[0] != '[') return 0;
  // The outer bracket has been consumed, so each axis is read as its own array of pairs. [[1
  // 0][999 1]] for one axis gives a count of 2 and the values 1, 0, 999, 1.
  for (int a = 0; a < p.axes; a++) {
    std::vector<double> values;
    int32 counters[PS_TOKENIZER::kMaxLevels];
    if (!s.t.ReadNumberArray(&values, counters, 2 * T1_PROGRAM::kMaxMapPairs + 2)) return -1;
    if (counters[0] > T1_PROGRAM::kMaxMapPairs || counters[1] != 2 ||
        values.size() != size_t(2 * counters[0]))
      return -1;
    p.designMapCount[a] = counters[0];
    for (int k = 0; k < counters[0]; k++) {
      p.designMap[a][k][0] = values[size_t(2 * k)];
      p.designMap[a][k][1] = values[size_t(2 * k + 1)];
    }
  }
  p.multipleMaster = true;
  return 1;
}

// /BlendAxisTypes: 1 read, 0 when it ends the dictionary, -1 malformed.
int ReadBlendAxisTypes(SCAN& s, T1_PROGRAM& p) {
  if (s.Next() != PS_TOKEN_DELIMITER || s.token[0] != '[') return 0;
  // Reads names until the first token that is not one, normally the closing bracket, which is
  // consumed. More names than kMaxAxes make the font malformed.
  for (int a = 0;; a++) {
    const int16 t2 = s.Next();
    if (t2 == PS_TOKEN_NAME && s.token[0] == '/') {
      if (a >= T1_PROGRAM::kMaxAxes) return -1;
      p.axisTypes[a] = s.token + 1;
      continue;
    }
    break;
  }
  p.multipleMaster = true;
  return 1;
}

// The FontInfo dictionary after its key: names, style, notices, the
// underline and, for a multiple-master font, its design space; the first
// full and family names count. 0, or -1 when malformed.
int16 ReadFontInfo(SCAN& s, T1_PROGRAM& p, bool* haveFullName, bool* haveFamilyName) {
  double n;
  // Only the form "n dict dup begin" is read. Anything else returns 0, so the font is still
  // accepted and the outer scan goes on after the tokens already taken.
  if (!s.Number(&n)) return 0;
  if (s.Next() != PS_TOKEN_NAME || !s.Is("dict")) return 0;
  if (s.Next() != PS_TOKEN_NAME || !s.Is("dup")) return 0;
  if (s.Next() != PS_TOKEN_NAME || !s.Is("begin")) return 0;
  // Two levels of failure: clearing inDict ends this dictionary but keeps what was read, while
  // returning -1 refuses the font.
  bool inDict = true;
  while (inDict) {
    const int16 t = s.Next();
    if (t == PS_TOKEN_TOO_LONG) return -1;
    if (t == PS_TOKEN_END) break;
    // Strings and procedures of keys not handled below are skipped whole, so an "end" inside one
    // does not close the dictionary.
    if (IsGroupOpener(s)) {
      if (!s.SkipOpened()) inDict = false;
      continue;
    }
    if (t != PS_TOKEN_NAME) continue;
    std::string text;
    switch (Keyword(s.token)) {
      case kEnd:
        inDict = false;
        break;
      case kFullName:
        if (!s.String(&text, 1000)) inDict = false;
        else if (!*haveFullName) p.fullName = text, *haveFullName = true;
        break;
      case kFamilyName:
        if (!s.String(&text, 1000)) inDict = false;
        else if (!*haveFamilyName) p.familyName = text, *haveFamilyName = true;
        break;
      case kWeight:
        if (!s.String(&text, 1000)) inDict = false;
        else if (IsBoldWeight(text)) p.style |= T1_STYLE_BOLD;
        break;
      case kNotice:
        if (!s.String(&text, 1000)) inDict = false;
        else p.notices.push_back(text);
        break;
      case kCopyright:
        if (!s.String(&text, 2000)) inDict = false;
        else p.copyrights.push_back(text);
        break;
      case kItalicAngle: {
        double v;
        if (!s.Number(&v)) {
          inDict = false;
          break;
        }
        // Truncated towards zero before the test: -12.5 becomes -12 and sets italic, while -0.5
        // becomes 0 and does not.
        p.italicAngle = std::trunc(v);
        if (p.italicAngle != 0) p.style |= T1_STYLE_ITALIC;
        break;
      }
      case kUnderlinePosition:
      case kUnderlineThickness: {
        // Has to be decided before the number is read, because that overwrites the token holding
        // the key.
        const bool position = Keyword(s.token) == kUnderlinePosition;
        double v;
        if (!s.Number(&v)) {
          inDict = false;
          break;
        }
        (position ? p.underlinePosition : p.underlineThickness) = int16(std::trunc(v));
        break;
      }
      case kIsFixedPitch:
        // Every name other than "true" counts as false; a token that is not a name ends the
        // dictionary.
        if (s.Next() != PS_TOKEN_NAME) inDict = false;
        else p.fixedPitch = s.Is("true") ? 1 : 0;
        break;
      case kBlendDesignPositions: {
        const int r = ReadBlendDesignPositions(s, p);
        if (r < 0) return -1;
        if (r == 0) inDict = false;
        break;
      }
      case kBlendDesignMap: {
        const int r = ReadBlendDesignMap(s, p);
        if (r < 0) return -1;
        if (r == 0) inDict = false;
        break;
      }
      case kBlendAxisTypes: {
        const int r = ReadBlendAxisTypes(s, p);
        if (r < 0) return -1;
        if (r == 0) inDict = false;
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

}  // namespace

int16 T1_PROGRAM::ScanClearText() {
  const std::vector<uint8>& text = segments_[0].data;
  SCAN s(text, 0);
  // The flags for the full and family names live outside ReadFontInfo, so the first name counts
  // even if several FontInfo dictionaries follow each other.
  bool haveEncoding = false, haveFontName = false;
  bool haveFullName = false, haveFamilyName = false;
  for (;;) {
    const int16 type = s.Next();
    if (type == PS_TOKEN_TOO_LONG) return -1;
    if (type == PS_TOKEN_END) break;
    if (IsGroupOpener(s)) {
      // An unclosed group ends the scan without an error of its own; the font is still accepted if
      // its encoding was read before it.
      if (!s.SkipOpened()) break;
      continue;
    }
    if (type != PS_TOKEN_NAME) continue;
    switch (Keyword(s.token)) {
      case kEncoding: {
        // Only the first encoding counts and gets a record. The tokens of a later one go through
        // the scan like any others.
        if (haveEncoding) break;
        haveEncoding = true;
        T1_RECORD record;
        record.kind = T1_RECORD_ENCODING;
        // Taken before the entries are read, as reading them moves the tokenizer away from the
        // key.
        record.position = s.t.TokenStart();
        Log("~   encoding...");
        if (ReadEncodingEntries(s, *this) != 0) return -1;
        // The current token is now the closing "def", and 3 is its length. For "/Encoding
        // StandardEncoding def" starting at 100, "def" starts at 127 and the length is 127 + 3 -
        // 100 = 30, the whole phrase.
        record.length = s.t.TokenStart() + 3 - record.position;
        AddRecord(std::move(record));
        break;
      }
      case kFontBBox: {
        // Once the font is known to be a multiple-master one the box is not read, and a braced
        // value is skipped as a group. This depends on order: a box that comes before the first
        // multiple-master key is read normally.
        if (multipleMaster) {
          if (s.Next() == PS_TOKEN_DELIMITER && s.token[0] == '{' && !s.SkipOpened()) return -1;
          break;
        }
        if (s.Next() != PS_TOKEN_DELIMITER) return -1;
        double v[4];
        for (double& x : v)
          if (!s.Number(&x)) return -1;
        xMin = int16(std::lround(v[0]));
        yMin = int16(std::lround(v[1]));
        xMax = int16(std::lround(v[2]));
        yMax = int16(std::lround(v[3]));
        break;
      }
      case kFontType: {
        double v;
        // A separate status lets the caller tell another kind of font from a damaged one. A value
        // that is not a number is let pass.
        if (s.Number(&v) && v != 1) return T1_STATUS_NOT_TYPE1;
        break;
      }
      case kFontName: {
        if (haveFontName) break;
        if (s.Next() != PS_TOKEN_NAME || s.token[0] != '/') return -1;
        haveFontName = true;
        fontName = s.token + 1;
        T1_RECORD record;
        record.kind = T1_RECORD_FONTNAME;
        // One past the slash, so the record covers the bare name. SetEncoding rebuilds with the
        // encoding mask only, so these bytes are copied unchanged there.
        record.position = s.t.TokenStart() + 1;
        record.length = uint32(fontName.size());
        AddRecord(std::move(record));
        break;
      }
      case kFontMatrix: {
        std::vector<double> values;
        int32 counters[PS_TOKENIZER::kMaxLevels];
        if (!s.t.ReadNumberArray(&values, counters, 16)) return -1;
        // The first and fourth numbers of the matrix are the horizontal and vertical scales; in
        // [0.001 0 0 0.001 0 0] both are 0.001. A shorter array falls back to that default.
        if (values.size() >= 4) {
          scaleX = values[0];
          scaleY = values[3];
        } else {
          scaleX = scaleY = 0.001;
        }
        break;
      }
      case kWeightVector: {
        std::vector<double> values;
        int32 counters[PS_TOKENIZER::kMaxLevels];
        if (!s.t.ReadNumberArray(&values, counters, kMaxMasters)) return -1;
        multipleMaster = true;
        for (size_t i = 0; i < values.size(); i++) weightVector[i] = values[i];
        break;
      }
      case kFontInfo: {
        if (ReadFontInfo(s, *this, &haveFullName, &haveFamilyName) != 0) return -1;
        break;
      }
      default:
        break;
    }
  }
  // An encoding is required; a missing font name or box is not refused here.
  return haveEncoding ? 0 : -1;
}

int16 T1_PROGRAM::ScanPrivate() {
  if (segments_.size() < 2 || segments_[1].type != T1_SEGMENT_BINARY) return -1;
  const std::vector<uint8>& data = segments_[1].data;
  // The encrypted part of a Type 1 font opens with four lead bytes that carry no text, so scanning
  // starts after them.
  if (data.size() < 4) return -1;
  SCAN s(data, 4);
  const GLYPH_NAME_LIST& names = GlyphNameList();
  for (;;) {
    const int16 type = s.Next();
    if (type == PS_TOKEN_TOO_LONG) return -1;
    // A private part without charstrings still ends with 0, leaving no glyphs; Measure then fails.
    if (type == PS_TOKEN_END) return 0;
    if (type != PS_TOKEN_NAME) continue;
    if (s.Is("/lenIV")) {
      double v;
      // A negative value means the charstrings are not encrypted, which Measure takes into
      // account.
      if (s.Number(&v)) lenIV = int32(v);
      continue;
    }
    if (s.Is("/Subrs")) {
      double count;
      if (!s.Number(&count)) continue;
      if (count < 0 || count > 65536) return -1;
      // Entries start out absent, so a number the font does not define stays marked as such for
      // Measure.
      subrs_.assign(size_t(count), RANGE{});
      for (int32 i = 0; i < int32(count); i++) {
        int16 t;
        // Each entry has the form "dup index length RD bytes". The name after the length varies
        // between fonts, so any name is accepted.
        while ((t = s.Next()) != PS_TOKEN_END && !(t == PS_TOKEN_NAME && s.Is("dup")))
          if (t == PS_TOKEN_TOO_LONG) return -1;
        if (t == PS_TOKEN_END) return -1;
        double index, length;
        if (!s.Number(&index) || !s.Number(&length)) return -1;
        if (s.Next() != PS_TOKEN_NAME) return -1;
        if (length < 0 || length > 65535) return -1;
        const uint32 at = s.t.Position();
        // The charstring is binary and must be stepped over by length; read as tokens, its bytes
        // could look like names or delimiters.
        if (!s.t.Skip(uint32(length))) return -1;
        // An index outside the declared count is dropped, but only after its bytes have been
        // passed over, so the scan stays in step.
        if (index >= 0 && index < count) subrs_[size_t(index)] = RANGE{at, uint32(length), true};
      }
      continue;
    }
    if (s.Is("/CharStrings")) {
      double count;
      if (!s.Number(&count)) continue;
      // The count only confirms that this is the dictionary itself and does not limit the loop,
      // which ends at a name followed by another name.
      for (;;) {
        const int16 t = s.Next();
        if (t == PS_TOKEN_TOO_LONG) return -1;
        if (t == PS_TOKEN_END) return 0;
        if (t != PS_TOKEN_NAME || s.token[0] != '/') continue;
        std::string name = s.token + 1;
        const int16 t2 = s.Next();
        // A glyph is a name followed by its length. In the usual closing text "/FontName get" the
        // name is followed by another name instead, which shows that the glyphs are over.
        if (t2 == PS_TOKEN_NAME) return 0;  // past the charstrings
        if (t2 != PS_TOKEN_NUMBER) return -1;
        const double length = PsToDouble(s.token);
        if (length < 0 || length > 65535) return -1;
        if (s.Next() != PS_TOKEN_NAME) return -1;
        const uint32 at = s.t.Position();
        if (!s.t.Skip(uint32(length))) return -1;
        // glyphs and charstrings_ grow together and share their indexes, which Measure relies on.
        // The code table holds the index plus one.
        glyphs.push_back(T1_GLYPH{name});
        charstrings_.push_back(RANGE{at, uint32(length), true});
        const int32 n = int32(glyphs.size());
        auto range = names.FindAllByName(name.c_str());
        if (range.first != range.second) {
          // A name listed with several codes gets all of them. If two glyphs claim the same code,
          // the later one keeps it.
          for (auto p = range.first; p != range.second; ++p)
            if ((*p)->value >= 0 && (*p)->value < 65536) codeTable[size_t((*p)->value)] = n;
          continue;
        }
        // Accepts exactly "uni" and four hex digits: "uni20AC" goes to code 0x20AC. Longer names
        // such as "uni20AC.alt" are given a private code below.
        bool hex = name.size() == 7 && name.compare(0, 3, "uni") == 0;
        for (size_t i = 3; hex && i < 7; i++) hex = std::isxdigit(uint8(name[i]));
        if (hex) {
          codeTable[std::stoul(name.substr(3), nullptr, 16)] = n;
          continue;
        }
        while (nextPrivateCode_ <= 0xFFFF && codeTable[nextPrivateCode_] != 0) nextPrivateCode_++;
        // When the private codes run out the font is refused, so no glyph of this kind is left
        // without a code.
        if (nextPrivateCode_ > 0xFFFF) return -1;
        codeTable[nextPrivateCode_++] = n;
      }
    }
  }
}

// ---- Measuring ----

namespace {

// The empty flag tells a glyph without any points, such as a space, from one whose box is a single
// point at the origin.
struct BOX {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty = true;
  void Add(double x, double y) {
    if (empty) {
      xMin = xMax = x;
      yMin = yMax = y;
      empty = false;
      return;
    }
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
  }
};

// The extremes of one coordinate of a cubic segment.
void CubicExtremes(double p0, double p1, double p2, double p3, std::vector<double>* ts) {
  // These are the coefficients of the curve's derivative divided by 3, so its roots are the
  // turning points. For 0, 100, 100, 0: a = 0, b = -200, c = 100, which gives t = 0.5, where the
  // curve reaches 75. Roots outside the segment are returned too; Curve drops them.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  // With a near zero the equation is linear, and the quadratic formula would divide by almost
  // nothing.
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) ts->push_back(-c / b);
    return;
  }
  const double d = b * b - 4 * a * c;
  if (d < 0) return;
  const double r = std::sqrt(d);
  ts->push_back((-b + r) / (2 * a));
  ts->push_back((-b - r) / (2 * a));
}

// The state of one glyph's run. Measure makes a new one for each glyph, so position, stacks and
// flex points do not carry over.
struct CHARSTRING_RUN {
  const std::vector<uint8>* data;
  const std::vector<std::vector<uint8>>* subrs;
  int32 stack[T1_STACK_SIZE];
  int count = 0;
  std::vector<int32> psStack;
  double x = 0, y = 0;
  double width = 0;
  BOX box;
  bool flexing = false;
  std::vector<std::pair<double, double>> flex;
  // Counts the bytes and operators processed across all nested calls. It stops subroutines that
  // call each other many times, which the depth limit alone would not.
  int32 work = 0;
  bool seac = false;
  int32 seacArgs[5] = {};
  bool ended = false;

  bool Push(int32 v) {
    if (count >= T1_STACK_SIZE) return false;
    stack[count++] = v;
    return true;
  }
  void MoveTo(double dx, double dy) {
    x += dx;
    y += dy;
    // During a flex the moves only describe curve points. They are collected, and the curves built
    // from them enter the box later.
    if (flexing) {
      flex.emplace_back(x, y);
      return;
    }
    box.Add(x, y);
  }
  void LineTo(double dx, double dy) {
    x += dx;
    y += dy;
    box.Add(x, y);
  }
  void CurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) {
    const double x0 = x, y0 = y;
    const double x1 = x0 + dx1, y1 = y0 + dy1;
    const double x2 = x1 + dx2, y2 = y1 + dy2;
    const double x3 = x2 + dx3, y3 = y2 + dy3;
    Curve(x0, y0, x1, y1, x2, y2, x3, y3);
    x = x3;
    y = y3;
  }
  void Curve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    // The start point was added by the operator before. Control points are left out, as the curve
    // need not reach them; the turning points give the true extent.
    box.Add(x3, y3);
    std::vector<double> ts;
    CubicExtremes(x0, x1, x2, x3, &ts);
    CubicExtremes(y0, y1, y2, y3, &ts);
    for (double t : ts) {
      // Written as a negation so that a value that is not a number is dropped as well.
      if (!(t > 0 && t < 1)) continue;
      const double u = 1 - t;
      const double bx = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
      const double by = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
      box.Add(bx, by);
    }
  }

  // 1 the glyph ended, 0 a return, -1 a failure.
  int Run(const std::vector<uint8>& body, int depth) {
    size_t i = 0;
    while (i < body.size()) {
      if (++work > T1ISTREAM::kMaxGlyphWork) return -1;
      const uint8 v = body[i];
      if (v >= 32) {
        int32 n;
        const int used = T1DecodeNumber(body.data() + i, body.size() - i, &n);
        if (used == 0) return -1;
        i += size_t(used);
        // The loop has already counted one, so a number costs as much work as it has bytes.
        work += used - 1;
        if (!Push(n)) return -1;
        continue;
      }
      i++;
      int op = v;
      if (v == 12) {
        if (i >= body.size()) return -1;
        // Two-byte operators are joined into one code: 12 followed by 17 becomes 0x0C11.
        op = 0x0C00 | body[i++];
      }
      auto need = [&](int n) { return count >= n; };
      int32* a = stack;
      switch (op) {
        case T1C_HSTEM:
        case T1C_VSTEM:
        case T1C_VSTEM3:
        case T1C_HSTEM3:
        case T1C_DOTSECTION:
          // Hints do not move the current point, so their operands are simply dropped.
          count = 0;
          break;
        case T1C_VMOVETO:
          if (!need(1)) return -1;
          // Operands are taken from the top of the stack, here and in the other path operators, so
          // surplus values below them are ignored.
          MoveTo(0, a[count - 1]);
          count = 0;
          break;
        case T1C_HMOVETO:
          if (!need(1)) return -1;
          MoveTo(a[count - 1], 0);
          count = 0;
          break;
        case T1C_RMOVETO:
          if (!need(2)) return -1;
          MoveTo(a[count - 2], a[count - 1]);
          count = 0;
          break;
        case T1C_RLINETO:
          if (!need(2)) return -1;
          LineTo(a[count - 2], a[count - 1]);
          count = 0;
          break;
        case T1C_HLINETO:
          if (!need(1)) return -1;
          LineTo(a[count - 1], 0);
          count = 0;
          break;
        case T1C_VLINETO:
          if (!need(1)) return -1;
          LineTo(0, a[count - 1]);
          count = 0;
          break;
        case T1C_RRCURVETO:
          if (!need(6)) return -1;
          CurveTo(a[count - 6], a[count - 5], a[count - 4], a[count - 3], a[count - 2], a[count - 1]);
          count = 0;
          break;
        case T1C_VHCURVETO:
          if (!need(4)) return -1;
          CurveTo(0, a[count - 4], a[count - 3], a[count - 2], a[count - 1], 0);
          count = 0;
          break;
        case T1C_HVCURVETO:
          if (!need(4)) return -1;
          CurveTo(a[count - 4], 0, a[count - 3], a[count - 2], 0, a[count - 1]);
          count = 0;
          break;
        case T1C_CLOSEPATH:
          count = 0;
          break;
        case T1C_HSBW:
          if (!need(2)) return -1;
          // The left sidebearing sets the starting point but is not added to the box, since
          // nothing has been drawn there.
          x = a[count - 2];
          y = 0;
          width = a[count - 1];
          count = 0;
          break;
        case T1C_SBW:
          if (!need(4)) return -1;
          x = a[count - 4];
          y = a[count - 3];
          width = a[count - 2];
          count = 0;
          break;
        case T1C_ENDCHAR:
          ended = true;
          return 1;
        case T1C_SEAC:
          if (!need(5)) return -1;
          // The parts are only noted here, because their boxes may belong to glyphs not yet run;
          // Measure puts them together afterwards.
          std::copy(a + count - 5, a + count, seacArgs);
          seac = true;
          ended = true;
          return 1;
        case T1C_CALLSUBR: {
          if (!need(1)) return -1;
          const int32 n = a[--count];
          if (n < 0 || size_t(n) >= subrs->size() || depth + 1 > T1ISTREAM::kMaxSubrDepth) return -1;
          const int r = Run((*subrs)[size_t(n)], depth + 1);
          // Zero means the subroutine returned and this body goes on. An endchar inside it gives
          // 1, which has to pass up through every level to end the glyph.
          if (r != 0) return r;
          break;
        }
        case T1C_RETURN:
          return 0;
        case T1C_DIV:
          if (!need(2)) return -1;
          // The quotient of two numbers, kept as the truncated integer.
          if (a[count - 1] == 0) return -1;
          a[count - 2] = int32(double(a[count - 2]) / a[count - 1]);
          count--;
          break;
        case T1C_CALLOTHERSUBR: {
          if (!need(2)) return -1;
          // The top of the stack holds the routine's number, below it the argument count, and
          // below that the arguments.
          const int32 other = a[--count];
          const int32 n = a[--count];
          if (n < 0 || n > count) return -1;
          if (other == 0 && n == 3 && flexing) {
            // Flex: the reference point and six points make two curves.
            flexing = false;
            count -= 3;
            // The last value is popped first, so x comes back before y and setcurrentpoint finds
            // them in the order it expects.
            psStack = {int32(y), int32(x)};
            // Point 0 is only the reference point and is not drawn; points 1 to 3 and 4 to 6 form
            // the two curves, and point 6 is the end. With another number of points no curve is
            // added.
            if (flex.size() == 7) {
              Curve(flexStartX, flexStartY, flex[1].first, flex[1].second, flex[2].first, flex[2].second,
                    flex[3].first, flex[3].second);
              Curve(flex[3].first, flex[3].second, flex[4].first, flex[4].second, flex[5].first,
                    flex[5].second, flex[6].first, flex[6].second);
              psStack = {int32(std::lround(flex[6].second)), int32(std::lround(flex[6].first))};
            }
            flex.clear();
            break;
          }
          // Starts a flex. MoveTo collects the points, so the call that normally follows each move
          // needs no case and goes through the general branch.
          if (other == 1 && n == 0) {
            flexing = true;
            flexStartX = x;
            flexStartY = y;
            flex.clear();
            break;
          }
          // Others: the arguments go to the PostScript stack, to come back
          // through pop in their order.
          psStack.clear();
          // Pushed from the top down, so the first argument is popped first. In "4 1 3
          // callothersubr pop callsubr", the hint replacement sequence, pop returns 4 and
          // subroutine 4 is called.
          for (int k = 0; k < n; k++) psStack.push_back(a[count - 1 - k]);
          count -= n;
          break;
        }
        case T1C_POP:
          // A pop with nothing to return gives 0 and does not fail the glyph.
          if (psStack.empty()) {
            if (!Push(0)) return -1;
          } else {
            if (!Push(psStack.back())) return -1;
            psStack.pop_back();
          }
          break;
        case T1C_SETCURRENTPOINT:
          if (!need(2)) return -1;
          x = a[count - 2];
          y = a[count - 1];
          count = 0;
          break;
        default:
          return -1;
      }
    }
    return depth == 0 ? 1 : 0;  // the end of the body ends the glyph
  }
  // The point where the first flex curve begins. It is saved because x and y have moved on by the
  // time the flex ends.
  double flexStartX = 0, flexStartY = 0;
};

}  // namespace

int16 T1_PROGRAM::Measure() {
  if (status != 0 || segments_.size() < 2) return -1;
  const std::vector<uint8>& data = segments_[1].data;
  // The number of lead bytes to drop after decryption; a negative lenIV means there are none and
  // no decryption either.
  const size_t prefix = lenIV < 0 ? 0 : size_t(lenIV);
  auto decrypt = [&](const RANGE& r, std::vector<uint8>* out) {
    out->clear();
    // An absent subroutine becomes an empty body, which returns at once when it is called.
    if (!r.present) return true;
    // Added in 64 bits, so that a large offset and length cannot wrap round and pass the test.
    if (r.offset + uint64(r.length) > data.size()) return false;
    std::vector<uint8> bytes(data.begin() + r.offset, data.begin() + r.offset + r.length);
    if (lenIV >= 0) T1DecryptCharstring(bytes.data(), bytes.size());
    if (bytes.size() < prefix) return false;
    out->assign(bytes.begin() + std::ptrdiff_t(prefix), bytes.end());
    return true;
  };
  // Decrypted once for all glyphs, since many charstrings call the same subroutines.
  std::vector<std::vector<uint8>> subrs(subrs_.size());
  for (size_t i = 0; i < subrs_.size(); i++)
    if (!decrypt(subrs_[i], &subrs[i])) return -1;
  struct RESULT {
    BOX box;
    bool seac;
    int32 seacArgs[5];
  };
  // Results are kept for every glyph so that a second pass can build the accented ones, whose base
  // or accent may come later in the font.
  std::vector<RESULT> results(glyphs.size());
  std::vector<uint8> body;
  composite = false;
  for (size_t g = 0; g < glyphs.size(); g++) {
    if (!decrypt(charstrings_[g], &body)) return -1;
    CHARSTRING_RUN run;
    run.data = &body;
    run.subrs = &subrs;
    // One glyph that cannot be run fails the whole measurement.
    if (run.Run(body, 0) != 1) return -1;
    glyphs[g].width = int32(std::lround(run.width));
    results[g].box = run.box;
    results[g].seac = run.seac;
    std::copy(run.seacArgs, run.seacArgs + 5, results[g].seacArgs);
    if (run.seac) composite = true;
  }
  // Accented glyphs: the base glyph and the accent moved by (adx - asb, ady),
  // the two named by the standard encoding.
  const STANDARD_ENCODINGS::TABLE* standard = StandardEncodings().Get(2);
  for (size_t g = 0; g < glyphs.size(); g++) {
    if (!results[g].seac) continue;
    const int32* s = results[g].seacArgs;
    BOX box;
    for (int part = 0; part < 2; part++) {
      const int32 code = part == 0 ? s[3] : s[4];
      if (!standard || code < 0 || code > 255) continue;
      const int32 p = FindGlyph((*standard)[size_t(code)].name);
      // A part that is missing, or is itself an accented glyph, is left out, so the box covers
      // whichever part remains.
      if (p == 0 || results[size_t(p - 1)].seac) continue;
      const BOX& b = results[size_t(p - 1)].box;
      if (b.empty) continue;
      // Only the accent moves. With asb 50, adx 200 and ady 150, an accent box from 10 to 90
      // across becomes 160 to 240 and rises by 150.
      const double dx = part == 0 ? 0 : s[1] - s[0], dy = part == 0 ? 0 : s[2];
      box.Add(b.xMin + dx, b.yMin + dy);
      box.Add(b.xMax + dx, b.yMax + dy);
    }
    results[g].box = box;
  }
  int64 sum = 0;
  int32 largest = 0;
  for (size_t g = 0; g < glyphs.size(); g++) {
    const BOX& b = results[g].box;
    if (!b.empty) {
      // Boxes are widened to whole units. The small margin absorbs rounding noise, so
      // 250.0000000001 stays 250 at the upper edge, while a real 10.25 becomes 10 below or 11
      // above.
      glyphs[g].xMin = int32(std::floor(b.xMin + 1e-9));
      glyphs[g].yMin = int32(std::floor(b.yMin + 1e-9));
      glyphs[g].xMax = int32(std::ceil(b.xMax - 1e-9));
      glyphs[g].yMax = int32(std::ceil(b.yMax - 1e-9));
    }
    sum += glyphs[g].width;
    largest = std::max(largest, glyphs[g].width);
  }
  // Has to come before the average, which divides by the number of glyphs.
  if (glyphs.empty()) return -1;
  widthsInFontUnits = true;
  boxesMeasured = true;
  maxWidth = int16(largest);
  // Zero means not set, so values given by the caller survive.
  if (ascender == 0) ascender = 700;
  // Taken from the font's own box but no lower than -200: a yMin of -250 gives -200, and -150
  // stays.
  if (descender == 0) descender = yMin < -200 ? int16(-200) : yMin;
  // Uses the ascender just settled. With yMax 950 and yMin -250 the height 1200 is cut to 1000,
  // and less 700 that leaves a gap of 300.
  if (lineGap == 0) lineGap = int16(std::min(int32(yMax) - yMin, 1000) - ascender);
  avgWidth = int32(sum / int64(glyphs.size()));
  return 0;
}

// ---- Re-encoding and rebuilding ----

void T1_PROGRAM::SetReplacement(uint32 kind, uint16 segment, std::vector<uint8> block) {
  // Only the first matching record gets the block, and without a match nothing changes. The output
  // is not affected until Rebuild runs.
  for (T1_RECORD& r : records_)
    if (r.kind == kind && r.segment == segment) {
      r.block = std::move(block);
      r.hasBlock = true;
      return;
    }
}

void T1_PROGRAM::Rebuild(uint32 mask) {
  // Always built afresh from the segments as read, which stay untouched, so a rebuild can be
  // repeated with other blocks or another mask.
  written_.clear();
  for (size_t i = 0; i < segments_.size(); i++) {
    const T1_SEGMENT& in = segments_[i];
    T1_SEGMENT out{in.type, {}};
    uint32 at = 0;
    for (const T1_RECORD& r : records_) {
      if (r.segment != i) continue;
      // A record that overlaps the one before or runs past the segment is ignored, and its bytes
      // are copied as ordinary text.
      if (r.position < at || r.position + uint64(r.length) > in.data.size()) continue;
      out.data.insert(out.data.end(), in.data.begin() + at, in.data.begin() + r.position);
      // With a 1000-byte segment, a record at 300 of length 200 and a 30-byte block, the output is
      // 300 + 30 + 500 = 830 bytes. Records not in the mask, or without a block, keep their own
      // bytes.
      if ((r.kind & mask) && r.hasBlock)
        out.data.insert(out.data.end(), r.block.begin(), r.block.end());
      else
        out.data.insert(out.data.end(), in.data.begin() + r.position, in.data.begin() + r.position + r.length);
      at = r.position + r.length;
    }
    out.data.insert(out.data.end(), in.data.begin() + at, in.data.end());
    written_.push_back(std::move(out));
  }
}

int T1_PROGRAM::SetEncoding(const CODEPAGE* source, const CODEPAGE* target, bool mac, bool skipComparison) {
  // Returns 0 when the encoding cannot be built, and 1 once the new one is in place.
  if (!target || codeTable.size() != 65536) return 0;
  std::vector<uint32> values(256, 0);
  const uint32 targetMark = target->flags & CPG_MARK_MASK;
  const uint32 sourceMark = source ? source->flags & CPG_MARK_MASK : 0;
  // Puts the font's own encoding into the first 256 entries, for the cases where the values looked
  // up are the font's codes and not Unicode.
  auto ownCodes = [&] {
    for (int c = 0; c < 256; c++) codeTable[size_t(c)] = encoding[c].glyph;
  };
  if (targetMark == CPG_FONT_MAPPING) {
    ownCodes();
    for (uint32 c = 0; c < 256; c++) values[c] = c;
  } else if (sourceMark == CPG_LISTED) {
    ownCodes();
    std::unique_ptr<CODEPAGE> map = source->Remap(*target, 256);
    if (!map) return 0;
    values = map->table;
  } else {
    if (target->table.size() < 256) return 0;
    std::copy(target->table.begin(), target->table.begin() + 256, values.begin());
  }
  // Collected completely before the code table is changed, because the end of this method
  // overwrites the entries these lookups read.
  int32 glyphOf[256];
  for (int c = 0; c < 256; c++) {
    const int32 g = values[size_t(c)] < 65536 ? codeTable[values[size_t(c)]] : 0;
    glyphOf[c] = g > 0 && size_t(g) <= glyphs.size() ? g : 0;
  }
  const STANDARD_ENCODINGS::TABLE* standard = StandardEncodings().Get(mac ? 4 : 1);
  bool useStandard = false;
  if (g_converterSettings.StandardEncoding && standard) {
    useStandard = true;
    // The short standard form is used only if no code from 32 up has a glyph whose name differs
    // from the standard one. Codes without a glyph or without a standard name are no obstacle.
    // skipComparison uses it regardless.
    if (!skipComparison)
      for (int c = 32; c < 256 && useStandard; c++) {
        const std::string& s = (*standard)[size_t(c)].name;
        if (glyphOf[c] && !s.empty() && glyphs[size_t(glyphOf[c] - 1)].name != s) useStandard = false;
      }
  }
  std::string text;
  if (useStandard) {
    text = "/Encoding StandardEncoding def";
    g_t1StandardEncoding = true;
  } else {
    text = "/Encoding 256 array\r0 1 255 {1 index exch /.notdef put} for\r";
    // Only codes with a glyph are listed, the loop before having set all to .notdef. Code 65 with
    // the glyph A adds "dup 65 /A put".
    for (int c = 0; c < 256; c++)
      if (glyphOf[c]) text += "dup " + std::to_string(c) + " /" + glyphs[size_t(glyphOf[c] - 1)].name + " put\r";
    text += "readonly def";
  }
  SetReplacement(T1_RECORD_ENCODING, 0, std::vector<uint8>(text.begin(), text.end()));
  Rebuild(T1_RECORD_ENCODING);
  // From here on the first 256 entries map character codes of the new encoding to glyphs, while
  // those above still go by Unicode. Code that runs after this must not look up Unicode values
  // below 256 here.
  for (int c = 0; c < 256; c++) {
    int32 g = 0;
    if (useStandard) {
      if (c < 32) g = glyphOf[c];
      else if (!(*standard)[size_t(c)].name.empty()) g = FindGlyph((*standard)[size_t(c)].name);
    } else {
      g = glyphOf[c];
    }
    codeTable[size_t(c)] = g;
  }
  return 1;
}

// ---- Writing ----

std::vector<T1_SEGMENT> T1_PROGRAM::EncryptedWritten() const {
  // Works on a copy, so the rebuilt segments stay in clear form and both writers can be called one
  // after the other.
  std::vector<T1_SEGMENT> out = written_;
  // A single cipher runs through the binary segments in order, matching how the readers decrypt
  // them.
  T1CIPHER cipher(T1_EEXEC_KEY);
  for (T1_SEGMENT& s : out)
    if (s.type == T1_SEGMENT_BINARY) cipher.Encrypt(s.data.data(), s.data.size());
  return out;
}

std::vector<uint8> T1_PROGRAM::PFBBytes() {
  const std::vector<T1_SEGMENT> segments = EncryptedWritten();
  std::vector<uint8> out;
  for (const T1_SEGMENT& s : segments) {
    const uint32 n = uint32(s.data.size());
    // The length follows marker and kind, lowest byte first: 70000 is 0x11170 and is written as 70
    // 11 01 00 (hex).
    const uint8 header[6] = {
        T1_PFB_MARKER,  s.type == T1_SEGMENT_BINARY ? T1_PFB_BINARY : T1_PFB_TEXT,
        uint8(n),       uint8(n >> 8),
        uint8(n >> 16), uint8(n >> 24)};
    out.insert(out.end(), header, header + 6);
    out.insert(out.end(), s.data.begin(), s.data.end());
  }
  // The end segment has no length, so it takes two bytes only.
  out.push_back(T1_PFB_MARKER);
  out.push_back(T1_PFB_END);
  return out;
}

int T1_PROGRAM::WritePFB(const std::string& path) {
  const std::vector<uint8> bytes = PFBBytes();
  return ATOMICFILE::WriteFile(path, bytes.data(), bytes.size()) ? 0 : -1;
}

int T1_PROGRAM::WriteLWFN(const std::string& path) {
  // The template's resources are taken first, so that a template without
  // one of them leaves no file behind.
  struct PART {
    // The type looked up in the template and the type written; they differ only for the bundle.
    uint32 fromType, toType;
    int16 id;
  };
  static const PART kParts[] = {
      {MacType("BND_"), MacType("BNDL"), 256}, {MacType("FREF"), MacType("FREF"), 256},
      {MacType("KVDG"), MacType("KVDG"), 0},   {MacType("ICN#"), MacType("ICN#"), 256},
      {MacType("icl4"), MacType("icl4"), 256}, {MacType("icl8"), MacType("icl8"), 256},
      {MacType("ics#"), MacType("ics#"), 256}, {MacType("ics4"), MacType("ics4"), 256},
      {MacType("ics8"), MacType("ics8"), 256}};
  // Filled in the order of kParts, since the loop that adds the resources pairs the two lists by
  // index.
  std::vector<std::vector<uint8>> templateData;
  try {
    MAC_FILE tmpl;
    tmpl.Open(TemplateMacFilePath());
    RESOURCE_MAP* map = tmpl.GetResourceMap();
    if (!map) return -1;
    for (const PART& p : kParts) {
      MAC_RESOURCE* r = map->GetResource(p.fromType, p.id);
      if (!r) return -1;
      r->LoadData();
      templateData.push_back(r->data);
    }
  } catch (const MAC_ERROR&) {
    return -1;
  }
  const std::vector<T1_SEGMENT> segments = EncryptedWritten();
  MAC_FILE file;
  RESOURCE_MAP* map = nullptr;
  try {
    file.Create(path, MacType("LWFN"), MacType("KVDG"));
    // The name is shortened the way Mac printer font files are named, and an underscore ends it.
    file.SetName(AbbreviateFontName(fontName, false));
    map = dynamic_cast<RESOURCE_MAP*>(file.NewFork(0));
  } catch (const MAC_ERROR&) {
    return -1;
  }
  if (!map) return -1;
  // ReadLWFN expects the pieces from 501 without gaps, so the id goes on across segments.
  int16 id = 501;
  for (const T1_SEGMENT& s : segments) {
    const uint8 kind = s.type == T1_SEGMENT_BINARY ? T1_PFB_BINARY : T1_PFB_TEXT;
    // 1998 bytes and the two lead bytes make resources of at most 2000. A segment of 5000 bytes
    // becomes pieces of 1998, 1998 and 1004.
    for (size_t at = 0; at < s.data.size(); at += 1998) {
      const size_t n = std::min<size_t>(1998, s.data.size() - at);
      std::vector<uint8> piece{kind, 0};
      piece.insert(piece.end(), s.data.begin() + at, s.data.begin() + at + n);
      map->AddResource(MacType("POST"), id++, std::move(piece));
    }
  }
  // The end resource takes the id after the last piece; without it ReadLWFN refuses the file.
  map->AddResource(MacType("POST"), id, std::vector<uint8>{T1_POST_END, 0});
  for (size_t i = 0; i < std::size(kParts); i++)
    map->AddResource(kParts[i].toType, kParts[i].id, std::move(templateData[i]));
  uint8* header = file.Header();
  // In a MacBinary header this byte holds the upper Finder flags: 0x20 says the file has a bundle,
  // which goes with the icon resources just added, and clearing 0x01 marks it as not yet seen by
  // the Finder.
  header[73] = uint8((header[73] & ~0x01) | 0x20);
  file.Close();
  return 0;
}

}  // namespace cvt
