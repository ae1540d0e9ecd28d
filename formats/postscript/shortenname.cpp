/*
 * Fits a name into n characters in three stages and returns at the first result that fits: the
 * name as it is, the name without blanks, and an abbreviation. The abbreviation first divides the
 * room between the trailing M letters, the later capitals and digits, the head of the name and
 * spare letters, then fills it in one pass from left to right. The initial zero fill terminates
 * the result on every path.
 */
#include "formats/postscript/shortenname.h"

#include <cstring>

namespace {

constexpr int kMaxSource = 254;

bool IsKey(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

void ShortenFontName(char* destination, const char* name, int n) {
  if (!destination) return;
  if (n < 0) n = 0;
  std::memset(destination, 0, size_t(n) + 1);
  if (!name || n == 0) return;

  // At most the first 254 characters of the source count.
  char text[kMaxSource + 1];
  int length = 0;
  while (length < kMaxSource && name[length]) {
    text[length] = name[length];
    ++length;
  }
  text[length] = 0;
  if (length <= n) {
    std::memcpy(destination, text, size_t(length));
    return;
  }

  // Blanks, control characters and bytes outside ASCII go.
  int compact = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c > 32 && c < 128) text[compact++] = text[i];
  }
  text[compact] = 0;
  length = compact;
  if (length <= n) {
    std::memcpy(destination, text, size_t(length));
    return;
  }

  // Up to two trailing M letters are set aside and appended at the end.
  int room = n;
  int trailingM = 0;
  // Length and room shrink together, so the rest is still longer than its room.
  while (trailingM < 2 && length > 0 && text[length - 1] == 'M' && room > 1) {
    --length;
    --room;
    ++trailingM;
  }

  int keys = 0;  // capitals and digits after the first character
  int firstKey = 0;
  for (int i = 1; i < length; ++i) {
    if (!IsKey(text[i])) continue;
    if (!firstKey) firstKey = i;
    ++keys;
  }
  // One place stays reserved for the first character, even when keys alone would fill the room.
  const int kept = keys < room - 1 ? keys : room - 1;

  int head = room - kept;
  // "GaramondBoldItalic" with n = 12 has keys B and I: head is cut from 10 to 8, leaving 2 spare
  // places, and the result is "GaramondBoIt".
  if (firstKey != 0 && head >= firstKey) head = firstKey;
  if (head > length) head = length;

  int out = 0;
  std::memcpy(destination, text, size_t(head));
  out = head;

  int spare = room - head - kept;
  int per = 0, first = 0;
  if (spare > 0) {
    per = kept > 0 ? spare / kept : spare;
    if (per < 1) per = 1;
    first = kept > 0 ? spare - per * kept : spare;
    if (first < 1) first = 1;
  }

  bool firstAppended = true;
  for (int i = head; i < length && out < room;) {
    if (!IsKey(text[i])) {
      ++i;
      continue;
    }
    destination[out++] = text[i++];
    if (spare > 0) {
      int take = firstAppended ? first : per;
      if (take > spare) take = spare;
      if (take > length - i) take = length - i;
      if (take > room - out) take = room - out;
      std::memcpy(destination + out, text + i, size_t(take));
      out += take;
      i += take;
      spare -= take;
    }
    firstAppended = false;
  }
  // The loop stops at room, which was reduced once for each M, so these letters end at n at the
  // latest.
  for (int k = 0; k < trailingM; ++k) destination[out++] = 'M';
}
