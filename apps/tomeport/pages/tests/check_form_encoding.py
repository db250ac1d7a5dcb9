#!/usr/bin/env python3
"""Checks the form-encoding table against Python's urllib.parse.quote_plus.

Names and values go out in Shift_JIS (cp932); the characters that stay as they are (the
printable ASCII signs but "&", "=", "+" and "%") are quote_plus's safe set, so a value cannot
add a field to the body. {U+XXXX} in the table stands for that character.
"""
import re
import sys
import urllib.parse

RAW = "".join(chr(c) for c in range(0x21, 0x7F) if chr(c) not in "&=+%")


def unescape(text):
    return re.sub(r"\{U\+([0-9A-F]{4})\}", lambda m: chr(int(m.group(1), 16)), text)


def main(path):
    failures = 0
    rows = 0
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            text, encoded = line.split("\t")
            rows += 1
            want = urllib.parse.quote_plus(unescape(text), safe=RAW, encoding="cp932")
            if want != encoded:
                print(f"{text!r}: table {encoded}, Python {want}")
                failures += 1
    print(f"{rows} rows, {failures} differ")
    return 1 if failures or rows == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
