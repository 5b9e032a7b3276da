#!/usr/bin/env python3
"""Writes the expected temp.htm of each financial table writer into this folder.

The expected files come from two things only: the row tables and line shapes that the writers
must follow (written out below by hand), and a small model of the financial template's
formulas applied to the inputs of inputs.json. Nothing of the program's code is read or run.

    python3 make_golden.py          # rewrite the golden files
    python3 make_golden.py --check  # exit 1 when a golden file differs from what it would write
"""
import json
import sys
from decimal import Decimal, ROUND_HALF_UP
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Whether an input cell that nobody typed reads as the empty text (True) or holds 0 (False).
EMPTY_INPUTS_ARE_BLANK = True


# ---------------------------------------------------------------- display texts

def _round(value, places):
    """15 significant digits, then halves away from zero (the spreadsheet's rule)."""
    d = Decimal(repr(float(value)))
    if d != 0:
        d = Decimal(format(d, '.15g'))
    return d.quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP)


def amount(value):
    """#,##0.00" $"_);\\(#,##0.00" $"\\) with the padding writing nothing."""
    d = _round(value, 2)
    neg = d < 0
    text = '{:,.2f}'.format(abs(d)) + ' $'
    return '(' + text + ')' if neg else text


def percent(value):
    d = _round(float(value) * 100, 0)
    return ('-' if d < 0 else '') + '{:d}'.format(int(abs(d))) + '%'


class Blank:
    """A cell with nothing in it: reads as "" and counts as 0."""


BLANK = Blank()


def num(v):
    if v is BLANK or v is None:
        return 0.0
    if isinstance(v, str):
        raise ValueError('text used as a number: %r' % v)
    return float(v)


# ---------------------------------------------------------------- template model

def col_index(letters):
    n = 0
    for ch in letters:
        n = n * 26 + (ord(ch) - 64)
    return n


def parse_a1(ref):
    i = 0
    while ref[i].isalpha():
        i += 1
    return int(ref[i:]), col_index(ref[:i])


class Workbook:
    def __init__(self, typed):
        self.typed = typed  # {(sheet, row, col): value}
        self.values = {}    # {(sheet, row, col): number or text}
        self.texts = {}     # {(sheet, row, col): display text}

    def inp(self, sheet, row, col, fmt=amount):
        """An input cell: what was typed, else the template's empty input."""
        v = self.typed.get((sheet, row, col))
        if v is None:
            v = BLANK if EMPTY_INPUTS_ARE_BLANK else 0.0
        self.put(sheet, row, col, v, fmt)
        return v

    def put(self, sheet, row, col, v, fmt=amount):
        self.values[(sheet, row, col)] = v
        if v is BLANK:
            self.texts[(sheet, row, col)] = ''
        elif isinstance(v, str):
            self.texts[(sheet, row, col)] = v
        else:
            self.texts[(sheet, row, col)] = fmt(v)
        return v

    def label(self, sheet, row, col, text):
        v = self.typed.get((sheet, row, col), text)
        self.put(sheet, row, col, v)

    def v(self, sheet, row, col):
        return num(self.values.get((sheet, row, col), BLANK))

    def text(self, sheet, row, col):
        return self.texts.get((sheet, row, col), '')


SHEET9_LABELS = {
    2: 'Encaisse au début', 4: 'Ventes', 5: 'Comptant', 6: '0-30 jours', 7: '31-60 jours',
    8: '61-90 jours', 9: '91 et plus', 10: 'Revenus divers', 11: 'Emprunt à C.T.',
    12: 'Emprunt à L.T.', 13: 'Billet à payer', 14: 'Marge de crédit', 15: 'Mise de fonds',
    16: "Émission d'actions", 17: 'Subventions', 18: 'Autres', 19: 'Total des encaissements',
    20: 'Décaissements', 21: 'Terrain', 22: 'Bâtiments', 23: 'Équipement de bureau',
    24: 'Équipement et outils', 25: 'Matériel roulant', 26: 'Améliorations locatives',
    27: 'Inventaire de départ', 28: 'Achats', 29: 'Comptant', 30: '0-30 jours',
    31: '31-60 jours', 32: '61-90 jours', 33: '91 et plus', 34: 'Crédit-bail', 35: 'Salaires',
    36: 'Avantages sociaux', 37: 'Loyer', 38: 'Électricité et chauffage', 39: 'Taxes et permis',
    40: 'Assurances', 41: 'Téléphone', 42: 'Entretien et réparation', 43: 'Dépenses de véhicule',
    44: 'Frais de représentation', 45: 'Publicité et promotion', 46: 'Fournitures de bureau',
    47: 'Honoraires de conseiller', 48: 'Abonnements/cotisations', 49: "Fourniture d'atelier",
    50: 'Frais de formation', 51: 'Frais légaux', 52: 'Prélèvements', 53: 'Impôts à payer',
    54: 'Divers', 55: 'Frais de banque', 56: 'Intérêts/emprunt c.t.',
    57: 'Capital/emprunt c.t.', 58: 'Intérêts/emprunt l.t.', 59: 'Capital/emprunt l.t.',
    60: 'Intérêt/marge de crédit', 61: 'Capital/marge de crédit', 62: 'Retraits personnels',
    63: 'Total des décaissements', 64: 'Encaisse à la fin',
}

