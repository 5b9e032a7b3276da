// Formula results, case by case, on a small workbook.
#include "platform/workbook/core/Functions.h"
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace wb;

namespace {

// One row of a table: a formula and the value it must give in the fixture's workbook.
struct Case {
    const char *formula;
    Value expected;
};

// Short makers for expected values, to keep the tables readable.
Value num(double v) { return Value::number(v); }
Value txt(const char *s) { return Value::text(QString::fromUtf8(s)); }
Value boo(bool b) { return Value::boolean(b); }
Value err(ErrorKind e) { return Value::error(e); }

// Gives each test a fresh workbook with known cells, and check() to run a table of formulas
// against it. The expected results rely on these cells, and on column C staying blank, so changing
// one input affects many rows.
class FormulaCases : public ::testing::Test {
protected:
    // Inputs go through setInput, so they are read as typed text: numbers, a boolean in B2, an
    // error in A4 and a formula in Sheet2!B5, which gives 14.
    void SetUp() override
    {
        Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
        s->setInput(1, 1, QStringLiteral("2"));
        s->setInput(2, 1, QStringLiteral("3"));
        s->setInput(3, 1, QStringLiteral("4"));
        s->setInput(1, 2, QStringLiteral("abc"));
        s->setInput(2, 2, QStringLiteral("TRUE"));
        s->setInput(4, 1, QStringLiteral("#N/A"));
        // A name with a space and an accent has to be quoted in formulas.
        Sheet *d = book.addSheet(QStringLiteral("Données 2"));
        d->setInput(1, 1, QStringLiteral("10"));
        Sheet *s2 = book.addSheet(QStringLiteral("Sheet2"));
        s2->setInput(4, 2, QStringLiteral("7"));
        s2->setInput(5, 2, QStringLiteral("=B4*2"));
    }

    // Writes the whole table first, one formula a row from J101 down, recalculates once and then
    // reads the results. Those cells lie clear of the ones the formulas read, so a table cannot
    // feed itself.
    void check(const std::vector<Case> &cases)
    {
        Sheet *s = book.sheet(0);
        int row = 100;
        for (const Case &c : cases)
            s->setFormula(++row, 10, QString::fromUtf8(c.formula));
        book.recalc();
        // Back to the same start, so that the second loop meets each case at the row where the
        // first one put it.
        row = 100;
        for (const Case &c : cases) {
            const Value v = s->value(++row, 10);
            // The tolerance grows with the expected number: 1e-9 up to 1, and about 6e-5 for
            // -59777.15. Texts, booleans and errors must match exactly.
            if (c.expected.isNumber() && v.isNumber())
                EXPECT_NEAR(v.number(), c.expected.number(), 1e-9 * std::max(1.0, std::fabs(c.expected.number())))
                    << c.formula;
            else
                EXPECT_TRUE(v == c.expected) << c.formula << " gave type " << int(v.type()) << " "
                                             << v.text().toStdString() << v.number();
        }
    }

