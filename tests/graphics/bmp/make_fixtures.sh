#!/usr/bin/env bash
# Writes the bitmap fixtures of the image reader's tests with ImageMagick 6 (convert) and, for the
# variants ImageMagick does not write, with the Python below; then has ImageMagick read every
# bitmap back into a PPM file, the reference the tests compare our reader with.
set -euo pipefail
cd "$(dirname "$0")"

python3 - <<'PY'
import struct
w, h = 13, 7
data = bytearray()
for y in range(h):
    for x in range(w):
        data += bytes([(x * 19 + y * 3) % 256, (y * 37 + x * 5) % 256, (x * y * 11 + 60) % 256])
open('source.ppm', 'wb').write(b'P6\n%d %d\n255\n' % (w, h) + data)
PY

convert source.ppm -monochrome BMP3:bits1.bmp
convert source.ppm -colors 16 BMP3:bits4.bmp
convert source.ppm -colors 60 -compress None BMP3:bits8.bmp
convert source.ppm -colors 60 -compress RLE BMP3:rle8.bmp
convert source.ppm -define bmp:subtype=RGB555 BMP:bits16_555.bmp
convert source.ppm -define bmp:subtype=RGB565 BMP:bits16_565.bmp
convert source.ppm -type TrueColor BMP3:bits24.bmp
convert source.ppm -alpha on -channel A -fx 0.5 -type TrueColorAlpha BMP:bits32.bmp
convert source.ppm -type TrueColor BMP2:os2_24.bmp
convert source.ppm -colors 16 BMP2:os2_4.bmp

python3 - <<'PY'
import struct

def file_header(rest, offset):
    return b'BM' + struct.pack('<IHHI', 14 + len(rest), 0, 0, offset)

def info_header(w, h, bits, compression, size, colours):
    return struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, compression, size, 2835, 2835, colours, 0)

def pixels(name):
    d = open(name, 'rb').read()
    return d[struct.unpack('<I', d[10:14])[0]:]

# 16 bits without bit fields: 5-5-5 is implied.
pix = pixels('bits16_555.bmp')[:28 * 7]
rest = info_header(13, 7, 16, 0, len(pix), 0) + pix
open('bits16_rgb.bmp', 'wb').write(file_header(rest, 54) + rest)

# 32 bits without bit fields: blue, green, red, unused.
pix = pixels('bits32.bmp')[:52 * 7]
rest = info_header(13, 7, 32, 0, len(pix), 0) + pix
open('bits32_rgb.bmp', 'wb').write(file_header(rest, 54) + rest)

# RLE4 with runs, an odd absolute run, a delta within a row and one that skips a row.
palette = b''.join(struct.pack('<BBBB', i * 16 % 256, i * 40 % 256, (255 - i * 15) % 256, 0)
                   for i in range(16))
rle = bytearray()
for y in range(7):
    if y == 3:
        rle += bytes([4, 0x12, 0, 2, 3, 0])
        rle += bytes([0, 5, 0xAB, 0xCD, 0xE0, 0])
        rle += bytes([1, 0xF0])
    elif y == 5:
        rle += bytes([0, 2, 0, 1])
        continue
    else:
        rle += bytes([13, (y * 0x23) & 0xFF])
    rle += bytes([0, 0])
rle += bytes([0, 1])
rest = info_header(13, 7, 4, 2, len(rle), 16) + palette + bytes(rle)
open('rle4.bmp', 'wb').write(file_header(rest, 14 + 40 + 64) + rest)
PY

for f in *.bmp; do convert "$f" -depth 8 "${f%.bmp}.ppm"; done
rm source.ppm