SHEET8_LABELS = {
    6: ('Liquidité nécessaire', 'Emprunt à court terme'),
    7: ('Inventaire nécessaire', 'Marge de crédit'),
    8: ('Autres (spécifiez ici)', 'Autre (spécifiez ici)'),
    9: ('Autres (spécifiez ici)', None),
    12: ('Équipement et outillage', 'Emprunt à long terme'),
    13: ('Bâtiment', 'Hypothèque'),
    14: ('Terrain', 'Autre (spécifiez ici)'),
    15: ('Équipement de bureau', None),
    16: ('Matériel roulant', None),
    17: ('Améliorations locatives', '3. Mise de fonds personnelle'),
    18: ('Autres (spécifiez ici)', 'Liquidité'),
    19: ('Autres (spécifiez ici)', "Transferts d'actifs"),
    20: ('Autres (spécifiez ici)', None),
    23: ('Spécifiez ici', 'Spécifiez ici'),
    24: ('Spécifiez ici', 'Spécifiez ici'),
    25: ('Spécifiez ici', 'Spécifiez ici'),
    26: ('Spécifiez ici', None),
    27: ('Spécifiez ici', None),
}
SHEET8_SOURCE_INPUTS = [6, 7, 8, 12, 13, 14, 18, 19, 23, 24, 25]

SHEET4_ASSETS = ['Équipement et outillage', 'Bâtiment', 'Équipement de bureau',
                 'Matériel roulant', 'Amélioration locative']
SHEET4_RATES = [0.10, 0.05, 0.10, 0.15, 0.05]
SHEET4_BUDGET_ROWS = [24, 22, 23, 25, 26]  # tools, buildings, office, vehicles, leasehold

# Sheet 2: the ratio names and number formats are the template's own choice; the business's
# values are formulas over the statements, which inputs.json types over, so the model only
# needs the names and formats.
SHEET2_RATIOS = [
    ('Ratio du fonds de roulement', '0.00'), ('Ratio de liquidité relative', '0.00'),
    ("Ratio d'endettement", '0.00%'), ('Ratio dettes/avoir', '0.00'),
    ('Couverture des intérêts', '0.00'), ('Marge bénéficiaire brute', '0.00%'),
    ('Marge bénéficiaire nette', '0.00%'), ("Rendement de l'avoir", '0.00%'),
    ("Rendement de l'actif", '0.00%'), ('Délai de recouvrement (jours)', '0'),
]


def fixed(places):
    def f(v):
        d = _round(v, places)
        return ('-' if d < 0 else '') + ('{:.%df}' % places).format(abs(d))
    return f


def percent2(value):
    return fixed(2)(float(value) * 100) + '%'


RATIO_FORMATS = {'0.00': fixed(2), '0.00%': percent2, '0': fixed(0)}