    Workbook book;
};

TEST_F(FormulaCases, OperatorsAndPrecedence)
{
    // Percent binds tightest, then the unary minus, then the power, so -2^2 is 4. Powers group
    // from the left, (2^3)^2 = 64. Joining comes after addition, so 1+2&3 is the text 33, and
    // comparisons come last. Across types, numbers sort below texts and texts below booleans. A
    // blank equals both 0 and the empty text.
    check({
        {"=1+2*3", num(7)},
        {"=(1+2)*3", num(9)},
        {"=2^3^2", num(64)},
        {"=-2^2", num(4)},
        {"=2^-1", num(0.5)},
        {"=-A1", num(-2)},
        {"=--A1", num(2)},
        {"=+A1", num(2)},
        {"=10-4-3", num(3)},
        {"=12/4/3", num(1)},
        {"=50%", num(0.5)},
        {"=A1*50%", num(1)},
        {"=2^50%*2", num(2 * std::sqrt(2.0))},
        {"=200%%", num(0.02)},
        {"=1+2&3", txt("33")},
        {"=1&2+3", txt("15")},
        {"=\"a\"&TRUE", txt("aTRUE")},
        {"=\"x\"&1.5", txt("x1.5")},
        {"=\"x\"&C9", txt("x")},
        {"=1<2", boo(true)},
        {"=1+1=2", boo(true)},
        {"=0.1+0.2=0.3", boo(true)},
        {"=\"a\"=\"A\"", boo(true)},
        {"=\"b\">\"a\"", boo(true)},
        {"=1<\"a\"", boo(true)},
        {"=TRUE>1", boo(true)},
        {"=C9=0", boo(true)},
        {"=C9=\"\"", boo(true)},
        {"=2<>2", boo(false)},
        {"=3>=3", boo(true)},
        {"=3<=2", boo(false)},
        {"=\"3\"+1", num(4)},
        {"=B2+1", num(2)},
        {"= 1 + 2 ", num(3)},
        {"=1e3+.5", num(1000.5)},
        {"=C9", num(0)},
        {"=$A$1+A$2+$A3", num(9)},
        {"=a1", num(2)},
        {"=B1", txt("abc")},
        {"=A1:A1*2", num(4)},
        {"=XFD1048576", num(0)},
    });
}

TEST_F(FormulaCases, ReferencesAcrossSheets)
{
    // Sheet names match whatever their case. B4 is 7 and B5 is 14, hence 21, and the quoted range
    // adds 10 to 7. A well-formed reference to an unknown sheet is #REF!, not the #NAME? that a
    // syntax error gives.
    check({
        {"=Sheet2!B4*2", num(14)},
        {"=sheet2!b5+1", num(15)},
        {"='Données 2'!A1+1", num(11)},
        {"='données 2'!$A$1", num(10)},
        {"=SUM(Sheet2!B4:B5)", num(21)},
        {"=SUM('Données 2'!A1:B9,Sheet2!B4)", num(17)},
        {"=Nope!A1", err(ErrorKind::Ref)},
        {"='No sheet'!A1:B2", err(ErrorKind::Ref)},
    });
}

// Many rows turn on how a value reaches the function. Inside a range or reference, texts and
// booleans are skipped, but written directly as an argument they are converted, and SUM("x")
// fails. COUNTA counts the error in A4 as well, giving six for A1:B4.
TEST_F(FormulaCases, Functions)
{
    // Halves round away from zero, so -2.5 gives -3, and 1.005 gives 1.01 although its double lies
    // slightly below. INT rounds down and MOD takes the divisor's sign. IF lets an error in the
    // branch not taken pass unnoticed, gives FALSE when the other branch is absent and 0 when it
    // is left empty, and can hand a whole range on to SUM.
    check({
        {"=SUM(A1:A3)", num(9)},
        {"=SUM(A1:A3,10)", num(19)},
        {"=SUM(A1:B3)", num(9)},   // texts and booleans in ranges are skipped
        {"=SUM(A1,B2)", num(2)},   // a reference to a boolean too
        {"=SUM(1,TRUE)", num(2)},  // a typed boolean counts
        {"=SUM(\"5\",1)", num(6)},
        {"=SUM(\"x\")", err(ErrorKind::Value)},
        {"=SUM(C1:C5)", num(0)},
        {"=SUM(A1:A4)", err(ErrorKind::NA)},
        {"=AVERAGE(A1:A3)", num(3)},
        {"=AVERAGE(C1:C3)", err(ErrorKind::Div0)},
        {"=MIN(A1:A3)", num(2)},
        {"=MAX(A1:A3,10)", num(10)},
        {"=MIN(C1:C2)", num(0)},
        {"=MAX(-1,-5)", num(-1)},
        {"=COUNT(A1:B4)", num(3)},
        {"=COUNT(1,\"2\",\"x\")", num(2)},
        {"=COUNTA(A1:B4)", num(6)},
        {"=ROUND(2.345,2)", num(2.35)},
        {"=ROUND(-2.5,0)", num(-3)},
        {"=ROUND(2.5)", num(3)},
        {"=ROUND(1.005,2)", num(1.01)},
        {"=ROUND(1234,-2)", num(1200)},
        {"=ROUNDUP(1.201,1)", num(1.3)},
        {"=ROUNDDOWN(-1.29,1)", num(-1.2)},
        {"=ABS(-3)", num(3)},
        {"=ABS(A1-10)", num(8)},
        {"=INT(-2.5)", num(-3)},
        {"=INT(2.9)", num(2)},
        {"=MOD(7,3)", num(1)},
        {"=MOD(-7,3)", num(2)},
        {"=MOD(1,0)", err(ErrorKind::Div0)},
        {"=SQRT(16)", num(4)},
        {"=SQRT(-1)", err(ErrorKind::Num)},
        {"=POWER(2,10)", num(1024)},
        {"=IF(A1>1,\"big\",\"small\")", txt("big")},
        {"=IF(A1>5,1)", boo(false)},
        {"=IF(FALSE,1,)", num(0)},
        {"=IF(TRUE,1,1/0)", num(1)},
        {"=IF(1/0,1,2)", err(ErrorKind::Div0)},
        {"=IF(C9,1,2)", num(2)},
        {"=IF(A1,A2,A3)", num(3)},
        {"=SUM(IF(TRUE,A1:A3,0))", num(9)},
        {"=AND(TRUE,1)", boo(true)},
        {"=AND(TRUE,0)", boo(false)},
        {"=AND(A1:A3)", boo(true)},
        {"=OR(FALSE,0)", boo(false)},
        {"=OR(A1>2,A2>2)", boo(true)},
        {"=NOT(A1=2)", boo(false)},
        {"=NOT(0)", boo(true)},
        {"=AND(\"x\")", err(ErrorKind::Value)},
        {"=OR(C1:C3)", err(ErrorKind::Value)},
        {"=TRUE()", boo(true)},
        {"=IFERROR(1/0,\"none\")", txt("none")},
        {"=IFERROR(A1,0)", num(2)},
        {"=ISERROR(A4)", boo(true)},
        {"=ISBLANK(C9)", boo(true)},
        {"=ISNUMBER(A1)", boo(true)},
        {"=ISTEXT(B1)", boo(true)},
        {"=CONCATENATE(B1,\"-\",A1)", txt("abc-2")},
        {"=LEN(B1)", num(3)},
        {"=sum(a1:a2)", num(5)},
    });
}

// Known annuity figures (payments at the end of each period unless type 1).
TEST_F(FormulaCases, AnnuityFunctions)
{
    // Money received is positive and money paid negative, so a loan gives negative payments. A
    // zero rate is split evenly, 1200 / 12. With type 1 the first payment is made at once and
    // holds no interest. Interest and principal of one period must add up to the payment. A period
    // past the last is #NUM!, and a text or too few arguments give #VALUE!.
    check({
        {"=ROUND(PMT(8%/12,10,10000),2)", num(-1037.03)},
        {"=ROUND(PMT(8%/12,10,10000,0,1),2)", num(-1030.16)},
        {"=ROUND(PMT(0.06/12,18*12,0,50000),2)", num(-129.08)},
        {"=ROUND(PMT(0.05/12,60,10000),2)", num(-188.71)},
        {"=PMT(0,12,1200)", num(-100)},
        {"=PMT(0.1,0,1000)", err(ErrorKind::Num)},
        {"=ROUND(PMT(0.1,3,1000,,1),2)", num(-365.56)},
        {"=ROUND(IPMT(0.1/12,1,36,8000),2)", num(-66.67)},
        {"=ROUND(IPMT(0.1,3,3,8000),2)", num(-292.45)},
        {"=IPMT(0.1,1,3,1000,0,1)", num(0)},
        {"=ROUND(IPMT(0.1,2,3,1000,0,1),2)", num(-63.44)},
        {"=IPMT(0.1,4,3,1000)", err(ErrorKind::Num)},
        {"=ROUND(PPMT(0.1/12,1,24,2000),2)", num(-75.62)},
        {"=ROUND(PPMT(0.08,10,10,200000),2)", num(-27598.05)},
        {"=ROUND(PPMT(0.05/12,1,60,10000)+IPMT(0.05/12,1,60,10000)-PMT(0.05/12,60,10000),9)", num(0)},
        {"=ROUND(FV(0.06/12,10,-200,-500,1),2)", num(2581.40)},
        {"=ROUND(PV(0.08/12,240,500),2)", num(-59777.15)},
        {"=PMT(\"x\",1,1)", err(ErrorKind::Value)},
        {"=PMT(1)", err(ErrorKind::Value)},
    });
}

TEST_F(FormulaCases, ErrorsAndPropagation)
{
    // When both operands are errors, the left one is the result. A block of several cells where
    // one value is wanted is #VALUE!, and a result too large for a double is #NUM!. Text that
    // cannot be parsed is #NAME?, as is XFE1: XFD is the last column, so it is read as an unknown
    // name.
    check({
        {"=1/0", err(ErrorKind::Div0)},
        {"=1/(A1-2)", err(ErrorKind::Div0)},
        {"=1/C9", err(ErrorKind::Div0)},
        {"=B1+1", err(ErrorKind::Value)},
        {"=-B1", err(ErrorKind::Value)},
        {"=#N/A+1", err(ErrorKind::NA)},
        {"=A4*0", err(ErrorKind::NA)},
        {"=(1/0)+#N/A", err(ErrorKind::Div0)},
        {"=#N/A&(1/0)", err(ErrorKind::NA)},
        {"=SUM(A1,1/0)", err(ErrorKind::Div0)},
        {"=ABS(A4)", err(ErrorKind::NA)},
        {"=A4=1", err(ErrorKind::NA)},
        {"=NA()", err(ErrorKind::NA)},
        {"=#REF!", err(ErrorKind::Ref)},
        {"=0^0", err(ErrorKind::Num)},
        {"=(-8)^0.5", err(ErrorKind::Num)},
        {"=10^400", err(ErrorKind::Num)},
        {"=A1:A3", err(ErrorKind::Value)},
        {"=A1:A3+1", err(ErrorKind::Value)},
        {"=NOSUCH(1)", err(ErrorKind::Name)},
        {"=foo", err(ErrorKind::Name)},
        {"=XFE1", err(ErrorKind::Name)},
        {"=1+", err(ErrorKind::Name)},
        {"=(1", err(ErrorKind::Name)},
        {"=1)", err(ErrorKind::Name)},
        {"=SUM(1", err(ErrorKind::Name)},
        {"=()", err(ErrorKind::Name)},
        {"=1 2", err(ErrorKind::Name)},
        {"=(1,2)", err(ErrorKind::Name)},
        {"=\"open", err(ErrorKind::Name)},
        {"=Sheet2!", err(ErrorKind::Name)},
        {"=%", err(ErrorKind::Name)},
    });
}

} // namespace

