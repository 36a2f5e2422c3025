#!/usr/bin/env python3
"""Draws every picture in resources/ and writes the "Sky" style file.

    python3 resources/draw-artwork.py

Writes, next to this script:
    banner.jpg            347 x 81 baseline JPEG: a mouse beside the name, on a sky gradient
    program.ico           32 x 32, 16 colours: a white glove pointing down
    window.ico            16 x 16, 256 colours: a ring of petals round a white centre
    Sky.vsf               the colour table of the "Sky" style
    artwork-preview.png   all three pictures at 4x, for looking at, not shipped
    icons/com.quillmere.Vardelin-<N>.png
                          the petals at 16, 32, 48, 64, 128 and 256 pixels with alpha,
                          the Linux desktop's icon theme entries

Needs (Debian 12): python3 (standard library only), imagemagick (for the lettering and the
JPEG encoder) and fonts-dejavu-core (DejaVu Sans Bold). Everything else is drawn here,
pixel by pixel, so a run gives the same bytes as the last one.
"""

import math
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
NAME = "Vardelin"


def out_path(name):
    return os.path.join(HERE, name)


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# ---------------------------------------------------------------------------
# "Sky" style: one name=#RRGGBB line per colour, in the order the program reads them.

SKY_STYLE = [
    ("window", "#DCEEFB"),          # form background: pale sky
    ("control", "#F7FBFF"),         # edit and list background: nearly white
    ("text", "#0E2A47"),            # normal text: deep navy
    ("selection", "#1E6BB0"),       # selected list row
    ("selection_text", "#FFFFFF"),
    ("tab", "#EAF5FD"),             # tab page background
    ("tab_text", "#0E2A47"),
    ("status", "#B8DCF4"),          # status bar
    ("status_text", "#0B2238"),
    ("frame_shadow", "#8DB4D6"),    # etched group frame: the groove's dark line
    ("frame_light", "#FFFFFF"),     # and its light line, one pixel down and right
]

# Each text colour with the background it is drawn on; both must stay readable.
SKY_TEXT_PAIRS = [
    ("text", "window"),
    ("text", "control"),
    ("selection_text", "selection"),
    ("tab_text", "tab"),
    ("status_text", "status"),
]

STYLE_SIGNATURE = b"VCL_STYLE 2.0"


def contrast_ratio(a, b):
    def luminance(rgb):
        def lin(c):
            c /= 255.0
            return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
        r, g, b = (lin(c) for c in rgb)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def write_style():
    colours = dict(SKY_STYLE)
    for fg, bg in SKY_TEXT_PAIRS:
        ratio = contrast_ratio(hex_rgb(colours[fg]), hex_rgb(colours[bg]))
        if ratio < 4.5:
            sys.exit("Sky style: %s on %s has contrast %.2f, below 4.5" % (fg, bg, ratio))
    text = "".join("%s=%s\n" % (name, value.upper()) for name, value in SKY_STYLE)
    with open(out_path("Sky.vsf"), "wb") as f:
        f.write(STYLE_SIGNATURE + zlib.compress(text.encode("utf-8"), 9))


# ---------------------------------------------------------------------------
# A float RGB canvas with antialiased layers: each layer is a function giving, at a
# sample point, a colour and an opacity (or None), averaged over 4 x 4 samples a pixel.

SS = 4


class Canvas:
    def __init__(self, w, h, colour_at):
        self.w, self.h = w, h
        self.px = [[colour_at(x, y) for x in range(w)] for y in range(h)]

    def layer(self, box, paint):
        x0, y0, x1, y1 = box
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(x1) + 1), min(self.h, int(y1) + 1)
        n = SS * SS
        for y in range(y0, y1):
            row = self.px[y]
            for x in range(x0, x1):
                ar = ag = ab = aa = 0.0
                for sy in range(SS):
                    for sx in range(SS):
                        c = paint(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
                        if c is None:
                            continue
                        (r, g, b), a = c
                        ar += r * a
                        ag += g * a
                        ab += b * a
                        aa += a
                if aa <= 0.0:
                    continue
                cover = aa / n
                src = (ar / aa, ag / aa, ab / aa)
                row[x] = mix(row[x], src, cover)

    def bytes_rgb(self):
        out = bytearray()
        for row in self.px:
            for r, g, b in row:
                out += bytes((int(clamp(r, 0, 255) + 0.5), int(clamp(g, 0, 255) + 0.5),
                              int(clamp(b, 0, 255) + 0.5)))
        return bytes(out)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1e-9))
    ex, ey = px - (ax + dx * t), py - (ay + dy * t)
    return (ex * ex + ey * ey) ** 0.5


