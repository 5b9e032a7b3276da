// Dependency tracking and recalculation: only dependents are recomputed, in order; cycles give
// an error; long chains and deep nesting do not exhaust the stack.
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

#include <random>

using namespace wb;

namespace {

// Returns the cell's number for a comparison in the caller. EXPECT_TRUE is used because the
// ASSERT_ macros return without a value and so only work in void functions; a cell of another type
// is therefore reported and the caller's own check still runs.
double num(const Sheet *s, int r, int c)
{
    const Value v = s->value(r, c);
    EXPECT_TRUE(v.isNumber()) << "cell " << cellName(r, c).toStdString() << " type " << int(v.type());
    return v.number();
}

// Works by counting evaluations as well as checking results, since right values alone would not
// show that unrelated formulas were left out of a recalculation.
TEST(Engine, EditRecomputesOnlyItsDependents)
{
    Workbook book;
    Sheet *s = book.addSheet();
    s->setInput(1, 1, QStringLiteral("5"));
    s->setInput(1, 2, QStringLiteral("=A1*2"));
    s->setInput(1, 3, QStringLiteral("=B1+1"));
    s->setInput(2, 2, QStringLiteral("=SUM(A1:A10)"));
    for (int r = 1; r <= 100; ++r)
        s->setInput(r, 5, QStringLiteral("=D%1+1").arg(r)); // unrelated
    book.recalculateAll();
    // Three formulas in B1, C1 and B2 plus the hundred in column E; typed constants are not
    // counted.
    EXPECT_EQ(book.lastEvaluationCount(), 103);
    EXPECT_EQ(num(s, 1, 3), 11);

    s->setInput(1, 1, QStringLiteral("7"));
    EXPECT_TRUE(book.needsRecalc());
    EXPECT_EQ(num(s, 1, 3), 11); // nothing is computed until recalc
    book.recalc();
    EXPECT_EQ(book.lastEvaluationCount(), 3); // B1, C1 and the SUM
    EXPECT_EQ(num(s, 1, 2), 14);
    EXPECT_EQ(num(s, 1, 3), 15);
    EXPECT_EQ(num(s, 2, 2), 7);

    // A cell inside the summed range, not read otherwise.
    s->setInput(10, 1, QStringLiteral("100"));
    book.recalc();
    // Only the SUM in B2 covers A10. B1 and C1 depend on A1, which did not change, so the new sum
    // is 7 + 100.
    EXPECT_EQ(book.lastEvaluationCount(), 1);
    EXPECT_EQ(num(s, 2, 2), 107);

    // Outside every reference: nothing to do.
    s->setInput(50, 1, QStringLiteral("1"));
    book.recalc();
    EXPECT_EQ(book.lastEvaluationCount(), 0);
    // The pending flag is cleared by recalc even when no formula had to be evaluated.
    EXPECT_FALSE(book.needsRecalc());
}

// Edits on one sheet must reach formulas on another, both through a single cell and through a
// range of 52 columns by 100 rows.
TEST(Engine, DependentsAcrossSheetsAndWideRanges)
{
    Workbook book;
    Sheet *a = book.addSheet(QStringLiteral("In"));
    Sheet *b = book.addSheet(QStringLiteral("Out"));
    b->setFormula(1, 1, QStringLiteral("In!B2*10"));
    b->setFormula(2, 1, QStringLiteral("SUM(In!A1:AZ100)")); // wider than a column bucket
    b->setFormula(3, 1, QStringLiteral("A1+A2"));
    a->setInput(2, 2, QStringLiteral("3"));
    book.recalc();
    // In!B2 is 3, so A1 gives 30, the wide SUM gives 3, and A3 adds them to 33.
    EXPECT_EQ(num(b, 3, 1), 33);
    // Row 90, column 50 is AX90, inside A1:AZ100 but not read by A1. Only the SUM (now 7) and A3
    // (30 + 7) are evaluated again.
    a->setInput(90, 50, QStringLiteral("4"));
    book.recalc();
    EXPECT_EQ(book.lastEvaluationCount(), 2);
    EXPECT_EQ(num(b, 3, 1), 37);
}

// Each way of replacing a formula must also drop the references it held, or later edits would
// still recompute the cell and overwrite what was typed.
TEST(Engine, TypingOverAFormulaReplacesIt)
{
    Workbook book;
    Sheet *s = book.addSheet();
    s->setInput(1, 1, QStringLiteral("2"));
    s->setInput(1, 2, QStringLiteral("=A1*3"));
    s->setInput(1, 3, QStringLiteral("=B1+1"));
    book.recalc();
    EXPECT_EQ(num(s, 1, 3), 7);
    s->setInput(1, 2, QStringLiteral("10"));
    book.recalc();
    EXPECT_FALSE(s->hasFormula(1, 2));
    EXPECT_EQ(num(s, 1, 3), 11);
    // B1 no longer reads A1.
    s->setInput(1, 1, QStringLiteral("100"));
    book.recalc();
    EXPECT_EQ(book.lastEvaluationCount(), 0);
    EXPECT_EQ(num(s, 1, 2), 10);
    // Text over a formula, then a formula again.
    s->setInput(1, 2, QStringLiteral("=A1"));
    book.recalc();
    EXPECT_EQ(num(s, 1, 3), 101);
    s->setInput(1, 2, QStringLiteral("hello"));
    book.recalc();
    // Text that is not a number cannot be added to 1, so C1 shows #VALUE! and not an old result.
    EXPECT_EQ(s->value(1, 3), Value::error(ErrorKind::Value));
    // An empty input leaves B1 blank, and a blank counts as 0 in arithmetic, so C1 becomes 1.
    s->setInput(1, 2, QString());
    book.recalc();
    EXPECT_EQ(num(s, 1, 3), 1);
}

// Cells on a cycle and cells fed by one all end as #REF!, while the rest of the sheet still
// calculates. Breaking the loop must bring real values back without any formula being entered
// again.
TEST(Engine, CircularReferenceGivesAnErrorAndRecovers)
{
    Workbook book;
    Sheet *s = book.addSheet();
    s->setInput(1, 1, QStringLiteral("=B1+1"));
    s->setInput(1, 2, QStringLiteral("=A1+1"));
    s->setInput(1, 3, QStringLiteral("=A1*2"));   // fed by the cycle
    s->setInput(1, 4, QStringLiteral("=D1"));     // reads itself
    s->setInput(1, 5, QStringLiteral("=SUM(E1:E3)")); // range holding itself
    s->setInput(1, 6, QStringLiteral("7"));
    s->setInput(1, 7, QStringLiteral("=F1"));     // untouched by all this
    book.recalc();
    for (int c : {1, 2, 3, 4, 5})
        EXPECT_EQ(s->value(1, c), Value::error(ErrorKind::Ref)) << c;
    EXPECT_EQ(num(s, 1, 7), 7);

    // With B1 a constant, A1 becomes 5 + 1 and C1 becomes 6 * 2; the errors they held must not
    // stick.
    s->setInput(1, 2, QStringLiteral("5")); // break the cycle
    book.recalc();
    EXPECT_EQ(num(s, 1, 1), 6);
    EXPECT_EQ(num(s, 1, 3), 12);

    // A cycle across sheets.
    Sheet *t = book.addSheet(QStringLiteral("T"));
    t->setFormula(1, 1, QStringLiteral("Sheet1!B1"));
    s->setFormula(1, 2, QStringLiteral("T!A1"));
    book.recalc();
    EXPECT_EQ(t->value(1, 1), Value::error(ErrorKind::Ref));
    // C1 is not on the new cycle. It reads A1, which reads B1, so the error travels two steps to
    // get here.
    EXPECT_EQ(s->value(1, 3), Value::error(ErrorKind::Ref));
}

// Each row adds 1 to the row above, so row r holds r, and one edit at the top has to travel
// through 100000 cells. An evaluator that called itself for every precedent would need that call
// depth.
TEST(Engine, LongChainWithoutRecursion)
{
    constexpr int n = 100000;
    Workbook book;
    Sheet *s = book.addSheet();
    s->setInput(1, 1, QStringLiteral("1"));
    for (int r = 2; r <= n; ++r)
        s->setFormula(r, 1, QStringLiteral("A%1+1").arg(r - 1));
    book.recalculateAll();
    EXPECT_EQ(num(s, n, 1), n);
    s->setInput(1, 1, QStringLiteral("2"));
    book.recalc();
    // A1 is now a constant, so every formula from row 2 down is evaluated exactly once.
    EXPECT_EQ(book.lastEvaluationCount(), n - 1);
    EXPECT_EQ(num(s, n, 1), n + 1);
    // Close the chain into a ring: every cell is on the cycle.
    s->setFormula(1, 1, QStringLiteral("A%1").arg(n));
    book.recalc();
    EXPECT_EQ(s->value(n, 1), Value::error(ErrorKind::Ref));
    EXPECT_EQ(s->value(1, 1), Value::error(ErrorKind::Ref));
}

// The depth here is inside a single formula, so it is the parsing and evaluation of one text that
// must not recurse, unlike the chain of cells above.
TEST(Engine, DeepNestingWithoutRecursion)
{
    constexpr int depth = 100000;
    Workbook book;
    Sheet *s = book.addSheet();
    s->setFormula(1, 1, QString(depth, u'(') + QStringLiteral("1") + QString(depth, u')'));
    // An even count of minus signs cancels out, which is why the expected result is 1; an odd
    // depth would give -1.
    s->setFormula(2, 1, QString(depth, u'-') + QStringLiteral("1"));
    QString nested = QStringLiteral("1");
    for (int i = 0; i < 20000; ++i)
        nested = QStringLiteral("ABS(") + nested; // built flat below
    // One closing bracket for each ABS( added by the loop, so the two counts must be changed
    // together.
    nested += QString(20000, u')');
    s->setFormula(3, 1, nested);
    s->setFormula(4, 1, QString(depth, u'(') + QStringLiteral("1")); // unbalanced
    book.recalc();
    EXPECT_EQ(num(s, 1, 1), 1);
    EXPECT_EQ(num(s, 2, 1), 1);
    EXPECT_EQ(num(s, 3, 1), 1);
    EXPECT_EQ(s->value(4, 1), Value::error(ErrorKind::Name));
}

// A reference to a sheet that does not exist yet must not fail for good, because sheets can arrive
// in any order. Here A1 is set first and gives 42 once Later is there.
TEST(Engine, FormulasBindToSheetsAddedLaterAndLoseRemovedOnes)
{
    Workbook book;
    Sheet *first = book.addSheet(QStringLiteral("First"));
    first->setFormula(1, 1, QStringLiteral("Later!A1+1")); // as a reader meets it, sheet by sheet
    Sheet *later = book.addSheet(QStringLiteral("Later"));
    later->setInput(1, 1, QStringLiteral("41"));
    book.recalculateAll();
    EXPECT_EQ(num(first, 1, 1), 42);

    book.removeSheet(1);
    // A plain recalc is enough, so removing the sheet has to mark the formulas that read it as
    // needing work.
    book.recalc();
    EXPECT_EQ(first->value(1, 1), Value::error(ErrorKind::Ref));
    // The text keeps the lost sheet's name. It also comes back with a leading equals sign,
    // although it was set without one.
    EXPECT_EQ(first->formula(1, 1), QStringLiteral("=Later!A1+1"));
}

// The stored 99 is wrong on purpose: 3 * 2 is 6, so the two reads show whether the cell holds the
// given result or a calculated one.
TEST(Engine, CachedResultStaysUntilCalculated)
{
    Workbook book;
    Sheet *s = book.addSheet();
    s->setInput(1, 1, QStringLiteral("3"));
    s->setFormulaWithResult(1, 2, QStringLiteral("=A1*2"), Value::number(99));
    EXPECT_EQ(num(s, 1, 2), 99);
    book.recalculateAll();
    EXPECT_EQ(num(s, 1, 2), 6);
}

TEST(Engine, FinancialStyleScheduleAcrossMonths)
{
    // A loan schedule as the financial template builds it: month columns B..Y, the payment
    // rule keeps the previous payment while the balance allows it.
    Workbook book;
    Sheet *h = book.addSheet(QStringLiteral("Sheet1"));
    // Typed as a percentage, this becomes 0.12, so the monthly rate in the formulas below is 0.01.
    h->setInput(20, 3, QStringLiteral("12%"));
    h->setInput(24, 3, QStringLiteral("12"));
    Sheet *s = book.addSheet(QStringLiteral("Sheet5"));
    s->setInput(10, 2, QStringLiteral("1200"));
    s->setFormula(11, 2, QStringLiteral("=PMT(Sheet1!$C$20/12,Sheet1!$C$24,B10)"));
    s->setFormula(12, 2, QStringLiteral("=B10*Sheet1!$C$20/12"));
    s->setFormula(13, 2, QStringLiteral("=B11+B12"));
    s->setFormula(14, 2, QStringLiteral("=B10+B13"));
    // The formula is written for the first cell of the range and shifted for the others. Payments
    // are negative and the balance positive, so B11<B14 holds and the earlier payment is carried
    // on.
    s->fillFormula(CellRange{11, 3, 11, 25}, QStringLiteral("=IF(B11<B14,B11,B14)"));
    s->fillFormula(CellRange{12, 3, 12, 25}, QStringLiteral("=B14*Sheet1!$C$20/12"));
    s->fillFormula(CellRange{13, 3, 13, 25}, QStringLiteral("=C11+C12"));
    s->fillFormula(CellRange{14, 3, 14, 25}, QStringLiteral("=B14+C13"));
    book.recalculateAll();
    EXPECT_NEAR(num(s, 11, 2), -106.62, 0.005);
    // Interest in the first month is 1200 * 0.01 = 12. Added to the payment of -106.62 it takes
    // 94.62 off the balance.
    EXPECT_NEAR(num(s, 12, 2), 12, 1e-9);
    // Column 25 lies 22 columns right of C, so B14 becomes X14 and C13 becomes Y13.
    EXPECT_EQ(s->formula(14, 25), QStringLiteral("=X14+Y13"));
    // Paid off after twelve months; the payment rule then goes on with the last payment.
    EXPECT_NEAR(num(s, 14, 13), 0, 1e-6);
    EXPECT_NEAR(num(s, 11, 14), -106.62, 0.005);
    // At a zero rate the usual annuity formula would divide by zero. The payment is then the loan
    // spread evenly, 1200 / 12.
    h->setInput(20, 3, QStringLiteral("0"));
    book.recalc();
    EXPECT_NEAR(num(s, 11, 2), -100, 1e-9);
}

} // namespace

