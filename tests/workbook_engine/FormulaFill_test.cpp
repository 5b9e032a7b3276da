// Filling formulas: relative parts move, absolute parts stay, the rest of the text is kept.
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

using namespace wb;

// Shifts formula text alone, without a workbook. A reference pushed off the sheet becomes #REF!,
// and a range with one lost corner is replaced as a whole. Moved references are written in upper
// case, while spaces and function names stay as typed.
TEST(FormulaFill, ShiftTable)
{
    struct Case {
        const char *in;
        int dRow, dCol;
        const char *out;
    };
    const Case cases[] = {
        {"=B4*Sheet1!$C$11", 0, 1, "=C4*Sheet1!$C$11"},
        {"=SUM(A1:B2)", 1, 1, "=SUM(B2:C3)"},
        {"=$A1+A$1", 2, 3, "=$A3+D$1"},
        {"=\"A1\"&A1", 0, 1, "=\"A1\"&B1"},
        {"='My Sheet'!A1*2", 0, 1, "='My Sheet'!B1*2"},
        {"=Sheet2!Z4+AA4", 0, 1, "=Sheet2!AA4+AB4"},
        {"=A1", -1, 0, "=#REF!"},
        {"=SUM(A1:A5)+1", 0, -1, "=SUM(#REF!)+1"},
        {"=XFD1", 0, 1, "=#REF!"},
        {"=$A$1", -5, -5, "=$A$1"},
        {"=PMT(x,1", 1, 0, "=PMT(x,1"},
        {"A1+1", 1, 0, "A2+1"},
        {"=sum( a1 , b2 )", 1, 0, "=sum( A2 , B3 )"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shiftFormula(QString::fromUtf8(c.in), c.dRow, c.dCol), QString::fromUtf8(c.out)) << c.in;
}

TEST(FormulaFill, FillAcrossTwentyFourMonths)
{
    Workbook book;
    Sheet *s = book.addSheet(QStringLiteral("Sheet2"));
    s->setInput(2, 2, QStringLiteral("1000")); // opening cash of month 1
    for (int c = 2; c <= 25; ++c)
        s->setValue(19, c, Value::number(100)); // receipts
    // Row 64 refers to opening balances that the next fill writes. The order does not matter,
    // because nothing is read before recalculateAll.
    s->fillFormula(CellRange{64, 2, 64, 25}, QStringLiteral("=B2+B19"));
    s->fillFormula(CellRange{2, 3, 2, 25}, QStringLiteral("=B64"));
    s->fillFormula(CellRange{19, 26, 19, 26}, QStringLiteral("=SUM(B19:M19)"));
    // The target holds the source cell itself, which must keep its formula. AA21 is two rows down
    // and one column right, so B19:M19 becomes C21:N21.
    s->fillFrom(19, 26, CellRange{19, 26, 21, 27});
    book.recalculateAll();
    // Each month adds 100 to the 1000 carried over, for 24 months: 3400.
    EXPECT_EQ(s->value(64, 25).number(), 1000 + 24 * 100);
    EXPECT_EQ(s->formula(2, 25), QStringLiteral("=X64"));
    EXPECT_EQ(s->formula(21, 27), QStringLiteral("=SUM(C21:N21)"));
    EXPECT_EQ(s->value(19, 26).number(), 1200);
    EXPECT_EQ(s->value(19, 27).number(), 1200);
}
