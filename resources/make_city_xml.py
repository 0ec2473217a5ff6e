#!/usr/bin/env python3
"""Writes program/city.xml, the area-code table the program ships, from area_codes.csv.

    python3 resources/make_city_xml.py [area_codes.csv] [city.xml]

The CSV holds one row per city: province, city, area_code, postcode. The table keeps the rows in
the CSV's order, since every look-up takes the first match: where several cities share one area
code, the first of them answers for the code.

City names are written without a trailing "市": the customer form removes every "市" from the
city the user types before it looks the city up, and fills the customer's city from the table.
"""
import csv
import re
import sys
from pathlib import Path
from xml.sax.saxutils import escape

HERE = Path(__file__).resolve().parent
AREA_CODE = re.compile(r"^0[0-9]{2,3}$")
POST_CODE = re.compile(r"^[0-9]{6}$")


def city_name(name: str) -> str:
    return name[:-1] if name.endswith("市") and len(name) > 1 else name


def read_rows(csv_path: Path):
    rows = []
    with csv_path.open(encoding="utf-8-sig", newline="") as f:
        reader = csv.DictReader(f)
        expected = ["province", "city", "area_code", "postcode"]
        if reader.fieldnames != expected:
            raise SystemExit(f"{csv_path}: columns must be {','.join(expected)}, not {reader.fieldnames}")
        for line, row in enumerate(reader, start=2):
            values = {k: (row[k] or "").strip() for k in expected}
            if not values["province"] or not values["city"]:
                raise SystemExit(f"{csv_path}:{line}: province and city must not be empty")
            if not AREA_CODE.match(values["area_code"]):
                raise SystemExit(f"{csv_path}:{line}: area code {values['area_code']!r} is not 0 and 2 or 3 digits")
            if not POST_CODE.match(values["postcode"]):
                raise SystemExit(f"{csv_path}:{line}: post code {values['postcode']!r} is not 6 digits")
            rows.append(values)
    if not rows:
        raise SystemExit(f"{csv_path}: no rows")
    return rows


def city_xml(rows) -> str:
    out = ['<?xml version="1.0"?>', "<全国地级市>"]
    for r in rows:
        out += [
            "  <Area>",
            f"    <区号>{escape(r['area_code'])}</区号>",
            f"    <城市>{escape(city_name(r['city']))}</城市>",
            f"    <省份>{escape(r['province'])}</省份>",
            f"    <邮编>{escape(r['postcode'])}</邮编>",
            "  </Area>",
        ]
    out.append("</全国地级市>")
    return "\n".join(out) + "\n"


def main(argv):
    csv_path = Path(argv[1]) if len(argv) > 1 else HERE / "area_codes.csv"
    xml_path = Path(argv[2]) if len(argv) > 2 else HERE / "program" / "city.xml"
    rows = read_rows(csv_path)
    xml_path.parent.mkdir(parents=True, exist_ok=True)
    xml_path.write_text(city_xml(rows), encoding="utf-8", newline="\n")
    print(f"{xml_path}: {len(rows)} areas")


if __name__ == "__main__":
    main(sys.argv)
