#!/usr/bin/env python3
# Reads a workbook back with openpyxl, independently of the program's writer, and prints it as
# JSON: the sheet names and, for the first sheet, every row as a list of cells
# [value, type, number format] (dates as ISO text, type "n" number, "s" text, "d" date).
import datetime
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = []
for row in sheet.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if isinstance(v, (datetime.datetime, datetime.date)):
            v = v.isoformat(sep=" ") if isinstance(v, datetime.datetime) else v.isoformat()
        cells.append([v, c.data_type, c.number_format])
    rows.append(cells)
print(json.dumps({"sheets": book.sheetnames, "rows": rows}, ensure_ascii=False))
