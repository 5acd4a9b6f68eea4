# Reference windowing tables written from the rules of the display
# rendering, with numpy. Reads a JSON list of cases (size, centre, width,
# sigmoid, inverted) on stdin and prints the tables as a JSON list.
import json
import sys

import numpy as np


def table(c):
    j = np.arange(c["size"], dtype=np.int64)
    centre, width = c["centre"], c["width"]
    if c["sigmoid"]:
        e = np.trunc(255.0 / (np.exp(-4.0 * (j - centre) / width) + 1.0)).astype(np.int64)
    else:
        lower = int(centre - width / 2)
        span = int(width)
        e = np.trunc((255 * (j - lower)).astype(np.float64) / width).astype(np.int64)
        e = np.where(j <= lower, 0, np.where(j >= lower + span, 255, e))
    if c["inverted"]:
        e = 255 - e
    return [int(v) for v in e]


print(json.dumps([table(c) for c in json.load(sys.stdin)]))
