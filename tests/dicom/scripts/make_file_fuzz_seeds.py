#!/usr/bin/python3
"""Seeds of the whole-file fuzz target: the files of make_files.py, each
after a first byte that picks the target's options (none; error list and
implicit default; deferred pixel data and explicit default)."""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1]
files = out + '_files'
subprocess.run(['/usr/bin/python3', os.path.join(here, 'make_files.py'), files], check=True)
os.makedirs(out, exist_ok=True)
for name in sorted(os.listdir(files)):
    data = open(os.path.join(files, name), 'rb').read()
    for option in (0x00, 0x41, 0xC2):
        with open(os.path.join(out, '%s.%02x' % (name, option)), 'wb') as f:
            f.write(bytes([option]) + data)
