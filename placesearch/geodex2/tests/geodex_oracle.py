#!/usr/bin/env python3
"""Oracle for the address and place index library.

Random address and establishment sources are written as CSV, built into an index with
the builder, and loaded into SQLite. The same questions (nearest address and
establishment, establishments within a range, next-level names, positions by level
names, establishments by name) are then answered by the library (through geodex2_probe)
and by SQL over the sources, and must agree. The index files' orders are checked against
a plain byte-order sort. The seed is printed; TIV_TEST_SEED repeats a run.
"""
import argparse
import math
import os
import random
import sqlite3
import struct
import subprocess
import sys

PI = 3.14159265359
DEG_TO_RAD = PI / 180
COSINE = [math.cos(k * PI / 1800.0) for k in range(900)]
U32_MAX = 0xFFFFFFFF
WINDOWS = (40, 400, 4000, 40000)

PREFECTURES = ["東京都", "神奈川県", "埼玉県"]
CITIES = ["霞ヶ丘区", "青葉区", "港南区", "緑市", "桜川町"]
TOWNS = ["本町", "桜台", "若葉", "日野", "中央", "サクラ野", "東", "東町"]
SHOPS = ["ふれあいマート", "駅前薬局", "本町郵便局", "若葉公園", "桜台小学校", "市役所", "交番", "図書館"]


def wide(number):
    return "".join(chr(0xFF10 + int(d)) for d in str(number))


def radians(micro):
    return micro * 0.000001 * DEG_TO_RAD


def factor(mean):
    if not mean >= 0 or mean >= 1.570796326795:
        return 0.0
    return COSINE[min(int(mean * 1800 / PI), 899)]


def squared_metres(lat1, lon1, lat2, lon2):
    la1 = radians(lat1)
    la2 = radians(lat2)
    c = factor((la1 + la2) / 2)
    dx = (radians(lon1) - radians(lon2)) * c * 6377397
    dy = (la1 - la2) * 6356079
    return dx * dx + dy * dy


def to_u32(value):
    if not value >= 0:
        return 0
    return U32_MAX if value >= 4294967295.0 else int(value)


def squared(lat1, lon1, lat2, lon2):
    return to_u32(squared_metres(lat1, lon1, lat2, lon2))


def distance(lat1, lon1, lat2, lon2):
    return to_u32(math.sqrt(squared_metres(lat1, lon1, lat2, lon2)))


def band(value, margin):
    return max(value - margin, 0), min(value + margin, U32_MAX)


def degrees_text(micro):
    """Degrees that the library truncates back to exactly these micro-degrees."""
    return "%.7f" % ((micro + 0.5) / 1000000)


def number(value):
    return "%.17g" % value


def cp932(text):
    return text.encode("cp932")


