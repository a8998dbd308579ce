#!/usr/bin/env python3
"""Compares the cells of two one-sheet .xlsx workbooks: for every cell its
reference, type, number format, bold and value (texts as texts, numbers as
numbers, so "1234.5" and "1234.50" are the same amount), then the column
widths. Prints the first differences and a count; exit status 0 when none.

    python3 scripts/xlsx-cells-compare.py BASE.xlsx HEAD.xlsx
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'


def styles(z):
    root = ET.fromstring(z.read('xl/styles.xml'))
    formats = {int(n.get('numFmtId')): n.get('formatCode') for n in root.iter(NS + 'numFmt')}
    bold = [f.find(NS + 'b') is not None for f in root.find(NS + 'fonts')]
    result = []
    for x in root.find(NS + 'cellXfs'):
        fid = int(x.get('numFmtId', '0'))
        result.append((formats.get(fid, 'builtin %d' % fid) if fid else '', bold[int(x.get('fontId', '0'))]))
    return result


def cells(path):
    z = zipfile.ZipFile(path)
    xfs = styles(z)
    widths = None
    with z.open('xl/worksheets/sheet1.xml') as f:
        for _, el in ET.iterparse(f):
            if el.tag == NS + 'cols':
                widths = [(c.get('min'), c.get('max'), c.get('width')) for c in el]
            elif el.tag == NS + 'c':
                kind = el.get('t', 'n')
                if kind == 'inlineStr':
                    value = ''.join(t.text or '' for t in el.iter(NS + 't'))
                else:
                    value = float(el.find(NS + 'v').text)
                yield el.get('r'), kind, xfs[int(el.get('s', '0'))], value
                el.clear()
            elif el.tag == NS + 'row':
                el.clear()
    yield 'column widths', widths, None, None


def main():
    base, head = sys.argv[1], sys.argv[2]
    count = differences = 0
    a, b = cells(base), cells(head)
    while True:
        x, y = next(a, None), next(b, None)
        if x is None and y is None:
            break
        count += 1
        if x != y:
            differences += 1
            if differences <= 5:
                print('  base:', x, '\n  head:', y)
    print('%s: %d cells, %d different' % (head, count - 1, differences))
    return 1 if differences else 0


if __name__ == '__main__':
    sys.exit(main())
