#!/usr/bin/env python3
"""Draws the download window's animation (a sheet flying from one folder to
another) and writes it as an animated GIF. Run by hand; the GIF is checked in."""
import struct
import sys

W, H, FRAMES = 96, 40, 10
PALETTE = [(240, 240, 240), (222, 170, 40), (160, 110, 20), (255, 255, 255), (70, 70, 70), (60, 120, 200)]


def frame(step):
    px = [[0] * W for _ in range(H)]

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                px[y][x] = c

    for fx in (4, 68):  # the two folders
        rect(fx, 14, fx + 12, 18, 2)
        rect(fx, 18, fx + 24, 36, 1)
        rect(fx, 35, fx + 24, 36, 2)
    x = 16 + (50 * step) // (FRAMES - 1)  # the sheet on its arc
    y = 16 - (12 * (step * (FRAMES - 1 - step))) // ((FRAMES - 1) ** 2 // 4)
    rect(x, y, x + 12, y + 15, 4)
    rect(x + 1, y + 1, x + 11, y + 14, 3)
    for ly in range(y + 4, y + 13, 3):
        rect(x + 3, ly, x + 9, ly + 1, 5)
    return [c for row in px for c in row]


def lzw(pixels, min_size=8):
    clear, eoi = 1 << min_size, (1 << min_size) + 1
    codes = [clear]
    for i, p in enumerate(pixels):  # literal codes only, a clear before the table grows a bit
        if i and i % 250 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(eoi)
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc |= c << bits
        bits += min_size + 1
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc)
    blocks = bytearray([min_size])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\0")


def main(path):
    pal = PALETTE + [(0, 0, 0)] * (256 - len(PALETTE))
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF7, 0, 0))
    data += bytes(c for rgb in pal for c in rgb)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for s in list(range(FRAMES)) + [FRAMES - 1] * 3:
        data += b"\x21\xF9\x04\x00" + struct.pack("<H", 10) + b"\x00\x00"  # 100 ms a frame
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, W, H, 0)
        data += lzw(frame(s))
    data += b"\x3B"
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
