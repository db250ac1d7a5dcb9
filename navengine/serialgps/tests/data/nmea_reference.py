"""Reference decoding of an NMEA log with pynmea2 for the serial parser's cross-check.

Prints one line per sentence: its kind, then key=value pairs in the units of the fix:
degrees, metres, 1/100 degree for courses and metres per hour for speeds (as floats).
"""
import sys

import pynmea2

METRES_PER_HOUR_PER_KNOT = 1000 / 0.53996


def values(msg):
    kind = msg.sentence_type
    # A receiver without a fix clears what depends on one and leaves the position.
    if ((kind == "GGA" and int(msg.gps_qual) == 0) or (kind == "RMC" and msg.status == "V")
            or (kind == "GSA" and msg.mode_fix_type == "1")):
        return {"quality": 0, "sats": 0, "speed": 0}
    if kind == "GGA":
        return {"lat": msg.latitude, "lon": msg.longitude, "quality": int(msg.gps_qual),
                "sats": int(msg.num_sats), "alt": float(msg.altitude),
                "hdop": float(msg.horizontal_dil) if msg.horizontal_dil else None}
    if kind == "GSA":
        return {"pdop": float(msg.pdop), "hdop": float(msg.hdop), "vdop": float(msg.vdop)}
    if kind == "VTG":
        return {"course": float(msg.true_track) * 100, "magcourse": float(msg.mag_track) * 100,
                "speed": float(msg.spd_over_grnd_kmph) * 1000}
    if kind == "RMC":
        return {"lat": msg.latitude, "lon": msg.longitude, "course": float(msg.true_course) * 100,
                "speed": float(msg.spd_over_grnd) * METRES_PER_HOUR_PER_KNOT}
    return {}


def main(path):
    with open(path, encoding="ascii", newline="") as log:
        for raw in filter(None, log.read().split("\r\n")):
            msg = pynmea2.parse(raw, check=True)
            pairs = " ".join(f"{k}={v!r}" for k, v in values(msg).items() if v is not None)
            print(msg.sentence_type, pairs)


if __name__ == "__main__":
    main(sys.argv[1])
