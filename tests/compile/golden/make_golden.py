#!/usr/bin/env python3
"""Writes the expected temp.htm of each of the compile's own HTML tables into this folder.

The expected files come from two things only: the line shapes and row tables of the compiled
plan's sections (written out below by hand), and the cell texts of inputs.json, where every
cell of the plan's workbooks holds a text of its own. Nothing of the program's code is read
or run.

    python3 make_golden.py          # rewrite the golden files
    python3 make_golden.py --check  # exit 1 when a golden file differs from what it would write
"""
import json
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
Q = '"'


def load_cells():
    data = json.loads((HERE / 'inputs.json').read_text(encoding='utf-8'))
    cells = {}
    for rect in data['rectangles']:
        for s in rect['sheets']:
            for r in range(1, rect['rows'] + 1):
                for c in range(1, rect['columns'] + 1):
                    cells[(rect['book'], s, r, c)] = '%s%d.%d.%d' % (rect['book'], s, r, c)
    for book, s, r, c, text in data['special']:
        cells[(book, s, r, c)] = text
    return cells


def esc(t):
    out = t.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;')
    return out.replace('\r\n', '<br>').replace('\r', '<br>').replace('\n', '<br>')


START = ['<table border=0 width= 100%>']
END = ['</table>', '</body>', '</html>']


def td(w, open_, text, close, left=False):
    return ('<td align = left width=' if left else '<td width=') + Q + w + Q + '>' + open_ + text + close + '</td>'


def plain(w, t, left=False):
    return td(w, '', esc(t), '', left)


def bold(w, t, left=False):
    return td(w, '<b>', esc(t), '</b>', left)


# ---------------------------------------------------------------- chapter 2

def three_column_list(cell, head, first, last):
    lines = START + ['<tr align = center>']
    for c in (1, 2, 3):
        lines += ['<td width=%s><strong>' % ('34%' if c == 3 else '33%') + esc(cell(head, c)) + '</strong>', '</td>']
    lines += ['</tr>']
    for r in range(first, last + 1):
        lines += ['<tr align = left>']
        lines += [plain('34%' if c == 3 else '33%', cell(r, c)) for c in (1, 2, 3)]
        lines += ['</tr>']
    return lines + END


def personal_balance(cell):
    def opening(w):
        return '<td valign=' + Q + 'Top' + Q + ' width=' + Q + w + Q + '><font face=' + Q + 'Arial' + Q

    empty = '></font>&nbsp;</td>'

    def row(line, t60, t20a, t20b):
        return [line, opening('60%') + t60, opening('20%') + t20a, opening('20%') + t20b, '</tr>']

    def items(first, last):
        out = []
        for r in range(first, last + 1):
            out += row('<tr align = right>', '>' + esc(cell(r, 1)) + '</font></td>',
                       '>' + esc(cell(r, 2)) + '</font></p></td>', empty)
        return out

    lines = list(START)
    lines += row('<tr>', '><strong>Assets</strong></font></td>', empty, empty)
    lines += items(2, 11)
    lines += row('<tr align = right>', '>  </font></p></td>', empty, '>' + esc(cell(12, 3)) + '</font></td>')
    lines += row('<tr>', '> </font></td>', empty, empty)
    lines += row('<tr>', '><strong>Liabilities</strong></font></td>', empty, empty)
    lines += items(16, 21)
    lines += row('<tr align = right>', '> </font></p></td>', empty, '>' + esc(cell(22, 3)) + '</font></td>')
    return lines + END


def obligations(cell):
    lines = list(START)
    for r in (2, 3):
        lines += ['<tr align = right>', plain('50%', cell(r, 1), left=True), plain('50%', cell(r, 2)), '</tr>']
    lines += ['<tr align = right>', '<td align = left width=' + Q + '50%' + Q + '> Total </td>',
              plain('50%', cell(4, 3)), '</tr>']
    return lines + END


def four_column_heads(cell, head):
    return START + ['<tr align = center>'] + [bold('25%', cell(head, c)) for c in range(1, 5)] + ['</td>', '</tr>']


def credit_record(cell):
    lines = four_column_heads(cell, 6)
    for r in range(7, 12):
        lines += ['<tr align = left>'] + [plain('25%', cell(r, c)) for c in range(1, 5)] + ['</tr>']
    return lines + END


# ---------------------------------------------------------------- chapter 3

def four_column_list(cell, head, first, last):
    lines = four_column_heads(cell, head)
    for r in range(first, last + 1):
        lines += ['<tr align = left>'] + [plain('25%', cell(r, c)) for c in range(1, 5)] + ['</tr>']
    return lines + END


# ---------------------------------------------------------------- chapter 7

def income_statement(cell):
    patterns = {
        'heads': ('<tr align = center>', lambda a, b, c: [bold('60%', a), bold('20%', b), bold('20%', c)]),
        'main': ('<tr align = right>', lambda a, b, c: [bold('60%', a, True), plain('20%', b), plain('20%', c)]),
        'item': ('<tr align = right>', lambda a, b, c: [plain('50%', a), plain('25%', b), plain('25%', c)]),
        'left item': ('<tr align = right>', lambda a, b, c: [plain('50%', a, True), plain('25%', b), plain('25%', c)]),
        'block': ('<tr align = left>', lambda a, b, c: [bold('50%', a), bold('25%', b), bold('25%', c)]),
        'total': ('<tr align = right>', lambda a, b, c: [bold('50%', a, True), plain('25%', b), plain('25%', c)]),
    }
    rows = [('heads', 3, 3), ('main', 4, 5), ('item', 6, 8), ('left item', 9, 10), ('block', 11, 11),
            ('item', 12, 26), ('block', 27, 27), ('item', 28, 31), ('block', 33, 33), ('item', 34, 38),
            ('total', 40, 43)]
    lines = list(START)
    for name, first, last in rows:
        opening, cells = patterns[name]
        for r in range(first, last + 1):
            lines += [opening] + cells(cell(r, 1), cell(r, 2), cell(r, 3)) + ['</td>', '</tr>']
    return lines + END


