#!/usr/bin/python3
"""Where one image plane cuts another, as the viewer should draw it.

Reads cases from the standard input, one per line:
  width height spacing_x spacing_y  pos(3) row(3) col(3)   (this image)
  other_pos(3) other_row(3) other_col(3)
  scale origin_x origin_y pane_left pane_top pane_right pane_bottom
and prints, per case, "x0 y0 x1 y1" of the segment in window coordinates
or "none". The line is solved with numpy from the two planes: the pixels
(i, j) of this image whose patient point lies on the other plane, clipped
to the image (0..width, 0..height), scaled and shifted into the pane and
clipped to it.
"""
import sys

import numpy as np


def clip(p0, p1, lo, hi):
    """Liang-Barsky clip of p0..p1 to the box lo..hi; None when outside."""
    d = p1 - p0
    t0, t1 = 0.0, 1.0
    for k in range(2):
        for p, q in ((-d[k], p0[k] - lo[k]), (d[k], hi[k] - p0[k])):
            if abs(p) < 1e-12:
                if q < 0:
                    return None
                continue
            t = q / p
            if p < 0:
                t0 = max(t0, t)
            else:
                t1 = min(t1, t)
            if t0 > t1:
                return None
    return p0 + t0 * d, p0 + t1 * d


def solve(v):
    w, h, sx, sy = v[0:4]
    o, r, c = np.array(v[4:7]), np.array(v[7:10]), np.array(v[10:13])
    oo, orow, ocol = np.array(v[13:16]), np.array(v[16:19]), np.array(v[19:22])
    s, ox, oy, left, top, right, bottom = v[22:29]
    n = np.cross(orow, ocol)
    if np.linalg.norm(np.cross(np.cross(r, c), n)) < 1e-6:
        return None
    # (o + i sx r + j sy c - oo) . n = 0  ->  a i + b j = e
    a, b, e = sx * r.dot(n), sy * c.dot(n), (oo - o).dot(n)
    # Two points on the line, far apart, then clip to the image.
    if abs(b) > abs(a):
        p0 = np.array([-1e5, (e + a * 1e5) / b])
        p1 = np.array([1e5, (e - a * 1e5) / b])
    else:
        p0 = np.array([(e + b * 1e5) / a, -1e5])
        p1 = np.array([(e - b * 1e5) / a, 1e5])
    inside = clip(p0, p1, np.array([0.0, 0.0]), np.array([w, h]))
    if inside is None:
        return None
    shift = np.array([ox + left, oy + top])
    q0, q1 = inside[0] * s + shift, inside[1] * s + shift
    return clip(q0, q1, np.array([left, top]), np.array([right, bottom]))


for line in sys.stdin:
    values = [float(t) for t in line.split()]
    if not values:
        continue
    result = solve(values)
    if result is None:
        print("none")
    else:
        print("%.6f %.6f %.6f %.6f" % (result[0][0], result[0][1], result[1][0], result[1][1]))
