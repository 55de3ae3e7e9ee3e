#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Results files written through records::ResultsFile (by record_appender), read
back with Python's csv module: a reader that is not the program's.

Usage: results_csv_test.py APPENDER CASE, CASE one of round-trip, concurrent,
cut-row. Exit status 0 when every check holds.
"""

import csv
import io
import json
import os
import subprocess
import sys
import tempfile

APPENDER = sys.argv[1]
BOM = b"\xef\xbb\xbf"
HEADER = ["結束時間", "考生", "題目檔", "起點", "應輸入", "作答", "正確字數", "每分鐘字數", "評定",
          "開始時間", "實際秒數", "狀態", "座位", "版本", "備註", "考試編號"]
# What a spreadsheet takes for the start of a formula, and the mark of text:
# a field opening with one is written after a "'".
MARKED = ("=", "+", "-", "@", "\t", "\r", "'")
CELLS = 150
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def answers_cells(field):
    """The answer cells, split back as docs/results-file.md reads them: "\\"
    takes the next character as it is, any other "|" ends a cell, and a cell
    that is a lone "X" as written is a blank, ""."""
    cells, cell, escaped, plain = [], "", False, True
    for c in field:
        if escaped:
            cell, escaped, plain = cell + c, False, False
        elif c == "\\":
            escaped = True
        elif c == "|":
            cells.append("" if plain and cell == "X" else cell)
            cell, plain = "", True
        else:
            cell += c
    cells.append("" if plain and cell == "X" else cell)
    return cells


def record(**fields):
    base = {
        "ended": "2026-12-22T14:05:09+08:00",
        "candidate": "王小明",
        "passagePath": "/home/teacher/題目.txt",
        "offset": 42,
        "expected": ("天地玄黃宇宙洪荒日月盈昃" * 13)[:CELLS],
        "answers": ["天", "地", "X"] * 50,
        "hits": 100,
        "speed": 50,
        "passed": True,
        "started": "2026-12-22T14:03:08+08:00",
        "elapsedMs": 120_004,
        "abandoned": False,
        "seat": "pc-07",
        "version": "1.2.3",
        "notes": "",
        "examId": "3f2504e0-4f89-41d3-9a0c-0305e82c3301",
    }
    base.update(fields)
    return base


def marked(text):
    return "'" + text if text.startswith(MARKED) else text


def row_of(r):
    """The fields a record's row must read back as, the answers as cells."""
    verdict = "" if r["abandoned"] else "合格" if r["passed"] else "不合格"
    return [r["ended"], marked(r["candidate"]), marked(r["passagePath"]), str(r["offset"]), marked(r["expected"]),
            r["answers"], str(r["hits"]), str(r["speed"]), verdict, r["started"], f"{r['elapsedMs'] / 1000:.1f}",
            "中止" if r["abandoned"] else "完成", marked(r["seat"]), marked(r["version"]), marked(r["notes"]),
            r["examId"]]


def append(path, records, *options):
    lines = "".join(json.dumps(r, ensure_ascii=False) + "\n" for r in records)
    done = subprocess.run([APPENDER, *options, path], input=lines.encode(), capture_output=True, timeout=120)
    if done.returncode != 0:
        sys.exit(f"record_appender failed ({done.returncode}): {done.stderr.decode(errors='replace')}")


def read_rows(path):
    """The rows as Python's csv module reads them, the answers split into cells;
    checks the mark, the header and that the file is UTF-8 throughout."""
    raw = open(path, "rb").read()
    check(raw.startswith(BOM), "the file does not open with a byte-order mark")
    try:
        text = raw.decode("utf-8-sig")
    except UnicodeDecodeError as error:
        failures.append(f"not UTF-8: {error}")
        text = raw.decode("utf-8-sig", errors="replace")
    try:
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    except csv.Error as error:
        failures.append(f"not well-formed CSV: {error}")
        return []
    check(rows and rows[0] == HEADER, f"header {rows[:1]}")
    # The answers field loses its mark before it is split into cells.
    return [r[:5] + [answers_cells(r[5][1:] if r[5].startswith("'") else r[5])] + r[6:] if len(r) > 5 else r
            for r in rows[1:]]


