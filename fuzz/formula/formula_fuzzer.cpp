// Formula parser and evaluator on a tiny workbook. The input is up to four formulas, one per
// line, placed in A1:D1 of the first sheet, so that they may read each other (cycles included).
#include "platform/workbook/core/Workbook.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(u'\n');

    wb::Workbook book;
    wb::Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    wb::Sheet *t = book.addSheet(QStringLiteral("My Sheet"));
    s->setInput(2, 1, QStringLiteral("2"));
    s->setInput(2, 2, QStringLiteral("abc"));
    s->setInput(2, 3, QStringLiteral("TRUE"));
    s->setInput(2, 4, QStringLiteral("#N/A"));
    t->setInput(1, 1, QStringLiteral("0.05"));
    t->setInput(2, 1, QStringLiteral("-3"));

    for (int i = 0; i < lines.size() && i < 4; ++i)
        s->setInput(1, i + 1, lines[i]);
    book.recalc();
    for (int c = 1; c <= 4; ++c)
        (void)s->value(1, c);

    // An edit under the formulas, then a fill of the first one.
    s->setInput(2, 1, QStringLiteral("0"));
    t->setInput(2, 1, QStringLiteral("x"));
    book.recalc();
    if (!lines.isEmpty()) {
        const QString shifted = wb::shiftFormula(lines[0], 3, -1);
        s->fillFormula(wb::CellRange{5, 1, 6, 3}, lines[0]);
        s->setInput(7, 1, shifted);
    }
    book.removeSheet(1);
    book.recalc();
    return 0;
}
