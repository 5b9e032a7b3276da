// A worked plan typed into finance.vts, checked against figures computed here month by month
// (collections, payments, loan schedules, credit line, depreciation, statements), not read
// from the workbook.
#include "TemplateBook.h"

#include "platform/workbook/core/CellAddress.h"
#include "platform/workbook/core/VtsFile.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

using templates::TemplateBook;

namespace {

// Sheet numbers counted from 1, so the order of the names matters: Budget is 9 and Hypotheses 10.
enum : int { BreakEven = 1, Ratios, Balance, Depreciation, Income, Loans, Advertising, Funds, Budget, Hypotheses };

// Builds the text a currency cell is expected to show: -1234.5 becomes "(1,234.50 $)". The default
// number options switch on the thousands separators that the C locale leaves out.
QString dollars(double v)
{
    QLocale l = QLocale::c();
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    // Rounding comes before the sign is judged, so -0.004 gives "0.00 $" and not a zero in
    // parentheses.
    const double a = std::round(std::abs(v) * 100) / 100;
    const QString s = l.toString(a, 'f', 2) + QStringLiteral(" $");
    return v < 0 && a != 0 ? u'(' + s + u')' : s;
}

QString wholeDollars(double v)
{
    QLocale l = QLocale::c();
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    const double a = std::round(std::abs(v));
    const QString s = l.toString(a, 'f', 0) + QStringLiteral(" $");
    return v < 0 && a != 0 ? u'(' + s + u')' : s;
}

using Months = std::array<double, 25>; // [1..24]

// Adds up the twelve months of plan year y, counted from 1: year 2 covers months 13 to 24. It
// suits flows such as sales; balances are read at index 12 or 24 instead.
double year(const Months &m, int y)
{
    double s = 0;
    for (int i = 12 * (y - 1) + 1; i <= 12 * y; ++i)
        s += m[i];
    return s;
}

// One annuity loan taken in month k, paid from month k: the payment is kept while the amount
// owed covers it, then the amount owed is paid; nothing after.
struct Schedule {
    Months interest{}, principal{}, balance{};
};

// Months before k stay zero, and the schedule stops at month 24 even when the loan runs longer, as
// the 48-month one does. The rate must not be zero, or the payment formula divides zero by zero.
Schedule annuityLoan(double loan, double yearlyRate, int months, int k)
{
    Schedule s;
    const double r = yearlyRate / 12;
    // For 10,000 at 10 % over 12 months, r is 0.008333 and the payment is 879.16. The first month
    // then has 83.33 interest and 795.83 principal, leaving 9,204.17.
    const double pay = loan * r / (1 - std::pow(1 + r, -months));
    double bal = loan;
    for (int m = k; m <= 24; ++m) {
        const double owed = bal * (1 + r);
        const double p = std::min(pay, owed);
        s.interest[m] = bal * r;
        s.principal[m] = p - bal * r;
        bal = owed - p;
        // Drops the floating-point residue left after the last payment, so that later months carry
        // exactly zero interest and principal.
        if (std::abs(bal) < 0.005)
            bal = 0;
        s.balance[m] = bal;
    }
    return s;
}

} // namespace

