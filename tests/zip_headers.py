#!/usr/bin/env python3
"""The headers of a ZIP archive as Python reads them, for tst_archive: for each
entry whether its local header agrees with its central record, its fields,
and the archive's end records; one JSON object on standard output."""
import json, struct, sys, zipfile
path = sys.argv[1]
data = open(path, "rb").read()
out = {"problem": "", "entries": {}}
problems = []
try:
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad:
            problems.append("bad CRC in " + bad)
        for i in z.infolist():
            at = i.header_offset
            sig, need, flags, method, t, d, crc, csize, usize, nlen, elen = struct.unpack("<IHHHHHIIIHH", data[at:at + 30])
            extra = data[at + 30 + nlen:at + 30 + nlen + elen]
            if elen:
                if struct.unpack("<HH", extra[:4]) != (1, 16):
                    problems.append(i.filename + ": local extra field other than ZIP64's")
                usize, csize = struct.unpack("<QQ", extra[4:20])
            local = {"need": need, "flags": flags, "method": method, "time": t, "date": d, "crc": crc,
                     "csize": csize, "usize": usize, "name": data[at + 30:at + 30 + nlen].decode("utf-8")}
            central = {"need": i.extract_version, "flags": i.flag_bits, "method": i.compress_type,
                       "time": (i.date_time[3] << 11) | (i.date_time[4] << 5) | (i.date_time[5] // 2),
                       "date": ((i.date_time[0] - 1980) << 9) | (i.date_time[1] << 5) | i.date_time[2],
                       "crc": i.CRC, "csize": i.compress_size, "usize": i.file_size, "name": i.filename}
            # Past 4 GiB only the central record holds the offset, and needs ZIP64 for it.
            if not elen and i.extra:
                del local["need"]
                central = dict(central)
                del central["need"]
            if local != central:
                problems.append("%s: local %r, central %r" % (i.filename, local, central))
            out["entries"][i.filename] = dict(central, need=i.extract_version, madeBy=(i.create_system << 8) | i.create_version,
                                              mode=i.external_attr >> 16, localExtra=elen, extra=len(i.extra))
    locator = len(data) - 22 - 20
    out["archive"] = {"count": struct.unpack("<H", data[-22 + 10:-22 + 12])[0],
                      "zip64": locator >= 0 and data[locator:locator + 4] == b"PK\x06\x07"}
except Exception as e:
    problems.append("zipfile: %s" % e)
out["problem"] = "; ".join(problems)
print(json.dumps(out))
