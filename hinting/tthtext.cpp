// The text form of an interpreter's points, zones, stems and program.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hinting/tthinterp.h"
#include "platform/atomicfile.h"

namespace {

constexpr size_t kMaxWord = 200;

// Whitespace-separated words of a file read whole; a word longer than
// kMaxWord characters ends the input.
class WordReader {
 public:
  explicit WordReader(std::string text) : text_(std::move(text)) {}

  // False at the end or on an overlong word.
  bool Word(std::string* out) {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    if (at_ >= text_.size()) return false;
    size_t end = at_;
    while (end < text_.size() && !std::isspace(static_cast<unsigned char>(text_[end]))) ++end;
    if (end - at_ > kMaxWord) {
      // Moving to the end makes every later read fail as well, so nothing after the overlong word
      // is taken for data.
      at_ = text_.size();
      return false;
    }
    out->assign(text_, at_, end - at_);
    at_ = end;
    return true;
  }

  // False when the next word is missing or is not a 32-bit integer.
  bool Int(int32* out) {
    std::string w;
    if (!Word(&w)) return false;
    // strtoll reports overflow through errno but does not clear it on success, so an older error
    // would look like a bad number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(w.c_str(), &end, 10);
    // Rejects a word without digits and one with a tail, such as "12a"; *out is left unwritten
    // then.
    if (errno || end == w.c_str() || *end || v < INT32_MIN || v > INT32_MAX) return false;
    *out = int32(v);
    return true;
  }

  // A section line: its count (not negative) and its keyword.
  bool Count(int32* out) {
    // The keyword is read but not compared: sections are recognised by their order alone, which
    // must be the order SaveToTextFile writes.
    std::string keyword;
    return Int(out) && *out >= 0 && Word(&keyword);
  }

 private:
  std::string text_;
  size_t at_ = 0;
};

}  // namespace

bool TTH_INTERPRETER::SaveToTextFile(const char* path, int* error) const {
  if (error) *error = 0;
  if (!path) {
    if (error) *error = EINVAL;
    return false;
  }
  // The text is made in memory and saved whole, as every file the user keeps.
  char* bytes = nullptr;
  size_t length = 0;
  // The buffer and its length are dependable only after a flush or close, so they are not used
  // before fclose. The buffer is then ours to free.
  FILE* file = open_memstream(&bytes, &length);
  if (!file) {
    if (error) *error = errno ? errno : ENOMEM;
    return false;
  }
  // Before the first size the points are still in font units.
  const double f = ppem > 0 ? double(upm) / ppem : 1.0;
  std::fprintf(file, "%d POINTS\r\n", int(unhintedPoints.size()));
  for (const TTH_POINT& p : unhintedPoints) {
    // At a size, whole pixels are taken back to font units: upm 1000 and ppem 20 give f = 50, so
    // an x of 192 (3 pixels) is written as 150.
    const IPOINT i = p.ToIntPoint();
    std::fprintf(file, "%d %d %d\r\n", int(tth::RoundHalfUp(f * i.x)), int(tth::RoundHalfUp(f * i.y)),
                 int(p.kind));
  }
  std::fprintf(file, "%d BOTTOMZONES\r\n", int(fontBottomZones.size()));
  for (const SHINT& z : fontBottomZones) std::fprintf(file, "%d %d\r\n", int(z.position), int(z.width));
  std::fprintf(file, "%d TOPZONES\r\n", int(fontTopZones.size()));
  for (const SHINT& z : fontTopZones) std::fprintf(file, "%d %d\r\n", int(z.position), int(z.width));
  std::fprintf(file, "%d HSTEMS\r\n", int(hstemWidths.size()));
  for (int w : hstemWidths) std::fprintf(file, "%d\r\n", w);
  std::fprintf(file, "%d VSTEMS\r\n", int(vstemWidths.size()));
  for (int w : vstemWidths) std::fprintf(file, "%d\r\n", w);
  std::fprintf(file, "%d PROGRAM\r\n", Count());
  for (const std::unique_ptr<TTH_COMMAND>& c : commands) {
    const char* name = TthMnemonic(c->type);
    std::string upper = name ? name : "null";
    // Mnemonics are written in capitals; the loader lowers each word before comparing it.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    std::fputs(upper.c_str(), file);
    // The operand count is not written, because the loader gets it from the command type.
    for (int k = 0; k < c->count; ++k) std::fprintf(file, " %d", int(c->p[k]));
    std::fputs("\r\n", file);
  }
  // The error flag must be read before fclose, after which the stream no longer exists.
  const bool made = !std::ferror(file);
  std::fclose(file);
  // An incomplete text never reaches WriteFile, so the file at path is not replaced by a cut-off
  // one.
  const bool saved = made && ATOMICFILE::WriteFile(path, bytes, length, error);
  if (!made && error) *error = ENOMEM;
  std::free(bytes);
  return saved;
}

