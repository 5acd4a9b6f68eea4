# Reference resampling written from the rules of the zoom routines, in
# single precision with numpy scalars. Reads a JSON list of cases on stdin and
# prints the destination blocks as a JSON list. Source positions are held
# inside the source.
import json
import math
import sys

import numpy as np

F = np.float32
RANGES = {"s16": (-32766, 32767), "u16": (0, 65535), "u12": (0, 4095), "u8": (0, 255)}
ALL_BITS = {"s16": -1, "u16": 65535, "u12": 65535, "u8": 255}


def cubic(p0, p1, p2, p3, f):
    a3 = (p3 - p0) * F(0.166667) + (p1 - p2) * F(0.5)
    a2 = (p0 + p2) * F(0.5) - p1
    a1 = p0 * F(-0.333333) - p1 * F(0.5) + p2 - p3 * F(0.166667)
    a0 = p1
    f2 = f * f
    f3 = f2 * f
    return a3 * f3 + a2 * f2 + a1 * f + a0


def run(c):
    sw, sh, ss, ch = c["sw"], c["sh"], c["stride"], c["ch"]
    src = c["src"]
    w, h, ds = c["w"], c["h"], c["dstride"]
    ox, oy = c["ox"], c["oy"]
    zoom = c["zoom"]
    lo, hi = RANGES[c["type"]]
    dst = list(c["dst"])

    def s(r, col, k):
        return src[r * ss + col * ch + k]

    if zoom == 1.0:
        for i in range(h):
            for q in range(w * ch):
                dst[i * ds + q] = src[(oy + i) * ss + ox * ch + q]
        return dst

    z = F(zoom)
    rows, cols = range(h), range(w)
    mode = c["mode"]
    if mode == 5:
        fit = c["fit"]
        fill = ALL_BITS[c["type"]] if fit["fillAllBits"] else 0
        for q in range(h * ds):
            dst[q] = fill
        Sw = math.floor(abs(zoom * fit["imageWidth"]) + 0.5) * (1 if zoom * fit["imageWidth"] >= 0 else -1)
        Sh = math.floor(abs(zoom * fit["imageHeight"]) + 0.5) * (1 if zoom * fit["imageHeight"] >= 0 else -1)
        px = 0 if fit["panX"] < 0 else int(fit["panX"])
        py = 0 if fit["panY"] < 0 else int(fit["panY"])
        vw, vh = fit["view"]
        skipL = cutR = skipT = cutB = 0
        try:
            wide = vw / vh >= fit["imageWidth"] / fit["imageHeight"]
        except ZeroDivisionError:
            wide = False
        if wide:
            L = int((vw - Sw) / 2)
            skipL = max(L - px, 0)
            if L + Sw - px - w >= 1:
                cutR = 0
            elif vw - px - w < 1:
                cutR = L
            else:
                cutR = L + px + w - vw
        else:
            T = int((vh - Sh) / 2)
            skipT = max(T - py, 0)
            if T + Sh - py - h > 0:
                cutB = 0
            elif vh - py - h > 0:
                cutB = T + py + h - vh
            else:
                cutB = T
        rows = range(skipT, h - cutB)
        cols = range(skipL, w - cutR)
        mode = fit["subMode"]
        if mode == 5:
            mode = 4

    if mode == 0:
        sx0 = int(math.floor(F(ox) / z + F(0.5)))
        sy0 = int(math.floor(F(oy) / z + F(0.5)))
        for i in rows:
            ys = F(sy0) + F(i) / z
            ye = min(F(sy0) + F(i + 1) / z, F(sh))
            for j in cols:
                xs = F(sx0) + F(j) / z
                xe = min(F(sx0) + F(j + 1) / z, F(sw))
                sums = [F(0)] * ch
                tot = F(0)
                for r in range(int(math.floor(ys)), int(math.ceil(ye))):
                    wy = min(ye, F(r + 1)) - max(ys, F(r))
                    for col in range(int(math.floor(xs)), int(math.ceil(xe))):
                        wx = min(xe, F(col + 1)) - max(xs, F(col))
                        wt = wx * wy
                        for k in range(ch):
                            sums[k] = sums[k] + wt * F(s(r, col, k))
                        tot = tot + wt
                if tot != 0:
                    for k in range(ch):
                        dst[i * ds + j * ch + k] = min(max(int(sums[k] / tot), lo), hi)
    elif mode == 1:
        if sw < 2 or sh < 2:
            return dst
        for i in rows:
            r = min(max(int(F(i) / z + F(oy) / z + F(0.5)), 0), sh - 1)
            for j in cols:
                col = min(max(int(F(j) / z + F(ox) / z + F(0.5)), 0), sw - 1)
                for k in range(ch):
                    dst[i * ds + j * ch + k] = s(r, col, k)
    elif mode in (2, 3):
        if sw < 2 or sh < 2:
            return dst
        for i in rows:
            v = F(i) / z + F(oy) / z
            r = min(max(int(v), 0), sh - 1)
            fy = v - F(r) if r + 1 < sh else F(0)
            if float(fy) <= 0.01:
                fy = F(0)
            for j in cols:
                u = F(j) / z + F(ox) / z
                col = min(max(int(u), 0), sw - 1)
                fx = u - F(col) if col + 1 < sw else F(0)
                if float(fx) <= 0.01:
                    fx = F(0)
                for k in range(ch):
                    s00 = F(s(r, col, k))
                    if fx != 0 and fy != 0:
                        top = s00 + (F(s(r, col + 1, k)) - s00) * fx
                        bot = F(s(r + 1, col, k)) + (F(s(r + 1, col + 1, k)) - F(s(r + 1, col, k))) * fx
                        val = int(top + (bot - top) * fy + F(0.5))
                    elif fy != 0:
                        val = int(s00 + (F(s(r + 1, col, k)) - s00) * fy + F(0.5))
                    elif fx != 0:
                        val = int(s00 + (F(s(r, col + 1, k)) - s00) * fx + F(0.5))
                    else:
                        val = s(r, col, k)
                    dst[i * ds + j * ch + k] = val
    else:
        border = F(hi if c["borderHigh"] else lo)
        for i in rows:
            for j in cols:
                x, y = ox + j, oy + i
                sx, sy = x / zoom, y / zoom
                ix, iy = int(sx), int(sy)
                fx, fy = F(sx - ix), F(sy - iy)
                for k in range(ch):
                    q = []
                    for rr in range(4):
                        r = iy - 1 + rr
                        p = []
                        for kk in range(4):
                            col = ix - 1 + kk
                            p.append(F(s(r, col, k)) if 0 <= r < sh and 0 <= col < sw else border)
                        q.append(cubic(p[0], p[1], p[2], p[3], fx))
                    v = cubic(q[0], q[1], q[2], q[3], fy) + F(0.5)
                    if v < F(lo):
                        val = lo
                    elif v > F(hi):
                        val = hi
                    else:
                        val = int(v)
                    dst[i * ds + j * ch + k] = val
    return dst


print(json.dumps([run(c) for c in json.load(sys.stdin)]))
