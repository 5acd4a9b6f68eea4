#!/usr/bin/python3
"""Rotations and mirrors by numpy: reads the raw unsigned 16-bit samples
(height, width, samples given as arguments, rows packed) from a file and prints
for every angle and mirror the expected image, each pixel's samples in order."""
import json
import sys

import numpy as np

path, height, width, samples = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
image = np.fromfile(path, dtype="<u2").reshape(height, width, samples)
out = []
for angle in (0, 90, 180, 270):
    for mirror in (False, True):
        turned = np.rot90(image, k=-angle // 90, axes=(0, 1))  # clockwise on screen
        if mirror:
            turned = np.fliplr(turned)
        out.append({"angle": angle, "mirror": mirror, "height": turned.shape[0], "width": turned.shape[1],
                    "values": turned.reshape(-1).tolist()})
print(json.dumps(out))
