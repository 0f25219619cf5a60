# Draws the program's icon as a PNG of N pixels (4x supersampled): a blue rounded square, a white V,
# a gold coin. Usage: python3 packaging/make-icon.py packaging/velbrano-48.png 48
import struct, zlib, sys, math
N = int(sys.argv[2]) if len(sys.argv) > 2 else 48
S = 4
W = N * S
def inside_round_rect(x, y, r):
    m = W * 0.04
    x0, y0, x1, y1 = m, m, W - m, W - m
    if x < x0 or x > x1 or y < y0 or y > y1: return False
    cx = min(max(x, x0 + r), x1 - r); cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
def dist_seg(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)
blue = (31, 95, 153); white = (255, 255, 255); gold = (240, 180, 40); dark = (150, 100, 10)
rows = []
for Y in range(N):
    row = bytearray([0])
    for X in range(N):
        acc = [0, 0, 0, 0]
        for sy in range(S):
            for sx in range(S):
                x = X * S + sx + 0.5; y = Y * S + sy + 0.5
                col = None
                if inside_round_rect(x, y, W * 0.18): col = blue
                w = W * 0.075
                if dist_seg(x, y, W * 0.20, W * 0.20, W * 0.42, W * 0.78) < w or \
                   dist_seg(x, y, W * 0.64, W * 0.20, W * 0.42, W * 0.78) < w: col = white
                d = math.hypot(x - W * 0.72, y - W * 0.70)
                if d < W * 0.19: col = gold
                if W * 0.13 < d < W * 0.15: col = dark
                if col:
                    acc[0] += col[0]; acc[1] += col[1]; acc[2] += col[2]; acc[3] += 255
        k = S * S
        a = acc[3] // k
        if a: row += bytes([acc[0] * 255 // acc[3], acc[1] * 255 // acc[3], acc[2] * 255 // acc[3], a])
        else: row += bytes([0, 0, 0, 0])
    rows.append(bytes(row))
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0)) + \
      chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
