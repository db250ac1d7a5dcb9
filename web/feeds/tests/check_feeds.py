"""Compares the feed fields our parser reads with those of Python's feedparser."""
import subprocess
import sys

try:
    import feedparser
except ImportError:  # a Python of its own beside the system's
    sys.path.append("/usr/lib/python3/dist-packages")
    import feedparser


def expected(path):
    parsed = feedparser.parse(path)
    feed = parsed.feed
    rows = [("channel", feed.get("title", ""), feed.get("link", ""),
             feed.get("subtitle", feed.get("description", "")))]
    for entry in parsed.entries:
        rows.append(("item", entry.get("title", ""), entry.get("link", ""),
                     entry.get("summary", entry.get("description", ""))))
    return rows


def ours(dump, path):
    out = subprocess.run([dump, path], check=True, capture_output=True).stdout.decode("utf-8")
    return [tuple(line.split("\t")) for line in out.splitlines()]


def main():
    dump, paths = sys.argv[1], sys.argv[2:]
    failed = False
    for path in paths:
        want, got = expected(path), ours(dump, path)
        if want != got:
            failed = True
            print(f"{path}:\n  feedparser {want}\n  ours       {got}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
