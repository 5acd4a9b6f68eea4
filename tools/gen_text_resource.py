#!/usr/bin/env python3
"""Compiles a text file into the program as a byte array: writes a C++
source that defines the function named on the command line, returning the
bytes as a std::string_view.

    gen_text_resource.py <input> <output.cpp> <header> <qualified function name>
"""
import sys


def main(src, out, header, function):
    data = open(src, 'rb').read()
    lines = ['// Generated from %s; do not edit.' % src.split('/')[-1],
             '#include "%s"' % header, '', 'namespace {', '',
             'const unsigned char kBytes[%d] = {' % (len(data) + 1)]
    for i in range(0, len(data), 24):
        lines.append('    ' + ','.join(str(b) for b in data[i:i + 24]) + ',')
    lines += ['    0};', '', '} // namespace', '',
              'std::string_view %s()' % function, '{',
              '    return {reinterpret_cast<const char*>(kBytes), %d};' % len(data), '}', '']
    with open(out, 'w') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main(*sys.argv[1:5])
