#!/usr/bin/python3
"""Seeds of the data-set fuzz target: the test fixture in each VR form and
byte order (converted by dcmconv), without its Part-10 header, after the
target's first byte that selects the form (bit 7: pixel data left in the
stream)."""
import os
import struct
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1]
dictionary = sys.argv[2]
os.makedirs(out, exist_ok=True)
source = os.path.join(out, 'fixture.dcm')
subprocess.run(['/usr/bin/python3', os.path.join(here, 'make_fixture.py'), source, dictionary],
               check=True, stderr=subprocess.DEVNULL)
for form, option in ((0, '+ti'), (1, '+te'), (2, '+tb')):
    converted = os.path.join(out, 'converted.dcm')
    subprocess.run(['dcmconv', option, source, converted], check=True)
    data = open(converted, 'rb').read()
    meta = struct.unpack('<I', data[140:144])[0]
    body = data[144 + meta:]
    for flag in (0, 0x80):
        with open(os.path.join(out, 'seed%d%s' % (form, 'd' if flag else '')), 'wb') as f:
            f.write(bytes([form | flag]) + body)
    os.remove(converted)
os.remove(source)
