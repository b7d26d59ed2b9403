#!/usr/bin/env python3
"""Writes the program's activity nomenclature (data/nomenclatura.csv) from the public six-digit
activity classification: a UTF-8 CSV with the header "letter,code,description" and, in tree order,
one row per section (code 0), three-digit group and six-digit activity.

    python3 scripts/nomenclatura.py <activity-nomenclature.csv> [<out>]

<out> defaults to data/nomenclatura.csv beside this script's folder. The output keeps every row and
text as published and adds the note column, empty (the source has no notes). The input is checked
first: a bad row stops the script and nothing is written.
"""

import csv
import io
import os
import sys


def fail(msg):
    sys.exit(f"nomenclatura: {msg}")


def read_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    if not rows or [c.strip() for c in rows[0][:3]] != ["letter", "code", "description"]:
        fail(f"{path}: se esperaba la cabecera letter,code,description")
    out, seen, groups, letter_now = [], set(), set(), None
    for n, r in enumerate(rows[1:], start=2):
        if not any(c.strip() for c in r):
            continue
        if len(r) != 3:
            fail(f"{path}, línea {n}: se esperaban tres campos")
        letter, code_text, description = (c.strip() for c in r)
        if len(letter) != 1 or not ("A" <= letter <= "Z"):
            fail(f"{path}, línea {n}: letra inválida {letter!r}")
        if not code_text.isdigit() or not description:
            fail(f"{path}, línea {n}: código o descripción inválidos")
        code = int(code_text)
        if code == 0:
            if letter in {l for l, _ in seen}:
                fail(f"{path}, línea {n}: la sección {letter} aparece dos veces")
            letter_now = letter
        elif letter != letter_now:
            fail(f"{path}, línea {n}: la fila no sigue a la sección {letter}")
        elif code <= 999:
            groups.add((letter, code))
        elif code < 10000 or (letter, code // 1000) not in groups:
            fail(f"{path}, línea {n}: la actividad {code} no sigue a su grupo")
        if (letter, code) in seen or (code > 0 and any(c == code for _, c in seen if c > 999)):
            fail(f"{path}, línea {n}: código repetido {code}")
        seen.add((letter, code))
        out.append((letter, code, description))
    if not out:
        fail(f"{path}: no tiene filas")
    return out


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    rows = read_rows(argv[1])
    here = os.path.dirname(os.path.abspath(__file__))
    target = argv[2] if len(argv) == 3 else os.path.join(here, "..", "data", "nomenclatura.csv")
    buf = io.StringIO()
    w = csv.writer(buf, lineterminator="\n")
    w.writerow(["letter", "code", "description", "note"])
    for letter, code, description in rows:
        w.writerow([letter, code, description, ""])
    tmp = target + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(buf.getvalue())
    os.replace(tmp, target)
    activities = sum(1 for _, c, _ in rows if c > 999)
    print(f"nomenclatura: {len(rows)} filas ({activities} actividades) en {os.path.normpath(target)}")


if __name__ == "__main__":
    main(sys.argv)
