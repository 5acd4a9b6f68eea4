#!/usr/bin/python3
"""Statistics of stored samples under masks, by numpy.

Reads cases.json from the folder given: for each case the raw samples
(dtype, width, height, samples, stride in elements), a mask of one byte per
pixel, the histogram row offset and row count, and circles (cx, cy, r, d).
Prints for each case the count, mean, population standard deviation, minimum
and maximum of the pixel values under the mask, the histogram of every
sample, and the mean pixel value of every circle.
"""
import json
import math
import os
import sys

import numpy as np

folder = sys.argv[1]
cases = json.load(open(os.path.join(folder, "cases.json")))
out = []
for c in cases:
    w, h, spp, stride = c["width"], c["height"], c["samples"], c["stride"]
    raw = np.fromfile(os.path.join(folder, c["data"]), dtype=np.dtype(c["dtype"]).newbyteorder("<"))
    samples = raw.reshape(h, stride)[:, : w * spp].reshape(h, w, spp).astype(np.float64)
    if spp == 3:
        pixel = (samples[:, :, 1] + samples[:, :, 0] + samples[:, :, 2]) * 0.3333333333333333
    else:
        pixel = samples[:, :, 0]
    mask = np.fromfile(os.path.join(folder, c["mask"]), dtype=np.uint8).reshape(h, w).astype(bool)
    values = pixel[mask]
    hist = []
    for s in range(spp):
        rows = samples[:, :, s][mask].astype(np.int64) + c["rowOffset"]
        rows = rows[(rows >= 0) & (rows < c["rows"])]
        hist.append(np.bincount(rows, minlength=c["rows"]).tolist())
    circles = []
    for cx, cy, r, d in c["circles"]:
        left, top = min(max(cx - r, 0), w - 1), min(max(cy - r, 0), h - 1)
        right, bottom = min(max(left + d, 0), w - 1), min(max(top + d, 0), h - 1)
        if right - left <= 0 or bottom - top <= 0 or r <= 0 or d <= 0:
            circles.append(0.0)
            continue
        taken = []
        for y in range(top, bottom + 1):
            q = r * r - (y - cy) ** 2
            if q < 0:
                continue
            half = math.sqrt(q)
            first = max(left, math.trunc(cx - half))
            v = cx + half
            last = min(right, int(math.copysign(math.floor(abs(v) + 0.5), v)))
            taken.append(pixel[y, first:last + 1])
        allv = np.concatenate(taken) if taken else np.array([])
        circles.append(float(allv.mean()) if allv.size else 0.0)
    out.append({
        "count": int(values.size),
        "mean": float(values.mean()) if values.size else 0.0,
        "sd": float(values.std()) if values.size else 0.0,
        "min": float(values.min()) if values.size else 0.0,
        "max": float(values.max()) if values.size else 0.0,
        "histogram": hist,
        "circles": circles,
    })
print(json.dumps(out))