// The inputs go both into the workbook and into local arrays, and the two must stay in step.
// Results are compared as displayed text, so a wrong number format fails the test as well as a
// wrong amount.
TEST(FinanceScenario, StatementsOfBothYearsMatchAnIndependentComputation)
{
    TemplateBook t("finance.vts");
    const auto typeAt = [&](int sheet, int row, int col, double v) {
        t.typeNoRecalc(sheet, wb::cellName(row, col), v);
    };
    // Month 1 sits in column B, so month 3 gives column 4, which is D.
    const auto month = [](int m) { return m + 1; }; // column of month m on the budget

    // --- the plan: hypotheses
    const double buy[5] = {0.4, 0.3, 0.2, 0.0, 0.1};   // last share is the remainder
    const double sell[5] = {0.5, 0.3, 0.1, 0.05, 0.05};
    // Only four of the five shares are typed, and the workbook has to derive the last: 1 - 0.9 =
    // 0.1 for purchases and 1 - 0.95 = 0.05 for sales.
    for (int i = 0; i < 4; ++i) {
        typeAt(Hypotheses, 3 + i, 3, buy[i]);
        typeAt(Hypotheses, 11 + i, 3, sell[i]);
    }
    const double lineRate = 0.09, shortRate = 0.10, longRate = 0.07;
    const int shortTerm = 12, longTerm = 48;
    t.typeNoRecalc(Hypotheses, "C19", lineRate);
    t.typeNoRecalc(Hypotheses, "C20", shortRate);
    t.typeNoRecalc(Hypotheses, "C21", longRate);
    t.typeNoRecalc(Hypotheses, "C24", shortTerm);
    t.typeNoRecalc(Hypotheses, "C25", longTerm);

    // --- the budget
    const double openingCash = 20000;
    // The empty braces zero every month, index 0 included, so months without an entry need no
    // special handling in the sums below.
    Months sales{}, purchases{}, salaries{}, rent{}, bankFees{}, advertising{}, withdrawals{};
    Months shortLoans{}, longLoans{}, lineDraws{}, lineRepays{}, ownerFunds{};
    for (int m = 1; m <= 24; ++m) {
        sales[m] = m <= 12 ? 5000 + 500 * m : 7000;
        purchases[m] = m <= 12 ? 2000 + 100 * m : 2500;
        salaries[m] = 1500;
        rent[m] = 800;
        bankFees[m] = 20;
    }
    withdrawals[6] = withdrawals[12] = withdrawals[18] = 500;
    shortLoans[3] = 10000;
    longLoans[2] = 50000;
    lineDraws[4] = 8000;
    lineRepays[9] = 3000;
    lineRepays[15] = 5000;
    ownerFunds[7] = 5000;
    const double land = 15000, tools = 30000, vehicle = 20000, building = 60000, openingStock = 4000;
    t.typeNoRecalc(Budget, "B2", openingCash);
    for (int m = 1; m <= 24; ++m) {
        typeAt(Budget, 4, month(m), sales[m]);
        typeAt(Budget, 28, month(m), purchases[m]);
        typeAt(Budget, 35, month(m), salaries[m]);
        typeAt(Budget, 37, month(m), rent[m]);
        typeAt(Budget, 55, month(m), bankFees[m]);
        if (withdrawals[m] != 0)
            typeAt(Budget, 62, month(m), withdrawals[m]);
    }
    // These cells are addressed by letter, so moving an entry to another month means changing both
    // the array index and the letter: J is month 9, P month 15 and H month 7.
    t.typeNoRecalc(Budget, "D11", shortLoans[3]);
    t.typeNoRecalc(Budget, "C12", longLoans[2]);
    t.typeNoRecalc(Budget, "E14", lineDraws[4]);
    t.typeNoRecalc(Budget, "J61", lineRepays[9]);
    t.typeNoRecalc(Budget, "P61", lineRepays[15]);
    t.typeNoRecalc(Budget, "H15", ownerFunds[7]);
    t.typeNoRecalc(Budget, "B21", land);
    t.typeNoRecalc(Budget, "B24", tools);
    // F and O are months 5 and 14, the same months that fixedAssets uses further down.
    t.typeNoRecalc(Budget, "F25", vehicle);
    t.typeNoRecalc(Budget, "O22", building);
    t.typeNoRecalc(Budget, "B27", openingStock);
    // advertising: months 1 to 12 from the advertising plan, later months typed
    t.typeNoRecalc(Advertising, "B2", 300);
    t.typeNoRecalc(Advertising, "G3", 200);
    advertising[1] = 300;
    advertising[6] = 200;
    for (int m = 13; m <= 24; ++m) {
        advertising[m] = 150;
        typeAt(Budget, 45, month(m), 150);
    }
    // --- the typed cells of the statements
    const double closingStock1 = 5000, closingStock2 = 6000, tax1 = 1200, tax2 = 1500;
    t.typeNoRecalc(Income, "B8", closingStock1);
    t.typeNoRecalc(Income, "C8", closingStock2);
    t.typeNoRecalc(Income, "B42", tax1);
    t.typeNoRecalc(Income, "C42", tax2);
    t.typeNoRecalc(Balance, "B36", openingCash);
    t.typeNoRecalc(BreakEven, "C10", 18000); // salaries are a fixed cost
    // Twelve months of rent at 800; the 18,000 of salaries is twelve times 1,500. Together they
    // make the 27,600 used in the break-even checks.
    t.typeNoRecalc(BreakEven, "C12", 9600);
    t.typeNoRecalc(BreakEven, "F10", 18000);
    // Everything above was typed without recalculation, so this has to come before the first
    // result is read.
    t.recalc();

    // --- the same plan computed here
    Months collected{}, paid{};
    for (int m = 1; m <= 24; ++m)
        for (int d = 0; d < 5 && m - d >= 1; ++d) {
            // Month 3 collects 6,500 × 0.5 + 6,000 × 0.3 + 5,500 × 0.1 = 5,600. The loop bound
            // keeps months before the plan out, so month 1 collects only 2,750.
            collected[m] += sales[m - d] * sell[d];
            paid[m] += purchases[m - d] * buy[d];
        }
    const Schedule st = annuityLoan(shortLoans[3], shortRate, shortTerm, 3);
    const Schedule lt = annuityLoan(longLoans[2], longRate, longTerm, 2);
    Months line{}, lineInterest{};
    for (int m = 1; m <= 24; ++m) {
        // line[0] is zero, which lets month 1 use the same formula. Interest is charged on the
        // balance after the month's draw and repayment: 60.00 in month 4, 37.50 from month 9 and
        // nothing from month 15.
        line[m] = line[m - 1] + lineDraws[m] - lineRepays[m];
        lineInterest[m] = line[m] * lineRate / 12;
    }
    Months fixedAssets{}, taxPaid{}, cashEnd{};
    fixedAssets[1] = land + tools + openingStock; // opening stock is bought like an asset
    fixedAssets[5] = vehicle;
    fixedAssets[14] = building;
    // The tax of year 1 is paid in the fifth month of year 2. That of year 2 is not paid within
    // the plan and remains a debt at its end.
    taxPaid[17] = tax1;
    double cash = openingCash;
    for (int m = 1; m <= 24; ++m) {
        const double in = collected[m] + shortLoans[m] + longLoans[m] + lineDraws[m] + ownerFunds[m];
        const double out = fixedAssets[m] + paid[m] + salaries[m] + rent[m] + advertising[m] +
                           taxPaid[m] + bankFees[m] + st.interest[m] + st.principal[m] +
                           lt.interest[m] + lt.principal[m] + lineInterest[m] + lineRepays[m] +
                           withdrawals[m];
        // The unrounded amount is carried forward and only the display rounds. Month 1 takes in
        // 2,750 and pays 52,460, so 20,000 turns into -29,710, shown as "(29,710.00 $)".
        cash += in - out;
        cashEnd[m] = cash;
        EXPECT_EQ(t.text(Budget, 64, month(m)), dollars(cash)) << "closing cash of month " << m;
    }

    // depreciation: tools 10 %, buildings 5 %, vehicles 15 %, declining balance
    const double toolsDep1 = tools * 0.10, toolsNet1 = tools - toolsDep1;
    // A purchase bears a full year's depreciation whatever its month: the vehicle of month 5 loses
    // 3,000 in year 1, then 15 % of the remaining 17,000, which is 2,550.
    const double vehicleDep1 = vehicle * 0.15, vehicleNet1 = vehicle - vehicleDep1;
    const double toolsDep2 = toolsNet1 * 0.10, vehicleDep2 = vehicleNet1 * 0.15;
    const double buildingDep2 = building * 0.05;
    const double dep[3] = {0, toolsDep1 + vehicleDep1, toolsDep2 + vehicleDep2 + buildingDep2};

    struct Year {
        double sales, cogsOpen, purchases, closing, gross, expenses, bank, lineInt, stInt, ltInt;
        double depreciation, total, beforeTax, tax, net;
    } y[3];
    for (int n = 1; n <= 2; ++n) {
        Year &r = y[n];
        r.sales = year(sales, n);
        // The opening stock of year 2 is the closing stock of year 1.
        r.cogsOpen = n == 1 ? openingStock : closingStock1;
        r.purchases = year(purchases, n);
        r.closing = n == 1 ? closingStock1 : closingStock2;
        // Closing stock is added back because it was not sold: in year 1, 5,000 + 99,000 - 4,000 -
        // 31,800 = 68,200.
        r.gross = r.closing + r.sales - r.cogsOpen - r.purchases;
        r.expenses = year(salaries, n) + year(rent, n) + year(advertising, n);
        r.bank = year(bankFees, n);
        r.lineInt = year(lineInterest, n);
        r.stInt = year(st.interest, n);
        r.ltInt = year(lt.interest, n);
        r.depreciation = dep[n];
        // Loan principal, credit line repayments and withdrawals are absent here: they change cash
        // and the balance sheet but are not expenses.
        r.total = r.expenses + r.bank + r.lineInt + r.stInt + r.ltInt + r.depreciation;
        r.beforeTax = r.gross - r.total;
        r.tax = n == 1 ? tax1 : tax2;
        r.net = r.beforeTax - r.tax;
    }
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const int c = n + 1; // column B or C
        const Year &r = y[n];
        EXPECT_EQ(t.text(Income, 4, c), dollars(r.sales));
        EXPECT_EQ(t.text(Income, 6, c), dollars(r.cogsOpen));
        EXPECT_EQ(t.text(Income, 7, c), dollars(r.purchases));
        EXPECT_EQ(t.text(Income, 10, c), dollars(r.gross));
        EXPECT_EQ(t.text(Income, 12, c), dollars(year(salaries, n)));
        EXPECT_EQ(t.text(Income, 14, c), dollars(year(rent, n)));
        EXPECT_EQ(t.text(Income, 22, c), dollars(year(advertising, n)));
        EXPECT_EQ(t.text(Income, 28, c), dollars(r.bank));
        EXPECT_EQ(t.text(Income, 29, c), dollars(r.lineInt));
        EXPECT_EQ(t.text(Income, 30, c), dollars(r.stInt));
        EXPECT_EQ(t.text(Income, 31, c), dollars(r.ltInt));
        EXPECT_EQ(t.text(Income, 40, c), dollars(r.total));
        EXPECT_EQ(t.text(Income, 41, c), dollars(r.beforeTax));
        EXPECT_EQ(t.text(Income, 43, c), dollars(r.net));
    }
    EXPECT_EQ(t.text(Income, "B36"), dollars(toolsDep1));
    EXPECT_EQ(t.text(Income, "B37"), dollars(vehicleDep1));
    EXPECT_EQ(t.text(Income, "C34"), dollars(buildingDep2));
    EXPECT_EQ(t.text(Income, "C36"), dollars(toolsDep2));
    EXPECT_EQ(t.text(Income, "C37"), dollars(vehicleDep2));

    // balance sheets
    const double receivable1 = year(sales, 1) - year(collected, 1);
    // Sales not yet collected, carried over from year 1. At the end of year 1 that is 9,075: half
    // of month 12, 20 % of month 11, 10 % of month 10 and 5 % of month 9.
    const double receivable2 = receivable1 + year(sales, 2) - year(collected, 2);
    const double payable1 = year(purchases, 1) - year(paid, 1) + tax1;
    // Unpaid purchases plus the income tax still owed. tax1 is taken off again because it was paid
    // in month 17.
    const double payable2 = payable1 + year(purchases, 2) - year(paid, 2) + tax2 - tax1;
    const double fixed1 = land + toolsNet1 + vehicleNet1;
    const double fixed2 = land + toolsNet1 - toolsDep2 + vehicleNet1 - vehicleDep2 + building - buildingDep2;
    const double equity1 = openingCash + y[1].net + year(ownerFunds, 1) - year(withdrawals, 1);
    const double equity2 = equity1 + y[2].net + year(ownerFunds, 2) - year(withdrawals, 2);
    // Each entry is a sheet row with its values for both years. Row 36 is the equity at the start
    // of the year, so year 2 repeats the closing equity of year 1 from row 40.
    const struct {
        int row;
        double v1, v2;
    } balance[] = {
        {5, cashEnd[12], cashEnd[24]},
        {6, receivable1, receivable2},
        {8, closingStock1, closingStock2},
        {10, cashEnd[12] + receivable1 + closingStock1, cashEnd[24] + receivable2 + closingStock2},
        {12, land, land},
        {13, 0, building - buildingDep2},
        {14, toolsNet1, toolsNet1 - toolsDep2},
        {15, vehicleNet1, vehicleNet1 - vehicleDep2},
        {18, fixed1, fixed2},
        {20, cashEnd[12] + receivable1 + closingStock1 + fixed1,
         cashEnd[24] + receivable2 + closingStock2 + fixed2},
        {24, payable1, payable2},
        {25, line[12], line[24]},
        {26, st.balance[12], st.balance[24]},
        {31, lt.balance[12], lt.balance[24]},
        {36, openingCash, equity1},
        {37, y[1].net, y[2].net},
        {38, year(ownerFunds, 1), year(ownerFunds, 2)},
        {39, year(withdrawals, 1), year(withdrawals, 2)},
        {40, equity1, equity2},
        {42, payable1 + line[12] + st.balance[12] + lt.balance[12] + equity1,
         payable2 + line[24] + st.balance[24] + lt.balance[24] + equity2},
    };
    for (const auto &b : balance) {
        EXPECT_EQ(t.text(Balance, b.row, 2), dollars(b.v1)) << "balance sheet row " << b.row;
        EXPECT_EQ(t.text(Balance, b.row, 3), dollars(b.v2)) << "balance sheet row " << b.row;
    }
    // Both years balance to the cent, the income tax included.
    EXPECT_EQ(t.text(Balance, "B20"), t.text(Balance, "B42"));
    EXPECT_EQ(t.text(Balance, "C20"), t.text(Balance, "C42"));
    // Compares the stored values too, with half a cent of room for floating-point sums.
    EXPECT_NEAR(t.number(Balance, "B20"), t.number(Balance, "B42"), 0.005);
    EXPECT_NEAR(t.number(Balance, "C20"), t.number(Balance, "C42"), 0.005);
    // the 12-month loan of month 3 makes its last payment in month 14
    EXPECT_EQ(t.text(Loans, "N110"), dollars(st.balance[13]));
    // A balance still open in month 13 proves that the zero in the next column comes from the last
    // payment and not from an empty schedule.
    EXPECT_NE(t.text(Loans, "N110"), "0.00 $");
    EXPECT_EQ(t.text(Loans, "O110"), "0.00 $");
    EXPECT_EQ(t.text(Loans, "P23"), "0.00 $"); // schedule 3's payment in month 15

    // break-even: fixed salaries and rent in year 1, fixed salaries in year 2
    const double costs1 = (y[1].cogsOpen + y[1].purchases - y[1].closing) + y[1].total;
    const double costs2 = (y[2].cogsOpen + y[2].purchases - y[2].closing) + y[2].total;
    EXPECT_EQ(t.text(BreakEven, "B27"), wholeDollars(costs1));
    // What is not fixed counts as variable. In year 2 only salaries were entered as fixed, so rent
    // falls among the variable costs there.
    EXPECT_EQ(t.text(BreakEven, "D27"), wholeDollars(costs1 - 27600));
    EXPECT_EQ(t.text(BreakEven, "E27"), wholeDollars(costs2));
    // Break-even sales are the fixed costs divided by the share of each sales dollar left after
    // variable costs: with variable costs at 60 % of sales, 27,600 / 0.4 would be 69,000.
    EXPECT_EQ(t.text(BreakEven, "B29"), dollars(27600 / (1 - (costs1 - 27600) / y[1].sales)));
    EXPECT_EQ(t.text(BreakEven, "E29"), dollars(18000 / (1 - (costs2 - 18000) / y[2].sales)));

    // need for funds stands alone
    t.type(Funds, "B6", 3000);
    t.type(Funds, "B12", 30000);
    t.type(Funds, "E18", 20000);
    EXPECT_EQ(t.text(Funds, "B29"), "33,000.00 $");
    EXPECT_EQ(t.text(Funds, "E29"), "20,000.00 $");

    // For the check by hand against another spreadsheet program (compare_with_calc.sh): the
    // scenario with this engine's results as the cached values.
    const QString out = qEnvironmentVariable("TESSARO_SCENARIO_OUT");
    // Without the variable the text is empty and no file is written.
    if (!out.isEmpty()) {
        QString error;
        EXPECT_TRUE(wb::writeVtsFile(t.book(), out, &error)) << qPrintable(error);
    }
}
