#!/usr/bin/env python3
"""Writes the golden decode lines of a UBX capture.

An independent reference for the tests: written in Python from the UBX
message layouts (payload offsets, little-endian) and the window's rules, and
sharing nothing with the C++ parser and decoder it checks. One JSON line per
checksum-valid NAV-PVT, NAV-TIMEUTC, NAV-CLOCK and NAV-SVINFO frame, keys in
the order `quorvel-cli decode --json` writes them.

    python3 decode_reference.py CAPTURE > CAPTURE.decode.jsonl
"""
import json
import struct
import sys

HOST = "www.google.com"


def frames(data):
    """Frames as the window's parser finds them: B5 62, class and id other
    than 0xFF, a length whose high byte is below 0x80, the Fletcher sum."""
    i, n = 0, len(data)
    while i < n:
        if data[i] != 0xB5:
            i += 1
            continue
        # B5 then anything but 62 (B5 included) starts over at the next byte.
        if i + 1 >= n or data[i + 1] != 0x62:
            i += 2
            continue
        start = i + 2
        if start + 4 > n:
            return
        cls, mid, lo, hi = data[start], data[start + 1], data[start + 2], data[start + 3]
        if cls == 0xFF:
            i = start + 1
            continue
        if mid == 0xFF:
            i = start + 2
            continue
        if hi >= 0x80:
            i = start + 4
            continue
        length = lo | hi << 8
        end = start + 4 + length
        if end + 2 > n:
            return
        a = b = 0
        for byte in data[start:end]:
            a = (a + byte) & 0xFF
            b = (b + a) & 0xFF
        if data[end] != a:
            i = end + 1
            continue
        i = end + 2
        if data[end + 1] != b:
            continue
        yield cls, mid, data[start + 4:end]


def fixed(value, digits):
    sign = "-" if value < 0 else ""
    whole, frac = divmod(abs(value), 10 ** digits)
    return "%s%d.%0*d" % (sign, whole, digits, frac)


def shortest(value, digits):
    return fixed(value, digits).rstrip("0").rstrip(".")


def iso(y, mo, d, h, mi, s, ms):
    return "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ" % (y, mo, d, h, mi, s, ms)


def calendar(y, mo, d, h, mi, s, ms):
    """A date and time of the proleptic Gregorian calendar, years to 32767,
    no leap second: the only times the clock is set to."""
    leap = y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)
    days = [31, 29 if leap else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    return (y <= 32767 and 1 <= mo <= 12 and 1 <= d <= days[mo - 1] and h <= 23 and mi <= 59
            and s <= 59 and 0 <= ms <= 999)


def pvt(p):
    year, = struct.unpack_from("<H", p, 4)
    month, day, hour, minute, second, valid = p[6:12]
    nano, = struct.unpack_from("<i", p, 16)
    lon, lat, height = struct.unpack_from("<iii", p, 24)
    known = valid & 7 == 7
    ms = 0
    if nano > 0:
        whole, rest = divmod(nano, 1000000)
        ms = whole + (1 if rest > 500000 or (rest == 500000 and whole % 2) else 0)
    out = {"message": "NAV-PVT",
           "position": "Position: %s, %s, %s" % (fixed(lat, 7), fixed(lon, 7), fixed(height, 3)),
           "utc": ("UTC: %d.%02d.%02d %02d:%02d:%02d" % (year, month, day, hour, minute, second)) if known
           else "UTC: unknown",
           "map_url": "https://%s/maps/search/?api=1&query=%s,%s" % (HOST, shortest(lat, 7), shortest(lon, 7)),
           "clock_time": iso(year, month, day, hour, minute, second, ms)
           if known and calendar(year, month, day, hour, minute, second, ms) else None}
    return out


def timeutc(p):
    nano, = struct.unpack_from("<i", p, 8)
    year, = struct.unpack_from("<H", p, 12)
    month, day, hour, minute, second, valid = p[14:20]
    ok = (valid & 4 and (nano + 500000) // 1000000 == 0
          and calendar(year, month, day, hour, minute, second, 30))
    return {"message": "NAV-TIMEUTC",
            "clock_time": iso(year, month, day, hour, minute, second, 30) if ok else None}


class Drift:
    last = 0


def clock(p, drift):
    clkd, = struct.unpack_from("<i", p, 8)
    facc, = struct.unpack_from("<I", p, 16)
    sent = None
    if facc < 500 and abs(clkd - drift.last) > 20:
        drift.last = max(-7500, min(7500, clkd))
        sent = drift.last
    return {"message": "NAV-CLOCK", "drift": clkd, "accuracy": facc, "drift_sent": sent}


def svinfo(p):
    count = p[4]
    bars = []
    for j in range(count):
        chn, _svid, flags, _quality, cno, elev = struct.unpack_from("<BBBBBb", p, 8 + 12 * j)
        if elev > 0 and chn < 32:
            bars.append({"channel": chn, "cno": cno, "used": bool(flags & 1) and cno != 0})
    return {"message": "NAV-SVINFO", "bars": bars}


NEEDED = {0x07: ("NAV-PVT", 36), 0x21: ("NAV-TIMEUTC", 20), 0x22: ("NAV-CLOCK", 20), 0x30: ("NAV-SVINFO", 8)}


def main():
    data = open(sys.argv[1], "rb").read()
    drift = Drift()
    for cls, mid, p in frames(data):
        if cls != 1 or mid not in NEEDED:
            continue
        name, needed = NEEDED[mid]
        if mid == 0x30 and len(p) >= 8:
            needed = 8 + 12 * p[4]
        if len(p) < needed:
            line = {"message": name, "ignored": "payload of %d bytes, %d needed" % (len(p), needed)}
        elif mid == 0x07:
            line = pvt(p)
        elif mid == 0x21:
            line = timeutc(p)
        elif mid == 0x22:
            line = clock(p, drift)
        else:
            line = svinfo(p)
        print(json.dumps(line, separators=(",", ":")))


if __name__ == "__main__":
    main()
