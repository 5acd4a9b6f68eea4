# Reference display renderings written from the rules of the windowing, with
# numpy: table or per-pixel window, linear or sigmoid, background, opacity
# curve, display LUT, inversion, mirror, clip rectangle, histogram, and the
# 12-bit rendering. Reads a JSON list of cases on stdin and prints, per case,
# the output bytes (or words) and the histogram.
import json
import math
import sys

import numpy as np


def render(c):
    w, h, stride = c["w"], c["h"], c["stride"]
    v = np.array(c["values"], dtype=np.int64).reshape(h, stride)[:, :w]
    C, W = c["centre"], c["width"]
    high = c["highBit"]
    full = 4095 if high else 255
    lower, span = int(C - W / 2), int(W)
    lut8 = np.array(c["lut8"], dtype=np.int64) if c["lut8"] else None
    lut12 = np.array(c["lut12"], dtype=np.int64) if c["lut12"] else None

    def finish(e):
        if not high:
            if lut8 is not None:
                e = lut8[e]
            return 255 - e if c["inverted"] else e
        if lut12 is not None:
            e = lut12[np.clip(e, 0, 4095)]
        return 4095 - e if c["inverted"] else e

    def linear_int(x):
        # Integer division of a non-negative product.
        inside = (x - lower) * full // max(span, 1)
        return np.where(x <= lower, 0, np.where(x >= lower + span, full, inside))

    def sigmoid(x, centre):
        return np.trunc(full / (np.exp(-4.0 * (x - centre) / W) + 1.0)).astype(np.int64)

    if c["curve"] is not None:
        curve = np.array(c["curve"], dtype=np.int64)
        e = finish(linear_int(curve[v - c["curveBase"]]))
    elif c["table"] and not high:
        off, size = c["indexOffset"], c["tableSize"]
        j = np.arange(size, dtype=np.int64)
        C2 = C + off
        if c["voi"] == 1:
            t = sigmoid(j, C2)
        else:
            L2 = int(C2 - W / 2)
            t = np.trunc((255 * (j - L2)).astype(np.float64) / W).astype(np.int64)
            t = np.where(j <= L2, 0, np.where(j >= L2 + span, 255, t))
        t = finish(t)
        e = t[np.clip(v + off, 0, size - 1)]
    else:
        e = finish(sigmoid(v, C) if c["voi"] == 1 else linear_int(v))

    bg = np.zeros_like(v, dtype=bool)
    if c["hasLimit"]:
        bg |= v <= c["limit"]
    if c["hasValue"]:
        bg |= v == c["value"]
    e = np.where(bg, c["background"], e)

    m = c["m"]
    out = np.array(c["before"], dtype=np.int64).reshape(h, -1)
    l, t_, r, b = c["clip"]
    hist = [0] * 256
    for y in range(t_, b):
        for x in range(l, r):
            xo = w - 1 - x if c["mirror"] else x
            for k in range(m):
                out[y, xo * m + k] = e[y, x]
            if not high:
                hist[int(e[y, x])] += 1
    return {"out": [int(q) for q in out.reshape(-1)], "hist": hist}


print(json.dumps([render(c) for c in json.load(sys.stdin)]))