def forecast_balance(cell):
    def u(w, t):
        return td(w, '<u>', esc(t), '</u>')

    def six(opening, cells):
        return [opening] + cells + ['</td>', '</tr>']

    def items(first, last):
        out = []
        for r in range(first, last + 1):
            out += six('<tr align = right>', [plain('50%', cell(r, 1)), plain('25%', cell(r, 2)), plain('25%', cell(r, 3))])
        return out

    def fixed(t, r):
        return six('<tr align = left>', [td('50%', '', t, '</b>'), plain('25%', cell(r, 2)), plain('25%', cell(r, 3))])

    lines = list(START)
    lines += six('<tr align = center>', [bold('60%', cell(2, 1)), bold('20%', cell(2, 2)), bold('20%', cell(2, 3))])
    for r in (3, 4):
        lines += six('<tr align = left>', [bold('60%', cell(r, 1)), td('20%', '<b>', esc(cell(r, 2)), ''),
                                           plain('20%', cell(r, 3))])
    lines += items(5, 10)
    lines += six('<tr align = left>', [bold('50%', cell(11, 1)), plain('25%', cell(11, 2)), plain('25%', cell(11, 3))])
    lines += items(12, 18)
    for r in (19, 20):
        lines += six('<tr align = right>', [plain('50%', ' '), u('25%', cell(r, 2)), u('25%', cell(r, 3))])
    lines += fixed('<b>LIABILITIES', 21)
    lines += fixed('<b>Short-term liabilities', 21)
    lines += items(24, 28)
    lines += fixed('<b>Long-term liabilities', 29)
    lines += items(31, 34)
    lines += fixed("<b>Shareholder's equity", 35)
    lines += items(36, 41)
    lines += six('<tr align = right>', [td('50%', '<align = left>', ' ', ''), u('25%', cell(42, 2)), u('25%', cell(42, 3))])
    return lines + END


def break_even(cell):
    def row(opening, pattern, label, values):
        if pattern == 'plain heading':
            first, rest = bold('28%', label), [bold('12%', v) for v in values]
        elif pattern == 'left heading':
            first, rest = bold('28%', label, True), [bold('12%', v) for v in values]
        else:
            first, rest = plain('28%', label), [plain('12%', v) for v in values]
        return [opening, first] + rest + ['</td>', '</tr>']

    blanks = [' '] * 6
    c, r_ = '<tr align = center>', '<tr align = right>'
    lines = list(START)
    lines += row(c, 'plain heading', ' ', [' ', 'Year 1', ' ', ' ', 'Year 2', ' '])
    lines += row(c, 'left heading', ' ', blanks)
    lines += row(c, 'left heading', 'Forecasted sales', [' ', cell(5, 2), ' ', ' ', cell(5, 5), ' '])
    lines += row(c, 'left heading', ' ', blanks)
    lines += row(c, 'left heading', 'Operation costs', ['Total', 'Fixed', 'Variable', 'Total', 'Fixed', 'Variable'])
    lines += row(c, 'plain heading', ' ', blanks)
    for r in range(9, 27):
        lines += row(r_, 'data', cell(r, 1), [cell(r, k) for k in range(2, 8)])
    lines += row(r_, 'left heading', cell(27, 1), [cell(27, k) for k in range(2, 8)])
    lines += row(c, 'left heading', 'Break-even point', [' ', cell(29, 2), ' ', ' ', cell(29, 5), ' '])
    return lines + END


# ---------------------------------------------------------------- files

def tables(cells):
    def on(book, sheet):
        return lambda r, c: cells.get((book, sheet, r, c), '')

    return {
        '2.2-education': (three_column_list(on('P', 1), 13, 14, 19), 42),
        '2.3-work-experience': (three_column_list(on('P', 1), 21, 22, 27), 42),
        '2.5-personal-balance': (personal_balance(on('P', 2)), 109),
        '2.6-obligations': (obligations(on('P', 3)), 16),
        '2.7-credit-record': (credit_record(on('P', 3)), 41),
        '3.1.6-comparative': (four_column_list(on('M', 1), 3, 4, 20), 113),
        '3.4-competition': (four_column_list(on('M', 3), 4, 5, 16), 83),
        '7.2-income-statement': (income_statement(on('F', 5)), 238),
        '7.3-forecast-balance': (forecast_balance(on('F', 3)), 238),
        '7.7-break-even': (break_even(on('F', 1)), 264),
    }


def main():
    check = '--check' in sys.argv[1:]
    differ = False
    for name, (lines, count) in tables(load_cells()).items():
        assert len(lines) == count, (name, len(lines), count)
        data = ''.join(line + '\r\n' for line in lines).encode('utf-8')
        path = HERE / (name + '.htm')
        if check:
            if not path.exists() or path.read_bytes() != data:
                print('differs:', path.name)
                differ = True
        else:
            path.write_bytes(data)
    return 1 if differ else 0


if __name__ == '__main__':
    sys.exit(main())
