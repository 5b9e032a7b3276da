"""Compares the values cached in an .xlsx file (written by this program's engine) with the
values LibreOffice Calc computes after a full recalculation, on every sheet.

    /usr/bin/python3 compare_with_calc.py FILE.xlsx
Exit status 0 when every cell agrees (numbers within a millionth of a dollar)."""
import os
import re
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
import zipfile

import uno
from com.sun.star.beans import PropertyValue

NS = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main',
      'r': 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'}
ERRORS = {'#NULL!': 521, '#DIV/0!': 532, '#VALUE!': 519, '#REF!': 524, '#NAME?': 525,
          '#NUM!': 503, '#N/A': 32767}


def col_row(ref):
    m = re.match(r'([A-Z]+)(\d+)$', ref)
    c = 0
    for ch in m.group(1):
        c = c * 26 + ord(ch) - 64
    return c - 1, int(m.group(2)) - 1


def cached_values(path):
    """{sheet name: {(col, row): (kind, value)}} from the file itself."""
    z = zipfile.ZipFile(path)
    shared = []
    if 'xl/sharedStrings.xml' in z.namelist():
        for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', NS):
            shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % NS['m'])))
    book = ET.fromstring(z.read('xl/workbook.xml'))
    rels = ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))
    targets = {r.get('Id'): r.get('Target') for r in rels}
    out = {}
    for s in book.find('m:sheets', NS):
        target = targets[s.get('{%s}id' % NS['r'])].lstrip('/')
        part = target if target.startswith('xl/') else 'xl/' + target
        cells = {}
        for c in ET.fromstring(z.read(part)).iter('{%s}c' % NS['m']):
            v = c.find('m:v', NS)
            t = c.get('t', 'n')
            if t == 'inlineStr':
                cells[col_row(c.get('r'))] = ('s', ''.join(x.text or '' for x in c.iter('{%s}t' % NS['m'])))
            elif v is None:
                continue
            elif t == 's':
                cells[col_row(c.get('r'))] = ('s', shared[int(v.text)])
            elif t in ('str',):
                cells[col_row(c.get('r'))] = ('s', v.text or '')
            elif t == 'e':
                cells[col_row(c.get('r'))] = ('e', v.text)
            elif t == 'b':
                cells[col_row(c.get('r'))] = ('n', float(v.text))
            else:
                cells[col_row(c.get('r'))] = ('n', float(v.text))
        out[s.get('name')] = cells
    return out


def start_calc():
    profile = tempfile.mkdtemp()
    proc = subprocess.Popen(['soffice', '--headless', '--invisible', '--norestore', '--nologo',
                             '-env:UserInstallation=file://' + profile,
                             '--accept=pipe,name=tessarocmp;urp;'],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
    for _ in range(120):
        try:
            ctx = resolver.resolve('uno:pipe,name=tessarocmp;urp;StarOffice.ComponentContext')
            return proc, ctx
        except Exception:
            time.sleep(0.5)
    proc.kill()
    raise SystemExit('LibreOffice did not start')


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def main():
    path = os.path.abspath(sys.argv[1])
    ours = cached_values(path)
    proc, ctx = start_calc()
    try:
        desktop = ctx.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', ctx)
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), '_blank', 0,
                                           (prop('Hidden', True),))
        doc.calculateAll()
        mismatches, compared, formulas = [], 0, 0
        sheets = doc.Sheets
        names = [sheets.getByIndex(i).Name for i in range(sheets.Count)]
        if names != list(ours):
            mismatches.append('sheet order: %s vs %s' % (names, list(ours)))
        for name, cells in ours.items():
            sheet = sheets.getByName(name)
            cur = sheet.createCursor()
            cur.gotoEndOfUsedArea(False)
            last_col, last_row = cur.RangeAddress.EndColumn, cur.RangeAddress.EndRow
            keys = set(cells) | {(c, r) for c in range(last_col + 1) for r in range(last_row + 1)}
            for (c, r) in sorted(keys):
                cell = sheet.getCellByPosition(c, r)
                kind, value = cells.get((c, r), ('', None))
                err = cell.getError()
                if cell.getFormula().startswith('='):
                    formulas += 1
                if err:
                    got = ('e', err)
                    want = ('e', ERRORS.get(value)) if kind == 'e' else (kind, value)
                    ok = got == want
                elif kind == 'n':
                    got = cell.getValue()
                    ok = cell.getType().value in ('VALUE', 'FORMULA') and abs(got - value) <= 1e-6 * max(1, abs(value))
                    if cell.getType().value == 'FORMULA' and cell.FormulaResultType2 == 2:  # text
                        ok = False
                        got = cell.getString()
                elif kind == 's':
                    got = cell.getString()
                    ok = got == value
                else:  # nothing cached here: Calc must see an empty cell
                    got = cell.getString()
                    ok = got == '' or cell.getType().value == 'EMPTY'
                compared += 1
                if not ok:
                    mismatches.append('%s!%s%d: ours %r, Calc %r' % (
                        name, col_name(c), r + 1, value, got))
        doc.close(True)
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        proc.wait(timeout=30)
    print('%d sheets, %d cells compared (%d formulas): %d differ' % (len(ours), compared, formulas, len(mismatches)))
    for m in mismatches[:50]:
        print('  ' + m)
    return 1 if mismatches else 0


def col_name(c):
    s = ''
    c += 1
    while c:
        c, rem = divmod(c - 1, 26)
        s = chr(65 + rem) + s
    return s


if __name__ == '__main__':
    sys.exit(main())
