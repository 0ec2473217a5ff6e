#!/usr/bin/env python3
# The yardstick of the workbook export: python3-openpyxl in write-only mode writing the same
# cells as the program, with the same text format on the number columns kept as text. The rows
# are read first (untimed); the time of writing and saving is printed in seconds.
#
# Input: one row per line, cells separated by tabs, each cell a type letter and its value:
# "" empty, "s" text, "k" text kept as text, "n" number, "d" date, "t" date and time (ISO);
# "\t", "\n" and "\\" escaped in texts.
import datetime
import sys
import time

from openpyxl import Workbook
from openpyxl.cell import WriteOnlyCell


def unescape(s):
    return s.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")


def cell(raw):
    if not raw:
        return None
    kind, value = raw[0], raw[1:]
    if kind == "n":
        return float(value) if "." in value else int(value)
    if kind == "d":
        return datetime.datetime.strptime(value, "%Y-%m-%d")
    if kind == "t":
        return datetime.datetime.strptime(value, "%Y-%m-%d %H:%M:%S")
    return ("k" if kind == "k" else "s", unescape(value))


with open(sys.argv[1], encoding="utf-8") as f:
    rows = [[cell(c) for c in line.rstrip("\n").split("\t")] for line in f]

start = time.perf_counter()
book = Workbook(write_only=True)
sheet = book.create_sheet("客户资料")
for row in rows:
    out = []
    for v in row:
        if isinstance(v, tuple):
            if v[0] == "k":
                c = WriteOnlyCell(sheet, value=v[1])
                c.number_format = "@"
                out.append(c)
            else:
                out.append(v[1])
        else:
            out.append(v)
    sheet.append(out)
book.save(sys.argv[2])
print("%.3f" % (time.perf_counter() - start))
