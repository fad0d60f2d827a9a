#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Every seed is made here, from what the readers accept: small well-formed files of each kind a
reader knows, and a few damaged ones. Run it again after changing it; it rewrites only the files it
makes (seed-*), so inputs kept from fuzzing runs (crash-*, found-*) stay.
"""
import math
import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("cp932")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def i32(v):
    return struct.pack("<i", v)


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


# ---- tag markup and resource files -------------------------------------------------------------
PAGE = (
    '<resourcelist name="usr">\r\n'
    ' <cpattern name="ship" src="ship.bmp"/>\r\n'
    ' <classlist name="classes">\r\n'
    '  <class name="Ship" src="Ship.c"/>\r\n'
    ' </classlist>\r\n'
    ' <globalvalue name="$score" value="%2522a%253cb%253e%2525"/>\r\n'
    ' <param name="speed" value="3"/>\r\n'
    ' <generator name="gen" class="Ship" x="10" y="20"/>\r\n'
    ' <ranking name="rank" browserURL="http://example.invalid/"><item v="1"/></ranking>\r\n'
    '</resourcelist>\r\n')
put("tag_markup", "page.cmml", PAGE)
put("tag_markup", "nested", "<a b=\"1\" c=\"x%22y\"><b><c/><d e=\"\"></d></b>text<f/></a>")
put("tag_markup", "leaf", "<class name=\"A\" src=\"a.c\">")
put("tag_markup", "broken", "<a x=\"1\"><b y=\"unterminated><c/>")
put("tag_markup", "japanese", "<resourcelist name=\"日本語\"><globalvalue name=\"$名前\" value=\"値\"/></resourcelist>")
put("resource_file", "page.cmml", PAGE)
put("resource_file", "globals", '<resourcelist name="usrglobal"><globalvalue name="$a" value="1"/>'
    '<globalvalue name="$b" value="&quot;x&quot;"/><param name="p" value="%2522q%2522"/></resourcelist>')
put("resource_file", "link", '<resourcelist name="x"><link src="other.cmml"/><class name="C" src="c.c"/></resourcelist>')
put("resource_file", "unknown", '<resourcelist name="x"><mystery name="m"/><resourcelist name="y"></resourcelist></resourcelist>')

# ---- class sources ------------------------------------------------------------------------------
CLASS = (
    "extends classes.lang.Object;\n"
    "// A walking character.\n"
    "native _n_draw;\n"
    "function move(dx, dy) {\n"
    "  var nx, ny;\n"
    "  nx = x + dx * speed; ny = y + dy * speed;\n"
    "  if (nx < 0 || nx >= 560) return 0; else x = nx;\n"
    "  if (!(ny < 0) && ny < 384) y = ny;\n"
    "  return 1;\n"
    "}\n"
    "constructor create(px, py) {\n"
    "  x = px; y = py; speed = 1.5; name = \"歩く\\\"\";\n"
    "}\n"
    "destructor gone() {}\n"
    "function key(k) { return k == 37; }\n"
    "function touching(name) { return null; }\n"
    "function update() { x = x; }\n"
    "/* main body */\n"
    "hitNow = 0;\n"
    "while (hitNow == 0) {\n"
    "  if (key(37) && x > 20) move(-4, 0); else { x += 1; y -= 1; }\n"
    "  if (touching(\"Bomb\") != null) hitNow = 1;\n"
    "  update();\n"
    "}\n"
    "name = \"hit!\";\n")
put("class_source", "walker.c", CLASS)
put("class_source", "globals.c", "function f(a) { x = a; return $score * 2 % 7; }\n$score = $score + 10;\nf(2);\n")
put("class_source", "functions.c", "function f(a) { return a; } constructor make() {} destructor gone() {}"
    " native n; function F(b, c) { var d; d = b / c - -1; return c; }\n")
put("class_source", "syntax_error.c", "function f( { return ; }\n")

# ---- code blocks --------------------------------------------------------------------------------
OP = {"Pop": 0, "Push": 1, "PushThis": 3, "LocalValPtr_Deref": 11, "Add": 19, "LT": 26, "Halt": 48}


def block(locals_, *words):
    return bytes([locals_]) + b"".join(u32(w) for w in words) + (b"" if len(words) % 2 else b"\x00")


put("code_verifier", "halt", bytes([0]) + u32(OP["Halt"]) + b"\x00")
put("code_verifier", "add", block(0, OP["Push"], 1, 5, OP["Push"], 1, 7, OP["Add"], OP["Pop"]))
put("code_verifier", "local", block(2, OP["LocalValPtr_Deref"], 1, 0, OP["PushThis"], OP["LT"], OP["Pop"]))
put("code_verifier", "underflow", block(0, OP["Pop"], OP["Add"]))

# ---- bitmaps ------------------------------------------------------------------------------------


def bmp(width, height, bits, pixels, palette=b"", compression=0, top_down=False):
    header_size = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits,
                       compression, len(pixels), 2835, 2835, len(palette) // 4, 0)
    return b"BM" + u32(header_size + len(pixels)) + u32(0) + u32(header_size) + info + palette + pixels


def rows(width, height, bytes_per_pixel_fn):
    out = b""
    for y in range(height):
        row = bytes_per_pixel_fn(y)
        out += row + b"\x00" * ((4 - len(row) % 4) % 4)
    return out


put("bmp", "24bit.bmp", bmp(3, 2, 24, rows(3, 2, lambda y: bytes([0, 0, 255, 0, 255, 0, 255, 0, 0]))))
put("bmp", "32bit_topdown.bmp", bmp(2, 2, 32, bytes(range(16)), top_down=True))
put("bmp", "8bit.bmp", bmp(4, 2, 8, rows(4, 2, lambda y: bytes([0, 1, 2, 3])),
                            palette=bytes([0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0])))
put("bmp", "1bit.bmp", bmp(9, 2, 1, rows(9, 2, lambda y: bytes([0xA5, 0x80])),
                            palette=bytes([0, 0, 0, 0, 255, 255, 255, 0])))
put("bmp", "4bit.bmp", bmp(3, 1, 4, rows(3, 1, lambda y: bytes([0x01, 0x20])),
                            palette=bytes([0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0])))
put("bmp", "rle8.bmp", bmp(4, 2, 8, bytes([2, 1, 0, 2, 3, 4, 5, 0, 0, 4, 0, 0, 1]), compression=1,
                           palette=bytes([0, 0, 0, 0, 255, 255, 255, 0])))
put("bmp", "rle4.bmp", bmp(4, 1, 4, bytes([4, 0x12, 0, 0, 0, 1]), compression=2,
                           palette=bytes([0, 0, 0, 0, 255, 255, 255, 0, 1, 2, 3, 0])))
put("bmp", "565.bmp", b"BM" + u32(14 + 40 + 12 + 4) + u32(0) + u32(14 + 40 + 12) +
    struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 16, 3, 4, 0, 0, 0, 0) + u32(0xF800) + u32(0x07E0) +
    u32(0x001F) + u16(0xF800) + u16(0x001F))
put("bmp", "core.bmp", b"BM" + u32(14 + 12 + 6 + 4) + u32(0) + u32(14 + 12 + 6) +
    struct.pack("<IHHHH", 12, 1, 1, 1, 8) + bytes([0, 0, 0, 255, 255, 255]) + bytes([1, 0, 0, 0]))

# ---- wave files ---------------------------------------------------------------------------------


def wav(fmt, channels, rate, bits, frames):
    block_align = channels * bits // 8
    data = b""
    for n in range(frames):
        v = math.sin(2 * math.pi * n / 16)
        for _ in range(channels):
            if fmt == 3:
                data += struct.pack("<f" if bits == 32 else "<d", v)
            elif bits == 8:
                data += bytes([int(128 + 100 * v)])
            elif bits == 16:
                data += struct.pack("<h", int(20000 * v))
            elif bits == 24:
                data += struct.pack("<i", int(2000000 * v))[:3]
            else:
                data += struct.pack("<i", int(200000000 * v))
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, rate * block_align, block_align, bits)
    body = b"WAVEfmt " + u32(16) + fmt_chunk + b"data" + u32(len(data)) + data
    return b"RIFF" + u32(len(body)) + body


put("wav", "8bit_8000.wav", wav(1, 1, 8000, 8, 32))
put("wav", "16bit_stereo.wav", wav(1, 2, 44100, 16, 32))
put("wav", "24bit_22050.wav", wav(1, 1, 22050, 24, 16))
put("wav", "float_48000.wav", wav(3, 1, 48000, 32, 32))
put("wav", "double_96000.wav", wav(3, 2, 96000, 64, 8))
put("wav", "cut_short.wav", wav(1, 1, 11025, 16, 32)[:60])

# ---- compiled music -----------------------------------------------------------------------------
REST, VOL, ESPD, TONE, TEMPO, JUMP, TIE, PORTA, ENV, WAIT, COMMENT, DETUNE, TEXT, NOTHING, DEFTONE, \
    DEFENV, VIB, ONESHOT, LOADWAVE = range(99, 118)


def lmt(version, programs):
    out = i32(version) + bytes([len(programs)])  # the voice count is one byte
    for p in programs:
        out += i32(len(p)) + bytes(p)
    return out


melody = [TEMPO] + list(u16(150)) + [VOL, 150, TONE, 3, ENV, 2, ESPD, 5, 48] + list(u16(60)) + \
    [TIE, 50] + list(u16(60)) + [PORTA, 48, 55] + list(u16(120)) + [WAIT] + [JUMP] + list(i32(-34))
voice2 = [COMMENT] + list(b"bass\0") + [DETUNE, 0xFD, VIB, 1, 4, 8, ONESHOT, 1, 36] + list(u16(240)) + \
    [REST] + list(u16(60)) + [DEFTONE, 90] + list(range(0, 256, 8)) + [DEFENV, 9] + [15 - i // 2 for i in range(32)] + \
    [TEXT] + list(b"x\0") + [NOTHING, LOADWAVE] + list(b"s.wav\0") + [96, WAIT, 255]
put("music", "song.lmt", lmt(1200, [melody, voice2] + [[]] * 8))
put("music", "newer.lmt", lmt(1300, [[60] + list(u16(30)) + [255]] + [[]] * 9))
put("music", "nine_voices.lmt", lmt(1200, [[60, 30, 0]] * 9))
put("music", "bad_jump.lmt", lmt(1200, [[JUMP] + list(i32(1000))] + [[JUMP] + list(i32(0))] + [[]] * 8))


# Long songs, so the fuzzer works on inputs of the size that made renders slow. Each loops `body`
# and a rest of `rest` at tempo 65535 (546 ticks a sample; a rest of 1 lets a pass run every
# sample).
def top_speed_loop(body, rest=1):
    return [TEMPO] + list(u16(65535)) + body + [REST] + list(u16(rest)) + [JUMP] + list(i32(-(len(body) + 3)))


def load_wave(name, tone):
    return [LOADWAVE] + list(name) + [0, tone]


put("music", "long_nothing.lmt", lmt(1000, [top_speed_loop([NOTHING] * 60000)] + [[]] * 9))
put("music", "long_comment.lmt", lmt(1000, [top_speed_loop([COMMENT] + [ord("x")] * 50000 + [0])] + [[]] * 9))
put("music", "busy_voices.lmt", lmt(1000, [top_speed_loop([VOL, 90, NOTHING] * 7)] * 10))
put("music", "wave_every_pass.lmt",
    lmt(1000, [top_speed_loop(load_wave(b"t.wav", 96) + [TONE, 96], 115)] * 5 +
        [top_speed_loop(load_wave(b"t.wav", 97) + load_wave(b"s.wav", 97))] * 5))
# A tune of ten voices, a few thousand notes each, with settings between them: what a long game
# song compiles to.
tune = []
for v in range(10):
    p = [VOL, 60 + 10 * v, TONE, v, ENV, v % 16, ESPD, 4]
    for n in range(2500):
        if n % 50 == 0:
            p += [DETUNE, (n // 50) % 8, VIB, 1, 3, n % 9]
        p += [24 + (v * 5 + n * 7) % 60] + list(u16(2756 + (n % 3)))
    tune.append(p + [WAIT] + [JUMP] + list(i32(-(len(p) + 1))))
put("music", "long_tune.lmt", lmt(1000, tune))

# ---- tone files ---------------------------------------------------------------------------------
tones = b""
for t in range(96):
    for i in range(32):
        tones += bytes([int(128 + 127 * math.sin(2 * math.pi * i * (1 + t % 4) / 32)) & 0xFF])
envelopes = b"".join(bytes([max(0, 15 - (i * (e + 1)) // 8) for i in range(32)]) for e in range(16))
put("tone_file", "tones.wdt", tones + envelopes)
put("tone_file", "loud_envelopes.wdt", bytes(96 * 32) + bytes([255] * (16 * 32)))
put("tone_file", "short.wdt", tones[:100])

# ---- songs --------------------------------------------------------------------------------------
put("mml", "twinkle.mml", "; Twinkle\nA: t100 o5 c c g g a a g2 f f e e d d c2\nB: o3 c2 e2 f2 e2 d2 g2 c1\n")
put("mml", "settings.mml", "A: t120 @76 @env6 @speed4 v150 o5 @detune-3 @vibrato 1,4,8 @oneshot0\n"
    "[ e4 g8 a8 b4. a16 g16 f+4 e8 d2 ]\nB: l8 c d e f g4 g4 a16 a16 r8 g2 c12 d12 e12 f4^8 r8 g1^1\n")
put("mml", "slides.mml", "A: o4 c4&c8 d8 e2&f2 g~>c4 c2 <c~g1 w\nC: o1 c- \n")
put("mml", "errors.mml", "A: o9 c x\nK: c\n")

# ---- MIDI files ---------------------------------------------------------------------------------


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def track(events):
    body = b"".join(vlq(dt) + bytes(ev) for dt, ev in events)
    return b"MTrk" + u32be(len(body)) + body


def u32be(v):
    return struct.pack(">I", v)


def smf(fmt, division, tracks):
    return b"MThd" + u32be(6) + struct.pack(">HHH", fmt, len(tracks), division) + b"".join(tracks)


tempo = [0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20]
end = [0xFF, 0x2F, 0x00]
put("midi", "format0.mid", smf(0, 96, [track([(0, tempo), (0, [0xC0, 5]), (0, [0x90, 60, 100]), (96, [60, 0]),
                                              (0, [0xB0, 7, 100]), (48, [0xE0, 0, 64]), (0, end)])]))
put("midi", "format1.mid", smf(1, 480, [track([(0, tempo), (960, [0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40]), (0, end)]),
                                        track([(0, [0x91, 64, 90]), (480, [0x81, 64, 0]), (0, [0xF0, 3, 1, 2, 0xF7]),
                                               (10, [0xD1, 30]), (0, [0xA1, 64, 10]), (0, end)])]))
put("midi", "smpte.mid", smf(0, 0xE728, [track([(0, [0x90, 60, 100]), (40, [0x80, 60, 0]), (0, end)])]))
put("midi", "truncated.mid", smf(0, 96, [track([(0, [0x90, 60, 100]), (96, [0x80, 60, 0]), (0, end)])])[:30])

# ---- memory cards -------------------------------------------------------------------------------


def card(items, count=None):
    out = bytes((0xC0 ^ i) for i in range(64)) + i32(len(items) if count is None else count)
    for name, data in items:
        out += i32(len(name)) + name + b"\0" + i32(len(data)) + data
    return out


put("memory_card", "two_items", card([(b"score", b"12345"), (b"name", "なまえ".encode("cp932"))]))
put("memory_card", "empty", card([]))
put("memory_card", "repeated", card([(b"a", b"1"), (b"a", b"2\0hidden"), (b"score", b"")]))
put("memory_card", "damaged_count", card([(b"score", b"1")], count=3))
put("memory_card", "short_header", bytes(40))

# ---- records and the accessible-file header -----------------------------------------------------
HEADER = (b"PELKA_ACCESSIBLE_FILE_0001____\r\nREADABLE_WRITEABLE____________\r\n"
          b"MEMORYCARD_0001_______________\r\n")
put("records", "header_and_records", HEADER + i32(7) + i32(4) + b"abc\0" + i32(2) + i32(2) + b"x\0" + i32(1) + b"\0")
put("records", "newer_header", HEADER.replace(b"0001", b"0002", 1) + i32(-1))
put("records", "not_accessible", b"SOMETHING_ELSE" + bytes(90) + i32(0x7FFFFFFF))
put("records", "negative_lengths", HEADER[:21] + b"\0" + i32(-5) + i32(-1))

# ---- Base64 -------------------------------------------------------------------------------------
put("base64", "text", "TWFu")
put("base64", "padded", "TWE=TQ==")
put("base64", "binary", bytes(range(0, 256, 7)))
put("base64", "odd", "a-b_c*d==x")

# ---- cookies ------------------------------------------------------------------------------------
put("cookies", "crlf", "env:AutoLoadPage=index.cmml\r\nenv:Volume=80\r\nother line\r\n")
put("cookies", "mixed_ends", "env:a=1\nenv:A=2\renv:b\r\n=\n\nenv:=x")
put("cookies", "japanese", "env:名前=値\r\n")

# ---- CP932 --------------------------------------------------------------------------------------
put("cp932", "japanese", "日本語のテキスト、ｶﾀｶﾅ、表示\\～")
put("cp932", "lone_lead", b"abc\x81")
put("cp932", "undefined_pairs", b"\x85\x40\xeb\x9f\xfc\xfc\x80\xa0\xfd")
put("cp932", "utf8", "ちょっと ¥ ‾ 😀".encode("utf-8"))

# ---- regular-expression commands ----------------------------------------------------------------
put("bregexp", "match", "/^([^=]*)=(.*)$/\nname=value")
put("bregexp", "subst", "s/\\%/\\%25/g\n100% and 50%")
put("bregexp", "split", "m#,\\s*#i\na, b,c ,, d,,")
put("bregexp", "groups", "s!(\\w+)@(\\w+)!$2 at $1 [$&] $` $'!gx\nuser@host and me@there")
put("bregexp", "cp932", "/[\\x81-\\x9f\\xe0-\\xfc][\\x40-\\xfc]+/s\n".encode() + "漢字かな".encode("cp932"))
put("bregexp", "bad", "s/(unclosed/x/\ntext")

# ---- input scripts ------------------------------------------------------------------------------
put("input_script", "keys", "# keys\n0 key down SPACE\n5 key up space\n10 key down 0x41\n10 key up A\n")
put("input_script", "mouse", "\n3 mouse move 10 20\n4 mouse press 10 20 right\n6 mouse release 10 20\n7 mouse press 1 2 middle\n")
put("input_script", "backwards", "5 key down F12\n4 key up F12\n")
put("input_script", "bad", "x key down\n1 key sideways Q\n")

print("seeds written under", ROOT, file=sys.stderr)
