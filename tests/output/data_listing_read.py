#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads CSV and JSON listings back the way spreadsheets and scripts do, and
prints what it read as JSON for the data-listing tests.

  csv FILE              the rows, by Python's csv module
  excel FILE            {"delimiter", "rows"} of a CSV for Excel: it must
                        begin with a byte-order mark; the delimiter is
                        sniffed from the first line, as Excel's is found
  xlsx FILE             the first sheet's rows, each cell [kind, value,
                        number format] as the spreadsheet stored it, texts
                        as Excel shows them
  book FILE             every sheet in order: {"name", "rows", "frozen"
                        (rows above the frozen pane), "autofilter" (its
                        range), "widths" (of the columns)}
  schema SCHEMA FILE    "valid", or the schema errors, one a line
"""
import csv
import json
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {"s": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, strict=True))


def read_excel_csv(path):
    with open(path, "rb") as f:
        if not f.read(3) == b"\xef\xbb\xbf":
            sys.exit("no byte-order mark")
    with open(path, newline="", encoding="utf-8-sig") as f:
        delimiter = csv.Sniffer().sniff(f.readline(), delimiters=",;").delimiter
        f.seek(0)
        return {"delimiter": delimiter,
                "rows": list(csv.reader(f, delimiter=delimiter, strict=True))}


def column_index(reference):
    letters = "".join(c for c in reference if c.isalpha())
    index = 0
    for c in letters:
        index = index * 26 + ord(c) - ord("A") + 1
    return index - 1


def excel_text(text):
    """A string as Excel shows it: each _xHHHH_ is the character U+HHHH."""
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def cell_text(cell, kind, strings):
    if kind == "inlineStr":
        return excel_text("".join(t.text or "" for t in cell.iter("{%s}t" % NS["s"])))
    value = cell.findtext("s:v", default="", namespaces=NS)
    return strings[int(value)] if kind == "s" else value


def sheet_rows(sheet, strings, cell_formats):
    rows = []
    for row in sheet.findall("s:sheetData/s:row", NS):
        cells = []
        for cell in row.findall("s:c", NS):
            index = column_index(cell.get("r"))
            while len(cells) < index:
                cells.append(["empty", "", ""])
            kind = cell.get("t", "n")
            fmt = cell_formats[int(cell.get("s", "0"))]
            value = cell_text(cell, kind, strings)
            if kind == "b":
                cells.append(["bool", "true" if value == "1" else "false", fmt])
                continue
            cells.append(["text" if kind in ("s", "str", "inlineStr") else "number",
                          value, fmt])
        rows.append(cells)
    return rows


def read_book(path):
    rel = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
    with zipfile.ZipFile(path) as book:
        styles = ET.fromstring(book.read("xl/styles.xml"))
        formats = {int(f.get("numFmtId")): f.get("formatCode")
                   for f in styles.findall("s:numFmts/s:numFmt", NS)}
        cell_formats = [formats.get(int(xf.get("numFmtId")), "")
                        for xf in styles.findall("s:cellXfs/s:xf", NS)]
        targets = {r.get("Id"): r.get("Target") for r in
                   ET.fromstring(book.read("xl/_rels/workbook.xml.rels"))}
        sheets = []
        for entry in ET.fromstring(book.read("xl/workbook.xml")).findall("s:sheets/s:sheet", NS):
            sheet = ET.fromstring(book.read("xl/" + targets[entry.get(rel)]))
            pane = sheet.find("s:sheetViews/s:sheetView/s:pane", NS)
            autofilter = sheet.find("s:autoFilter", NS)
            sheets.append({
                "name": entry.get("name"),
                "rows": sheet_rows(sheet, [], cell_formats),
                "frozen": int(float(pane.get("ySplit", "0"))) if pane is not None
                and pane.get("state") == "frozen" else 0,
                "autofilter": autofilter.get("ref") if autofilter is not None else "",
                "widths": [float(c.get("width")) for c in sheet.findall("s:cols/s:col", NS)],
            })
        return sheets


def read_xlsx(path):
    with zipfile.ZipFile(path) as book:
        strings = []
        if "xl/sharedStrings.xml" in book.namelist():
            for item in ET.fromstring(book.read("xl/sharedStrings.xml")).findall("s:si", NS):
                strings.append(excel_text(
                    "".join(t.text or "" for t in item.iter("{%s}t" % NS["s"]))))
        styles = ET.fromstring(book.read("xl/styles.xml"))
        formats = {int(f.get("numFmtId")): f.get("formatCode")
                   for f in styles.findall("s:numFmts/s:numFmt", NS)}
        cell_formats = [formats.get(int(xf.get("numFmtId")), "")
                        for xf in styles.findall("s:cellXfs/s:xf", NS)]
        sheet = ET.fromstring(book.read("xl/worksheets/sheet1.xml"))
        return sheet_rows(sheet, strings, cell_formats)


def check_schema(schema_path, path):
    import jsonschema
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    errors = list(jsonschema.Draft202012Validator(schema).iter_errors(document))
    return [e.json_path + ": " + e.message for e in errors] or ["valid"]


def main():
    mode = sys.argv[1]
    if mode == "csv":
        print(json.dumps(read_csv(sys.argv[2])))
    elif mode == "excel":
        print(json.dumps(read_excel_csv(sys.argv[2])))
    elif mode == "xlsx":
        print(json.dumps(read_xlsx(sys.argv[2])))
    elif mode == "book":
        print(json.dumps(read_book(sys.argv[2])))
    elif mode == "schema":
        print("\n".join(check_schema(sys.argv[2], sys.argv[3])))
    else:
        sys.exit("unknown mode " + mode)


main()