def build(typed):
    wb = Workbook(typed)

    # Sheet 10: the shares and rates.
    for r in (3, 4, 5, 6, 11, 12, 13, 14, 19, 20, 21, 24, 25):
        wb.inp(10, r, 3)
    wb.put(10, 8, 3, 1.0)
    wb.put(10, 16, 3, 1.0)
    wb.put(10, 7, 3, wb.v(10, 8, 3) - wb.v(10, 6, 3) - wb.v(10, 5, 3) - wb.v(10, 4, 3) - wb.v(10, 3, 3))
    wb.put(10, 15, 3, wb.v(10, 16, 3) - wb.v(10, 14, 3) - wb.v(10, 13, 3) - wb.v(10, 12, 3) - wb.v(10, 11, 3))

    # Sheet 5: only the year-1 tax reaches the budget.
    wb.inp(5, 42, 2)

    # Sheet 7: the advertising plan.
    wb.put(7, 31, 1, 'TOTAL')
    for r in range(2, 31):
        wb.inp(7, r, 1)
        for c in range(2, 14):
            wb.inp(7, r, c)
    for c in range(2, 14):
        wb.put(7, 31, c, sum(wb.v(7, r, c) for r in range(2, 31)))

    # Sheet 9, the budget, month by month together with sheet 6's credit line; no loans are
    # typed, so every loan schedule total of sheet 6 is 0.
    for r, text in SHEET9_LABELS.items():
        wb.label(9, r, 1, text)
    for typed_key in typed:
        if typed_key[0] == 9 and typed_key[1] in (11, 12):
            raise SystemExit('the model has no loan schedules: type no loans')
    for m in range(1, 25):
        c = m + 1
        if m == 1:
            wb.inp(9, 2, c)
        else:
            wb.put(9, 2, c, wb.v(9, 64, c - 1))
        wb.inp(9, 4, c)
        wb.put(9, 5, c, wb.v(9, 4, c) * wb.v(10, 11, 3))
        for r, delay, share in ((6, 1, 12), (7, 2, 13), (8, 3, 14), (9, 4, 15)):
            wb.put(9, r, c, 0.0 if m <= delay else wb.v(9, 4, c - delay) * wb.v(10, share, 3))
        for r in range(10, 19):
            wb.inp(9, r, c)
        wb.put(9, 19, c, sum(wb.v(9, r, c) for r in range(5, 19)))
        for r in range(21, 29):
            wb.inp(9, r, c)
        wb.put(9, 29, c, wb.v(9, 28, c) * wb.v(10, 3, 3))
        for r, delay, share in ((30, 1, 4), (31, 2, 5), (32, 3, 6), (33, 4, 7)):
            wb.put(9, r, c, 0.0 if m <= delay else wb.v(9, 28, c - delay) * wb.v(10, share, 3))
        for r in range(34, 45):
            wb.inp(9, r, c)
        if m <= 12:
            wb.put(9, 45, c, wb.v(7, 31, c))
        else:
            wb.inp(9, 45, c)
        for r in range(46, 53):
            wb.inp(9, r, c)
        if m == 17:
            wb.put(9, 53, c, wb.v(5, 42, 2))
        else:
            wb.inp(9, 53, c)
        wb.inp(9, 54, c)
        wb.inp(9, 55, c)
        wb.inp(9, 61, c)
        wb.inp(9, 62, c)
        # Sheet 6, credit line of month m.
        wb.put(6, 2, c, 0.0 if m == 1 else wb.v(6, 5, c - 1))
        wb.put(6, 3, c, wb.v(9, 14, c))
        wb.put(6, 4, c, wb.v(9, 61, c))
        wb.put(6, 5, c, wb.v(6, 2, c) + wb.v(6, 3, c) - wb.v(6, 4, c))
        wb.put(6, 6, c, wb.v(6, 5, c) * wb.v(10, 19, 3) / 12)
        wb.put(9, 56, c, 0.0)
        wb.put(9, 57, c, 0.0 * -1)
        wb.put(9, 58, c, 0.0)
        wb.put(9, 59, c, 0.0 * -1)
        wb.put(9, 60, c, wb.v(6, 6, c))
        wb.put(9, 63, c, sum(wb.v(9, r, c) for r in list(range(21, 28)) + list(range(29, 63))))
        wb.put(9, 64, c, wb.v(9, 2, c) + wb.v(9, 19, c) - wb.v(9, 63, c))
    for r in list(range(4, 20)) + list(range(21, 64)):
        wb.put(9, r, 26, sum(wb.v(9, r, c) for c in range(2, 14)))
        wb.put(9, r, 27, sum(wb.v(9, r, c) for c in range(14, 26)))

    # Sheet 8: needs and sources.
    wb.put(8, 29, 1, 'Coût total du projet :')
    wb.put(8, 29, 4, 'Financement total :')
    for r, (need, source) in SHEET8_LABELS.items():
        wb.label(8, r, 1, need)
        wb.inp(8, r, 2)
        if source is not None:
            wb.label(8, r, 4, source)
    for r in SHEET8_SOURCE_INPUTS:
        wb.inp(8, r, 5)
    need_rows = list(range(6, 10)) + list(range(12, 21)) + list(range(23, 28))
    wb.put(8, 29, 2, sum(wb.v(8, r, 2) for r in need_rows))
    wb.put(8, 29, 5, sum(wb.v(8, r, 5) for r in SHEET8_SOURCE_INPUTS))

    # Sheet 4: declining-balance depreciation over three years.
    for block, first in enumerate((4, 12, 20)):
        for i, asset in enumerate(SHEET4_ASSETS):
            r = first + i
            wb.put(4, r, 1, asset)
            if block == 0:
                b = wb.put(4, r, 2, wb.v(9, SHEET4_BUDGET_ROWS[i], 26))
            elif block == 1:
                b = wb.put(4, r, 2, wb.v(9, SHEET4_BUDGET_ROWS[i], 27))
            else:
                b = num(wb.inp(4, r, 2))
            rate = wb.typed.get((4, r, 3), SHEET4_RATES[i])
            wb.put(4, r, 3, rate, percent)
            if block == 0:
                d = wb.put(4, r, 4, b * rate)
                wb.put(4, r, 5, b - d)
            else:
                prev = wb.v(4, r - 8, 5)
                d = wb.put(4, r, 4, (prev + b) * rate)
                wb.put(4, r, 5, b - d + prev)
        total = first + 5
        wb.put(4, total, 1, 'Total')
        for c in (2, 4, 5):
            wb.put(4, total, c, sum(wb.v(4, r, c) for r in range(first, total)))

    # Sheet 2: every business value is typed over its formula in inputs.json.
    for i, (name, code) in enumerate(SHEET2_RATIOS):
        r = 3 + i
        wb.put(2, r, 1, name)
        if (2, r, 2) not in typed:
            raise SystemExit('type every business ratio of sheet 2 (B3:B12) in inputs.json')
        wb.put(2, r, 2, typed[(2, r, 2)], RATIO_FORMATS[code])
        wb.inp(2, r, 3, RATIO_FORMATS[code])

    # Typed cells no rule above covers (sheet 2, say) read as typed.
    for (s, r, c), v in typed.items():
        if (s, r, c) not in wb.values:
            wb.put(s, r, c, v)
    return wb


