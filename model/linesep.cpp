/*
 * Finds which run of carriage returns and line feeds a text uses as its line end, rewrites texts
 * with another one, and expands compact character lists. Detect resets the scan state, then
 * classes each character and passes it to Feed, which collects a run and hands it to Record once
 * the run ends. ReplaceLineSeparators builds on a full Detect and cuts the text at each occurrence
 * of the result. ParseCharacterList stands apart and shares no state with the others.
 */
#include "model/linesep.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kClassSeparator = 0;
constexpr int kClassOther = 1;
constexpr int kClassEnd = 2;
// One less than the size of run, so a terminating zero always remains for strcmp and strlen.
constexpr int32 kMaxRun = 15;

bool IsSeparatorChar(char c) { return c == '\r' || c == '\n'; }

}  // namespace

FindLineSeparator::FindLineSeparator(std::string_view t) : text(t) {}

FindLineSeparator::~FindLineSeparator() { candidates.Free(); }

void FindLineSeparator::Record() {
  for (int32 i = 0; i < candidates.count; i++) {
    if (std::strcmp(candidates[i].run, run) == 0) {
      candidates[i].count++;
      return;
    }
  }
  SeparatorsRec rec{};
  std::memcpy(rec.run, run, sizeof rec.run);
  rec.count = 1;
  candidates.Add(rec);  // throws 2005 when the list cannot grow
}

// A run is recorded only when something other than a separator follows it. One that reaches
// kMaxRun moves to state 2, where further separators are swallowed, and is then cleared without
// being recorded.
void FindLineSeparator::Feed(int cls, char c) {
  auto clearRun = [this] {
    std::memset(run, 0, sizeof run);
    runLength = 0;
  };
  switch (state) {
    case 0:
    case 1:
      if (cls == kClassSeparator) {
        run[runLength++] = c;
        state = runLength >= kMaxRun ? 2 : 1;
      } else if (state == 1) {
        Record();
        clearRun();
        state = 0;
      }
      break;
    default:
      if (cls != kClassSeparator) {
        clearRun();
        state = 0;
      }
      break;
  }
}

std::string FindLineSeparator::Detect(int limit) {
  candidates.Free();
  state = 0;
  std::memset(run, 0, sizeof run);
  runLength = 0;
  try {
    // With a limit, limit + 1 characters are read before the end mark.
    const size_t readable =
        limit < 0 ? text.size() : std::min(text.size(), size_t(limit) + 1);
    for (size_t i = 0; i < readable && text[i] != '\0'; i++) {
      const char c = text[i];
      Feed(IsSeparatorChar(c) ? kClassSeparator : kClassOther, c);
    }
    // Closes a run that reaches the end of the text; without this mark it would never be recorded.
    Feed(kClassEnd, 0);
  } catch (int) {
    candidates.Free();
    return std::string();
  }
  // The shortest run wins; among equals the first recorded. How often a
  // run was seen does not matter: a text with CR LF lines and one empty
  // line still uses CR LF.
  int32 best = -1;
  size_t bestLength = 0;
  for (int32 i = 0; i < candidates.count; i++) {
    const size_t n = std::strlen(candidates[i].run);
    if (best < 0 || n < bestLength) {
      best = i;
      bestLength = n;
    }
  }
  return best < 0 ? std::string() : std::string(candidates[best].run);
}

std::optional<std::string> ReplaceLineSeparators(std::string_view text,
                                                 std::string_view replacement) {
  const size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  FindLineSeparator finder(text);
  const std::string sep = finder.Detect(-1);
  if (sep.empty()) return std::nullopt;
  // Drops what the detected separator leaves over: in "a\nb\r\nc" the shortest run is "\n", so the
  // piece "b\r" loses its "\r" and the text still gets two line ends.
  auto appendStripped = [](std::string* out, std::string_view piece) {
    for (char c : piece)
      if (!IsSeparatorChar(c)) out->push_back(c);
  };
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(sep, from);
    if (at == std::string_view::npos) break;
    appendStripped(&out, text.substr(from, at - from));
    out.append(replacement);
    // Moves on every time because sep is not empty here; the replacement goes to out only and is
    // never searched itself.
    from = at + sep.size();
  }
  appendStripped(&out, text.substr(from));
  return out;
}

std::string ParseCharacterList(std::string_view list) {
  std::string out;
  size_t i = 0;
  auto at = [&](size_t k) -> char { return k < list.size() ? list[k] : '\0'; };
  bool haveLast = false;
  unsigned char last = 0;
  auto add = [&](unsigned char c) {
    out.push_back(char(c));
    // Range ends pass through here too, so ranges chain: "a-c-e" gives "abcde".
    last = c;
    haveLast = true;
  };
  for (;;) {
    const char c = at(i);
    if (c == '\0' || c == ')') break;
    if (c == ' ' || c == '(') {
      i++;
      continue;
    }
    if (c == '\'' || c == '\\') {
      const char next = at(i + 1);
      if (next == '\0') break;
      add(static_cast<unsigned char>(next));
      i += 2;
      continue;
    }
    if (c == '-') {
      if (!haveLast) {  // a range without a start: the hyphen is ignored
        i++;
        continue;
      }
      size_t k = i + 1;
      while (at(k) != '\0' && static_cast<unsigned char>(at(k)) <= ' ') k++;
      char e = at(k);
      if (e == '\0') break;
      if (e == '\'' || e == '\\') {
        e = at(++k);
        if (e == '\0') break;
      }
      const unsigned char end = static_cast<unsigned char>(e);
      // The counter is wider than a byte so that the loop ends when end is 255; an unsigned char
      // would wrap to 0 and never pass it.
      if (end > last)
        for (unsigned v = unsigned(last) + 1; v <= end; v++) add(static_cast<unsigned char>(v));
      i = k + 1;
      continue;
    }
    add(static_cast<unsigned char>(c));
    i++;
  }
  return out;
}
