// Filling a formula: relative reference parts move with the target cell; everything else of
// the text is kept as written.
#include "platform/workbook/core/FormulaLexer.h"
#include "platform/workbook/core/Workbook.h"

namespace wb {

namespace {
bool shiftPart(RefPart &p, int dRow, int dCol)
{
    if (!p.absRow)
        p.row += dRow;
    if (!p.absCol)
        p.col += dCol;
    return p.row >= 1 && p.row <= MaxRows && p.col >= 1 && p.col <= MaxColumns;
}
} // namespace

QString shiftFormula(const QString &formula, int dRow, int dCol)
{
    if (dRow == 0 && dCol == 0)
        return formula;
    const qsizetype offset = formula.startsWith(u'=') ? 1 : 0;
    const QStringView body = QStringView(formula).mid(offset);
    QString out = formula.left(offset);
    FormulaLexer lex(body);
    qsizetype copied = 0;
    while (true) {
        LexToken t = lex.next();
        if (t.kind == LexToken::End || t.kind == LexToken::Invalid)
            break;
        if (t.kind != LexToken::Ref)
            continue;
        out += body.mid(copied, t.start - copied);
        RefPart a = t.a, b = t.b;
        // Whole columns move sideways only, whole rows up and down only.
        const int dr = t.whole == LexToken::Columns ? 0 : dRow, dc = t.whole == LexToken::Rows ? 0 : dCol;
        const bool ok = shiftPart(a, dr, dc) && (!t.isRange || shiftPart(b, dr, dc));
        if (!ok) {
            out += QLatin1String("#REF!");
        } else {
            out += body.mid(t.start, t.refStart - t.start); // sheet prefix as written
            out += refText(a, b, t.isRange, t.whole);
        }
        copied = t.start + t.length;
    }
    out += body.mid(copied);
    return out;
}

} // namespace wb
