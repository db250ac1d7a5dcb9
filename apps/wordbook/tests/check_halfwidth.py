#!/usr/bin/env python3
"""Checks the platform's half-width class against Python's unicodedata.

The dump lists every single-byte character of JIS X 0201 and every two-byte character of CP932
(JIS X 0208 and the code page's additions) with the code the platform decodes and its half-width
flag. Python decodes the same bytes with its own cp932 codec, and a character is half-width when
its East Asian width is Na (narrow) or H (half-width).
"""
import subprocess
import sys
import unicodedata


def main(dump):
    lines = subprocess.run([dump], check=True, capture_output=True, text=True).stdout.splitlines()
    failures = 0
    seen_single = seen_double = 0
    for line in lines:
        hex_bytes, code, flag = line.split("\t")
        raw = bytes.fromhex(hex_bytes)
        char = raw.decode("cp932")
        if len(char) != 1 or ord(char) != int(code, 16):
            print(f"{hex_bytes}: the platform reads U+{code}, Python {char!r}")
            failures += 1
            continue
        half = unicodedata.east_asian_width(char) in ("Na", "H")
        if half != (flag == "H"):
            print(f"{hex_bytes} U+{code}: the platform says {flag}, Python's width is "
                  f"{unicodedata.east_asian_width(char)}")
            failures += 1
        if len(raw) == 1:
            seen_single += 1
        else:
            seen_double += 1
    # 95 ASCII characters and 63 half-width katakana; JIS X 0208 alone has 6879 characters.
    if seen_single != 158 or seen_double < 6879:
        print(f"only {seen_single} single-byte and {seen_double} two-byte characters were listed")
        failures += 1
    print(f"{len(lines)} characters, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
