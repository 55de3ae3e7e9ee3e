#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when Chinese text is written into the sources of what the user sees
outside tr(): a string literal holding a CJK character in window/, summary/, console/,
printed/, sound/ or words/ that is no argument of tr(), translate() or a
QT_TR_NOOP. Text that is data there (what the input check has typed, say)
says so in a comment above it that opens with "Not translated".

app/ is left out: its command-line messages are bilingual by design, and
records/ holds the records' own words, which are data. Words in English are
not caught; every word the program shows is written in Chinese first.

    shown_words_test.py SOURCE_ROOT
"""

import pathlib
import re
import sys

FOLDERS = ("window", "summary", "console", "printed", "sound", "words")
TRANSLATING = {"tr", "translate", "QT_TR_NOOP", "QT_TR_N_NOOP", "QT_TRANSLATE_NOOP", "QT_TRANSLATE_N_NOOP"}
MARK = "Not translated"
CJK = re.compile("[\u2e80-\u9fff\uf900-\ufaff\ufe30-\ufe4f\uff00-\uffef]")
PREFIX = re.compile(r"(?:u8|u|U|L)?R?$")


def literals(text):
    """Each string literal outside comments: (line, its text, whether it is
    inside the parentheses of a translating call)."""
    found = []
    parens = []  # for each open parenthesis, whether it opens a translating call
    last_word = ""
    word_end = -1  # where last_word ends
    i = 0
    line = 1
    while i < len(text):
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = len(text) if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "'" and last_word[:1].isdigit() and word_end == i:
            i += 1  # a digit separator, 120'000
        elif c == '"' or c == "'":
            start = i
            prefix = last_word if word_end == i else ""
            raw = prefix.endswith("R") and PREFIX.fullmatch(prefix) is not None
            if raw and c == '"':
                open_end = text.index("(", i)
                delimiter = ")" + text[i + 1 : open_end] + '"'
                end = text.index(delimiter, open_end) + len(delimiter)
            else:
                end = i + 1
                while text[end] != c:
                    end += 2 if text[end] == "\\" else 1
                end += 1
            if c == '"':
                found.append((line, text[start:end], any(parens)))
            line += text.count("\n", start, end)
            i = end
            last_word = ""
        elif c.isalnum() or c == "_":
            end = i
            while end < len(text) and (text[end].isalnum() or text[end] == "_"):
                end += 1
            last_word = text[i:end]
            word_end = end
            i = end
        elif c.isspace():
            i += 1
        else:
            if c == "(":
                parens.append(last_word in TRANSLATING)
            elif c == ")" and parens:
                parens.pop()
            last_word = ""
            i += 1
    return found


def marked(lines, line):
    """Whether the comment lines just above `line` (1-based) say it is not
    translated."""
    k = line - 2
    while k >= 0 and lines[k].strip().startswith("//"):
        if MARK in lines[k]:
            return True
        k -= 1
    return False


def main():
    root = pathlib.Path(sys.argv[1])
    faults = []
    for folder in FOLDERS:
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            text = path.read_text(encoding="utf-8")
            lines = text.split("\n")
            for line, literal, translated in literals(text):
                if not translated and CJK.search(literal) and not marked(lines, line):
                    faults.append(f"{path.relative_to(root)}:{line}: {literal} is shown without tr()")
    for fault in faults:
        print(fault)
    checked = ", ".join(f + "/" for f in FOLDERS)
    if faults:
        print(f"FAIL: {len(faults)} Chinese texts outside tr() in {checked}")
        return 1
    print(f"ok: every Chinese text in {checked} goes through tr() or is marked as data")
    return 0


if __name__ == "__main__":
    sys.exit(main())
