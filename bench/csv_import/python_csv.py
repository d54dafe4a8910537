#!/usr/bin/python3
"""The outside side of bench/csv_import.
write <file> <rows> <stored> <caption>...: writes a header of the captions and <rows> contact rows
with Python's csv module (the first three columns are first name, last name and company, repeating
every <stored> rows so that the bench's stored contacts find their pairs; the fourth is a note, on
more than one line in every fourth row; other values hold commas and double quotes).
read <file>: reads the file with Python's csv module, touching every field of every row, and
prints "<rows> <seconds>" (the reading only, not the interpreter's start)."""
import csv
import sys
import time

FIRST = ['Anna', 'Ben', 'Çelik', 'Dörte', 'Émile', 'Frank', 'Gül', 'Hana', 'Ivan', 'Jürgen']
LAST = ['Miller', 'Smith', 'Novák', 'García', 'Okafor', 'Lindqvist', 'Tanaka', 'Rossi', 'Øberg']


def write(path, rows, stored, captions):
    with open(path, 'w', encoding='utf-8', newline='') as f:
        out = csv.writer(f)
        out.writerow(captions)
        for i in range(rows):
            k = i % stored
            row = ['%s %d' % (FIRST[k % len(FIRST)], k), LAST[k % len(LAST)], 'Company %d' % (k % 50)]
            if i % 4 == 0:
                row.append('Note of row %d, with a comma;\nand a "second" line\nand a third' % i)
            else:
                row.append('Note of row %d' % i)
            for c in range(4, len(captions)):
                if c % 3 == 0:
                    row.append('Value %d, "quoted" %d' % (c, i))
                elif c % 3 == 1:
                    row.append('%d Main Street, Suite %d' % (i, c))
                else:
                    row.append('v%d-%d' % (c, i))
            out.writerow(row)


def read(path):
    start = time.perf_counter()
    rows = 0
    with open(path, encoding='utf-8', newline='') as f:
        reader = csv.reader(f)
        next(reader)
        for row in reader:
            for field in row:
                len(field)
            rows += 1
    print(rows, time.perf_counter() - start)


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5:])
    else:
        read(sys.argv[2])