// The function table: unique upper-case names, sane argument bounds, every row callable by its
// name with or without the prefix files store newer functions under.
TEST(FunctionTable, RowsAreConsistent)
{
    std::set<std::string> names;
    for (const FunctionDef &d : allFunctions()) {
        const std::string name = d.name;
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate row shows up.
        EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
        EXPECT_EQ(QString::fromStdString(name).toUpper().toStdString(), name);
        EXPECT_LE(d.minArgs, d.maxArgs) << name;
        EXPECT_NE(d.impl, nullptr) << name;
        // Looked up in lower case although the table holds upper case, so this also checks that
        // lookup ignores case.
        const quint16 id = functionId(QString::fromStdString(name).toLower());
        // Stops here on a miss, because the next line uses the id to fetch a row.
        ASSERT_NE(id, kUnknownFunction) << name;
        // Coming back to the same name shows that the id leads to this row and not to a neighbour.
        EXPECT_STREQ(functionDef(id).name, d.name);
        EXPECT_EQ(functionId(QString::fromStdString("_xlfn." + name)), id) << name;
    }
    EXPECT_EQ(functionId(u"NOSUCHFUNCTION"), kUnknownFunction);
    // The prefix with nothing after it must not match a row, and neither must an overlong name.
    EXPECT_EQ(functionId(u"_xlfn."), kUnknownFunction);
    EXPECT_EQ(functionId(QString(100, u'A')), kUnknownFunction);
}

