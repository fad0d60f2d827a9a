#!/usr/bin/env python3
"""Draws sprites.bmp, the sprite sheet of the invaders example, from the little pictures below.

Each picture is cut out of the sheet as one pattern: it sits inside a one-pixel frame of magenta on
a black background, and the frame's colour is also the see-through colour inside it, so '.' in a
picture is magenta. The player numbers the patterns by their frames' top-left corners, row by row
and left to right: the ship is $pat, the aliens $pat + 1 and + 2, the shot + 3, the bomb + 4 and
the explosion + 5. Every picture pixel becomes a 2 by 2 block. Run: python3 make_sprites.py
"""
import os
import struct

COLOURS = {
    '.': (255, 0, 255),  # see-through: the frame's colour
    'W': (255, 255, 255),
    'G': (64, 224, 64),
    'C': (64, 224, 255),
    'Y': (255, 240, 64),
    'R': (255, 64, 32),
    'O': (255, 160, 32),
}
BACKGROUND = (0, 0, 0)
SCALE = 2

SHIP = """
......W......
.....WWW.....
.....WWW.....
.GGGGGGGGGGG.
GGGGGGGGGGGGG
GGGGGGGGGGGGG
GGGGGGGGGGGGG
GGGGGGGGGGGGG
"""
ALIEN_UP = """
..C.....C..
...C...C...
..CCCCCCC..
.CC.CCC.CC.
CCCCCCCCCCC
C.CCCCCCC.C
C.C.....C.C
...CC.CC...
"""
ALIEN_DOWN = """
..C.....C..
C..C...C..C
C.CCCCCCC.C
CCC.CCC.CCC
CCCCCCCCCCC
.CCCCCCCCC.
..C.....C..
.C.......C.
"""
SHOT = """
YY
YY
YY
YY
YY
"""
BOMB = """
R.
.R
R.
.R
R.
"""
BOOM = """
.O...O...O.
..O..O..O..
...O...O...
OO.......OO
...O...O...
..O..O..O..
.O...O...O.
...........
"""
PICTURES = [SHIP, ALIEN_UP, ALIEN_DOWN, SHOT, BOMB, BOOM]
GAP = 4  # background between two frames and around the sheet


def rows(picture):
    return [line for line in picture.strip().split('\n')]


def main():
    sizes = [(len(rows(p)[0]) * SCALE, len(rows(p)) * SCALE) for p in PICTURES]
    width = GAP + sum(w + 2 + GAP for w, _ in sizes)
    height = GAP + max(h for _, h in sizes) + 2 + GAP
    pixels = [[BACKGROUND] * width for _ in range(height)]

    left = GAP
    for picture, (w, h) in zip(PICTURES, sizes):
        # The frame, one pixel outside the picture.
        for x in range(left, left + w + 2):
            pixels[GAP][x] = pixels[GAP + h + 1][x] = COLOURS['.']
        for y in range(GAP, GAP + h + 2):
            pixels[y][left] = pixels[y][left + w + 1] = COLOURS['.']
        for y, line in enumerate(rows(picture)):
            for x, ch in enumerate(line):
                for dy in range(SCALE):
                    for dx in range(SCALE):
                        pixels[GAP + 1 + y * SCALE + dy][left + 1 + x * SCALE + dx] = COLOURS[ch]
        left += w + 2 + GAP

    # A 24-bit BMP: rows bottom-up, blue-green-red, each padded to four bytes.
    row_size = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        data += row + bytes(row_size - len(row))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'sprites.bmp')
    with open(out, 'wb') as f:
        f.write(header + info + data)


if __name__ == '__main__':
    main()