# ---------------------------------------------------------------- line shapes

def esc(t):
    t = t.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;')
    return t.replace('\r\n', '<br>').replace('\r', '<br>').replace('\n', '<br>')


Q = '"'
TABLE_START = ['<table border=0 width= 100%>']
TABLE_END = ['</table>', '</body>', '</html>']
ROW_END = ['</td>', '</tr>']


def header_cell(w, n, t):
    return '<td width=' + Q + w + Q + '><font size =' + Q + n + Q + '><b>' + esc(t) + '</b></font></td>'


def left_header_cell(w, n, t):
    return '<td align = left width=' + Q + w + Q + '><font size =' + Q + n + Q + '><b>' + esc(t) + '</b></font></td>'


def value_cell(w, n, t):
    return '<td width=' + Q + w + Q + '><font size =' + Q + n + Q + '>' + esc(t) + '</font></td>'


def left_value_cell(w, n, t):
    return '<td align = left width=' + Q + w + Q + '><font size =' + Q + n + Q + '>' + esc(t) + '</font></td>'


def bold_cell(w, t):
    return '<td width=' + Q + w + Q + '><b>' + esc(t) + '</b></td>'


def plain_cell(w, t):
    return '<td width=' + Q + w + Q + '>' + esc(t) + '</td>'


MONTHS = ['month %d' % m for m in range(1, 13)]


def grid(cell, first_header, header_rest, header_closed, rows, opening, data, n):
    """A grid writer: header row, then one table row per sheet row."""
    lines = list(TABLE_START)
    lines.append('<tr align = center>')
    lines.append(header_cell(first_header[0], n, first_header[1]))
    lines += [header_cell(w, n, t) for w, t in header_rest]
    if header_closed:
        lines += ROW_END
    for r in rows:
        lines.append(opening)
        for shape, w, c in data:
            lines.append(shape(w, n, cell(r, c)))
        lines += ROW_END
    return lines + TABLE_END