// Whole columns and rows read the sheet's used area, follow edits anywhere in them, and move
// along one axis only when filled.
TEST(WholeLines, ColumnsAndRowsReadTheUsedArea)
{
    // The data is small enough to add by hand: A1:A3 hold 1, 2, 3, B2 holds 10 and Other!B7 holds
    // 5. So A:A gives 6, row 2 gives 2 + 10, and rows 1 to 3 hold four numbers.
    Workbook book;
    Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    Sheet *t = book.addSheet(QStringLiteral("Other"));
    for (int r = 1; r <= 3; ++r)
        s->setValue(r, 1, Value::number(r));
    s->setValue(2, 2, Value::number(10));
    t->setValue(7, 2, Value::number(5));
    const std::pair<const char *, double> cases[] = {
        {"=SUM(A:A)", 6},         {"=SUM(A:B)", 16},       {"=SUM($A:$A)*2", 12},
        {"=SUM(2:2)", 12},        {"=COUNT(1:$3)", 4},     {"=SUM(Other!B:B)", 5},
        {"=SUMPRODUCT(A:A,A:A)", 14}, {"=MAX(A:A)+MIN(2:2)", 5},
    };
    int row = 10;
    // The formulas go in column D from row 11 down, outside the columns and rows they read. In
    // column A or row 2 they would include themselves and become circular.
    for (const auto &[f, v] : cases)
        s->setFormula(++row, 4, QString::fromLatin1(f));
    book.recalc();
    row = 10;
    for (const auto &[f, v] : cases)
        EXPECT_EQ(s->value(++row, 4), Value::number(v)) << f;

    // Both edits lie far below the area in use before, the second in the sheet's last row, so the
    // formulas must follow the used area as it grows.
    s->setValue(500000, 1, Value::number(100));
    t->setValue(1048576, 2, Value::number(1));
    book.recalc();
    EXPECT_EQ(s->value(11, 4), Value::number(106));
    // Row 16 holds the sixth case, the sum over Other!B:B, now 5 + 1.
    EXPECT_EQ(s->value(16, 4), Value::number(6));

    // Moves two rows down and one column right. Column references take only the column step and
    // row references only the row step, while a part with a dollar sign stays, so 3:$4 becomes
    // 5:$4 and is not reordered.
    EXPECT_EQ(shiftFormula(QStringLiteral("=SUM(A:A)+SUM($B:C)+SUM(3:$4)+A1"), 2, 1),
              QStringLiteral("=SUM(B:B)+SUM($B:D)+SUM(5:$4)+B3"));
    EXPECT_EQ(shiftFormula(QStringLiteral("=SUM(XFD:XFD)"), 0, 1), QStringLiteral("=SUM(#REF!)"));
}

