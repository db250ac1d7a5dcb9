"""Unpacks the sample archives with our reader and compares the tree with what Python's
zipfile reads from them: names as CP932 unless flagged UTF-8, hostile entries aside."""
import os
import stat
import subprocess
import sys
import zipfile


def name_of(info):
    raw = info.orig_filename.encode("utf-8" if info.flag_bits & 0x800 else "cp437")
    return raw.decode("utf-8") if info.flag_bits & 0x800 else raw.decode("cp932")


def hostile(name, info):
    parts = name.replace("\\", "/").split("/")
    is_link = info.create_system == 3 and stat.S_ISLNK(info.external_attr >> 16)
    return name.startswith(("/", "\\")) or name[1:2] == ":" or ".." in parts or is_link


def expected(path):
    files, folders = {}, set()
    with zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            name = name_of(info)
            if hostile(name, info):
                continue
            parts = [p for p in name.replace("\\", "/").split("/") if p]
            for i in range(1, len(parts)):
                folders.add("/".join(parts[:i]))
            if name.endswith(("/", "\\")):
                folders.add("/".join(parts))
            else:
                files["/".join(parts)] = archive.read(info)
    return files, folders


def unpacked(root):
    files, folders = {}, set()
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        for d in dirs:
            folders.add(os.path.normpath(os.path.join(rel, d)))
        for n in names:
            with open(os.path.join(folder, n), "rb") as f:
                files[os.path.normpath(os.path.join(rel, n))] = f.read()
    return files, folders


def main():
    tool, archives = sys.argv[1], sys.argv[2:]
    failed = False
    for path in archives:
        name = os.path.basename(path)
        run = subprocess.run([tool, path, name], capture_output=True, check=False)
        root = run.stdout.decode("utf-8").strip()
        want, got = expected(path), unpacked(root)
        if run.returncode != 0 or want != got:
            failed = True
            print(f"{name}: exit {run.returncode}\n  zipfile {sorted(want[0])} {sorted(want[1])}\n"
                  f"  ours    {sorted(got[0])} {sorted(got[1])}")
        if not set(os.listdir(os.path.dirname(root))) <= {os.path.basename(a) for a in archives}:
            failed = True
            print(f"{name}: something was written beside the target folder")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
