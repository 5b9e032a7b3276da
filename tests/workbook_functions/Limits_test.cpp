// Arguments far outside what a plan holds: refused with an error value or computed, never a
// crash or a runaway allocation.
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

using namespace wb;

namespace {

struct Case {
    const char *formula;
    Value expected;
};

TEST(FunctionLimits, AbsurdArgumentsGiveErrors)
{
    // The two errors most of the cases expect, named once to keep the table readable.
    const Value value = Value::error(ErrorKind::Value), num = Value::error(ErrorKind::Num);
    // Some large arguments still have an answer: REPT("ab",16000) is 2 * 16000 = 32000 characters
    // and is computed, while 1E9 repeats are refused. The SEARCH pattern needs a "b" that 3000
    // "a"s do not hold, so a matcher that tries every split among the wildcards would run
    // practically forever.
    const std::vector<Case> cases = {
        {"REPT(\"abc\",1E9)", value},
        {"LEN(REPT(\"ab\",16000))", Value::number(32000)},
        {"DATE(1E10,1,1)", value},
        {"DATE(2023,1E300,1)", value},
        {"EDATE(1,1E300)", num},
        {"YEAR(1E300)", num},
        {"NETWORKDAYS(0,1E300)", num},
        {"MID(\"abc\",1E300,1)", Value::text(QString())},
        {"LEFT(\"abc\",1E300)", Value::text(QStringLiteral("abc"))},
        {"INDEX(A1:B2,1E9,1)", value},
        {"CHOOSE(1E300,1,2)", value},
        {"LARGE(A1:B2,1E300)", value},
        {"TRUNC(1E300,-400)", Value::number(0)},
        {"SEARCH(\"*a*a*a*a*a*a*b\",REPT(\"a\",3000))", value},
        {"MATCH(1,A1:B2,0)", Value::error(ErrorKind::NA)},
        {"DB(0,0,1,1)", value},
        {"RATE(1E9,-1,1)", Value::error(ErrorKind::NA)},
        {"SUMPRODUCT(A1:B2,A1:A2)", value},
    };
    Workbook book;
    Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    // Only A1 of the A1:B2 block is filled. MATCH still expects #N/A although A1 holds the 1 it
    // seeks, since its range has two columns and two rows.
    s->setValue(1, 1, Value::number(1));
    // The formulas start at A10, clear of the A1:B2 block they read, so none of them refers to
    // itself.
    for (size_t i = 0; i < cases.size(); ++i)
        s->setFormula(int(i) + 10, 1, QString::fromUtf8(cases[i].formula));
    book.recalculateAll();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(s->value(int(i) + 10, 1), cases[i].expected) << cases[i].formula;
}

} // namespace