class Sources:
    def __init__(self, rng):
        self.addresses = []  # (six names, lat, lon) in micro-degrees
        self.estabs = []  # (name, lat, lon)
        base_lat, base_lon = 35689000, 139691000
        for _ in range(rng.randint(150, 400)):
            names = [rng.choice(PREFECTURES), rng.choice(CITIES), rng.choice(TOWNS),
                     wide(rng.randint(1, 3)) + "丁目", wide(rng.randint(1, 6)),
                     rng.choice(["", wide(rng.randint(1, 9)), wide(rng.randint(1, 9)) + "-" + wide(rng.randint(1, 3))])]
            spread = rng.choice([200, 2000, 20000, 80000])
            lat = base_lat + rng.randint(-spread, spread) // 10 * 10
            lon = base_lon + rng.randint(-spread, spread) // 10 * 10
            self.addresses.append((names, lat, lon))
        for _ in range(rng.randint(20, 40)):  # the same place twice
            names, lat, lon = rng.choice(self.addresses)
            self.addresses.append((list(names), lat, lon))
        for _ in range(rng.randint(100, 300)):
            spread = rng.choice([300, 3000, 30000])
            self.estabs.append((rng.choice(SHOPS), base_lat + rng.randint(-spread, spread) // 10 * 10,
                                base_lon + rng.randint(-spread, spread) // 10 * 10))
        for i in range(rng.randint(260, 320)):  # a dense cluster for the range limit
            self.estabs.append((rng.choice(SHOPS), base_lat + 5000 + i % 17, base_lon + 5000 + i // 17))

    def write(self, folder):
        with open(os.path.join(folder, "addresses.csv"), "w", encoding="utf-8") as f:
            f.write("level1,level2,level3,level4,level5,level6,latitude,longitude\n")
            for names, lat, lon in self.addresses:
                f.write(",".join(names + [degrees_text(lat), degrees_text(lon)]) + "\n")
        with open(os.path.join(folder, "establishments.csv"), "w", encoding="utf-8") as f:
            f.write("name,latitude,longitude\n")
            for name, lat, lon in self.estabs:
                f.write(",".join([name, degrees_text(lat), degrees_text(lon)]) + "\n")


class Oracle:
    """The sources in SQLite, with the index positions the builder gives every record."""

    def __init__(self, sources):
        self.db = sqlite3.connect(":memory:")
        self.db.create_function("sq", 4, squared, deterministic=True)
        self.db.create_function("dist", 4, distance, deterministic=True)
        self.level_ids = []
        for level in range(6):
            names = sorted({a[0][level] for a in sources.addresses}, key=cp932)
            ids, offset = {}, 0
            for name in names:
                ids[name] = offset
                offset += len(cp932(name)) + 1
            self.level_ids.append(ids)
        # One record per distinct six names, at the position of its first row; every row
        # keeps its own position entry naming that record.
        self.db.execute("create table addr (record integer, n1, n2, n3, n4, n5, n6, lat integer, lon integer)")
        self.db.execute("create table rows (record integer, lat integer, lon integer)")
        keys = {}
        for names, lat, lon in sources.addresses:
            key = tuple(self.level_ids[level][names[level]] for level in range(6))
            keys.setdefault(key, (names, lat, lon))
        record_of = {}
        for record, key in enumerate(sorted(keys)):
            names, lat, lon = keys[key]
            record_of[key] = record
            self.db.execute("insert into addr values (?,?,?,?,?,?,?,?,?)", [record] + names + [lat, lon])
        for names, lat, lon in sources.addresses:
            key = tuple(self.level_ids[level][names[level]] for level in range(6))
            self.db.execute("insert into rows values (?,?,?)", (record_of[key], lat, lon))
        self.db.execute("create table estab (id integer, name, lat integer, lon integer)")
        for estab_id, (name, lat, lon) in enumerate(sources.estabs):
            self.db.execute("insert into estab values (?,?,?,?)", (estab_id, name, lat, lon))
        # Position entries in index order: longitude, latitude, id.
        self.db.execute("create table addr_pos as select row_number() over (order by lon, lat, record) as pos, "
                        "record as id, lat, lon from rows")
        self.db.execute("create table estab_pos as select row_number() over (order by lon, lat, id) as pos, "
                        "id, lat, lon from estab")

    def address_of(self, record):
        row = self.db.execute("select n1, n2, n3, n4, n5, n6 from addr where record = ?", (record,)).fetchone()
        return ",".join(row)

    def nearest(self, table, lat, lon):
        for w in WINDOWS:
            lo_lat, hi_lat = band(lat, w)
            lo_lon, hi_lon = band(lon, w)
            row = self.db.execute(
                f"select id, lat, lon, sq(?, ?, lat, lon) as s from {table} "
                "where lon between ? and ? and lat between ? and ? and s < 4294967295 order by s, pos limit 1",
                (lat, lon, lo_lon, hi_lon, lo_lat, hi_lat)).fetchone()
            if row:
                return row
        return None

    def here(self, lat, lon):
        row = self.nearest("addr_pos", lat, lon)
        if not row:
            return ["1", "0", "0", "0", "0", ""]
        record, elat, elon, s = row
        return ["0", str(record), number(elat * 0.000001), number(elon * 0.000001),
                number(math.sqrt(s) * 0.1), self.address_of(record)]

    def estab(self, lat, lon):
        row = self.nearest("estab_pos", lat, lon)
        if not row:
            return ["1", "0", "0", ""]
        estab_id, elat, elon, _ = row
        name = self.db.execute("select name from estab where id = ?", (estab_id,)).fetchone()[0]
        return ["0", number(elat * 0.000001), number(elon * 0.000001), name]

    def places(self, rows):
        out = ["0", str(len(rows))]
        for name, lat, lon in rows:
            out += [name, number(lat * 0.000001), number(lon * 0.000001)]
        return out

    def range(self, lat, lon, metres):
        lo_lat, hi_lat = band(lat, metres * 12)
        lo_lon, hi_lon = band(lon, metres * 12)
        rows = self.db.execute(
            "select e.name, p.lat, p.lon from estab_pos p join estab e on e.id = p.id "
            "where p.lon between ? and ? and p.lat between ? and ? and dist(?, ?, p.lat, p.lon) <= ? "
            "order by p.pos limit 256", (lo_lon, hi_lon, lo_lat, hi_lat, lat, lon, metres)).fetchall()
        return self.places(rows)

    def by_name(self, name):
        return self.places(self.db.execute("select name, lat, lon from estab where name = ? order by id",
                                           (name,)).fetchall())

    def next_level(self, given):
        k = len(given)
        where = " and ".join(f"n{i + 1} = ?" for i in range(k)) or "1"
        names = [r[0] for r in self.db.execute(f"select distinct n{k + 1} from addr where {where}", given)]
        names.sort(key=lambda n: self.level_ids[k][n])
        return ["0", str(len(names))] + names

    def levels(self, names):
        where = " and ".join(f"n{i + 1} = ?" for i in range(6))
        row = self.db.execute(f"select record, lat, lon from addr where {where}", names).fetchone()
        record, lat, lon = row
        return ["0", str(record), number(lat * 0.000001), number(lon * 0.000001), self.address_of(record)]


def check_orders(folder, oracle, sources):
    """The builder's files against a plain byte-order sort."""
    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    def u32s(data):
        return list(struct.unpack("<%dI" % (len(data) // 4), data))

    problems = []
    for level in range(1, 7):
        names_file = read(f"addr_addr{level}.dat")
        stored = [names_file[i:names_file.index(b"\0", i)] for i in u32s(read(f"addr_addr{level}.idx"))]
        expected = sorted({cp932(a[0][level - 1]) for a in sources.addresses})
        if stored != expected:
            problems.append(f"addr_addr{level}: names not in byte order")
    names_file = read("estab_name.dat")
    stored = [names_file[i:names_file.index(b"\0", i)] for i in u32s(read("estab_name.idx"))]
    if stored != sorted({cp932(e[0]) for e in sources.estabs}):
        problems.append("estab_name: names not in byte order")
    records = read("addr_piece00.srt")
    keys = [struct.unpack_from("<6i", records, i) for i in range(0, len(records), 32)]
    if keys != sorted(set(keys)):
        problems.append("addr_piece00.srt: records not in id order, or twice")
    for name in ("lonlat_piece00.dat", "estab_lonlat.dat"):
        data = read(name)
        entries = [struct.unpack_from("<3I", data, i) for i in range(0, len(data), 12)]
        if entries != sorted(entries):
            problems.append(f"{name}: entries not in longitude order")
    data = read("estab_name_info.srt")
    pairs = [struct.unpack_from("<2i", data, i) for i in range(0, len(data), 8)]
    if pairs != sorted(pairs):
        problems.append("estab_name_info.srt: entries not in name order")
    return problems


def questions(rng, sources, count):
    """(question fields, expected answer) pairs."""
    out = []
    base_lat, base_lon = 35689000, 139691000
    for _ in range(count):
        kind = rng.choice(["here", "estab", "range", "name", "next", "levels"])
        if kind in ("here", "estab", "range"):
            if rng.random() < 0.3:
                _, lat, lon = rng.choice(sources.addresses if kind == "here" else sources.estabs)
                lat += rng.randint(-30, 30)
                lon += rng.randint(-30, 30)
            else:
                spread = rng.choice([500, 5000, 50000, 200000])
                lat = base_lat + rng.randint(-spread, spread)
                lon = base_lon + rng.randint(-spread, spread)
            fields = [kind, degrees_text(lat), degrees_text(lon)]
            if kind == "range":
                fields.append(str(rng.choice([0, 10, 50, 200, 1000, 5000])))
        elif kind == "name":
            fields = [kind, rng.choice(SHOPS + ["ない店"])]
        elif kind == "next":
            names = rng.choice(sources.addresses)[0]
            fields = [kind] + names[:rng.randint(0, 5)]
        else:
            fields = [kind] + rng.choice(sources.addresses)[0]
        out.append(fields)
    return out


def expected_answer(oracle, fields):
    kind = fields[0]
    if kind == "here":
        return oracle.here(*[int(float(f) * 1000000) for f in fields[1:3]])
    if kind == "estab":
        return oracle.estab(*[int(float(f) * 1000000) for f in fields[1:3]])
    if kind == "range":
        lat, lon = [int(float(f) * 1000000) for f in fields[1:3]]
        return oracle.range(lat, lon, int(fields[3]))
    if kind == "name":
        return oracle.by_name(fields[1])
    if kind == "next":
        return oracle.next_level(fields[1:])
    return oracle.levels(fields[1:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--builder", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--questions", type=int, default=2000)
    args = parser.parse_args()
    seed = int(os.environ.get("TIV_TEST_SEED") or random.SystemRandom().randrange(2 ** 32))
    print(f"TIV_TEST_SEED={seed}", flush=True)
    rng = random.Random(seed)

    root = os.environ.get("TIV_DEVICE_ROOT", "device")
    sources_folder = os.path.join(root, "oracle-sources")
    index_folder = os.path.join(root, "flashdisk", "oracle")
    os.makedirs(sources_folder, exist_ok=True)
    sources = Sources(rng)
    sources.write(sources_folder)
    subprocess.run([args.builder, "--addresses", os.path.join(sources_folder, "addresses.csv"),
                    "--establishments", os.path.join(sources_folder, "establishments.csv"),
                    "--out", index_folder], check=True)
    oracle = Oracle(sources)
    problems = check_orders(index_folder, oracle, sources)

    asked = questions(rng, sources, args.questions)
    text = "".join("\t".join(q) + "\n" for q in asked)
    run = subprocess.run([args.probe, "\\flashdisk\\oracle"], input=text.encode("utf-8"),
                         stdout=subprocess.PIPE, check=True)
    answers = run.stdout.decode("utf-8").split("\n")
    for fields, answer in zip(asked, answers):
        expected = "\t".join(expected_answer(oracle, fields))
        if answer != expected:
            problems.append(f"{' '.join(fields)}\n  library: {answer}\n  oracle:  {expected}")
    kinds = sorted({q[0] for q in asked})
    not_found = sum(1 for q, a in zip(asked, answers) if q[0] in ("here", "estab") and a.startswith("1\t"))
    full = sum(1 for q, a in zip(asked, answers) if q[0] == "range" and a.startswith("0\t256\t"))
    print(f"{len(asked)} questions ({', '.join(kinds)}): {not_found} nearest searches found nothing, "
          f"{full} range searches reached 256; {len(problems)} disagreements")
    for problem in problems[:20]:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
