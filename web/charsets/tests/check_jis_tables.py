#!/usr/bin/env python3
"""Checks the compiled JIS X 0208 tables against Python's own EUC-JP codec, a source
independent of the iconv mapping they are generated from.

Usage: check_jis_tables.py JIS_TABLE_DUMP
"""
import subprocess
import sys

# The seven cells where the standard mapping and code page 932 part: (standard, cp932).
SEVEN = {
    0x2140: (0x005C, 0xFF3C), 0x2141: (0x301C, 0xFF5E), 0x2142: (0x2016, 0x2225),
    0x215D: (0x2212, 0xFF0D), 0x2171: (0x00A2, 0xFFE0), 0x2172: (0x00A3, 0xFFE1),
    0x224C: (0x00AC, 0xFFE2),
}


def python_cell(jis):
    try:
        text = bytes([(jis >> 8) | 0x80, (jis & 0xFF) | 0x80]).decode('euc_jp')
    except UnicodeDecodeError:
        return 0
    return ord(text) if len(text) == 1 else 0


def main():
    dump = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    table, inverse = {}, []
    for line in dump.splitlines():
        kind, a, b = line.split()
        if kind == 'T':
            table[int(a, 16)] = int(b, 16)
        else:
            inverse.append((int(a, 16), int(b, 16)))

    faults = []
    for row in range(0x21, 0x7F):
        for cell in range(0x21, 0x7F):
            jis = row << 8 | cell
            ours, theirs = table.get(jis, 0), python_cell(jis)
            if jis in SEVEN:
                if ours != SEVEN[jis][0] or theirs not in SEVEN[jis]:
                    faults.append(f'{jis:04X}: table {ours:04X}, Python {theirs:04X}')
            elif ours != theirs:
                faults.append(f'{jis:04X}: table {ours:04X}, Python {theirs:04X}')
    if len(table) != 6879:
        faults.append(f'{len(table)} characters, not 6879')
    if inverse != sorted((u, j) for j, u in table.items()):
        faults.append('the inverse table is not the sorted inverse')
    if len({u for u, _ in inverse}) != len(inverse):
        faults.append('the inverse table has duplicates')
    for fault in faults[:20]:
        print(fault)
    print(f'{len(faults)} differences' if faults else 'tables agree with Python\'s euc_jp codec')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
