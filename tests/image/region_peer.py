#!/usr/bin/python3
"""Reference rasterisation of region shapes, written from the rules alone.

A pixel belongs to a shape when its integer point (x, y) lies inside by the
even-odd rule, points on a left or top edge inside and points on a right or
bottom edge outside. Polygons are decided in exact rational arithmetic; the
rotated shapes whose vertices are not exact report the pixels that lie too
close to the outline to be decided in floating point ("near"), which the test
leaves out. Prints a JSON list of cases with their masks over a window around
the image.
"""
import json
import math
from fractions import Fraction as F

WIDTH, HEIGHT = 16, 11
MARGIN = 4


def rotation(angle):
    turn = math.fmod(angle, 360.0)
    if turn < 0:
        turn += 360.0
    exact = {0.0: (1, 0), 90.0: (0, 1), 180.0: (-1, 0), 270.0: (0, -1)}
    if turn in exact:
        return exact[turn]
    r = math.radians(angle)
    return math.cos(r), math.sin(r)


def rotate(points, angle, centre):
    if angle == 0:
        return points
    c, s = rotation(angle)
    cx, cy = centre
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def polygon_pixel(points, x, y):
    """(inside, near) of the integer point by counting crossings left of it."""
    count, near = 0, False
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        x0, y0, x1, y1 = F(x0), F(y0), F(x1), F(y1)
        if y0 == y1:
            continue
        if y0 > y1:
            x0, y0, x1, y1 = x1, y1, x0, y0
        if y0 <= y < y1:
            xc = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            if xc <= x:
                count += 1
            if abs(xc - x) < F(1, 10**9) and xc != x:
                near = True
    return count % 2 == 1, near


def ellipse_pixel(x, y, w, h, angle, centre):
    a, b = F(abs(w)) / 2, F(abs(h)) / 2
    ex, ey = F(x) + F(w) / 2, F(y) + F(h) / 2
    if a == 0 or b == 0:
        return lambda px, py: (False, False)
    c, s = rotation(angle)
    exact = (c, s) in ((1, 0), (0, 1), (-1, 0), (0, -1))
    if angle != 0:
        if exact:
            cx, cy = F(centre[0]), F(centre[1])
            ex, ey = cx + (ex - cx) * c - (ey - cy) * s, cy + (ex - cx) * s + (ey - cy) * c
        else:
            (rx, ry), = rotate([(float(ex), float(ey))], angle, centre)
            ex, ey = F(rx), F(ry)

    def test(px, py):
        dx, dy = px - ex, py - ey
        if exact:
            xi, eta = dx * c + dy * s, -dx * s + dy * c
            q = xi * xi / (a * a) + eta * eta / (b * b)
            if q != 1:
                return q < 1, False
            # On the outline: inside only where the row enters the shape.
            return dx * (c * c / (a * a) + s * s / (b * b)) + dy * c * s * (1 / (a * a) - 1 / (b * b)) < 0, False
        fx, fy = float(dx), float(dy)
        xi, eta = fx * c + fy * s, -fx * s + fy * c
        q = xi * xi / float(a * a) + eta * eta / float(b * b)
        return q < 1, abs(q - 1) < 1e-9

    return test


CASES = [
    ("rect inside", "rect", [2, 1, 6, 4], 0, [0, 0]),
    ("rect over the left and top edges", "rect", [-3, -2, 5, 3], 0, [0, 0]),
    ("rect over the right and bottom edges", "rect", [12, 8, 20, 14], 0, [0, 0]),
    ("rect covering the image", "rect", [-1, -1, 17, 12], 0, [0, 0]),
    ("rect turned a quarter", "rect", [3, 2, 10, 5], 90, [6, 3]),
    ("rect turned 30 degrees", "rect", [3, 2, 13, 7], 30, [8, 4]),
    ("rect turned -45 degrees at the corner", "rect", [-4, -3, 6, 5], -45, [0, 0]),
    ("ellipse inside", "ellipse", [2, 1, 10, 8], 0, [0, 0]),
    ("ellipse odd size", "ellipse", [1, 2, 7, 5], 0, [0, 0]),
    ("ellipse over the left edge", "ellipse", [-5, 0, 10, 10], 0, [0, 0]),
    ("ellipse over the bottom right corner", "ellipse", [10, 6, 12, 10], 0, [0, 0]),
    ("ellipse turned a quarter", "ellipse", [2, 3, 12, 6], 90, [8, 6]),
    ("ellipse turned half", "ellipse", [2, 3, 9, 5], 180, [3, 3]),
    ("ellipse turned 45 degrees over the top edge", "ellipse", [1, -4, 14, 8], 45, [8, 0]),
    ("ellipse turned 20 degrees", "ellipse", [3, 2, 10, 6], 20, [8, 5]),
    ("triangle", "polygon", [[1, 1], [14, 3], [5, 9]], 0, [0, 0]),
    ("bow tie", "polygon", [[1, 1], [13, 9], [13, 1], [1, 9]], 0, [0, 0]),
    ("star enclosing its centre twice", "polygon",
     [[8, 0], [11, 10], [2, 4], [14, 4], [5, 10]], 0, [0, 0]),
    ("polygon past every edge", "polygon", [[-3, 5], [8, -4], [19, 5], [8, 14]], 0, [0, 0]),
    ("polygon with a notch", "polygon", [[2, 2], [12, 2], [12, 8], [7, 4], [2, 8]], 0, [0, 0]),
    ("polygon turned 15 degrees", "polygon", [[2, 2], [12, 2], [12, 8], [7, 4], [2, 8]], 15, [7, 5]),
    ("polygon in half pixels", "polygon", [[1.5, 1.5], [10.5, 2.25], [6.25, 8.5]], 0, [0, 0]),
]


def main():
    out = []
    for name, kind, args, angle, centre in CASES:
        if kind == "rect":
            l, t, r, b = args
            pts = rotate([(l, t), (r, t), (r, b), (l, b)], angle, centre)
            test = lambda px, py, pts=pts: polygon_pixel(pts, px, py)
        elif kind == "polygon":
            pts = rotate([tuple(p) for p in args], angle, centre)
            test = lambda px, py, pts=pts: polygon_pixel(pts, px, py)
        else:
            test = ellipse_pixel(*args, angle, centre)
        rows, near = [], []
        for y in range(-MARGIN, HEIGHT + MARGIN):
            row = ""
            for x in range(-MARGIN, WIDTH + MARGIN):
                inside, close = test(x, y)
                row += "1" if inside else "0"
                if close:
                    near.append([x, y])
            rows.append(row)
        out.append({"name": name, "kind": kind, "args": args, "angle": angle, "centre": centre,
                    "x0": -MARGIN, "y0": -MARGIN, "rows": rows, "near": near})
    print(json.dumps(out))


main()
