#!/usr/bin/python3
"""Draws the editor's bitmap resources (data/bitmaps/<id>.png).

Each picture is drawn here from simple shapes at the size and cell grid the
painters expect, and written as a PNG without any imaging library. Run it
again after changing a picture; the PNG files are committed.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
RED = (255, 0, 0)
DKRED = (128, 0, 0)
GREEN = (0, 160, 0)
BLUE = (0, 0, 255)
NAVY = (0, 0, 128)
TEAL = (0, 128, 128)
YELLOW = (255, 255, 0)
MAGENTA = (255, 0, 255)
CYAN = (0, 255, 255)


class Picture:
    def __init__(self, w, h, fill=WHITE):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.set(x, y0, c)
            self.set(x, y1 - 1, c)
        for y in range(y0, y1):
            self.set(x0, y, c)
            self.set(x1 - 1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(n + 1):
            t = i / n if n else 0
            self.set(round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t), c)

    def disc(self, cx, cy, r, c, ring=False):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x - cx, y - cy)
                if (ring and r - 0.75 <= d <= r + 0.25) or (not ring and d <= r + 0.25):
                    self.set(x, y, c)

    def text(self, x, y, s, c, font, scale=1, gap=1):
        for ch in s:
            glyph = font.get(ch)
            if glyph is None:
                x += (3 + gap) * scale
                continue
            for row, bits in enumerate(glyph):
                for col, b in enumerate(bits):
                    if b == '#':
                        self.rect(x + col * scale, y + row * scale,
                                  x + (col + 1) * scale, y + (row + 1) * scale, c)
            x += (len(glyph[0]) + gap) * scale
        return x

    def blit(self, other, x, y):
        for j in range(other.h):
            for i in range(other.w):
                self.set(x + i, y + j, other.px[j][i])

    def save(self, name):
        raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in self.px)
        def chunk(kind, data):
            c = struct.pack('>I', len(data)) + kind + data
            return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
        with open(os.path.join(HERE, name + '.png'), 'wb') as f:
            f.write(png)


# 3 x 5 digits (for 4 x 5 cells) and a 5 x 7 font (digits, capitals).
DIGITS_3X5 = {
    '0': ['###', '#.#', '#.#', '#.#', '###'], '1': ['.#.', '##.', '.#.', '.#.', '###'],
    '2': ['###', '..#', '###', '#..', '###'], '3': ['###', '..#', '.##', '..#', '###'],
    '4': ['#.#', '#.#', '###', '..#', '..#'], '5': ['###', '#..', '###', '..#', '###'],
    '6': ['###', '#..', '###', '#.#', '###'], '7': ['###', '..#', '.#.', '.#.', '.#.'],
    '8': ['###', '#.#', '###', '#.#', '###'], '9': ['###', '#.#', '###', '..#', '###'],
    '-': ['...', '...', '###', '...', '...'],
}
FONT_5X7 = {
    '0': ['.###.', '#...#', '#..##', '#.#.#', '##..#', '#...#', '.###.'],
    '1': ['..#..', '.##..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    '2': ['.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'],
    '3': ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
    '4': ['...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'],
    '5': ['#####', '#....', '####.', '....#', '....#', '#...#', '.###.'],
    '6': ['..##.', '.#...', '#....', '####.', '#...#', '#...#', '.###.'],
    '7': ['#####', '....#', '...#.', '..#..', '.#...', '.#...', '.#...'],
    '8': ['.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '.###.'],
    '9': ['.###.', '#...#', '#...#', '.####', '....#', '...#.', '.##..'],
    '-': ['.....', '.....', '.....', '#####', '.....', '.....', '.....'],
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'B': ['####.', '#...#', '#...#', '####.', '#...#', '#...#', '####.'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'I': ['.###.', '..#..', '..#..', '..#..', '..#..', '..#..', '.###.'],
    'K': ['#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'N': ['#...#', '##..#', '#.#.#', '#..##', '#...#', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'S': ['.####', '#....', '#....', '.###.', '....#', '....#', '####.'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'V': ['#...#', '#...#', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
    'D': ['####.', '#...#', '#...#', '#...#', '#...#', '#...#', '####.'],
    'F': ['#####', '#....', '#....', '####.', '#....', '#....', '#....'],
    'G': ['.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'],
    'W': ['#...#', '#...#', '#...#', '#.#.#', '#.#.#', '##.##', '#...#'],
    '.': ['.', '.', '.', '.', '.', '.', '#'],
    ' ': ['...', '...', '...', '...', '...', '...', '...'],
}


def node_shape(p, x, y, kind, c, fill):
    """One 7 x 7 node picture of a point kind at (x, y)."""
    if kind % 7 == 0:    # square
        p.frame(x + 1, y + 1, x + 6, y + 6, c)
        if fill:
            p.rect(x + 2, y + 2, x + 5, y + 5, c)
    elif kind % 7 == 1:  # circle
        p.disc(x + 3, y + 3, 2.5, c, ring=not fill)
    elif kind % 7 == 2:  # diamond
        for i in range(4):
            p.set(x + 3 - i, y + i, c), p.set(x + 3 + i, y + i, c)
            p.set(x + 3 - i, y + 6 - i, c), p.set(x + 3 + i, y + 6 - i, c)
        if fill:
            p.rect(x + 2, y + 2, x + 5, y + 5, c)
    elif kind % 7 == 3:  # triangle
        for i in range(6):
            p.set(x + 3 - i // 2, y + i, c), p.set(x + 3 + i // 2, y + i, c)
        p.line(x + 0, y + 5, x + 6, y + 5, c)
    elif kind % 7 == 4:  # cross
        p.line(x + 1, y + 1, x + 5, y + 5, c), p.line(x + 5, y + 1, x + 1, y + 5, c)
    elif kind % 7 == 5:  # plus
        p.line(x + 3, y + 0, x + 3, y + 6, c), p.line(x + 0, y + 3, x + 6, y + 3, c)
    else:                # small dot
        p.rect(x + 2, y + 2, x + 5, y + 5, c)


def node_strip(name, small):
    p = Picture(98, 42)
    colours = [BLUE, RED, GREEN, NAVY, DKRED, TEAL]
    for row in range(6):
        for col in range(14):
            x, y = col * 7, row * 7
            c = colours[row] if row < 4 else BLACK
            if small:
                sub = Picture(7, 7)
                node_shape(sub, 0, 0, col, c, row % 2 == 1)
                # shrink to the middle 5 x 5
                for j in range(5):
                    for i in range(5):
                        p.set(x + 1 + i, y + 1 + j, sub.px[round(j * 1.5)][round(i * 1.5)])
            else:
                node_shape(p, x, y, col, c, row % 2 == 1)
    p.save(name)


def main():
    # 326: the splash picture.
    s = Picture(474, 293)
    for y in range(293):
        for x in range(474):
            t = y / 292
            s.px[y][x] = (int(24 + 30 * t), int(40 + 50 * t), int(90 + 90 * (1 - t)))
    # an outline "K" with its nodes, as in a glyph window
    pts = [(90, 60), (130, 60), (130, 140), (210, 60), (262, 60), (170, 150),
           (268, 240), (214, 240), (130, 160), (130, 240), (90, 240)]
    for i in range(len(pts)):
        a, b = pts[i], pts[(i + 1) % len(pts)]
        for w in range(3):
            s.line(a[0] + w, a[1], b[0] + w, b[1], (235, 235, 250))
    for (x, y) in pts:
        s.rect(x - 3, y - 3, x + 4, y + 4, (255, 210, 60))
    for i in range(0, 360, 4):  # a curve stroke
        a = math.radians(i)
        s.disc(360 + 60 * math.cos(a), 150 + 60 * math.sin(a), 1.2, (160, 200, 255))
    s.text(300, 230, 'KORVANE', WHITE, FONT_5X7, scale=3, gap=1)
    s.save('326')

    # 343: the label over the splash picture (124 x 14).
    lab = Picture(124, 14, (24, 40, 120))
    lab.text(6, 3, 'VERSION 4', (255, 230, 120), FONT_5X7)
    lab.save('343')

    node_strip('129', False)
    node_strip('612', True)

    # 242: small coloured squares (20 x 6).
    p = Picture(20, 6)
    for i, c in enumerate([RED, GREEN, BLUE]):
        p.rect(i * 7, 0, i * 7 + 6, 6, c)
    p.save('242')

    # 241: ruler and metrics marks (153 x 18): arrows, labels, tags.
    p = Picture(153, 18)
    for i in range(9):
        x = i * 17
        c = [RED, BLUE, GREEN, NAVY, DKRED, TEAL, BLACK, GREY, MAGENTA][i]
        if i % 3 == 0:
            for k in range(8):
                p.line(x + 8 - k, 9 - k, x + 8 - k, 9 + k, c)
        elif i % 3 == 1:
            for k in range(8):
                p.line(x + 8 + k, 9 - k, x + 8 + k, 9 + k, c)
        else:
            p.frame(x + 1, 2, x + 16, 16, c)
            p.text(x + 6, 5, 'LRBT'[i % 4], c, FONT_5X7, gap=0)
    p.save('241')

    # 239: digits 6 x 8 ("0".."9", "-"), 66 x 8.
    p = Picture(66, 8, BLACK)
    for i, ch in enumerate('0123456789-'):
        p.text(i * 6, 0, ch, WHITE, FONT_5X7, gap=0)
    p.save('239')

    # 245: monochrome digits 4 x 5, 44 x 5 (black digits on white).
    p = Picture(44, 5)
    for i, ch in enumerate('0123456789-'):
        p.text(i * 4, 0, ch, BLACK, DIGITS_3X5, gap=0)
    p.save('245')

    # 248: metrics markers with masks (27 x 14): pictures above masks.
    p = Picture(27, 14)
    for i in range(3):
        x = i * 7
        for k in range(4):
            p.line(x + 3 - k, k, x + 3 + k, k, [RED, BLUE, GREEN][i])
            p.line(x + 3 - k, 7 + k, x + 3 + k, 7 + k, BLACK)
    p.save('248')

    # 243: five 11 x 11 point markers: target, circle, square, cross, star.
    p = Picture(55, 11)
    p.disc(5, 5, 4.5, RED, ring=True), p.disc(5, 5, 1.5, RED)
    p.disc(16, 5, 4.5, BLUE, ring=True)
    p.frame(23, 1, 32, 10, GREEN)
    p.line(34, 1, 42, 9, BLACK), p.line(42, 1, 34, 9, BLACK)
    for a in range(5):
        t = math.radians(a * 144 - 90)
        u = math.radians((a + 1) * 144 - 90)
        p.line(49 + round(5 * math.cos(t)), 5 + round(5 * math.sin(t)),
               49 + round(5 * math.cos(u)), 5 + round(5 * math.sin(u)), MAGENTA)
    p.save('243')

    # 244: hint-replacement icon 16 x 13 above its mask.
    p = Picture(16, 26)
    p.rect(1, 2, 15, 11, YELLOW), p.frame(1, 2, 15, 11, BLACK)
    p.line(4, 5, 12, 5, RED), p.line(4, 8, 12, 8, BLUE)
    p.rect(1, 15, 15, 24, BLACK)
    p.save('244')

    # 246: six 7 x 7 markers: circle, rounded square, square, cross, disc, star.
    p = Picture(42, 7, BLACK)
    w = WHITE
    p.disc(3, 3, 2.6, w, ring=True)
    p.frame(8, 1, 13, 6, w), p.set(8, 1, BLACK), p.set(12, 1, BLACK), p.set(8, 5, BLACK), p.set(12, 5, BLACK)
    p.frame(14, 0, 21, 7, w)
    p.line(22, 1, 26, 5, w), p.line(26, 1, 22, 5, w)
    p.disc(31, 3, 2.6, w)
    p.line(38, 0, 38, 6, w), p.line(35, 3, 41, 3, w), p.line(36, 1, 40, 5, w), p.line(40, 1, 36, 5, w)
    p.save('246')

    # 219: tool point pictures: six 8 x 7 cells above their masks (48 x 14).
    p = Picture(48, 14)
    for i in range(6):
        node_shape(p, i * 8, 0, i, [RED, BLUE, GREEN, NAVY, DKRED, TEAL][i], True)
        p.rect(i * 8, 7, i * 8 + 7, 14, BLACK)
    p.save('219')

    # 321: corner and cross-hair marks (55 x 22).
    p = Picture(55, 22)
    for i in range(5):
        x = i * 11
        if i < 4:
            cx, cy = [(x, 0), (x + 10, 0), (x, 10), (x + 10, 10)][i]
            p.line(cx, cy, x + 5, cy, BLACK), p.line(cx, cy, cx, 5 if cy == 0 else 5, BLACK)
        else:
            p.line(x + 5, 0, x + 5, 10, BLACK), p.line(x, 5, x + 10, 5, BLACK)
        p.line(x + 5, 12, x + 5, 21, RED), p.line(x + 1, 16, x + 9, 16, RED)
    p.save('321')

    # 521: four 9 x 9 letter tags stacked vertically.
    p = Picture(9, 36)
    for i, ch in enumerate('LRBT'):
        p.rect(0, i * 9, 9, i * 9 + 9, [RED, BLUE, GREEN, NAVY][i])
        p.text(2, i * 9 + 1, ch, WHITE, FONT_5X7, gap=0)
    p.save('521')

    # 400: note icon 10 x 10 above its mask, then a cross and a tick.
    p = Picture(30, 20)
    p.rect(0, 0, 10, 10, YELLOW), p.frame(0, 0, 10, 10, BLACK)
    p.line(2, 3, 7, 3, BLACK), p.line(2, 5, 7, 5, BLACK), p.line(2, 7, 5, 7, BLACK)
    p.rect(0, 10, 10, 20, BLACK)
    p.line(11, 1, 18, 8, RED), p.line(18, 1, 11, 8, RED)
    p.line(21, 5, 23, 8, GREEN), p.line(23, 8, 28, 1, GREEN)
    p.save('400')

    # 421: dotted cross mark (13 x 13, monochrome).
    p = Picture(13, 13)
    for i in range(0, 13, 2):
        p.set(6, i, BLACK), p.set(i, 6, BLACK)
    p.save('421')

    # 523: cross-hair, small circle, dashed circle (33 x 11, monochrome).
    p = Picture(33, 11)
    p.line(5, 0, 5, 10, BLACK), p.line(0, 5, 10, 5, BLACK)
    p.disc(16, 5, 2.5, BLACK, ring=True)
    for a in range(0, 360, 30):
        r = math.radians(a)
        p.set(27 + round(4.5 * math.cos(r)), 5 + round(4.5 * math.sin(r)), BLACK)
    p.save('523')

    # 618: two 5 x 5 marks (monochrome).
    p = Picture(10, 5)
    p.line(0, 0, 4, 4, BLACK), p.line(4, 0, 0, 4, BLACK)
    p.frame(5, 0, 10, 5, BLACK)
    p.save('618')

    # 597: check boxes 13 x 13: unchecked, checked, indeterminate; disabled row.
    p = Picture(39, 26)
    for row in range(2):
        edge = GREY if row == 0 else LIGHT
        face = WHITE if row == 0 else LIGHT
        mark = BLACK if row == 0 else GREY
        for col in range(3):
            x, y = col * 13, row * 13
            p.rect(x, y, x + 13, y + 13, face)
            p.frame(x, y, x + 13, y + 13, edge)
            p.frame(x + 1, y + 1, x + 12, y + 12, (64, 64, 64) if row == 0 else edge)
            if col == 1:
                for k in range(3):
                    p.line(x + 3, y + 5 + k, x + 5, y + 7 + k, mark)
                    p.line(x + 5, y + 7 + k, x + 9, y + 3 + k, mark)
            elif col == 2:
                p.rect(x + 3, y + 3, x + 10, y + 10, GREY)
    p.save('597')

    # 385: the Macro toolbar's icon (16 x 15): a scroll.
    p = Picture(16, 15, LIGHT)
    p.rect(3, 1, 14, 13, WHITE), p.frame(3, 1, 14, 13, BLACK)
    for y in (4, 7, 10):
        p.line(5, y, 12, y, NAVY)
    p.disc(3, 12, 2, BLACK, ring=True)
    p.save('385')

    # 2001: the message icon (32 x 32): an exclamation mark in a triangle.
    p = Picture(32, 32, LIGHT)
    for y in range(3, 29):
        half = (y - 3) * 13 // 26
        p.rect(16 - half, y, 17 + half, y + 1, YELLOW)
        p.set(16 - half, y, BLACK), p.set(16 + half, y, BLACK)
    p.line(3, 28, 29, 28, BLACK)
    p.rect(15, 10, 18, 21, BLACK), p.rect(15, 23, 18, 26, BLACK)
    p.save('2001')


if __name__ == '__main__':
    main()