// Defined names: a sheet's own before the workbook's; references, ranges and constants are
// evaluated; an unknown name is #NAME? as a value, which IFERROR catches.
TEST(DefinedNames, ResolvedBySheetThenWorkbook)
{
    // The names differ from sheet to sheet and the data is chosen so that each way of resolving
    // one gives another number.
    Workbook book;
    Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    Sheet *t = book.addSheet(QStringLiteral("Other"));
    for (int r = 1; r <= 3; ++r)
        s->setValue(r, 1, Value::number(r * 10));
    s->setValue(1, 2, Value::number(7));
    s->setValue(2, 2, Value::number(100));
    // The third field of the second pick is the index of the sheet that owns the name, here
    // Sheet1. Rate must stay first, because it is changed through names[0] below.
    book.setDefinedNames({
        {QStringLiteral("Rate"), QStringLiteral("0.05")},
        {QStringLiteral("Sales"), QStringLiteral("Sheet1!$A$1:$A$3")},
        {QStringLiteral("Pick"), QStringLiteral("Sheet1!$B$2")},
        {QStringLiteral("pick"), QStringLiteral("$B$1"), 0},
        {QStringLiteral("Moving"), QStringLiteral("OFFSET(Sheet1!$A$1,0,0,3,1)")},
    });
    // Sales covers 10, 20 and 30, so the result is 60 * 0.05 = 3. The formulas sit from row 10
    // down to stay outside that range.
    s->setFormula(10, 1, QStringLiteral("=SUM(Sales)*Rate"));
    s->setFormula(11, 1, QStringLiteral("=Pick+1"));
    t->setFormula(1, 1, QStringLiteral("=PICK+1"));
    s->setFormula(12, 1, QStringLiteral("=IFERROR(NoSuchName,0)"));
    s->setFormula(13, 1, QStringLiteral("=NoSuchName"));
    s->setFormula(14, 1, QStringLiteral("=SUM(Moving)"));
    s->setFormula(15, 1, QStringLiteral("=IFNA(NoSuchName*2,1)"));
    book.recalc();
    EXPECT_EQ(s->value(10, 1), Value::number(3));
    EXPECT_EQ(s->value(11, 1), Value::number(8));   // the sheet's own name
    // Other has no such name of its own, so PICK falls back to the workbook's, Sheet1!$B$2,
    // whatever the case: 100 + 1.
    EXPECT_EQ(t->value(1, 1), Value::number(101));  // the workbook's
    EXPECT_EQ(s->value(12, 1), Value::number(0));
    EXPECT_EQ(s->value(13, 1), Value::error(ErrorKind::Name));
    // A name standing for a function call is not evaluated and gives #NAME?, like an unknown name.
    EXPECT_EQ(s->value(14, 1), Value::error(ErrorKind::Name));
    EXPECT_EQ(s->value(15, 1), Value::error(ErrorKind::Name)); // IFNA lets #NAME? through
    // a name's cells are dependencies like any others
    s->setValue(2, 1, Value::number(40));
    book.recalc();
    // The sum is now 10 + 40 + 30 = 80, times 0.05.
    EXPECT_EQ(s->value(10, 1), Value::number(4));
    // changing what a name stands for recalculates its formulas
    auto names = book.definedNames();
    names[0].formula = QStringLiteral("0.1");
    book.setDefinedNames(names);
    book.recalculateAll();
    // The same 80 times the new rate of 0.1.
    EXPECT_EQ(s->value(10, 1), Value::number(8));
}

