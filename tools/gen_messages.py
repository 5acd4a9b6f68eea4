#!/usr/bin/env python3
"""Turns the message-text data file into the C++ tables of util::getMessage.

Input: one row per message, tab-separated: number, Japanese, English and, only
where the second English table says it otherwise, its text. Escapes inside a
text: \\n, \\r, \\t and \\\\. Lines starting with '#' and blank lines are skipped.
"""
import re
import sys

COUNT = 3973          # numbers 0 .. 3972
SECOND_LAST = 3850    # the second English table is null from here on

CONV = re.compile(r'%(?:%|[-+ #0]*(?:\*|\d+)?(?:\.(?:\*|\d+))?(?:hh|h|ll|l|L|z|j|t|I64|I32)?[diouxXeEfFgGaAcspn])')


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == '\\':
            if i + 1 >= len(text):
                sys.exit(f'{where}: backslash at the end of a text')
            n = text[i + 1]
            mapped = {'n': '\n', 'r': '\r', 't': '\t', '\\': '\\'}.get(n)
            if mapped is None:
                sys.exit(f'{where}: unknown escape \\{n}')
            out.append(mapped)
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def literal(text):
    if text is None:
        return 'nullptr'
    parts = ['"']
    for b in text.encode('utf-8'):
        ch = chr(b)
        if ch in '"\\?':
            parts.append('\\' + ch)
        elif 0x20 <= b < 0x7f:
            parts.append(ch)
        else:
            parts.append('\\%03o' % b)
    parts.append('"')
    return ''.join(parts)


def read_table(src):
    """The Japanese, English and second English texts by number (the
    second table filled from the English one where it says nothing)."""
    ja = [''] * COUNT
    en = [''] * COUNT
    second = [None] * COUNT
    seen = set()
    with open(src, encoding='utf-8') as f:
        for ln, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            where = f'{src}:{ln}'
            cols = line.split('\t')
            if len(cols) not in (3, 4):
                sys.exit(f'{where}: expected 3 or 4 tab-separated columns, got {len(cols)}')
            if not cols[0].isdigit():
                sys.exit(f'{where}: bad message number {cols[0]!r}')
            n = int(cols[0])
            if n >= COUNT:
                sys.exit(f'{where}: message number {n} out of range')
            if n in seen:
                sys.exit(f'{where}: message {n} given twice')
            seen.add(n)
            ja[n] = unescape(cols[1], where)
            en[n] = unescape(cols[2], where)
            if not ja[n]:
                sys.exit(f'{where}: message {n} has no Japanese text')
            if len(cols) == 4:
                if n >= SECOND_LAST:
                    sys.exit(f'{where}: the second English table has no entry {n}')
                second[n] = unescape(cols[3], where)
    for n in range(SECOND_LAST):
        if second[n] is None:
            second[n] = en[n]

    return ja, en, second


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: gen_messages.py messages.tsv out.cpp')
    src, dst = sys.argv[1], sys.argv[2]
    ja, en, second = read_table(src)

    with open(dst, 'w', encoding='ascii') as out:
        out.write('// Generated from messages.tsv by tools/gen_messages.py. Do not edit.\n')
        out.write('namespace util::detail {\n')
        for name, table in (('kMessagesJa', ja), ('kMessagesEn', en), ('kMessagesId', second)):
            out.write(f'extern const char* const {name}[{COUNT}];\n')
            out.write(f'const char* const {name}[{COUNT}] = {{\n')
            for n, text in enumerate(table):
                out.write(f'    {literal(text)}, // {n}\n')
            out.write('};\n')
        out.write('} // namespace util::detail\n')


if __name__ == '__main__':
    main()