// Returns 0 when everything was read, -1 without a path or a file that opens, -2 when the text
// stops or does not parse, and -3 when a command cannot be made. Nothing is rolled back: what was
// read before the stop stays in the interpreter.
int TTH_INTERPRETER::LoadFromTextFile(const char* path) {
  if (!path) return -1;
  FILE* file = std::fopen(path, "rb");
  if (!file) return -1;
  std::string text;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  WordReader in(std::move(text));
  constexpr int kStopped = -2;
  int32 count = 0;

  // Every item takes at least one word, so a count larger than the file
  // holds ends at the file's end.
  unhintedPoints.clear();
  // Runs on the early returns too, so that the three point lists agree even when only some points
  // were read.
  auto finishPoints = [&]() {
    points = unhintedPoints;
    sourcePoints_ = unhintedPoints;
  };
  if (!in.Count(&count)) return finishPoints(), kStopped;
  for (int32 i = 0; i < count; ++i) {
    int32 x, y, kind;
    if (!in.Int(&x) || !in.Int(&y) || !in.Int(&kind)) return finishPoints(), kStopped;
    // Whole units become 26.6, so 500 is kept as 32000; the product is formed in 64 bits because
    // it can exceed an int.
    unhintedPoints.push_back(
        TTH_POINT(int32(int64(x) * 64), int32(int64(y) * 64), uint16(kind), 0));
  }
  finishPoints();

  auto readZones = [&](std::vector<SHINT>& list, std::vector<SHINT>& working) {
    list.clear();
    bool ok = in.Count(&count);
    for (int32 i = 0; ok && i < count; ++i) {
      int32 position, height;
      ok = in.Int(&position) && in.Int(&height);
      if (ok) list.push_back(SHINT{int16(position), int16(height)});
    }
    // The working list is set even after a failure and then holds the zones read so far.
    working = list;
    return ok;
  };
  if (!readZones(fontBottomZones, bottomZones) || !readZones(fontTopZones, topZones)) return kStopped;

  auto readStems = [&](std::vector<int>& widths, std::vector<int>& pixels) {
    widths.clear();
    bool ok = in.Count(&count);
    for (int32 i = 0; ok && i < count; ++i) {
      int32 w;
      ok = in.Int(&w);
      if (ok) widths.push_back(w);
    }
    // The pixel list starts as a copy of the widths, which gives it one entry per stem.
    pixels = widths;
    return ok;
  };
  if (!readStems(hstemWidths, hstemPixels) || !readStems(vstemWidths, vstemPixels)) return kStopped;

  // Reached only once points, zones and stems have all been read; a file that stops earlier
  // returns before this call.
  Clear();
  if (!in.Count(&count)) return kStopped;
  for (int32 i = 0; i < count; ++i) {
    std::string word;
    if (!in.Word(&word)) return kStopped;
    for (char& ch : word) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    int type = -1;
    for (int t = 0; t < 24 && type < 0; ++t)
      if (word == TthMnemonic(t)) type = t;
    if (type < 0) return kStopped;
    std::unique_ptr<TTH_COMMAND> c = NewCommand(type);
    if (!c) return -3;
    // The new command's count says how many numbers follow its name. One missing number drops this
    // command, while those already appended stay.
    for (int k = 0; k < c->count; ++k)
      if (!in.Int(&c->p[k])) return kStopped;
    commands.push_back(std::move(c));
  }
  // Words after the last counted command are not looked at.
  return 0;
}
