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
    'Q': ['.###.', '#...#', '#...#', '#...#', '#.#.#', '#..#.', '.##.#'],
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
    # The sketch's point markers take the 3 x 3 cells at x 0, 3 and 6:
    # corner red, tangent green, curve blue.
    p.rect(3, 0, 6, 6, GREEN), p.rect(6, 0, 9, 6, BLUE)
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

    # 248 (27 x 14): the vertical advance (green) and vertical offset
    # (yellow) markers of 7 x 7, each picture above its mask (the picture is
    # black outside the marker, it is ORed in; the mask white, it is ANDed
    # in), and at x 14 the 12 x 10 icon of the glyph view's top-left corner,
    # copied as it is.
    p = Picture(27, 14)
    for i in range(2):
        x = i * 7
        p.rect(x, 0, x + 7, 7, BLACK)
        for k in range(4):
            p.line(x + 3 - k, k + 1, x + 3 + k, k + 1, [(0, 200, 0), YELLOW][i])
            p.line(x + 3 - k, 7 + k + 1, x + 3 + k, 7 + k + 1, BLACK)
    p.rect(14, 0, 26, 10, LIGHT), p.frame(14, 0, 26, 10, NAVY)
    p.line(16, 2, 23, 2, BLACK), p.line(19, 2, 19, 7, BLACK), p.line(20, 2, 20, 7, BLACK)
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

    # 321: corner and cross-hair marks (55 x 22), colour cells above their
    # masks. Cell 0 is the outline-check pointer: its tip is the cell's
    # top-left corner; the colour cell is black outside the pointer (it is
    # ORed in) and the mask white outside it (it is ANDed in).
    p = Picture(55, 22)
    pointer = set()
    for y in range(8):
        for x in range(0, y + 1 - y // 4):
            pointer.add((x, y))
    for k in range(3, 10):
        pointer.update({(k, k), (k + 1, k), (k, k + 1)})
    p.rect(0, 0, 11, 11, BLACK)
    for x, y in pointer:
        if x < 11 and y < 11:
            p.set(x, y, RED)
            p.set(x, 11 + y, BLACK)
    for i in range(1, 5):
        x = i * 11
        if i < 4:
            cx, cy = [(x, 0), (x + 10, 0), (x, 10), (x + 10, 10)][i]
            p.line(cx, cy, x + 5, cy, BLACK), p.line(cx, cy, cx, 5 if cy == 0 else 5, BLACK)
        else:
            p.line(x + 5, 0, x + 5, 10, BLACK), p.line(x, 5, x + 10, 5, BLACK)
        p.line(x + 5, 12, x + 5, 21, RED), p.line(x + 1, 16, x + 9, 16, RED)
    p.save('321')

    # 521: four 9 x 9 letter tags stacked vertically: the vertical metrics
    # x-height, ascender, descender and caps height.
    p = Picture(9, 36)
    for i, ch in enumerate('XADC'):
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

    extras()


# Extra capitals for the toolbar pictures.
FONT_5X7.update({
    'U': ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'X': ['#...#', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '#...#'],
    'Y': ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
    'Z': ['#####', '....#', '...#.', '..#..', '.#...', '#....', '#####'],
    '?': ['.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..'],
    '+': ['.....', '..#..', '..#..', '#####', '..#..', '..#..', '.....'],
    '/': ['....#', '....#', '...#.', '..#..', '.#...', '#....', '#....'],
})


# Small capitals for two-letter panel pictures.
SMALL_3X5 = {
    'A': ['.#.', '#.#', '###', '#.#', '#.#'], 'C': ['.##', '#..', '#..', '#..', '.##'],
    'D': ['##.', '#.#', '#.#', '#.#', '##.'], 'E': ['###', '#..', '##.', '#..', '###'],
    'F': ['###', '#..', '##.', '#..', '#..'], 'L': ['#..', '#..', '#..', '#..', '###'],
    'M': ['#.#', '###', '###', '#.#', '#.#'], 'N': ['##.', '#.#', '#.#', '#.#', '#.#'],
    'O': ['.#.', '#.#', '#.#', '#.#', '.#.'], 'P': ['##.', '#.#', '##.', '#..', '#..'],
    'R': ['##.', '#.#', '##.', '#.#', '#.#'], 'T': ['###', '.#.', '.#.', '.#.', '.#.'],
    'V': ['#.#', '#.#', '#.#', '#.#', '.#.'],
}


def button(kind, label=''):
    """One 16 x 15 toolbar picture on the button face."""
    b = Picture(16, 15, LIGHT)
    if kind == 'new':
        b.rect(3, 1, 12, 14, WHITE), b.frame(3, 1, 12, 14, BLACK), b.line(9, 1, 11, 3, BLACK)
    elif kind == 'open':
        b.rect(1, 4, 13, 13, YELLOW), b.frame(1, 4, 13, 13, BLACK), b.rect(1, 3, 6, 4, BLACK)
        b.line(9, 1, 14, 1, BLUE), b.line(14, 1, 14, 4, BLUE)
    elif kind == 'save':
        b.rect(2, 1, 14, 14, NAVY), b.rect(4, 1, 12, 6, WHITE), b.rect(5, 9, 11, 14, LIGHT)
    elif kind == 'saveall':
        b.rect(4, 0, 15, 10, NAVY), b.rect(1, 4, 12, 14, NAVY), b.rect(3, 4, 10, 8, WHITE)
    elif kind == 'generate':
        b.rect(2, 1, 11, 14, WHITE), b.frame(2, 1, 11, 14, BLACK)
        b.text(4, 4, 'F', NAVY, FONT_5X7), b.line(11, 7, 15, 7, RED), b.line(13, 5, 15, 7, RED)
        b.line(13, 9, 15, 7, RED)
    elif kind == 'cut':
        b.disc(4, 11, 2, BLACK, ring=True), b.disc(11, 11, 2, BLACK, ring=True)
        b.line(5, 9, 10, 1, BLACK), b.line(10, 9, 5, 1, BLACK)
    elif kind == 'copy':
        b.rect(1, 1, 9, 10, WHITE), b.frame(1, 1, 9, 10, BLACK)
        b.rect(6, 5, 14, 14, WHITE), b.frame(6, 5, 14, 14, BLACK)
    elif kind == 'paste':
        b.rect(2, 2, 12, 14, (160, 110, 40)), b.rect(5, 1, 9, 3, BLACK)
        b.rect(7, 6, 15, 15, WHITE), b.frame(7, 6, 15, 15, BLACK)
    elif kind == 'undo':
        b.line(4, 5, 11, 5, NAVY), b.line(11, 5, 13, 8, NAVY), b.line(13, 8, 11, 11, NAVY)
        b.line(4, 5, 7, 2, NAVY), b.line(4, 5, 7, 8, NAVY)
    elif kind == 'redo':
        b.line(4, 5, 11, 5, NAVY), b.line(4, 5, 2, 8, NAVY), b.line(2, 8, 4, 11, NAVY)
        b.line(11, 5, 8, 2, NAVY), b.line(11, 5, 8, 8, NAVY)
    elif kind == 'print':
        b.rect(4, 1, 12, 6, WHITE), b.frame(4, 1, 12, 6, BLACK), b.rect(1, 6, 15, 12, GREY)
        b.frame(1, 6, 15, 12, BLACK), b.rect(4, 10, 12, 14, WHITE), b.frame(4, 10, 12, 14, BLACK)
    elif kind == 'window':
        b.rect(1, 1, 15, 14, WHITE), b.frame(1, 1, 15, 14, BLACK), b.rect(1, 1, 15, 4, NAVY)
        b.text(5, 6, label[:1], BLACK, FONT_5X7) if label else None
    elif kind == 'panel':
        b.rect(1, 1, 15, 14, WHITE), b.frame(1, 1, 15, 14, GREY), b.rect(1, 1, 15, 3, TEAL)
        if len(label) > 1:
            b.text(3, 5, label[:2], NAVY, DIGITS_3X5 if label[0].isdigit() else SMALL_3X5)
        else:
            b.text(5, 5, label[:1], NAVY, FONT_5X7)
    elif kind == 'letter':
        b.text(5, 4, label[:1], BLACK, FONT_5X7)
    elif kind == 'letters':
        b.text(1, 4, label[:2], BLACK, FONT_5X7, gap=1)
    elif kind == 'arrow':
        for y in range(1, 11):
            b.line(4, y, 4 + (y - 1) * 6 // 10, y, BLACK)
        b.line(7, 9, 10, 14, BLACK), b.line(8, 9, 11, 14, BLACK)
    elif kind == 'eraser':
        for k in range(5):
            b.line(3 + k, 10 - k, 9 + k, 4 - k, (230, 120, 160))
        b.line(3, 10, 9, 4, BLACK), b.line(8, 13, 14, 7, BLACK)
    elif kind == 'pen':
        b.line(3, 12, 12, 3, BLACK), b.line(4, 12, 13, 3, BLACK), b.disc(3, 12, 1, RED)
    elif kind == 'ruler':
        b.rect(1, 5, 15, 10, YELLOW), b.frame(1, 5, 15, 10, BLACK)
        for x in range(3, 15, 3):
            b.line(x, 5, x, 7, BLACK)
    elif kind in ('zoomin', 'zoomout'):
        b.disc(6, 6, 4, BLACK, ring=True), b.line(9, 9, 14, 14, BLACK), b.line(10, 9, 14, 13, BLACK)
        b.line(4, 6, 8, 6, BLACK)
        if kind == 'zoomin':
            b.line(6, 4, 6, 8, BLACK)
    elif kind == 'sketch':
        for i in range(12):
            b.set(2 + i, 8 + round(3 * math.sin(i / 2)), NAVY)
    elif kind == 'transform':
        b.frame(3, 3, 13, 12, BLACK)
        for (x, y) in ((3, 3), (12, 3), (3, 11), (12, 11)):
            b.rect(x - 1, y - 1, x + 2, y + 2, BLACK)
    elif kind == 'curve':
        for i in range(13):
            t = i / 12
            b.set(round(2 + 11 * t), round(12 - 10 * 4 * t * (1 - t)), NAVY)
        b.rect(1, 11, 4, 14, RED), b.rect(12, 11, 15, 14, RED)
    elif kind == 'envelope':
        b.frame(2, 2, 14, 13, BLUE), b.line(2, 7, 14, 7, GREY), b.line(8, 2, 8, 13, GREY)
    elif kind == 'reverse':
        b.disc(8, 7, 5, NAVY, ring=True), b.line(8, 1, 11, 0, RED), b.line(8, 1, 11, 3, RED)
    elif kind == 'startpoint':
        b.disc(8, 7, 5, NAVY, ring=True), b.rect(2, 6, 5, 9, RED)
    elif kind == 'bitmap':
        b.rect(2, 2, 14, 13, WHITE), b.frame(2, 2, 14, 13, BLACK)
        for y in range(4, 12, 2):
            for x in range(4 + (y % 4), 13, 4):
                b.set(x, y, BLACK)
    elif kind == 'interpolate':
        b.line(2, 12, 7, 3, BLACK), b.line(9, 12, 14, 3, BLACK), b.line(4, 8, 12, 8, RED)
    elif kind == 'knife':
        b.rect(2, 10, 6, 14, (160, 110, 40)), b.line(5, 10, 14, 1, BLACK), b.line(6, 10, 14, 2, GREY)
        b.line(6, 11, 15, 2, GREY)
    elif kind == 'wand':
        b.line(2, 13, 10, 5, BLACK), b.line(3, 13, 11, 5, BLACK)
        b.line(12, 1, 12, 7, RED), b.line(9, 4, 15, 4, RED), b.line(10, 2, 14, 6, YELLOW)
        b.line(14, 2, 10, 6, YELLOW)
    elif kind in ('corner', 'curvenode', 'tangent'):
        # A node of that kind where two segments meet (a plus: add one).
        if kind == 'corner':
            b.line(2, 13, 7, 4, BLACK), b.line(7, 4, 14, 9, BLACK)
            b.rect(6, 3, 9, 6, NAVY)
        elif kind == 'curvenode':
            for i in range(13):
                t = i / 12
                b.set(round(2 + 12 * t), round(13 - 9 * 4 * t * (1 - t)), BLACK)
            b.disc(8, 4, 1.5, NAVY)
        else:
            b.line(2, 13, 8, 5, BLACK)
            for i in range(7):
                b.set(8 + i, round(5 + 0.12 * i * i), BLACK)
            b.line(6, 4, 10, 4, BLACK), b.rect(7, 3, 10, 6, NAVY)
        b.line(12, 0, 12, 4, RED), b.line(10, 2, 14, 2, RED)
    elif kind == 'rotate':
        for a in range(30, 330, 10):
            r = math.radians(a)
            b.set(round(8 + 5 * math.cos(r)), round(7 - 5 * math.sin(r)), NAVY)
        b.line(12, 4, 14, 1, RED), b.line(12, 4, 15, 5, RED)
    elif kind == 'slant':
        b.line(2, 12, 10, 12, NAVY), b.line(6, 2, 14, 2, NAVY), b.line(2, 12, 6, 2, NAVY)
        b.line(10, 12, 14, 2, NAVY)
    elif kind == 'scale':
        b.frame(2, 5, 10, 13, GREY), b.frame(2, 2, 14, 13, NAVY), b.line(6, 9, 12, 3, RED)
        b.line(12, 3, 9, 3, RED), b.line(12, 3, 12, 6, RED)
    elif kind == 'brush':
        b.line(12, 1, 7, 8, (160, 110, 40)), b.line(13, 1, 8, 8, (160, 110, 40))
        b.disc(5, 11, 2.5, BLACK)
    elif kind == 'straight':
        b.line(2, 12, 13, 2, BLACK), b.line(3, 12, 14, 2, BLACK)
    elif kind == 'polygon':
        pts = [(8, 2), (14, 6), (12, 13), (4, 13), (2, 6)]
        for i in range(5):
            a, c = pts[i], pts[(i + 1) % 5]
            b.line(a[0], a[1], c[0], c[1], BLACK)
    elif kind == 'rectangle':
        b.frame(2, 3, 14, 12, BLACK)
    elif kind == 'ellipse':
        for a in range(0, 360, 6):
            r = math.radians(a)
            b.set(round(8 + 6 * math.cos(r)), round(7.5 + 4.5 * math.sin(r)), BLACK)
    elif kind == 'widths':
        b.rect(2, 3, 14, 4, BLACK), b.rect(2, 6, 14, 8, BLACK), b.rect(2, 10, 14, 13, BLACK)
    elif kind == 'run':
        for x in range(5, 12):
            h = 11 - x
            b.line(x, 7 - h, x, 7 + h, GREEN) if h >= 0 else None
        for y in range(1, 14):
            b.set(5, y, BLACK)
        b.line(5, 1, 11, 7, BLACK), b.line(5, 13, 11, 7, BLACK)
    elif kind == 'halt':
        b.rect(4, 3, 12, 11, RED), b.frame(4, 3, 12, 11, DKRED)
    elif kind == 'key':
        b.disc(5, 7, 3, BLACK, ring=True), b.line(8, 7, 14, 7, BLACK), b.line(12, 7, 12, 10, BLACK)
        b.line(14, 7, 14, 10, BLACK)
    elif kind == 'stroke':
        for i in range(25):
            t = i / 24
            x = round(2 + 12 * t)
            y = round(7.5 - 4 * math.sin(t * 2 * math.pi))
            w = 1 + round(1.5 * math.sin(t * math.pi))
            b.rect(x, y - w // 2, x + 1, y + w - w // 2 + 1, BLACK)
    b.frame(0, 0, 16, 15, LIGHT)
    return b


def strip(name, buttons):
    p = Picture(16 * len(buttons), 15, LIGHT)
    for i, (kind, label) in enumerate(buttons):
        p.blit(button(kind, label), 16 * i, 0)
    p.save(name)


# The main window's toolbars; the command ids of each button are in the
# editor's resource tables (app/resources.cpp), in this order.
STANDARD = [('new', ''), ('open', ''), ('save', ''), ('saveall', ''), ('generate', ''),
            ('print', ''), ('cut', ''), ('copy', ''), ('paste', ''), ('undo', ''), ('redo', ''),
            ('letter', 'I'), ('letter', 'P'), ('window', 'A'), ('window', 'M'), ('letter', '?')]
PANELS = [('panel', 'M'), ('panel', 'A'), ('panel', 'TR'), ('panel', 'EL'), ('panel', 'PR'),
          ('panel', 'FM'), ('panel', 'O'), ('panel', 'OT'), ('panel', 'PV'), ('panel', 'CL'),
          ('panel', 'FN'), ('panel', 'ED')]
TOOLS = [('arrow', ''), ('eraser', ''), ('pen', ''), ('ruler', ''), ('sketch', ''),
         ('zoomin', ''), ('zoomout', ''), ('transform', ''), ('interpolate', ''), ('bitmap', ''),
         ('envelope', ''), ('curve', ''), ('letter', 'S'), ('reverse', ''), ('startpoint', ''),
         ('letters', 'T1'), ('letters', 'TT')]
TOOLS_ALT = [('arrow', ''), ('pen', ''), ('eraser', ''), ('ruler', ''), ('zoomin', ''),
             ('zoomout', ''), ('transform', ''), ('curve', ''), ('interpolate', ''),
             ('envelope', ''), ('reverse', ''), ('startpoint', '')]


def icon(name, kind, pressed):
    """A 32 x 32 expand icon: a chevron up (state 1) or down (state 0)."""
    p = Picture(32, 32, LIGHT)
    p.frame(0, 0, 32, 32, GREY if pressed else WHITE)
    p.frame(1, 1, 31, 31, GREY if pressed else LIGHT)
    d = 1 if pressed else 0
    for k in range(3):
        if kind == 'up':
            p.line(9 + d, 19 + k + d, 16 + d, 12 + k + d, BLACK)
            p.line(16 + d, 12 + k + d, 23 + d, 19 + k + d, BLACK)
        else:
            p.line(9 + d, 12 + k + d, 16 + d, 19 + k + d, BLACK)
            p.line(16 + d, 19 + k + d, 23 + d, 12 + k + d, BLACK)
    p.save(name)


def cell_marks():
    """330: the font window's cell marks (45 x 10). Top five rows: the
    pictures; rows 5-9 under cells 0 and 5 their masks (black where the mark
    goes), for marks drawn as mask then picture on black."""
    p = Picture(45, 10, WHITE)
    # 0: TrueType instructions, 5: visual hinting program only (on black).
    p.rect(0, 0, 10, 5, BLACK)
    for x0, c in ((0, RED), (5, BLUE)):
        p.rect(x0 + 1, 0, x0 + 4, 1, c), p.rect(x0 + 2, 1, x0 + 3, 5, c)
        p.rect(x0 + 1, 5, x0 + 4, 6, BLACK), p.rect(x0 + 2, 6, x0 + 3, 10, BLACK)
    # 10: several Unicode values (5 x 4): two bars.
    p.rect(10, 0, 15, 4, WHITE)
    p.rect(10, 0, 15, 1, NAVY), p.rect(10, 2, 15, 3, NAVY)
    # 15: hints overlap (red cross), 20: hint replacement (green check).
    p.line(15, 0, 19, 4, RED), p.line(19, 0, 15, 4, RED)
    p.line(20, 2, 21, 4, GREEN), p.line(21, 4, 24, 0, GREEN)
    # 27: mask and outline differ, 32: they match (3 x 3 squares).
    p.rect(27, 0, 30, 3, RED)
    p.rect(32, 0, 35, 3, GREEN)
    # 35: the default glyph (9 x 4): an underline with a dot, drawn with AND.
    p.rect(35, 3, 44, 4, BLACK), p.rect(39, 0, 40, 2, BLACK)
    p.save('330')
# The font window's toolbar (252): Font Info, the place of the bar dialog,
# the Names, Unicode ranges, Codepages and Index modes, Save Encoding.
FONT_WINDOW = [('letter', 'I'), ('letter', ' '), ('letter', 'N'), ('letter', 'U'),
               ('letter', 'C'), ('letters', '01'), ('save', '')]


def extras():
    cell_marks()
    strip('252', FONT_WINDOW)
    strip('128', STANDARD)
    strip('429', PANELS)
    strip('190', TOOLS)
    strip('648', TOOLS_ALT)
    # The Macro toolbar: Run, Stop, Edit macro, Reset macro, Assign to keyboard.
    strip('315', [('run', ''), ('halt', ''), ('pen', ''), ('rotate', ''), ('key', '')])
    # The expand button's icons: 181/182 state 1, 179/180 state 0.
    icon('icon181', 'up', False), icon('icon182', 'up', True)
    icon('icon179', 'down', False), icon('icon180', 'down', True)
    # The program icon (32 x 32): a K outline with its nodes.
    p = Picture(32, 32, (24, 40, 120))
    pts = [(8, 5), (13, 5), (13, 14), (21, 5), (27, 5), (18, 15), (27, 27), (21, 27), (13, 17),
           (13, 27), (8, 27)]
    for i in range(len(pts)):
        a, b = pts[i], pts[(i + 1) % len(pts)]
        p.line(a[0], a[1], b[0], b[1], WHITE)
    for (x, y) in pts:
        p.rect(x - 1, y - 1, x + 1, y + 1, (255, 210, 60))
    p.save('icon128')
    # 565: the brush shapes, six cells of 60 x 14 stacked vertically: a
    # round and a square brush, then slanted, flat and calligraphic pens.
    p = Picture(60, 84, WHITE)
    for i in range(6):
        y0 = 14 * i
        for x in range(6, 54, 1):
            t = (x - 6) / 47
            cy = y0 + 7 + round(3 * math.sin(t * math.pi * 2))
            if i == 0:
                p.disc(x, cy, 1.6, BLACK)
            elif i == 1:
                p.rect(x - 1, cy - 1, x + 2, cy + 2, BLACK)
            elif i == 2:
                p.line(x - 2, cy + 2, x + 2, cy - 2, BLACK)
            elif i == 3:
                p.line(x + 2, cy + 2, x - 2, cy - 2, BLACK)
            elif i == 4:
                p.line(x, cy - 3, x, cy + 3, BLACK)
            else:
                w = 1 + round(2 * abs(math.sin(t * math.pi)))
                p.rect(x, cy - w, x + 1, cy + w + 1, BLACK)
    p.save('565')


# 5 x 5 hexadecimal digits of the Font Map's rulers (drawn 4 wide).
HEX_5X5 = {
    '0': ['.##.', '#..#', '#..#', '#..#', '.##.'], '1': ['.#..', '##..', '.#..', '.#..', '###.'],
    '2': ['###.', '...#', '.##.', '#...', '####'], '3': ['###.', '...#', '.##.', '...#', '###.'],
    '4': ['#..#', '#..#', '####', '...#', '...#'], '5': ['####', '#...', '###.', '...#', '###.'],
    '6': ['.##.', '#...', '###.', '#..#', '.##.'], '7': ['####', '...#', '..#.', '.#..', '.#..'],
    '8': ['.##.', '#..#', '.##.', '#..#', '.##.'], '9': ['.##.', '#..#', '.###', '...#', '.##.'],
    'A': ['.##.', '#..#', '####', '#..#', '#..#'], 'B': ['###.', '#..#', '###.', '#..#', '###.'],
    'C': ['.###', '#...', '#...', '#...', '.###'], 'D': ['###.', '#..#', '#..#', '#..#', '###.'],
    'E': ['####', '#...', '###.', '#...', '####'], 'F': ['####', '#...', '###.', '#...', '#...'],
}


def hex_digit(p, x, y, d, turned):
    """Digit d with its top-left corner at (x, y); turned reads bottom to top."""
    g = HEX_5X5['0123456789ABCDEF'[d]]
    for r in range(5):
        for c in range(4):
            if g[r][c] == '#':
                if turned:
                    p.set(x + r, y + 4 - c, BLACK)
                else:
                    p.set(x + c, y + r, BLACK)


def fontmap_pictures():
    # 195: the digits, 80 x 10: digit d at x = 5d, upright in rows 0-4 and
    # turned for the vertical ruler in rows 5-9.
    p = Picture(80, 10, WHITE)
    for d in range(16):
        hex_digit(p, 5 * d, 0, d, False)
        hex_digit(p, 5 * d, 5, d, True)
    p.save('195')
    # 445: the column ruler of the 1:1 map, 261 x 12 (x 0 is column 0): the
    # high digit of each run of 16 columns, long ticks between the runs and
    # short ones every 4 columns.
    p = Picture(261, 12, WHITE)
    for x in range(0, 257, 4):
        p.line(x, 9 if x % 16 else 6, x, 11, BLACK)
    for k in range(16):
        hex_digit(p, 16 * k + 6, 1, k, False)
    p.save('445')
    # 194: the row ruler, 12 x 260, the same turned.
    p = Picture(12, 260, WHITE)
    for y in range(0, 257, 4):
        p.line(9 if y % 16 else 6, y, 11, y, BLACK)
    for k in range(16):
        hex_digit(p, 1, 16 * k + 6, k, True)
    p.save('194')
    # 436: the Font Map panel's toolbar: Zoom In, Codepage mode, Update.
    strip('436', [('zoomin', ''), ('letters', 'CP'), ('reverse', '')])


def panel_pictures():
    # 393: the Collection panel's toolbar: Reset collection, Select glyphs,
    # Mark glyphs, Remove glyph, Apply to glyph, view menu.
    strip('393', [('new', ''), ('arrow', ''), ('letter', 'M'), ('letter', '-'), ('letter', '+'),
                  ('letters', 'VW')])
    # 415: the Classes panel's toolbar: Remove glyph, Select class, Mark
    # class, Apply to glyph, view menu, file menu.
    strip('415', [('letter', '-'), ('arrow', ''), ('letter', 'M'), ('letter', '+'), ('letters', 'VW'),
                  ('open', '')])
    # 407: the Fonts panel's toolbar: Font Info, Close, Append glyphs,
    # Macros, Open Project, Save Project.
    strip('407', [('letter', 'I'), ('letter', 'X'), ('letter', '+'), ('letter', 'M'), ('open', ''),
                  ('save', '')])
    # 367: the OpenType features panel's toolbar: the OpenType menu, Find
    # glyph, OpenType Rename, Compile, Open Sample Panel, Add anchor.
    strip('367', [('open', ''), ('zoomin', ''), ('letters', 'AB'), ('run', ''), ('panel', 'PV'),
                  ('letter', '+')])
    # 480 and 484: the Classes panel's add and remove buttons (also the
    # OpenType features panel's).
    for name, vertical in (('480', True), ('484', False)):
        p = Picture(16, 15, LIGHT)
        p.rect(3, 6, 13, 9, NAVY)
        if vertical:
            p.rect(6, 2, 10, 13, NAVY)
        p.save(name)


def glyph_window_pictures():
    # 412: the glyph window's Edit bar: Edit, Erase, Knife, Magic Wand; Add
    # Corner, Add Curve, Add Tangent, Drawing; Rotate, Slant, Scale.
    strip('412', [('arrow', ''), ('eraser', ''), ('knife', ''), ('wand', ''), ('corner', ''),
                  ('curvenode', ''), ('tangent', ''), ('pen', ''), ('rotate', ''), ('slant', ''),
                  ('scale', '')])
    # 216: the Paint bar: Select, Brush, Line, Polygon, Rectangle, Ellipse,
    # Pen, Text; the brush options and brush style drop-downs.
    strip('216', [('arrow', ''), ('brush', ''), ('straight', ''), ('polygon', ''), ('rectangle', ''),
                  ('ellipse', ''), ('pen', ''), ('letter', 'T'), ('widths', ''), ('stroke', '')])


def sketch_bar_pictures():
    """406: the Sketch bar: Show Outline, Show Marks; New sketch, Import
    Sketch; Replace outline, Add to outline. 16 x 15 on the button face."""
    def wave(q, c, y0=8, x0=2, x1=14):
        ys = [y0 + round(3 * math.sin((x - x0) / 2)) for x in range(x0, x1)]
        for i in range(1, len(ys)):
            q.line(x0 + i - 1, ys[i - 1], x0 + i, ys[i], c)

    cells = []
    # Show Outline: a grey outline ring behind a sketch stroke.
    q = Picture(16, 15, LIGHT)
    q.disc(8, 7, 5.5, GREY, ring=True)
    wave(q, NAVY)
    cells.append(q)
    # Show Marks: a stroke with a direction arrow and ticks across it.
    q = Picture(16, 15, LIGHT)
    q.line(2, 11, 14, 11, NAVY)
    for x in (4, 8, 12):
        q.line(x, 9, x, 13, NAVY)
    q.line(3, 5, 12, 5, RED), q.line(12, 5, 9, 2, RED), q.line(12, 5, 9, 8, RED)
    cells.append(q)
    # New sketch: a blank page with a small stroke.
    q = button('new')
    for x in range(5, 10):
        q.set(x, 9 + round(1.5 * math.sin((x - 5) * 1.2)), NAVY)
    cells.append(q)
    # Import Sketch: an outline square above, an arrow down to a stroke.
    q = Picture(16, 15, LIGHT)
    q.frame(2, 1, 8, 7, BLACK)
    q.line(11, 1, 11, 7, RED), q.line(11, 7, 9, 5, RED), q.line(11, 7, 13, 5, RED)
    wave(q, NAVY, y0=11)
    for x, y in ((2, 11), (8, 11), (13, 13)):
        q.rect(x - 1, y - 1, x + 1, y + 1, NAVY)
    cells.append(q)
    # Replace outline: a stroke above, an arrow down to a filled shape.
    q = Picture(16, 15, LIGHT)
    wave(q, NAVY, y0=3)
    q.line(11, 5, 11, 9, RED), q.line(11, 9, 9, 7, RED), q.line(11, 9, 13, 7, RED)
    q.rect(2, 9, 9, 14, BLACK)
    cells.append(q)
    # Add to outline: the same with a plus over the shape.
    q = Picture(16, 15, LIGHT)
    wave(q, NAVY, y0=3)
    q.line(11, 5, 11, 9, RED), q.line(11, 9, 9, 7, RED), q.line(11, 9, 13, 7, RED)
    q.frame(2, 9, 9, 14, BLACK)
    q.line(5, 10, 5, 13, GREEN), q.line(3, 11, 7, 11, GREEN)
    cells.append(q)
    p = Picture(16 * len(cells), 15, LIGHT)
    for i, c in enumerate(cells):
        p.blit(c, 16 * i, 0)
    p.save('406')


def marks_strip():
    """341: the glyph window's state icons, 11 x 11 cells. Columns 0, 11 and
    22 are the masks (black where the icon goes, drawn with AND), columns 33,
    44 and 55 the images on black (drawn with OR): TrueType hinting (a T),
    Type 1 hints (an H) and the mask (a ring). Row 0 is the icon greyed, row
    11 and row 22 its two states: visual program / instructions only; hints
    overlapping / hint replacement valid; mask differs / mask matches."""
    p = Picture(66, 33, WHITE)
    p.rect(33, 0, 66, 33, BLACK)

    def shape(kind, x0, y0, c):
        if kind == 0:
            p.rect(x0 + 1, y0 + 1, x0 + 10, y0 + 3, c)
            p.rect(x0 + 4, y0 + 3, x0 + 7, y0 + 10, c)
        elif kind == 1:
            p.rect(x0 + 1, y0 + 1, x0 + 3, y0 + 10, c)
            p.rect(x0 + 8, y0 + 1, x0 + 10, y0 + 10, c)
            p.rect(x0 + 3, y0 + 4, x0 + 8, y0 + 7, c)
        else:
            p.disc(x0 + 5, y0 + 5, 4, c, ring=True)
            p.disc(x0 + 5, y0 + 5, 3, c, ring=True)

    colours = [(GREY, BLUE, DKRED), (GREY, RED, GREEN), (GREY, RED, GREEN)]
    for kind in range(3):
        for row in range(3):
            shape(kind, kind * 11, row * 11, BLACK)
            shape(kind, 33 + kind * 11, row * 11, colours[kind][row])
    p.save('341')


def find_dialog_pictures():
    """The Find And Replace dialog's sample buttons, 16 x 16 on the button
    face: 492 "Insert selection" (a curve with selected nodes going into a
    frame) and 491 "Paste from Clipboard" (a clipboard with a curve)."""
    p = Picture(16, 16, LIGHT)
    p.frame(1, 6, 15, 15, GREY)
    for t in range(0, 11):
        x = 3 + t
        y = 12 - int(round(5 * math.sin(t / 10 * math.pi)))
        p.set(x, y, BLACK)
    for x, y in ((3, 12), (13, 12), (8, 7)):
        p.rect(x - 1, y - 1, x + 2, y + 2, BLUE)
    p.line(8, 0, 8, 4, DKRED)
    p.line(6, 2, 8, 4, DKRED)
    p.line(10, 2, 8, 4, DKRED)
    p.save('492')
    p = Picture(16, 16, LIGHT)
    p.rect(2, 2, 14, 16, (160, 120, 60))
    p.rect(4, 4, 12, 15, WHITE)
    p.rect(5, 1, 11, 4, GREY)
    for t in range(0, 7):
        x = 5 + t
        y = 12 - int(round(5 * math.sin(t / 6 * math.pi)))
        p.set(x, y, BLACK)
    p.save('491')


def transformation_pictures():
    """The Transformation panel: the operation buttons 588 Shift, 590
    Rotate, 589 Scale, 591 Slant, 592 Mirror; the images 643 (mirror left
    and right), 644 (mirror top and bottom), 645 (the transformation
    dialog) and 646 (transform again). 16 x 15 on the button face."""
    p = Picture(16, 15, LIGHT)
    # Shift: a square and its moved copy with an arrow between them.
    p.frame(1, 7, 8, 14, GREY)
    p.rect(7, 1, 15, 8, WHITE), p.frame(7, 1, 15, 8, NAVY)
    p.line(4, 10, 10, 4, RED), p.line(10, 4, 7, 4, RED), p.line(10, 4, 10, 7, RED)
    p.save('588')
    button('rotate').save('590')
    button('scale').save('589')
    button('slant').save('591')

    def mirror(vertical_axis, size):
        q = Picture(16, size, LIGHT)
        if vertical_axis:
            for y in range(0, size, 2):
                q.set(7, y, RED)
            for y in range(3, size - 2):
                w = (y - 2) * 5 // (size - 5)
                q.line(6 - w, y, 5, y, NAVY)
                q.line(9, y, 9 + w, y, GREY)
        else:
            for x in range(0, 16, 2):
                q.set(x, 7, RED)
            for x in range(2, 14):
                h = (x - 2) * 5 // 11
                q.line(x, 6 - h, x, 5, NAVY)
                q.line(x, 9, x, 9 + h, GREY)
        return q

    mirror(True, 15).save('592')
    mirror(True, 15).save('643')
    mirror(False, 15).save('644')
    # 645: a small dialog with its fields.
    q = Picture(16, 15, LIGHT)
    q.rect(1, 1, 15, 14, WHITE), q.frame(1, 1, 15, 14, BLACK), q.rect(1, 1, 15, 4, NAVY)
    q.frame(3, 6, 10, 9, GREY), q.frame(3, 10, 10, 13, GREY), q.rect(11, 10, 14, 13, GREY)
    q.save('645')
    # 646: a turned square with the repeat arrow.
    q = Picture(16, 15, LIGHT)
    q.line(2, 9, 6, 5, NAVY), q.line(6, 5, 10, 9, NAVY), q.line(10, 9, 6, 13, NAVY), q.line(6, 13, 2, 9, NAVY)
    for a in range(0, 200, 12):
        r = math.radians(a)
        q.set(round(10 + 4 * math.cos(r)), round(5 - 4 * math.sin(r)), RED)
    q.line(5, 5, 4, 2, RED), q.line(5, 5, 8, 4, RED)
    q.save('646')


def layers_pictures():
    """The Editing Layers panel's column pictures, 16 x 15 on the face:
    389 an eye (shown), 390 a magnet (snap), 391 a padlock (locked)."""
    p = Picture(16, 15, LIGHT)
    for x in range(1, 15):
        d = abs(x - 7.5) / 6.5
        h = round(4 * math.sqrt(max(0.0, 1 - d * d)))
        p.set(x, 7 - h, BLACK), p.set(x, 7 + h, BLACK)
    p.disc(7.5, 7, 2.5, NAVY)
    p.set(7, 6, WHITE)
    p.save('389')
    p = Picture(16, 15, LIGHT)
    for a in range(0, 181, 6):
        r = math.radians(a)
        for rr in (3, 4, 5):
            p.set(round(8 + rr * math.cos(r)), round(8 - rr * math.sin(r)), RED)
    p.rect(3, 8, 6, 12, RED), p.rect(10, 8, 14, 12, RED)
    p.rect(3, 11, 6, 14, GREY), p.rect(10, 11, 14, 14, GREY)
    p.save('390')
    p = Picture(16, 15, LIGHT)
    for a in range(0, 181, 6):
        r = math.radians(a)
        p.set(round(8 + 3 * math.cos(r)), round(6 - 4 * math.sin(r)), BLACK)
    p.line(5, 6, 5, 7, BLACK), p.line(11, 6, 11, 7, BLACK)
    p.rect(3, 7, 14, 14, (200, 160, 40)), p.frame(3, 7, 14, 14, BLACK)
    p.rect(8, 9, 9, 12, BLACK)
    p.save('391')


def metrics_window_pictures():
    """250: the metrics window's toolbar (Open Metrics, Save Metrics, Quick
    Save, Quick Open, Auto, Reset Kerning, Kerning Dialog, class kerning, the
    macro bar's place, Right-to-left, the measurement line, the panel).
    Icons of its text bar (16 x 14): 254 left sidebearing, 255 right
    sidebearing, 256 advance width, 257 masters, 260 zoom, 264 underline
    position, 265 underline thickness, 426 macros; 594 and 595 the Metrics
    and Kerning buttons (20 x 16)."""
    strip('250', [('open', ''), ('save', ''), ('letters', 'QS'), ('letters', 'QO'),
                  ('letter', 'A'), ('letters', 'RK'), ('letter', 'K'), ('letters', 'CK'),
                  ('letter', ''), ('letters', 'RL'), ('letters', 'ML'), ('letters', 'EX')])

    def glyph_box(p, x0, x1):
        p.rect(x0, 3, x1, 11, NAVY)

    p = Picture(16, 14, LIGHT)
    p.line(1, 0, 1, 13, RED), glyph_box(p, 5, 13), p.line(2, 7, 4, 7, RED)
    p.save('icon254')
    p = Picture(16, 14, LIGHT)
    p.line(14, 0, 14, 13, RED), glyph_box(p, 3, 11), p.line(11, 7, 13, 7, RED)
    p.save('icon255')
    p = Picture(16, 14, LIGHT)
    p.line(1, 0, 1, 13, RED), p.line(14, 0, 14, 13, RED), glyph_box(p, 4, 12)
    p.line(2, 12, 13, 12, BLACK)
    p.save('icon256')
    p = Picture(16, 14, LIGHT)
    p.frame(1, 1, 9, 9, NAVY), p.frame(6, 5, 15, 13, NAVY)
    p.save('icon257')
    p = Picture(16, 14, LIGHT)
    for a in range(0, 360, 10):
        r = math.radians(a)
        p.set(round(6 + 4 * math.cos(r)), round(6 + 4 * math.sin(r)), BLACK)
    p.line(9, 9, 14, 13, BLACK), p.line(10, 9, 15, 13, BLACK)
    p.save('icon260')
    p = Picture(16, 14, LIGHT)
    p.text(1, 1, 'U', NAVY, FONT_5X7), p.line(0, 11, 15, 11, BLACK), p.line(12, 3, 12, 10, RED)
    p.save('icon264')
    p = Picture(16, 14, LIGHT)
    p.text(1, 1, 'U', NAVY, FONT_5X7), p.rect(0, 10, 16, 13, BLACK), p.line(12, 3, 12, 9, RED)
    p.save('icon265')
    p = Picture(16, 14, LIGHT)
    p.rect(3, 1, 13, 13, (250, 240, 200)), p.frame(3, 1, 13, 13, BLACK)
    p.line(5, 4, 11, 4, BLACK), p.line(5, 7, 11, 7, BLACK), p.line(5, 10, 9, 10, BLACK)
    p.save('icon426')
    p = Picture(20, 16, LIGHT)
    p.line(3, 1, 3, 14, RED), p.line(16, 1, 16, 14, RED), p.rect(6, 4, 14, 12, NAVY)
    p.save('594')
    p = Picture(20, 16, LIGHT)
    p.text(2, 4, 'A', NAVY, FONT_5X7), p.text(9, 4, 'V', NAVY, FONT_5X7)
    p.line(8, 13, 12, 13, RED), p.line(8, 12, 8, 14, RED), p.line(12, 12, 12, 14, RED)
    p.save('595')
def assistant_pictures():
    """The Kerning and Metrics Assistance: toolbars 611 and 576 (Open,
    Save, Select all, Deselect) and the image buttons 474 (delete a pair),
    479 (replace the class text) and 483 (a new class), 16 x 15 on the
    button face."""
    def checks(on):
        p = Picture(16, 15, LIGHT)
        for y in (1, 8):
            p.rect(2, y, 8, y + 6, WHITE), p.frame(2, y, 8, y + 6, BLACK)
            if on:
                p.line(3, y + 3, 4, y + 4, BLACK), p.line(4, y + 4, 6, y + 1, BLACK)
            p.line(10, y + 3, 14, y + 3, GREY)
        return p
    for name in ('611', '576'):
        p = Picture(64, 15, LIGHT)
        p.blit(button('open'), 0, 0), p.blit(button('save'), 16, 0)
        p.blit(checks(True), 32, 0), p.blit(checks(False), 48, 0)
        p.save(name)
    p = Picture(16, 15, LIGHT)
    p.line(4, 3, 11, 10, DKRED), p.line(5, 3, 12, 10, DKRED)
    p.line(11, 3, 4, 10, DKRED), p.line(12, 3, 5, 10, DKRED)
    p.save('474')
    p = Picture(16, 15, LIGHT)
    p.line(3, 7, 6, 10, GREEN), p.line(3, 8, 6, 11, GREEN)
    p.line(6, 10, 12, 3, GREEN), p.line(6, 11, 12, 4, GREEN)
    p.save('479')
    p = Picture(16, 15, LIGHT)
    p.rect(3, 1, 12, 14, WHITE), p.frame(3, 1, 12, 14, BLACK)
    p.rect(6, 7, 11, 8, NAVY), p.rect(8, 5, 9, 10, NAVY)
    p.save('483')


def hinting_pictures():
    # 313: the TrueType hinting tool's bar: vertical and horizontal
    # commands; align, single link, double link, interpolate; middle and
    # final delta; bitmap tool, preview panel; the layers menu.
    strip('313', [('letter', 'V'), ('letter', 'H'), ('letter', 'A'), ('letter', 'S'), ('letter', 'D'),
                  ('letter', 'I'), ('letter', 'M'), ('letter', 'F'), ('bitmap', ''), ('letters', 'PV'),
                  ('letters', 'LY')])
    # 392: the TrueType Stem Control toolbar: show X and Y stems; add X and
    # Y stem, remove; optimize and reset thresholds; copy from Type 1,
    # import.
    strip('392', [('letter', 'X'), ('letter', 'Y'), ('letters', '+X'), ('letters', '+Y'), ('letter', '-'),
                  ('letters', 'OP'), ('letter', 'R'), ('letters', 'T1'), ('open', '')])


def fontinfo_pictures():
    """The Font Info dialog's image buttons (16 x 15 on the button face) and
    the name records page's toolbar."""
    def arrow(right):
        p = Picture(16, 15, LIGHT)
        for i in range(5):
            x = 5 + i if right else 10 - i
            p.line(x, 2 + i, x, 12 - i, NAVY)
        return p
    arrow(False).save('490')
    arrow(True).save('489')
    # 495: Go to font: a letter over a small menu arrow.
    p = Picture(16, 15, LIGHT)
    p.text(2, 2, 'F', NAVY, FONT_5X7)
    for i in range(3):
        p.line(9 + i, 9 + i, 15 - i, 9 + i, BLACK)
    p.save('495')
    # 476: build (a magic wand), 496: the catalogue (a magnifier over a
    # letter), 524: a web address (a globe), 475: remove. (479, the tick of
    # "Check menu name", is the assistants' picture.)
    button('wand').save('476')
    p = Picture(16, 15, LIGHT)
    p.text(1, 1, 'A', BLACK, FONT_5X7)
    p.disc(9, 8, 3.5, NAVY, ring=True), p.line(12, 11, 15, 14, NAVY), p.line(11, 11, 14, 14, NAVY)
    p.save('496')
    p = Picture(16, 15, LIGHT)
    p.disc(8, 7, 6, (80, 140, 220))
    p.disc(8, 7, 6, NAVY, ring=True)
    p.line(2, 7, 14, 7, NAVY), p.line(8, 1, 8, 13, NAVY)
    for a in range(0, 360, 8):
        r = math.radians(a)
        p.set(round(8 + 3 * math.cos(r)), round(7 + 6 * math.sin(r)), NAVY)
    p.save('524')
    p = Picture(16, 15, LIGHT)
    p.line(3, 3, 12, 12, RED), p.line(4, 3, 13, 12, RED)
    p.line(12, 3, 3, 12, RED), p.line(13, 3, 4, 12, RED)
    p.save('475')
    # 477 and 478: the gasp page's Split (a range cut in two) and Merge (two
    # joined).
    p = Picture(16, 15, LIGHT)
    p.rect(2, 5, 7, 10, NAVY), p.rect(9, 5, 14, 10, NAVY), p.line(8, 2, 8, 13, RED)
    p.save('477')
    p = Picture(16, 15, LIGHT)
    p.rect(2, 5, 14, 10, NAVY), p.line(5, 3, 7, 5, RED), p.line(11, 3, 9, 5, RED)
    p.save('478')
    # 433: the name records page's toolbar: Import names; Add name, Remove
    # name; Reset names.
    strip('433', [('open', ''), ('letter', '+'), ('letter', '-'), ('new', '')])


def multiple_master_pictures():
    """The Axis panel's X/Y button 155 (a curve over its diagonal) and the
    Primary Instances buttons 493 (close the panel) and 494 (preview the
    instance: an eye), 16 x 15 on the button face."""
    p = Picture(16, 15, LIGHT)
    p.line(2, 1, 2, 13, BLACK), p.line(2, 13, 14, 13, BLACK)
    for x in range(3, 15, 2):
        p.set(x, 15 - x, GREY)
    prev = None
    for x in range(3, 15):
        t = (x - 2) / 12
        y = round(13 - 12 * (t ** 0.5))
        if prev:
            p.line(prev[0], prev[1], x, y, NAVY)
        prev = (x, y)
    p.save('155')
    p = Picture(16, 15, LIGHT)
    p.frame(2, 2, 14, 13, GREY)
    p.line(5, 5, 10, 10, BLACK), p.line(6, 5, 11, 10, BLACK)
    p.line(10, 5, 5, 10, BLACK), p.line(11, 5, 6, 10, BLACK)
    p.save('493')
    p = Picture(16, 15, LIGHT)
    for x in range(1, 15):
        d = abs(x - 7.5) / 6.5
        h = round(4 * (1 - d * d) ** 0.5)
        p.set(x, 7 - h, BLACK), p.set(x, 7 + h, BLACK)
    p.disc(7.5, 7, 2.5, NAVY)
    p.set(7, 6, WHITE)
    p.save('494')


def coverage_pictures():
    """The code pages page's Add (473: an arrow into the right-hand list)
    and Delete (522: an arrow back out of it), 16 x 15 on the button face."""
    for name, right in (('473', True), ('522', False)):
        p = Picture(16, 15, LIGHT)
        p.frame(11 if right else 1, 2, 15 if right else 5, 13, GREY)
        for i in range(4):
            x = 7 + i if right else 8 - i
            p.line(x, 3 + i, x, 11 - i, NAVY)
        p.rect(2 if right else 9, 6, 7 if right else 14, 9, NAVY)
        p.save(name)


def opentype_preview_pictures():
    """The pages of the OpenType bar "Preview": 369 the shaping tester's
    toolbar (Convert kerning, Preview metrics, Right-to-left), 449 the
    preview page's (Preview Options, Waterfall, Print waterfall, Preview
    metrics, Right-to-left), 435 the anchors page's (Add anchor,
    Right-to-left)."""
    strip('369', [('letters', 'AV'), ('letters', 'ML'), ('letters', 'RL')])
    strip('449', [('panel', 'PO'), ('letters', 'WF'), ('print', ''), ('letters', 'ML'),
                  ('letters', 'RL')])
    strip('435', [('letter', '+'), ('letters', 'RL')])


def macro_panel_pictures():
    """314: the Edit Macro panel's toolbar (Macro menu, Run, Stop, Reset
    macro system)."""
    strip('314', [('new', ''), ('run', ''), ('halt', ''), ('rotate', '')])


if __name__ == '__main__':
    main()
    fontmap_pictures()
    panel_pictures()
    glyph_window_pictures()
    sketch_bar_pictures()
    marks_strip()
    find_dialog_pictures()
    transformation_pictures()
    layers_pictures()
    metrics_window_pictures()
    assistant_pictures()
    fontinfo_pictures()
    multiple_master_pictures()
    coverage_pictures()
    hinting_pictures()
    opentype_preview_pictures()
    macro_panel_pictures()
