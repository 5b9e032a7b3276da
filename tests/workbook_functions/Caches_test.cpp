// The lookups and conditional sums read a table once per calculation and share what they read;
// an edit to the table must reach them at the next calculation, whether the table holds values
// or formulas, and formulas of different shapes over the same cells must not mix.
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

using namespace wb;

namespace {

class SharedReads : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = book.addSheet(QStringLiteral("Table"));
        sheet = book.addSheet(QStringLiteral("Lines"));
        for (int r = 1; r <= 40; ++r) {
            table->setValue(r, 1, Value::number(r));
            table->setValue(r, 2, Value::text(r % 2 ? QStringLiteral("odd") : QStringLiteral("even")));
            table->setFormula(r, 3, QStringLiteral("A%1*10").arg(r));
        }
        for (int r = 1; r <= 40; ++r) {
            sheet->setValue(r, 1, Value::number(r));
            sheet->setFormula(r, 2, QStringLiteral("VLOOKUP(A%1,Table!$A$1:$C$40,3,FALSE)").arg(r));
            sheet->setFormula(r, 3, QStringLiteral("SUMIF(Table!$B$1:$B$40,\"odd\",Table!$C$1:$C$40)"));
        }
        sheet->setFormula(1, 4, QStringLiteral("SUMIF(Table!$B$1:$B$39,\"odd\",Table!$C$1:$C$39)"));
        sheet->setFormula(2, 4, QStringLiteral("COUNTIF(Table!$B$1:$B$40,\"odd\")"));
        sheet->setFormula(3, 4, QStringLiteral("MATCH(400,Table!$C$1:$C$40,0)"));
        book.recalculateAll();
    }
    Workbook book;
    Sheet *table = nullptr;
    Sheet *sheet = nullptr;
};

TEST_F(SharedReads, FollowEditsOfTheTable)
{
    EXPECT_EQ(sheet->value(7, 2), Value::number(70));
    EXPECT_EQ(sheet->value(1, 3), Value::number(4000)); // 10 + 30 + ... + 390
    EXPECT_EQ(sheet->value(1, 4), Value::number(4000));
    EXPECT_EQ(sheet->value(2, 4), Value::number(20));
    EXPECT_EQ(sheet->value(3, 4), Value::number(40));

    table->setValue(7, 1, Value::number(1000)); // C7 becomes 10000 through its formula
    table->setValue(40, 2, Value::text(QStringLiteral("odd")));
    book.recalc();
    EXPECT_EQ(sheet->value(7, 2), Value::error(ErrorKind::NA));
    EXPECT_EQ(sheet->value(8, 2), Value::number(80));
    EXPECT_EQ(sheet->value(1, 3), Value::number(4000 - 70 + 10000 + 400));
    EXPECT_EQ(sheet->value(40, 3), sheet->value(1, 3));
    EXPECT_EQ(sheet->value(1, 4), Value::number(4000 - 70 + 10000)); // row 40 is outside its range
    EXPECT_EQ(sheet->value(2, 4), Value::number(21));

    book.recalculateAll();
    EXPECT_EQ(sheet->value(1, 3), Value::number(4000 - 70 + 10000 + 400));
}

TEST_F(SharedReads, ComeFromTheirOwnWorkbook)
{
    Workbook other;
    Sheet *t = other.addSheet(QStringLiteral("Table"));
    Sheet *s = other.addSheet(QStringLiteral("Lines"));
    t->setValue(1, 2, Value::text(QStringLiteral("odd")));
    t->setValue(1, 3, Value::number(5));
    s->setFormula(1, 3, QStringLiteral("SUMIF(Table!$B$1:$B$40,\"odd\",Table!$C$1:$C$40)"));
    other.recalculateAll();
    EXPECT_EQ(s->value(1, 3), Value::number(5));
    book.recalculateAll();
    EXPECT_EQ(sheet->value(1, 3), Value::number(4000));
}

} // namespace
