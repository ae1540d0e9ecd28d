// libFuzzer target for the converter's PostScript tokenizer over clear
// text: every token, with the strings, groups and number arrays that follow
// their opening delimiters read as the Type 1 program reads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/formats/pstokenizer.h"
#include "fuzz_defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const uint32 capacity = size > 0 ? 2 + data[0] % 64 * 16 : 1000;
  cvt::PS_TOKENIZER t;
  t.SetInput(data, uint32(size), size > 0 ? 1 : 0, capacity);
  std::vector<char> token(capacity + 1);
  std::string text;
  for (;;) {
    const int16 type = t.NextToken(token.data());
    if (type == cvt::PS_TOKEN_END || type == cvt::PS_TOKEN_TOO_LONG) break;
    if (type != cvt::PS_TOKEN_DELIMITER) continue;
    switch (token[0]) {
      case '(':
        t.ReadString(&text, '(', ')', 1000);
        break;
      case '<':
        t.SkipGroup('<', '>');
        break;
      case '[': {
        // Read again from the bracket as a number array.
        std::vector<double> values;
        int32 counters[cvt::PS_TOKENIZER::kMaxLevels];
        cvt::PS_TOKENIZER a;
        a.SetInput(data, uint32(size), t.TokenStart(), capacity);
        a.ReadNumberArray(&values, counters, 64);
        break;
      }
      default:
        break;
    }
  }
  return 0;
}
