#!/usr/bin/env python3
"""Checks the query-value table against Python's urllib.parse.quote_plus ("~" sent as %7E)."""
import sys
import urllib.parse

CODECS = {"utf-8": "utf-8", "shift_jis": "cp932"}


def main(path):
    failures = 0
    rows = 0
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            charset, text, encoded = line.split("\t")
            rows += 1
            want = urllib.parse.quote_plus(text.encode(CODECS[charset])).replace("~", "%7E")
            if want != encoded:
                print(f"{charset!r} {text!r}: table {encoded}, Python {want}")
                failures += 1
    print(f"{rows} rows, {failures} differ")
    return 1 if failures or rows == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
