"""Decodes an NMEA log with pynmea2, one line per sentence, for the parser's cross-check.

Courses are printed in 1/100 degree and speeds in 1/1000 km/h, truncated, as the
GPS record holds them.
"""
import sys

import pynmea2

KNOTS_PER_KMH = 0.53996


def hundredths(value):
    return int(float(value) * 100)


def main(path):
    with open(path, encoding="ascii", newline="") as log:
        for raw in log.read().split("\r\n"):
            if not raw:
                continue
            msg = pynmea2.parse(raw, check=True)
            if msg.sentence_type == "GGA":
                print("GGA", repr(msg.latitude), repr(msg.longitude), int(msg.gps_qual),
                      repr(float(msg.horizontal_dil)), repr(float(msg.altitude)))
            elif msg.sentence_type == "GSA":
                print("GSA", msg.mode_fix_type, repr(float(msg.pdop)), repr(float(msg.hdop)),
                      repr(float(msg.vdop)))
            elif msg.sentence_type == "VTG":
                print("VTG", hundredths(msg.true_track), hundredths(msg.mag_track),
                      int(float(msg.spd_over_grnd_kmph) * 1000))
            elif msg.sentence_type == "RMC":
                print("RMC", repr(msg.latitude), repr(msg.longitude), hundredths(msg.true_course),
                      int(float(msg.spd_over_grnd) * 1000 / KNOTS_PER_KMH), msg.status)
            else:
                print("OTHER", msg.sentence_type)


if __name__ == "__main__":
    main(sys.argv[1])