namespace {

// Random edits recalculated one by one must leave the values a full calculation of the same
// contents gives.
QString randomFormula(std::mt19937 &rng)
{
    // Gives 0 to n-1 straight from the generator, without a standard distribution, whose results
    // differ between libraries.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // About one reference in four names a sheet, S1 or S2, the two that the test adds. Rows 1 to
    // 12 and columns 1 to 4 match the grid that expectSameValues compares, and cycles can and may
    // arise.
    auto ref = [&]() {
        QString sheet = pick(4) == 0 ? QStringLiteral("S%1!").arg(pick(2) + 1) : QString();
        return sheet + cellName(pick(12) + 1, pick(4) + 1);
    };
    switch (pick(6)) {
    case 0: return QStringLiteral("=%1+%2*2").arg(ref(), ref());
    case 1: {
        // The corner starts no lower than row 10 and no further right than column 3, so the
        // largest range, C10:D12, still ends inside the grid.
        const int r = pick(10) + 1, c = pick(3) + 1;
        return QStringLiteral("=SUM(%1:%2)").arg(cellName(r, c), cellName(r + pick(3), c + pick(2)));
    }
    case 2: return QStringLiteral("=IF(%1>3,%2,%3-1)").arg(ref(), ref(), ref());
    case 3: return QStringLiteral("=MAX(%1,%2)/2").arg(ref(), ref());
    // Joining with an empty text turns a number into text, so other formulas also meet texts as
    // input.
    case 4: return QStringLiteral("=%1&\"\"").arg(ref());
    default: return QStringLiteral("=ROUND(%1,1)").arg(ref());
    }
}

// Copies formulas as text and never their results, so the values in the copy come only from its
// own full calculation. Sheets keep their names and order, since formulas refer to them by name
// and the comparison pairs them by index.
void copyContents(const Workbook &from, Workbook &to)
{
    for (int i = 0; i < from.sheetCount(); ++i) {
        Sheet *t = to.addSheet(from.sheet(i)->name());
        from.sheet(i)->forEachCell([&](const CellView &c) {
            if (!c.formula.isEmpty())
                t->setFormula(c.row, c.col, c.formula);
            else
                t->setValue(c.row, c.col, c.value);
        });
    }
    to.recalculateAll();
}

} // namespace