def bezier(points, steps):
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = points
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                    u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3))
    return out


def polyline_dist(px, py, pts):
    return min(seg_dist(px, py, *pts[i], *pts[i + 1]) for i in range(len(pts) - 1))


# ---------------------------------------------------------------------------
# Banner

BANNER_W, BANNER_H = 347, 81
SKY_TOP, SKY_BOTTOM = hex_rgb("#3E9BE0"), hex_rgb("#D4EEFF")


def sky_colour(x, y):
    t = y / (BANNER_H - 1)
    c = mix(SKY_TOP, SKY_BOTTOM, t ** 0.9)
    # a little brighter towards the right, where the name sits
    return mix(c, (255, 255, 255), 0.10 * x / BANNER_W)


def cloud(cv, cx, cy, scale, alpha):
    puffs = [(-1.6, 0.35, 0.9), (-0.7, -0.2, 1.15), (0.5, -0.45, 1.35), (1.6, 0.15, 1.0),
             (0.2, 0.45, 1.05), (-1.0, 0.55, 0.8)]
    puffs = [(cx + dx * scale, cy + dy * scale, r * scale) for dx, dy, r in puffs]
    flat = cy + 0.75 * scale   # cut flat along the bottom

    def paint(x, y):
        if y > flat:
            return None
        for px, py, r in puffs:
            if (x - px) ** 2 + (y - py) ** 2 <= r * r:
                shade = mix((255, 255, 255), (222, 238, 250), clamp((y - cy + scale) / (2.2 * scale)))
                return shade, alpha
        return None
    cv.layer((cx - 3 * scale, cy - 2 * scale, cx + 3 * scale, cy + scale), paint)