def writers(wb):
    s9 = lambda r, c: wb.text(9, r, c)
    s7 = lambda r, c: wb.text(7, r, c)
    s2 = lambda r, c: wb.text(2, r, c)
    s8 = lambda r, c: wb.text(8, r, c)
    s4 = lambda r, c: wb.text(4, r, c)
    months = [('7%', t) for t in MONTHS]
    out = {}
    out['bdCAS1a'] = grid(s9, ('16%', ' '), months, True, range(2, 65), '<tr align = right>',
                          [(value_cell, '16%', 1)] + [(value_cell, '7%', c) for c in range(2, 14)], '1')
    out['bdCAS1b'] = grid(s9, ('16%', ' '), months, True, range(2, 65), '<tr align = right>',
                          [(value_cell, '16%', 1)] + [(value_cell, '7%', c) for c in range(14, 26)], '1')
    out['bsd_som'] = grid(s9, ('50%', ' '), [('25%', 'Year 1'), ('25%', 'Year 2')], False,
                          range(2, 65), '<tr align = right>',
                          [(left_value_cell, '16%', 1), (value_cell, '7%', 26), (value_cell, '7%', 27)], '2')
    out['puBlicit'] = grid(s7, ('16%', 'Activities'), months, True, range(2, 32), '<tr align = right>',
                           [(value_cell, '16%', 1)] + [(value_cell, '7%', c) for c in range(2, 14)], '1')
    out['ratiox'] = grid(s2, ('50%', 'Ratio name'), [('25%', 'My business'), ('25%', 'My industry')], False,
                         range(3, 13), '<tr align = center>',
                         [(left_value_cell, '16%', 1), (value_cell, '7%', 2), (value_cell, '7%', 3)], '3')

    # beSOinsa: n = "2" everywhere.
    n = '2'
    L = list(TABLE_START)
    L.append('<tr align = left>')
    L += [header_cell(w, n, t) for w, t in
          (('25%', 'Cost of project'), ('20%', ' '), ('10%', ' '), ('25%', 'Sources of financing'), ('20%', ' '))]
    L += ROW_END
    L.append('<tr align = center>')
    L += [header_cell(w, n, ' ') for w in ('25%', '20%', '10%', '25%', '20%')]
    L += ROW_END
    for first, fourth, rows in (('1. Cash Flow', '1. Short term debts', range(6, 11)),
                                ('2. Immobilizations', '2. Long term debts', range(12, 22)),
                                ('3. Others', '4. Grants', range(23, 29))):
        L.append('<tr align = left>')
        L += [value_cell('25%', n, first), value_cell('20%', n, ' '), value_cell('10%', n, ' '),
              value_cell('25%', n, fourth), value_cell('20%', n, ' ')]
        L += ROW_END
        for r in rows:
            L.append('<tr align = right>')
            L.append(value_cell('25%', n, s8(r, 1)))
            L.append(value_cell('20%', n, s8(r, 2)))
            L.append(value_cell('10%', n, ' '))
            L.append((left_value_cell if r == 17 else value_cell)('25%', n, s8(r, 4)))
            L.append(value_cell('20%', n, s8(r, 5)))
            L += ROW_END
    L.append('<tr align = right>')
    L += [left_header_cell('25%', n, 'Total cost of project'), header_cell('20%', n, s8(29, 2)),
          header_cell('10%', n, ' '), left_header_cell('25%', n, s8(29, 4)), header_cell('20%', n, s8(29, 5))]
    L += ROW_END
    out['beSOinsa'] = L + TABLE_END

    # AMOrtissement: font tags in the header row only.
    L = list(TABLE_START)
    L.append('<tr align = center>')
    L += [header_cell(w, '2', t) for w, t in
          (('32%', ' '), ('17%', 'Immobilization'), ('17%', 'Rate of depreciation'),
           ('17%', 'Immobilization expense'), ('17%', 'Net worth of immobilization'))]
    L += ROW_END
    for k, rows in ((1, range(4, 10)), (2, range(12, 18)), (3, range(20, 26))):
        L.append('<tr align = center>')
        L += [bold_cell('32%', ' ')] + [bold_cell('17%', ' ')] * 4
        L += ROW_END
        L.append('<tr align = left>')
        L += [bold_cell('32%', 'Year %d' % k)] + [bold_cell('17%', ' ')] * 4
        L += ROW_END
        for r in rows:
            L.append('<tr align = right>')
            L.append(plain_cell('32%', s4(r, 1)))
            L += [plain_cell('17%', s4(r, c)) for c in range(2, 6)]
            L += ROW_END
    out['AMOrtissement'] = L + TABLE_END
    return out


LINE_COUNTS = {'bdCAS1a': 1028, 'bdCAS1b': 1028, 'bsd_som': 386, 'puBlicit': 500,
               'ratiox': 68, 'beSOinsa': 220, 'AMOrtissement': 204}


def main():
    data = json.loads((HERE / 'inputs.json').read_text(encoding='utf-8'))
    typed = {}
    for sheet, ref, value in data['cells']:
        r, c = parse_a1(ref)
        typed[(sheet, r, c)] = value
    files = writers(build(typed))
    check = '--check' in sys.argv
    bad = 0
    for name, lines in files.items():
        assert len(lines) == LINE_COUNTS[name], (name, len(lines))
        body = ''.join(line + '\r\n' for line in lines).encode('utf-8')
        path = HERE / (name + '.htm')
        if check:
            if not path.exists() or path.read_bytes() != body:
                print('differs:', path.name)
                bad = 1
        else:
            path.write_bytes(body)
    return bad


if __name__ == '__main__':
    sys.exit(main())
