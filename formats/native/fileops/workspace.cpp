/*
 * Handles workspaces as text: it builds the paths and string literals that go with them, finds the
 * fonts they open, and remembers which contents were accepted. PythonLiteral and ReadLiteral are a
 * pair, so a change to the escapes of one needs the same change in the other. OpenedPaths relies
 * on that pair to learn the paths without running any Python. Acceptance is stored in the profile
 * under a hash of the contents, not under a file name.
 */
#include "formats/native/fileops/workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/sha256.h"

namespace workspace {

namespace {

HOOKS g_hooks;

// Only a is folded, and only its ASCII letters, so b must be given in lower case.
bool SameTextIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

void Hex(std::string* out, const char* prefix, uint32 value, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  *out += prefix;
  // Writes the highest digit first and pads with zeros: 0xE9 with 4 digits gives "00e9".
  for (int i = digits - 1; i >= 0; --i) *out += kDigits[(value >> (4 * i)) & 0xF];
}

// The code point of the valid UTF-8 sequence at s[i] and its length; 0 for
// a byte that does not start one (overlong forms and surrogates included).
int DecodeUtf8(const std::string& s, size_t i, uint32* cp) {
  const uint8 b0 = uint8(s[i]);
  int len;
  uint32 v;
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, v = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, v = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, v = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string counts as invalid, which also keeps the loop below
  // in bounds.
  if (i + size_t(len) > s.size()) return 0;
  for (int k = 1; k < len; ++k) {
    const uint8 b = uint8(s[i + size_t(k)]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    v = (v << 6) | (b & 0x3F);
  }
  // Two-byte overlong forms were already excluded by starting at 0xC2. Here E0 80 80, which would
  // give 0, is turned away.
  if ((len == 3 && v < 0x800) || (len == 4 && (v < 0x10000 || v > 0x10FFFF))) return 0;
  if (v >= 0xD800 && v <= 0xDFFF) return 0;
  *cp = v;
  return len;
}

}  // namespace

HOOKS& Hooks() { return g_hooks; }

// "Sans.ttf" becomes "Sans.qgf", "v1.2/Sans" becomes "v1.2/Sans.qgf", and "Sans.QGF" keeps its
// spelling.
std::string NativePath(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = fileName.find_last_of('.');
  // Only a dot in the base name starts an extension.
  if (dot == std::string::npos || dot < base) return fileName + ".qgf";
  if (SameTextIgnoringCase(fileName.substr(dot + 1), "qgf")) return fileName;
  return fileName.substr(0, dot) + ".qgf";
}

// Only the last part of native is kept: "/w/a.kvw" with "/f/Sans.qgf" gives "/w/Sans.qgf". A
// workspace path without a slash gives the bare name.
std::string BesideWorkspace(const std::string& workspacePath, const std::string& native) {
  const size_t slash = workspacePath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : workspacePath.substr(0, slash + 1);
  const size_t nativeSlash = native.find_last_of('/');
  return folder + (nativeSlash == std::string::npos ? native : native.substr(nativeSlash + 1));
}

std::string PythonLiteral(const std::string& bytes) {
  std::string out = "\"";
  for (size_t i = 0; i < bytes.size();) {
    uint32 cp;
    const int len = DecodeUtf8(bytes, i, &cp);
    if (len == 0) {
      // Python's file-system decoding keeps such a byte as a lone
      // surrogate.
      Hex(&out, "\\u", 0xDC00u + uint8(bytes[i]), 4);
      ++i;
      continue;
    }
    i += size_t(len);
    switch (cp) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The output is plain printable ASCII. Each escape has a fixed width, so a digit that
        // follows in the text cannot be taken as part of it.
        if (cp >= 0x20 && cp < 0x7F)
          out += char(cp);
        else if (cp < 0x100)
          Hex(&out, "\\x", cp, 2);
        else if (cp < 0x10000)
          Hex(&out, "\\u", cp, 4);
        else
          Hex(&out, "\\U", cp, 8);
        break;
    }
  }
  out += '"';
  return out;
}

namespace {

void AppendUtf8(std::string* out, uint32 cp) {
  if (cp < 0x80) {
    *out += char(cp);
  } else if (cp < 0x800) {
    *out += char(0xC0 | (cp >> 6));
    *out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += char(0xE0 | (cp >> 12));
    *out += char(0x80 | ((cp >> 6) & 0x3F));
    *out += char(0x80 | (cp & 0x3F));
  } else {
    *out += char(0xF0 | (cp >> 18));
    *out += char(0x80 | ((cp >> 12) & 0x3F));
    *out += char(0x80 | ((cp >> 6) & 0x3F));
    *out += char(0x80 | (cp & 0x3F));
  }
}

// The bytes of the double-quoted literal at text[at] in the forms
// PythonLiteral writes; false for anything else.
bool ReadLiteral(const std::string& text, size_t at, std::string* bytes) {
  // On false, bytes may hold the part read so far, so callers must not use it.
  bytes->clear();
  if (at >= text.size() || text[at] != '"') return false;
  for (size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') return true;
    if (c != '\\') {
      // PythonLiteral escapes these bytes, so a raw one means another writer. A raw line break is
      // refused here too, which keeps a literal within its line.
      if (uint8(c) < 0x20 || uint8(c) >= 0x7F) return false;
      *bytes += c;
      continue;
    }
    if (++i >= text.size()) return false;
    int digits = 0;
    // The simple escapes continue with the next character of the outer loop; the hexadecimal ones
    // break out to the digit reading below.
    switch (text[i]) {
      case '\\': *bytes += '\\'; continue;
      case '"': *bytes += '"'; continue;
      case 'n': *bytes += '\n'; continue;
      case 'r': *bytes += '\r'; continue;
      case 't': *bytes += '\t'; continue;
      case 'x': digits = 2; break;
      case 'u': digits = 4; break;
      case 'U': digits = 8; break;
      default: return false;
    }
    // i stands on the letter, so the last digit is at i + digits and must lie inside the text.
    if (i + size_t(digits) >= text.size()) return false;
    uint32 cp = 0;
    for (int k = 1; k <= digits; ++k) {
      const char h = text[i + size_t(k)];
      const int v = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                  : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
      if (v < 0) return false;
      // Eight digits fill the 32 bits exactly, so nothing is shifted out.
      cp = cp << 4 | uint32(v);
    }
    i += size_t(digits);
    if (cp >= 0xDC80 && cp <= 0xDCFF) *bytes += char(cp - 0xDC00);  // a byte kept as a surrogate
    else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    else AppendUtf8(bytes, cp);
  }
  // The text ended before a closing quote.
  return false;
}

}  // namespace

// Paths come back in file order, duplicates included. A call counts only at the very start of a
// line, so indented ones are passed over, and whatever follows the closing quote is not examined.
std::vector<std::string> OpenedPaths(const std::string& contents) {
  std::vector<std::string> paths;
  static const char kOpen[] = "kv.Open(";
  for (size_t line = 0; line < contents.size();) {
    size_t end = contents.find('\n', line);
    if (end == std::string::npos) end = contents.size();
    std::string path;
    if (contents.compare(line, sizeof kOpen - 1, kOpen) == 0 &&
        ReadLiteral(contents, line + sizeof kOpen - 1, &path) && !path.empty())
      paths.push_back(std::move(path));
    line = end + 1;
  }
  return paths;
}

constexpr char kTrustSection[] = "Workspaces";

bool IsTrusted(const std::string& contents) {
  // Changing a single byte of the contents gives another key, so an edited workspace has to be
  // accepted anew.
  return Profile::Instance().GetInt(kTrustSection, Sha256Hex(contents), 0) == 1;
}

void Trust(const std::string& contents) {
  Profile::Instance().WriteInt(kTrustSection, Sha256Hex(contents), 1);
}

std::string FirstLines(const std::string& contents, int lines) {
  std::string out;
  size_t at = 0;
  for (int n = 0; n < lines && at < contents.size(); ++n) {
    size_t end = contents.find_first_of("\r\n", at);
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(at, end - at);
    // 117 bytes and the three dots make 120, the longest line shown.
    if (line.size() > 120) line = line.substr(0, 117) + "...";
    out += line + "\n";
    at = end;
    // "\r\n" is taken as one line end, as is a lone "\r" or "\n".
    if (at < contents.size() && contents[at] == '\r') ++at;
    if (at < contents.size() && contents[at] == '\n') ++at;
  }
  // The closing dots appear only if text remains: "a\nb\n" with two lines gets none.
  if (at < contents.size()) out += "...\n";
  return out;
}

}  // namespace workspace
