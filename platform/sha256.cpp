/*
 * Computes SHA-256 in one call over a whole buffer. Sha256Hex hashes the full 64-byte blocks in
 * place, then one or two padded blocks built in a local tail, and prints the eight state words as
 * hex. Blocks picks the processor's SHA instructions or the portable Block; both update the same h
 * array and must give the same result.
 */
#include "platform/sha256.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kK[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void Block(uint32_t h[8], const unsigned char* p) {
  uint32_t w[64];
  // Words are read big-endian by shifts, so the result does not depend on the machine's byte
  // order: bytes 61 62 63 80 give 0x61626380.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 | uint32_t(p[4 * i + 2]) << 8 |
           uint32_t(p[4 * i + 3]);
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = k + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK[i] + w[i];
    const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  h[5] += f;
  h[6] += g;
  h[7] += k;
}

#if defined(__x86_64__) || defined(__i386__)
#define KORVANE_SHA_EXTENSIONS 1
// The same blocks through the processor's SHA instructions, where it has
// them (the same answer at a fraction of the time).
__attribute__((target("sha,sse4.1"))) void ExtensionBlocks(uint32_t h[8], const unsigned char* p,
                                                            size_t blocks) {
  // Reverses the bytes within each 32-bit lane, the vector form of Block's big-endian read.
  const __m128i mask = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The SHA instructions want the state as ABEF and CDGH, not as the ABCD and EFGH kept in h;
  // these shuffles regroup it, and the ones after the loop undo that.
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0xB1);
  __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4)), 0x1B);
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);  // ABEF
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);       // CDGH
  for (; blocks; --blocks, p += 64) {
    const __m128i abef = state0, cdgh = state1;
    __m128i w[4];
#pragma GCC unroll 16
    // Each pass does four rounds, and w is a ring of the last four message vectors. Words 16 to
    // 19, for example, are begun in w[0] at g = 1, finished at g = 3 and used at g = 4.
    for (int g = 0; g < 16; ++g) {
      if (g < 4)
        w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * g)), mask);
      __m128i msg = _mm_add_epi32(w[g % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kK + 4 * g)));
      // Each call does two rounds from the two low lanes of msg and returns the new ABEF, while
      // the old ABEF becomes CDGH. The two variables so swap roles, and the second call puts them
      // back.
      state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
      if (g >= 3 && g < 15) {
        __m128i& next = w[(g + 1) % 4];
        next = _mm_add_epi32(next, _mm_alignr_epi8(w[g % 4], w[(g + 3) % 4], 4));
        next = _mm_sha256msg2_epu32(next, w[g % 4]);
      }
      msg = _mm_shuffle_epi32(msg, 0x0E);
      state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
      // Must come after the schedule step above, which still needs w[(g + 3) % 4] unaltered; this
      // line overwrites it.
      if (g >= 1 && g < 13) w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], w[g % 4]);
    }
    state0 = _mm_add_epi32(state0, abef);
    state1 = _mm_add_epi32(state1, cdgh);
  }
  tmp = _mm_shuffle_epi32(state0, 0x1B);       // FEBA
  state1 = _mm_shuffle_epi32(state1, 0xB1);    // DCHG
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
  state1 = _mm_alignr_epi8(state1, tmp, 8);     // HGFE
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h + 4), state1);
}

bool HasShaExtensions() {
  // Asked of the processor itself: not every compiler's
  // __builtin_cpu_supports knows "sha".
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // ExtensionBlocks also uses an SSE4.1 blend, so the SHA bit alone is not enough.
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1)) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & (1u << 29)) != 0;  // SHA extensions
  }();
  return has;
}
#endif

void Blocks(uint32_t h[8], const unsigned char* p, size_t blocks) {
#ifdef KORVANE_SHA_EXTENSIONS
  if (HasShaExtensions() && !sha256::Hooks().portable) {
    ExtensionBlocks(h, p, blocks);
    return;
  }
#endif
  for (; blocks; --blocks, p += 64) Block(h, p);
}

}  // namespace

namespace sha256 {

HOOKS& Hooks() {
  static HOOKS hooks;
  return hooks;
}

}  // namespace sha256

std::string Sha256Hex(const void* data, size_t size) {
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* p = static_cast<const unsigned char*>(data);
  size_t left = size;
  Blocks(h, p, left / 64);
  p += left / 64 * 64;
  left %= 64;
  // The last bytes, the 1 bit, zeros and the length in bits.
  unsigned char tail[128] = {};
  // For empty input p may be null, which memcpy must not be given.
  if (left) std::memcpy(tail, p, left);
  tail[left] = 0x80;
  // The 0x80 byte and the length take 9 bytes: 55 bytes left over make exactly 64 and fit one
  // block, 56 make 65 and need two.
  const size_t blocks = left + 9 > 64 ? 2 : 1;
  const uint64_t bits = uint64_t(size) * 8;
  // The length goes big-endian at the end of the last block: 100 bytes are 800 bits, 0x320, so the
  // final two bytes are 0x03 and 0x20.
  for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = (unsigned char)(bits >> (8 * i));
  Blocks(h, tail, blocks);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint32_t v : h)
    for (int s = 28; s >= 0; s -= 4) out.push_back(kHex[(v >> s) & 15]);
  return out;
}