def compare(got, want, where):
    names = HEADER
    if len(got) != len(want):
        failures.append(f"{where}: {len(got)} fields, expected {len(want)}: {got!r}")
        return
    for name, g, w in zip(names, got, want):
        check(g == w, f"{where}: {name} read back as {g!r}, written {w!r}")


def round_trip(directory):
    # Awkward values in every field that takes text.
    table = {
        "plain": record(),
        "comma and quotes in the name": record(candidate='Wang, "Ming" 王,小明'),
        "line ends in the name": record(candidate="first line\r\nsecond\nthird\rend"),
        "comma, quotes and line ends in the path": record(passagePath='/tmp/a, "b"\r\n題目\n.txt'),
        "full-width comma-like characters dealt": record(expected=("，、；：＂「」" * 22)[:CELLS]),
        "an ASCII quote and comma dealt": record(expected=('甲"乙,丙' * 30)[:CELLS]),
        "cells of several characters, a surrogate pair": record(
            answers=["中文", "𠀋", "abc", "X"] * 37 + ["天", "地"]),
        "separators and escapes in cells": record(
            answers=["|", "\\", "a\\", "\\|", "||", "", "a|b\\c", '"', ",", "\r\n"] * 15),
        "empty name, large offset, no hits": record(candidate="", offset=9876543210, hits=0, speed=0,
                                                    passed=False),
        "a name that looks like a formula, leading spaces": record(candidate="=1+1", passagePath="  x  "),
        "formulas in every text field": record(candidate="@SUM(A1:A9)", passagePath="-x.txt", seat="+886",
                                               expected=("=字" * 75), notes="=HYPERLINK(\"x\",1)"),
        "a name opening with a quote, a tab in the path": record(candidate="'07", passagePath="\t/x"),
        "a first answer of '-'": record(answers=["-"] + ["天"] * (CELLS - 1)),
        "an abandoned exam, with notes": record(abandoned=True, passed=True, elapsedMs=35_260,
                                                notes="拒絕貼上 2 次；視窗不在前景 12.3 秒"),
        "notes with a comma, quotes, a line end and an id's shape": record(
            notes='a, "b"\r\nc,3f2504e0-4f89-41d3-9a0c-0305e82c3301'),
        "offsets west and at zero": record(ended="2026-06-01T23:59:59-03:30"),
        "offset zero": record(ended="2026-01-01T00:00:00+00:00"),
    }
    path = os.path.join(directory, "成績, 甲班.csv")
    append(path, list(table.values()), "--check")
    rows = read_rows(path)
    check(len(rows) == len(table), f"{len(rows)} rows for {len(table)} records")
    for (name, r), got in zip(table.items(), rows):
        compare(got, row_of(r), name)
        check(len(got) < 6 or len(got[5]) == CELLS, f"{name}: {len(got[5]) if len(got) > 5 else 0} cells")
    raw = open(path, "rb").read()
    check(raw.endswith(b"\r\n"), "the last row does not end in CRLF")
    # Each formula-looking value reads back with its "'", spelt out here.
    spelt = {
        "a name that looks like a formula, leading spaces": {1: "'=1+1", 2: "  x  "},
        "formulas in every text field": {1: "'@SUM(A1:A9)", 2: "'-x.txt", 4: "'" + "=字" * 75, 12: "'+886",
                                         14: "'=HYPERLINK(\"x\",1)"},
        "a name opening with a quote, a tab in the path": {1: "''07", 2: "'\t/x"},
        "an abandoned exam, with notes": {8: "", 10: "35.3", 11: "中止", 14: "拒絕貼上 2 次；視窗不在前景 12.3 秒"},
        "plain": {8: "合格", 9: "2026-12-22T14:03:08+08:00", 10: "120.0", 11: "完成", 12: "pc-07", 13: "1.2.3",
                  14: "", 15: "3f2504e0-4f89-41d3-9a0c-0305e82c3301"},
    }
    text = raw.decode("utf-8-sig")
    raw_rows = list(csv.reader(io.StringIO(text, newline="")))[1:]
    for (name, _), raw_row in zip(table.items(), raw_rows):
        for column, value in spelt.get(name, {}).items():
            check(raw_row[column] == value, f"{name}: {HEADER[column]} read back as {raw_row[column]!r}, not {value!r}")
        if name == "a first answer of '-'":
            check(raw_row[5].startswith("'-|天|"), f"{name}: the answers read back as {raw_row[5][:10]!r}...")


