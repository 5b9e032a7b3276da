// Lookups over a table: a 10,000-row sheet whose rows each hold a VLOOKUP and a SUMIF over a
// 1,000-row table on another sheet (20,000 formulas), recalculated in full. First exact lookups
// and sums by category (the criteria repeat), then sorted lookups and a criterion of its own on
// every row (each SUMIF reads the whole table).
#include "platform/workbook/core/Workbook.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTableRows = 1000;
constexpr int kRows = 10000;
constexpr int kCategories = 20;

void buildLookups(wb::Workbook &book, bool distinct)
{
    wb::Sheet *table = book.addSheet(QStringLiteral("Table"));
    for (int r = 1; r <= kTableRows; ++r) {
        table->setValue(r, 1, wb::Value::number(distinct ? r : r * 7 % 1009)); // id, unsorted for exact lookups
        table->setValue(r, 2, wb::Value::text(QStringLiteral("cat%1").arg(r % kCategories))); // category
        table->setValue(r, 3, wb::Value::number(r * 1.25));                                   // amount
    }
    wb::Sheet *sheet = book.addSheet(QStringLiteral("Lines"));
    for (int r = 1; r <= kRows; ++r) {
        sheet->setValue(r, 1, wb::Value::number(r * 13 % 1009));
        sheet->setValue(r, 2, wb::Value::text(QStringLiteral("cat%1").arg(r % kCategories)));
        if (distinct) {
            sheet->setFormula(r, 3, QStringLiteral("VLOOKUP(A%1+0.5,Table!$A$1:$C$1000,3,TRUE)").arg(r));
            sheet->setFormula(r, 4, QStringLiteral("SUMIF(Table!$A$1:$A$1000,\"<=\"&A%1,Table!$C$1:$C$1000)").arg(r));
        } else {
            sheet->setFormula(r, 3, QStringLiteral("VLOOKUP(A%1,Table!$A$1:$C$1000,3,FALSE)").arg(r));
            sheet->setFormula(r, 4, QStringLiteral("SUMIF(Table!$B$1:$B$1000,B%1,Table!$C$1:$C$1000)").arg(r));
        }
    }
    book.recalculateAll();
}

void BM_Tessaro_LookupRecalc(benchmark::State &state)
{
    wb::Workbook book;
    buildLookups(book, state.range(0) != 0);
    for (auto _ : state) {
        book.recalculateAll();
        benchmark::DoNotOptimize(book.sheet(1)->value(kRows, 4));
    }
    state.SetItemsProcessed(state.iterations() * kRows * 2);
}
BENCHMARK(BM_Tessaro_LookupRecalc)->ArgName("distinct")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
