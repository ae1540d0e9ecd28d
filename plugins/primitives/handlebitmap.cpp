#include "plugins/primitives/handlebitmap.h"

#include <array>

namespace {

constexpr int kCell = 7, kWidth = 2 * kCell, kHeight = 3 * kCell;

// The two shapes, by the cell's pixels: '#' the handle's rim, 'o' its
// inside, '.' around it. The rim is black in the pictures, so that a
// handle shows on white and on the outline alike.
constexpr const char* kDot[kCell] = {
    ".......",
    "..###..",
    ".#ooo#.",
    ".#ooo#.",
    ".#ooo#.",
    "..###..",
    ".......",
};
constexpr const char* kCross[kCell] = {
    "..###..",
    "..#o#..",
    "###o###",
    "#ooooo#",
    "###o###",
    "..#o#..",
    "..###..",
};

constexpr uint32 kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
// Pixels are 0xXXRRGGBB: B, G, R, X in memory.
constexpr uint32 kBlue = 0xFF0000C0u;  // the outline pen's colour
constexpr uint32 kRed = 0xFFC00000u;

constexpr std::array<uint32, kWidth * kHeight> Build() {
  std::array<uint32, kWidth * kHeight> px{};
  for (int column = 0; column < 2; column++) {
    const char* const* shape = column == 0 ? kDot : kCross;
    for (int y = 0; y < kCell; y++)
      for (int x = 0; x < kCell; x++) {
        const char c = shape[y][x];
        const int at = column * kCell + x;
        // Row 0: the picture on black; row 1: the mask; row 2: the picture
        // in red.
        px[size_t(y * kWidth + at)] = c == 'o' ? kBlue : kBlack;
        px[size_t((kCell + y) * kWidth + at)] = c == '.' ? kWhite : kBlack;
        px[size_t((2 * kCell + y) * kWidth + at)] = c == 'o' ? kRed : kBlack;
      }
  }
  return px;
}

constexpr std::array<uint32, kWidth * kHeight> kHandles = Build();

}  // namespace

PRIM_BITMAP LoadPrimBitmap(int id) {
  if (id != IDB_PRIM_HANDLES) return {};
  return {kHandles.data(), kWidth, kHeight};
}