class Mouse:
    """A computer mouse seen from above, tilted a little, cable leaving its nose."""

    def __init__(self, cx, cy, a, b, tilt_deg):
        self.cx, self.cy, self.a, self.b = cx, cy, a, b
        self.cos, self.sin = math.cos(math.radians(tilt_deg)), math.sin(math.radians(tilt_deg))

    def local(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        return dx * self.cos + dy * self.sin, -dx * self.sin + dy * self.cos

    def world(self, u, v):
        return self.cx + u * self.cos - v * self.sin, self.cy + u * self.sin + v * self.cos

    def body_level(self, u, v, grow=0.0):
        # a superellipse a touch wider towards the palm end; < 1 inside
        a = self.a * (1.0 + 0.07 * v / self.b) + grow
        b = self.b + grow
        return abs(u / a) ** 2.4 + abs(v / b) ** 2.4

    def box(self, margin):
        r = max(self.a, self.b) * 1.1 + margin
        return (self.cx - r, self.cy - r, self.cx + r, self.cy + r)


def draw_mouse(cv):
    m = Mouse(41.0, 48.0, 20.5, 29.5, -14.0)
    ink = hex_rgb("#1D3550")
    split_v = -0.22 * m.b                 # where the buttons end
    wheel = (0.0, -0.53 * m.b)

    # cable: out of the nose, a lazy loop, then off the top edge
    nose = m.world(0.0, -m.b + 1.0)
    cable = (bezier([nose, (nose[0] + 4, nose[1] - 14), (nose[0] + 22, nose[1] - 6), (nose[0] + 20, nose[1] - 17)], 24)
             + bezier([(nose[0] + 20, nose[1] - 17), (nose[0] + 18, nose[1] - 28), (nose[0] - 4, nose[1] - 20), (nose[0] - 2, -4)], 24)[1:])
    xs = [p[0] for p in cable]
    ys = [p[1] for p in cable]
    cbox = (min(xs) - 4, min(ys) - 4, max(xs) + 4, max(ys) + 4)
    cv.layer(cbox, lambda x, y: (ink, 1.0) if polyline_dist(x, y, cable) <= 1.9 else None)
    cv.layer(cbox, lambda x, y: (hex_rgb("#8797A8"), 1.0) if polyline_dist(x, y, cable) <= 0.8 else None)

    # soft shadow on the sky, down and to the right
    def shadow(x, y):
        u, v = m.local(x - 3.0, y - 3.0)
        lv = m.body_level(u, v, 1.5)
        return ((20, 60, 100), 0.28 * clamp((1.6 - lv) / 0.6)) if lv < 1.6 else None
    cv.layer(m.box(6), shadow)

    cv.layer(m.box(3), lambda x, y: (ink, 1.0) if m.body_level(*m.local(x, y), 1.6) <= 1.0 else None)

    light, dark = hex_rgb("#FBFDFF"), hex_rgb("#A9BACB")
    pressed = hex_rgb("#6FBDF6")

    def body(x, y):
        u, v = m.local(x, y)
        if m.body_level(u, v) > 1.0:
            return None
        # lit from the upper left
        t = clamp(0.35 + 0.45 * (u / m.a) + 0.35 * (v / m.b))
        c = mix(light, dark, t * t)
        if v < split_v and u < 0:        # the left button, shown pressed
            c = mix(c, pressed, 0.8)
        return c, 1.0
    cv.layer(m.box(1), body)

    def seams(x, y):
        u, v = m.local(x, y)
        if m.body_level(u, v) > 0.98:
            return None
        near = abs(v - split_v - 0.06 * u * u / m.a) <= 0.7 or (abs(u) <= 0.6 and v < split_v)
        return (ink, 0.9) if near else None
    cv.layer(m.box(1), seams)

    def scroll_wheel(x, y):
        u, v = m.local(x, y)
        du, dv = abs(u - wheel[0]), abs(v - wheel[1])
        # a 6 x 12 slot with rounded corners, the ribbed wheel inside it
        if du > 3.0 or dv > 6.0:
            return None
        if du <= 1.5 or dv <= 4.5 or (du - 1.5) ** 2 + (dv - 4.5) ** 2 <= 2.25:
            if du <= 1.6 and dv <= 4.8:
                ridge = int((v - wheel[1] + 10) * 1.2) % 2
                return (hex_rgb("#5D6E80") if ridge else hex_rgb("#3A4B5E")), 1.0
            return ink, 1.0
        return None
    cv.layer(m.box(1), scroll_wheel)

    def gloss(x, y):
        u, v = m.local(x, y)
        du, dv = (u + 0.42 * m.a) / (0.18 * m.a), (v - 0.25 * m.b) / (0.42 * m.b)
        lv = du * du + dv * dv
        return ((255, 255, 255), 0.75 * (1 - lv)) if lv < 1 else None
    cv.layer(m.box(1), gloss)

    # three short strokes off the pressed button: a click
    rays = []
    base = m.world(-0.75 * m.a, -0.8 * m.b)
    for ang in (200, 232, 264):
        ca, sa = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        rays.append(((base[0] + ca * 6.5, base[1] + sa * 6.5), (base[0] + ca * 11.5, base[1] + sa * 11.5)))
    rbox = (base[0] - 14, base[1] - 14, base[0] + 4, base[1] + 4)
    cv.layer(rbox, lambda x, y: ((255, 255, 255), 1.0)
             if min(seg_dist(x, y, *a, *b) for a, b in rays) <= 1.1 else None)


def magick(args, stdin=None):
    try:
        return subprocess.run(["convert"] + args, input=stdin, stdout=subprocess.PIPE,
                              check=True).stdout
    except FileNotFoundError:
        sys.exit("ImageMagick's convert is missing: apt-get install imagemagick")


def read_pnm(data):
    """P5 or P6 with maxval 255 -> (w, h, channels, bytes)."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    magic, w, h, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if maxval != 255 or magic not in (b"P5", b"P6"):
        sys.exit("unexpected image from convert: %r maxval %d" % (magic, maxval))
    ch = 1 if magic == b"P5" else 3
    return w, h, ch, data[pos:pos + w * h * ch]


def text_mask(pointsize, stroke):
    """The name rasterised by ImageMagick as a grey mask on a roomy canvas."""
    w, h = 420, 120
    args = ["-size", "%dx%d" % (w, h), "xc:black", "-font", FONT, "-pointsize", str(pointsize),
            "-fill", "white"]
    if stroke:
        args += ["-stroke", "white", "-strokewidth", str(stroke)]
    base = 90
    args += ["-annotate", "+20+%d" % base, NAME, "-depth", "8", "pgm:-"]
    mw, mh, _, data = read_pnm(magick(args))
    # lean the upright letters forwards: every row slides right by its height over the baseline
    lean = 0.2
    out = []
    for y in range(mh):
        shift = lean * (base - y)
        whole = int(shift // 1)
        frac = shift - whole
        row = []
        for x in range(mw):
            sx = x - whole
            a = data[y * mw + sx] if 0 <= sx < mw else 0
            b = data[y * mw + sx - 1] if 0 <= sx - 1 < mw else 0
            row.append((a * (1 - frac) + b * frac) / 255.0)
        out.append(row)
    return out


def box_blur(mask, r):
    """Box blur across, then down (the second pass runs on the transposed mask)."""
    for _ in range(2):
        rows = []
        for row in mask:
            w = len(row)
            pref = [0.0]
            for v in row:
                pref.append(pref[-1] + v)
            rows.append([(pref[min(w, x + r + 1)] - pref[max(0, x - r)]) / (2 * r + 1)
                         for x in range(w)])
        mask = [list(col) for col in zip(*rows)]
    return mask


def draw_name(cv, left, right):
    size = 50
    fill = text_mask(size, 0)
    outline = text_mask(size, 5)
    mh, mw = len(fill), len(fill[0])
    xs = [x for y in range(mh) for x in range(mw) if outline[y][x] > 0.02]
    ys = [y for y in range(mh) for x in range(mw) if outline[y][x] > 0.02]
    bx0, bx1, by0, by1 = min(xs), max(xs), min(ys), max(ys)
    # centre the lettering in its column of the banner, a pixel above the middle
    ox = left + ((right - left) - (bx1 - bx0 + 1)) // 2 - bx0
    oy = (BANNER_H - (by1 - by0 + 1)) // 2 - by0 - 1

    shadow = box_blur([[outline[y - 3][x - 3] if y >= 3 and x >= 3 else 0.0 for x in range(mw)]
                       for y in range(mh)], 2)
    top, mid, bottom = hex_rgb("#FFFFFF"), hex_rgb("#FFF0A8"), hex_rgb("#FFAE2E")
    edge = hex_rgb("#123C66")
    for y in range(BANNER_H):
        my = y - oy
        if not 0 <= my < mh:
            continue
        t = clamp((my - by0) / float(by1 - by0))
        face = mix(top, mid, t / 0.45) if t < 0.45 else mix(mid, bottom, (t - 0.45) / 0.55)
        for x in range(BANNER_W):
            mx = x - ox
            if not 0 <= mx < mw:
                continue
            p = cv.px[y][x]
            p = mix(p, (8, 36, 70), 0.45 * shadow[my][mx])
            p = mix(p, edge, outline[my][mx])
            p = mix(p, face, fill[my][mx])
            cv.px[y][x] = p


def draw_banner():
    cv = Canvas(BANNER_W, BANNER_H, sky_colour)
    cloud(cv, 300.0, 13.0, 7.0, 0.55)
    cloud(cv, 105.0, 70.0, 5.0, 0.45)
    cloud(cv, 200.0, 9.0, 4.0, 0.35)
    draw_mouse(cv)
    draw_name(cv, 80, BANNER_W - 6)
    ppm = b"P6 %d %d 255\n" % (BANNER_W, BANNER_H) + cv.bytes_rgb()
    magick(["ppm:-", "-strip", "-colorspace", "sRGB", "-type", "TrueColor", "-depth", "8",
            "-interlace", "none", "-sampling-factor", "2x2,1x1,1x1", "-quality", "90",
            "jpg:" + out_path("banner.jpg")], stdin=ppm)


# ---------------------------------------------------------------------------
# Icons. Pixels are palette indices, None where the icon is transparent.

def write_ico(path, pixels, palette, bpp):
    h, w = len(pixels), len(pixels[0])
    colours = 1 << bpp
    palette = list(palette) + [(0, 0, 0)] * (colours - len(palette))
    if len(palette) != colours:
        sys.exit("%s: %d colours do not fit in %d bits" % (path, len(palette), bpp))

    def padded(row):
        return row + b"\0" * (-len(row) % 4)

    xor = b""
    mask = b""
    for row in reversed(pixels):                 # bitmaps are stored bottom row first
        idx = [0 if p is None else p for p in row]
        if bpp == 4:
            line = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, w, 2))
        else:
            line = bytes(idx)
        xor += padded(line)
        bits = bytearray((w + 7) // 8)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += padded(bytes(bits))
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bpp, 0, len(xor) + len(mask), 0, 0,
                         colours, 0)
    image = header + pal + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", w % 256, h % 256, colours if colours < 256 else 0, 0, 1, bpp, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


# The 16 colours every VGA palette starts with, so the glove looks the same on any screen.
VGA16 = [hex_rgb(c) for c in (
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#C0C0C0",
    "#808080", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF")]

# The glove drawn pointing up, which is easier to reason about; it is flipped below.
# K outline, W white, C the cuff's grey band, . transparent. Grey shading is worked out.
GLOVE_UP = """
................................
...........KKK..................
..........KWWWK.................
.........KWWWWWK................
.........KWWWWWK................
.........KWWWWWK................
.........KWWWWWK................
.........KWWWWWK................
.........KWWWWWK................
.........KWWWWWKKKK.............
.........KWWWWWKWWWKKKK.........
.........KWWWWWKWWWKWWWK........
.........KWWWWWKWWWKWWWKKK......
.........KWWWWWKWWWKWWWKWWK.....
....KKK..KWWWWWKWWWKWWWKWWWK....
...KWWWK.KWWWWWKWWWKWWWKWWWK....
...KWWWWKKWWWWWWWWWWWWWWWWWK....
....KWWWWKWWWWWWWWWWWWWWWWWK....
.....KWWWWWWWWWWWWWWWWWWWWWK....
......KWWWWWWWWWWWWWWWWWWWWK....
.......KWWWWWWWWWWWWWWWWWWWK....
........KWWWWWWWWWWWWWWWWWK.....
.........KWWWWWWWWWWWWWWWWK.....
..........KWWWWWWWWWWWWWWK......
.........KKKKKKKKKKKKKKKKKK.....
........KWWWWWWWWWWWWWWWWWWK....
........KWWWWWWWWWWWWWWWWWWK....
........KCCCCCCCCCCCCCCCCCCK....
........KWWWWWWWWWWWWWWWWWWK....
.........KKKKKKKKKKKKKKKKKK.....
................................
................................
"""


def glove_pixels():
    rows = [line for line in GLOVE_UP.split("\n") if line]
    rows = rows[::-1]                          # now the finger points down
    h, w = len(rows), len(rows[0])
    black, silver, white = 0, 7, 15
    out = []
    for y in range(h):
        row = []
        for x in range(w):
            c = rows[y][x]
            if c == ".":
                row.append(None)
            elif c == "K":
                row.append(black)
            elif c == "C":
                row.append(silver)
            else:
                # shade the white next to an outline on its right or lower side
                right = rows[y][x + 1] if x + 1 < w else "."
                below = rows[y + 1][x] if y + 1 < h else "."
                row.append(silver if "K" in (right, below) else white)
        out.append(row)
    return out


PETAL_COLOURS = [hex_rgb(h) for h in ("#E8434F", "#F7913D", "#F5CF32", "#6CC644",
                                      "#27B5C4", "#3A7FE8", "#8257D6", "#D94FB0")]
PETAL_INK = hex_rgb("#3A1F4A")


def petal_colour_at(x, y):
    """The ring of petals on a 16-unit square, None outside it; every size samples this."""
    c = 7.5
    # eight petals keep the ring symmetric on a 16-pixel grid
    n = len(PETAL_COLOURS)
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy)
    if r <= 2.6:
        return (255, 255, 255)
    if r <= 3.4:
        return (235, 205, 120)                   # a soft gold ring round the centre
    best = None
    second = 9.0
    for i in range(n):
        ang = 2 * math.pi * (i + 0.5) / n - math.pi / 2
        pcx, pcy = c + math.cos(ang) * 4.9, c + math.sin(ang) * 4.9
        u = (x - pcx) * math.cos(ang) + (y - pcy) * math.sin(ang)
        v = -(x - pcx) * math.sin(ang) + (y - pcy) * math.cos(ang)
        lv = (u / 3.1) ** 2 + (v / 2.2) ** 2
        if lv <= 1.0 and (best is None or lv < best[0]):
            if best is not None:
                second = best[0]
            best = (lv, PETAL_COLOURS[i], u)
        elif lv < second:
            second = lv
    if best is None:
        return None
    lv, col, u = best
    if lv > 0.6 or second - lv < 0.3:
        return mix(col, PETAL_INK, 0.5)          # petal rim, and the seam where two overlap
    return mix(col, (255, 255, 255), 0.35 * clamp(-u / 3.4 + 0.2))


def flower_pixels():
    """16 x 16: petals round a white centre, antialiased inside, hard edged outside."""
    size = 16
    sample = petal_colour_at
    grid = []
    for y in range(size):
        row = []
        for x in range(size):
            cols = [sample(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
                    for sy in range(SS) for sx in range(SS)]
            hit = [col for col in cols if col is not None]
            if len(hit) * 2 < len(cols):
                row.append(None)
            else:
                row.append(tuple(int(sum(col[k] for col in hit) / len(hit) + 0.5) for k in range(3)))
        grid.append(row)
    # palette in order of first use, so the indices do not depend on set ordering
    palette = []
    for row in grid:
        for col in row:
            if col is not None and col not in palette:
                palette.append(col)
    return [[None if col is None else palette.index(col) for col in row] for row in grid], palette


# ---------------------------------------------------------------------------
# Preview: everything at 4x on a neutral board, transparency as a checkerboard.

def write_png(path, w, h, rgb):
    raw = b"".join(b"\0" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png_rgba(path, w, h, rgba):
    raw = b"".join(b"\0" + rgba[y * w * 4:(y + 1) * w * 4] for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# Theme icons for the Linux desktop: the window's petals, redrawn at each size
# rather than scaled up from 16 pixels, with the edge as partial alpha.

THEME_ICON_SIZES = (16, 32, 48, 64, 128, 256)


def theme_icon_rgba(size):
    unit = 16.0 / size
    # the window icon's ring is centred on pixel 7's middle; here it sits in the middle
    half = 0.5
    out = bytearray()
    for y in range(size):
        for x in range(size):
            cols = [petal_colour_at((x + (sx + 0.5) / SS) * unit - half,
                                    (y + (sy + 0.5) / SS) * unit - half)
                    for sy in range(SS) for sx in range(SS)]
            hit = [col for col in cols if col is not None]
            if not hit:
                out += bytes(4)
                continue
            rgb = [int(sum(col[k] for col in hit) / len(hit) + 0.5) for k in range(3)]
            out += bytes(rgb + [int(255 * len(hit) / len(cols) + 0.5)])
    return bytes(out)


def write_theme_icons():
    folder = out_path("icons")
    os.makedirs(folder, exist_ok=True)
    for size in THEME_ICON_SIZES:
        write_png_rgba(os.path.join(folder, "com.quillmere.Vardelin-%d.png" % size),
                       size, size, theme_icon_rgba(size))


def write_preview(glove, flower, flower_palette):
    scale, gap = 4, 16
    bw, bh, _, banner = read_pnm(magick([out_path("banner.jpg"), "-depth", "8", "ppm:-"]))
    w = gap + bw * scale + gap
    h = gap + bh * scale + gap + 32 * scale + gap
    board = bytearray(bytes((238, 238, 238)) * (w * h))

    def put(x, y, col):
        o = (y * w + x) * 3
        board[o:o + 3] = bytes(col)

    def blit(ox, oy, pw, ph, colour_at):
        for y in range(ph * scale):
            for x in range(pw * scale):
                col = colour_at(x // scale, y // scale)
                if col is None:                   # checkerboard shows what is transparent
                    col = (255, 255, 255) if ((x // 8) + (y // 8)) % 2 else (204, 204, 204)
                put(ox + x, oy + y, col)

    blit(gap, gap, bw, bh, lambda x, y: tuple(banner[(y * bw + x) * 3:(y * bw + x) * 3 + 3]))
    row_y = gap + bh * scale + gap
    blit(gap, row_y, 32, 32, lambda x, y: None if glove[y][x] is None else VGA16[glove[y][x]])
    blit(gap + 32 * scale + gap, row_y, 16, 16,
         lambda x, y: None if flower[y][x] is None else flower_palette[flower[y][x]])
    write_png(out_path("artwork-preview.png"), w, h, bytes(board))


def main():
    write_style()
    draw_banner()
    glove = glove_pixels()
    write_ico(out_path("program.ico"), glove, VGA16, 4)
    flower, palette = flower_pixels()
    write_ico(out_path("window.ico"), flower, palette, 8)
    write_preview(glove, flower, palette)
    write_theme_icons()


if __name__ == "__main__":
    main()
