"""The command line of the tools that write checked-in generated files:
    tool.py SOURCE OUT          writes OUT from SOURCE
    tool.py --check SOURCE OUT  fails when OUT is not what SOURCE gives
"""
import os
import sys


def cpp_header(intro, includes, namespace, rows):
    """A header of constants in one namespace, after two comment lines."""
    text = '#pragma once\n\n' + ''.join(f'// {line}\n' for line in intro) + '\n'
    text += ''.join(f'#include "{name}"\n' for name in includes) + ('\n' if includes else '')
    return (text + '// NOLINTBEGIN\n' + f'namespace {namespace} {{\n' + '\n'.join(rows)
            + f'\n}}  // namespace {namespace}\n' + '// NOLINTEND\n')


def run(argv, make_text):
    tool = os.path.basename(argv[0])
    check = argv[1:2] == ['--check']
    args = argv[2:] if check else argv[1:]
    if len(args) != 2:
        sys.exit(f'usage: {tool} [--check] SOURCE OUT')
    text = make_text(args[0])
    if check:
        try:
            with open(args[1], encoding='utf-8', newline='') as f:
                current = f.read()
        except OSError as e:
            sys.exit(f'{args[1]}: {e}')
        if current != text:
            sys.exit(f'{args[1]} is not what {args[0]} gives: run tools/{tool} {args[0]} {args[1]}')
        return
    with open(args[1], 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