def concurrent(directory):
    writers, each = 32, 50
    path = os.path.join(directory, "results.csv")  # made by whichever writer comes first
    template = record(candidate='考生 "{}", 第一行\r\n第二行', passagePath="/share/a, b.txt")
    processes = []
    for w in range(writers):
        r = dict(template, candidate=template["candidate"].format(w))
        p = subprocess.Popen([APPENDER, "--repeat", str(each), path], stdin=subprocess.PIPE)
        p.stdin.write((json.dumps(r, ensure_ascii=False) + "\n").encode())
        processes.append(p)
    for p in processes:  # the end of their input starts them
        p.stdin.close()
    for p in processes:
        check(p.wait(timeout=300) == 0, f"a writer exited with {p.returncode}")

    rows = read_rows(path)
    check(len(rows) == writers * each, f"{len(rows)} rows, expected {writers * each}")
    names = {template["candidate"].format(w) + f"#{n}" for w in range(writers) for n in range(each)}
    seen = set()
    for i, got in enumerate(rows):
        name = got[1] if len(got) > 1 else ""
        check(name in names and name not in seen, f"row {i + 1}: candidate {name!r}")
        compare(got, row_of(dict(template, candidate=name)), f"row {i + 1}")
        seen.add(name)
    check(seen == names, f"{len(names - seen)} rows missing")


def cut_row(directory):
    first = record(candidate="甲")
    cut = record(candidate='乙, "cut"\r\nhere', expected=("不合格天地" * 30)[:CELLS], passed=False,
                 notes='停頓, "x"\r\n不合格')
    after = record(candidate="丙")
    whole_path = os.path.join(directory, "whole.csv")
    append(whole_path, [first], "--check")
    start = len(open(whole_path, "rb").read())
    append(whole_path, [cut])
    whole = open(whole_path, "rb").read()
    row = whole[start:]
    quote = row.index(b'"')
    places = {
        "inside a quoted field": start + quote + 3,
        "just after a line end inside a quoted field": start + row.index(b"\r\n") + 2,
        "just after a field's closing quote": start + row.index(b'",') + 1,
        "inside a character of an unquoted field": start + row.index("天".encode()) + 1,
        "inside the verdict's last character": start + row.index(",不合格,".encode()) + len(",不合格".encode()) - 1,
        "inside the quoted notes, just after a verdict": start + row.rindex("不合格".encode()) + len("不合格".encode()),
        "inside the exam id": start + len(row) - 6,
        "just after the exam id, before the line end": start + len(row) - 2,
        "between CR and LF": start + len(row) - 1,
        "just after a field's comma": start + row.index(b",") + 1,
    }
    for name, size in places.items():
        path = os.path.join(directory, f"cut {len(name)}.csv")
        with open(path, "wb") as f:
            f.write(whole[:size])
        append(path, [after])
        rows = read_rows(path)
        if len(rows) != 3:
            failures.append(f"cut {name}: {len(rows)} rows, expected 3: {rows!r}")
            continue
        compare(rows[0], row_of(first), f"cut {name}, the row before")
        compare(rows[2], row_of(after), f"cut {name}, the row after")
        # The cut row reads as the fields it had, the last one possibly shorter.
        want, got = row_of(cut), rows[1]
        check(0 < len(got) <= len(want), f"cut {name}: cut row {got!r}")
        for i, g in enumerate(got):
            w = want[i]
            if i == 5:
                g, w = "|".join(g), "|".join(w)
            check(g == w or (i == len(got) - 1 and w.startswith(g)),
                  f"cut {name}: field {HEADER[i]} read back as {g!r}, written {w!r}")


cases = {"round-trip": round_trip, "concurrent": concurrent, "cut-row": cut_row}
with tempfile.TemporaryDirectory() as directory:
    cases[sys.argv[2]](directory)
for failure in failures[:40]:
    print(failure)
if failures:
    print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
