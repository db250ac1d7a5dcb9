#!/usr/bin/env python3
"""Checks the form-encoding table against Python's urllib.parse.quote_plus.

A form sends "~" as %7E (quote_plus keeps it), and ISO-2022-JP as its JIS bytes without
escape sequences; otherwise the bytes of the page's charset are quoted as quote_plus does.
"""
import re
import sys
import urllib.parse

CODECS = {"utf-8": "utf-8", "euc-jp": "euc_jp", "iso-2022-jp": "iso2022_jp"}


def expected(charset, text):
    data = text.encode(CODECS.get(charset, "cp932"))
    if charset == "iso-2022-jp":
        data = re.sub(rb"\x1b[$(][@BJ]", b"", data)
    return urllib.parse.quote_plus(data).replace("~", "%7E")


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
            want = expected(charset, text)
            if want != encoded:
                print(f"{charset!r} {text!r}: table {encoded}, Python {want}")
                failures += 1
    print(f"{rows} rows, {failures} differ")
    return 1 if failures or rows == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
