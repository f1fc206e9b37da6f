#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module, as a spreadsheet import would, and prints its
rows as one JSON list of lists (UTF-8) so a test can compare them with what was exported."""
import csv
import json
import sys

with open(sys.argv[1], encoding="utf-8", newline="") as f:
    rows = list(csv.reader(f, strict=True))
sys.stdout.buffer.write(json.dumps(rows, ensure_ascii=False).encode("utf-8"))