// Array constants and operators over blocks, as SUMPRODUCT-style formulas use them.
TEST_F(FormulaCases, ArraysAndBlockArithmetic)
{
    // Columns E and F are blank in the fixture, so filling them here disturbs neither its cells
    // nor the results in column J.
    Sheet *s = book.sheet(0);
    for (int r = 1; r <= 4; ++r) {
        s->setValue(r, 5, Value::number(r * 10)); // E1:E4
        s->setValue(r, 6, Value::number(r));      // F1:F4
    }
    // Blocks are combined item by item, and a comparison counts as 1 or 0: E1:E4>15 holds in rows
    // 2 to 4, so the F values add up to 2 + 3 + 4 = 9. A column against a row makes a full table,
    // 10 + 100 + 20 + 200 = 330. Where one side runs out the items are #N/A. Array constants take
    // only constants, so a cell or a nested brace is #NAME?.
    check({
        {"=SUM({1,2;3,4})", num(10)},
        {"=SUMPRODUCT({1,2,3},{4,5,6})", num(32)},
        {"=SUMPRODUCT((E1:E4>15)*F1:F4)", num(9)},
        {"=SUMPRODUCT(--(E1:E4>=20),E1:E4)", num(90)},
        {"=SUMPRODUCT(E1:E4*F1:F4)", num(300)},
        {"=SUM(E1:E4*2)", num(200)},
        {"=SUM(-{1,-2.5})", num(1.5)},
        {"=SUM(E1:E4/F1:F4)", num(40)},
        {"=SUM({1;2}*{10,100})", num(330)},      // a column against a row
        {"=ISNA(SUM(E1:E4*{1;2}))", boo(true)},  // too short a side: #N/A
        {"=INDEX({1,2;3,4},2,2)", num(4)},
        {"={7}", num(7)},
        {"={1,2}", err(ErrorKind::Value)},       // a block where one value is wanted
        {"=COUNTA({\"a\",TRUE,#N/A,1})", num(4)},
        {"=SUM({1,2;3})", err(ErrorKind::Name)}, // rows of different lengths
        {"=SUM({1,{2}})", err(ErrorKind::Name)},
        {"=SUM({1,A1})", err(ErrorKind::Name)},
    });
}

// Two oversized inputs, one deep and one long, must end as an ordinary #NAME? without exhausting
// the stack.
TEST(ArrayConstants, DeepBracesAreRefusedQuickly)
{
    Workbook book;
    Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    s->setFormula(1, 1, QStringLiteral("=") + QString(200000, u'{'));
    // The replace turns each pair of ones into a one and a comma, so 200000 characters become
    // 100000 items.
    s->setFormula(2, 1, QStringLiteral("={") + QString(200000, u'1').replace(QLatin1String("11"), QLatin1String("1,")) + u'}');
    book.recalc();
    EXPECT_EQ(s->value(1, 1), Value::error(ErrorKind::Name));
    EXPECT_EQ(s->value(2, 1), Value::error(ErrorKind::Name)); // more items than an array may hold
}
