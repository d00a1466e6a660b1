"""Reads a dashboard export with an independent reader and prints its cells as JSON.

Usage: read_export.py xls|html|xml FILE

xls:  {"sheets": [{"name": ..., "rows": [[cell, ...], ...]}]}, a cell being
      null (empty), a number, {"date": "YYYY-MM-DDTHH:MM:SS"} or a string.
html: {"rows": [{"class": ..., "cells": [text, ...]}]}
xml:  {"title": ..., "lines": [{"kind": ..., "indent": n, "text": ..., "cells": [[name, text, value], ...]}]}
"""
import json
import sys
from html.parser import HTMLParser
import xml.etree.ElementTree as ElementTree


def read_xls(path):
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=False)
    sheets = []
    for sheet in book.sheets():
        rows = []
        for r in range(sheet.nrows):
            row = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    row.append(None)
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    moment = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
                    row.append({"date": moment.replace(microsecond=0).isoformat()})
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    row.append(cell.value)
                else:
                    row.append(cell.value)
            while row and row[-1] is None:
                row.pop()
            rows.append(row)
        sheets.append({"name": sheet.name, "rows": rows})
    return {"sheets": sheets}


class TableParser(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append({"class": dict(attrs).get("class", ""), "cells": []})
        elif tag in ("td", "th"):
            self.cell = ""
        elif tag == "br" and self.cell is not None:
            self.cell += "\n"

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.rows[-1]["cells"].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def read_html(path):
    parser = TableParser()
    with open(path, encoding="utf-8") as stream:
        parser.feed(stream.read())
    return {"rows": parser.rows}


def read_xml(path):
    root = ElementTree.parse(path).getroot()
    lines = []
    for element in root:
        lines.append({
            "kind": element.tag,
            "indent": int(element.get("indent", "0")),
            "text": element.text.strip() if element.tag == "group" and element.text else "",
            "cells": [[cell.tag, cell.text or "", cell.get("value")] for cell in element],
        })
    return {"title": root.get("title"), "lines": lines}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    reader = {"xls": read_xls, "html": read_html, "xml": read_xml}[kind]
    json.dump(reader(path), sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