// Numbers may differ by 1e-9, because the two workbooks can add in a different order; other
// values, error kinds included, must be equal. A failed ASSERT_ only leaves this function, so the
// caller has to check for it.
void expectSameValues(const Workbook &a, const Workbook &b, const std::string &where)
{
    for (int i = 0; i < a.sheetCount(); ++i)
        for (int r = 1; r <= 12; ++r)
            for (int c = 1; c <= 4; ++c) {
                const Value x = a.sheet(i)->value(r, c), y = b.sheet(i)->value(r, c);
                const std::string cell = where + " sheet " + std::to_string(i) + " " + cellName(r, c).toStdString()
                    + " " + a.sheet(i)->formula(r, c).toStdString();
                if (x.isNumber() && y.isNumber())
                    ASSERT_NEAR(x.number(), y.number(), 1e-9) << cell;
                else
                    ASSERT_TRUE(x == y) << cell << " types " << int(x.type()) << "/" << int(y.type());
            }
}

TEST(Engine, IncrementalMatchesFullRecalculation)
{
    for (unsigned seed : {12345u, 7u, 2024u}) {
        std::mt19937 rng(seed);
        Workbook book;
        book.addSheet(QStringLiteral("S1"));
        book.addSheet(QStringLiteral("S2"));
        book.recalc();
        for (int step = 0; step < 1500; ++step) {
            Sheet *s = book.sheet(int(rng() % 2));
            const int r = int(rng() % 12) + 1, c = int(rng() % 4) + 1;
            // Half of the edits write a formula, a quarter write a number and a quarter clear the
            // cell, so dependencies are both added and dropped all the time.
            switch (rng() % 4) {
            case 0: s->setValue(r, c, Value::number(double(rng() % 10))); break;
            case 1: s->clearCell(r, c); break;
            default: s->setFormula(r, c, randomFormula(rng)); break;
            }
            book.recalc();
            // The edit is recalculated at every step, but the costly full copy is made only at
            // steps 24, 49 and so on up to 1499, which is 60 times for each seed.
            if (step % 25 != 24)
                continue;
            Workbook fresh;
            copyContents(book, fresh);
            expectSameValues(book, fresh, "seed " + std::to_string(seed) + " step " + std::to_string(step));
            // Once the workbooks differ, later steps would only repeat the same failure.
            if (HasFatalFailure())
                return;
        }
    }
}
