// Formula engine: full and one-edit recalculation of a 10-sheet workbook of 10,000 formulas
// (per sheet 500 arithmetic formulas and 500 ten-cell SUMs), and the same workload through the
// ixion engine where it is installed, single thread, for the throughput ratio.
#include "platform/workbook/core/Formula.h"
#include "platform/workbook/core/Workbook.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#ifdef TESSARO_HAVE_IXION
#include <ixion/address.hpp>
#include <ixion/formula.hpp>
#include <ixion/formula_name_resolver.hpp>
#include <ixion/model_context.hpp>
#endif

namespace {

constexpr int kSheets = 10;
constexpr int kRows = 500;
// The factor 2 stands for the two formulas set on each row: 10 sheets * 500 rows * 2 = 10,000. The
// items-per-second figures rest on it, so it must change with the builders.
constexpr int kFormulas = kSheets * kRows * 2;
// The sheet is counted from 0 and the row from 1, so the edited cell is A250 of "Sheet6".
constexpr int kEditSheet = 5, kEditRow = 250;

// Gives the text without a leading "=", for example "A4*2+A4/4-1" for row 4. Callers that want the
// sign put it in front themselves.
std::string arithmetic(int r)
{
    return "A" + std::to_string(r) + "*2+A" + std::to_string(r) + "/4-1";
}

// The window stops at row 1: row 5 gives "SUM(B1:B5)+A5", row 20 gives "SUM(B11:B20)+A20". So the
// first nine rows add fewer than ten cells.
std::string windowSum(int r)
{
    const int from = std::max(1, r - 9);
    return "SUM(B" + std::to_string(from) + ":B" + std::to_string(r) + ")+A" + std::to_string(r);
}

// Both engines take their inputs from here, which is what makes their results comparable. Sheet 9,
// row 500 holds 504.5.
double inputValue(int sheet, int r)
{
    return r + sheet * 0.5;
}

// Column A holds inputs, B reads A, and C reads B and A, so each sheet has a two-step dependency.
// The book must come in empty, because the benchmarks address its sheets as 0 to 9.
void buildOurs(wb::Workbook &book)
{
    for (int s = 0; s < kSheets; ++s) {
        wb::Sheet *sh = book.addSheet(QStringLiteral("Sheet%1").arg(s + 1));
        for (int r = 1; r <= kRows; ++r) {
            sh->setValue(r, 1, wb::Value::number(inputValue(s, r)));
            sh->setFormula(r, 2, QString::fromStdString(arithmetic(r)));
            sh->setFormula(r, 3, QString::fromStdString(windowSum(r)));
        }
    }
    // Leaves the book calculated, so that the loops which build it beforehand time a repeated
    // calculation and not the first one.
    book.recalculateAll();
}

void BM_Tessaro_FullRecalc(benchmark::State &state)
{
    wb::Workbook book;
    buildOurs(book);
    for (auto _ : state) {
        book.recalculateAll();
        benchmark::DoNotOptimize(book.sheet(9)->value(kRows, 3));
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_Tessaro_FullRecalc)->Unit(benchmark::kMillisecond);

// One changed input reaches 11 formulas: B250, then the sums C250 to C259 whose ten-row windows
// contain B250. The counter reports how many the engine evaluated in the last pass.
void BM_Tessaro_IncrementalRecalc(benchmark::State &state)
{
    wb::Workbook book;
    buildOurs(book);
    wb::Sheet *sh = book.sheet(kEditSheet);
    double v = 0;
    for (auto _ : state) {
        // Counting up gives each pass a value different from the one in the cell, so every edit is
        // a real change.
        sh->setValue(kEditRow, 1, wb::Value::number(++v));
        book.recalc();
    }
    state.counters["evaluated"] = double(book.lastEvaluationCount());
}
BENCHMARK(BM_Tessaro_IncrementalRecalc)->Unit(benchmark::kMicrosecond);

// The strings, the cells, the calculation and the destruction of the workbook all fall inside the
// timed loop.
void BM_Tessaro_BuildAndRecalc(benchmark::State &state)
{
    for (auto _ : state) {
        wb::Workbook book;
        buildOurs(book);
        benchmark::DoNotOptimize(book.sheet(0)->value(1, 3));
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_Tessaro_BuildAndRecalc)->Unit(benchmark::kMillisecond);

// Parsing alone: the 10,000 formula texts to their compact form.
void BM_Tessaro_Parse(benchmark::State &state)
{
    // The texts are made before the loop so that string building is not timed. The ten sheets
    // repeat the same 1,000 texts, as the formulas do not depend on the sheet.
    std::vector<QString> texts;
    for (int s = 0; s < kSheets; ++s)
        for (int r = 1; r <= kRows; ++r) {
            texts.push_back(QString::fromStdString("=" + arithmetic(r)));
            texts.push_back(QString::fromStdString("=" + windowSum(r)));
        }
    for (auto _ : state) {
        for (const QString &t : texts) {
            wb::Formula f;
            wb::compileFormula(t, f);
            benchmark::DoNotOptimize(f.code.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_Tessaro_Parse)->Unit(benchmark::kMillisecond);

// What a load costs the engine: formulas set, then the first full calculation (parse, bind,
// order, evaluate).
void BM_Tessaro_FirstCalculation(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that reset() can destroy the workbook while the timer is paused; a
        // plain local would be destroyed at the end of the pass, with the timer running.
        auto book = std::make_unique<wb::Workbook>();
        for (int s = 0; s < kSheets; ++s) {
            wb::Sheet *sh = book->addSheet(QStringLiteral("Sheet%1").arg(s + 1));
            for (int r = 1; r <= kRows; ++r) {
                sh->setValue(r, 1, wb::Value::number(inputValue(s, r)));
                sh->setFormula(r, 2, QString::fromStdString("=" + arithmetic(r)));
                sh->setFormula(r, 3, QString::fromStdString("=" + windowSum(r)));
            }
        }
        state.ResumeTiming();
        book->recalculateAll();
        state.PauseTiming();
        book.reset();
        // The timer has to be running again when the loop moves to its next pass or ends.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_Tessaro_FirstCalculation)->Unit(benchmark::kMillisecond);

#ifdef TESSARO_HAVE_IXION

// The same workload in ixion, whose addresses count rows and columns from 0: row r becomes r - 1,
// and columns A, B and C become 0, 1 and 2. The context is declared before the resolver that
// points to it, so it is destroyed after it.
struct IxionModel {
    ixion::model_context cxt;
    std::unique_ptr<ixion::formula_name_resolver> resolver;
    ixion::abs_range_set_t formulaCells;

    IxionModel()
    {
        resolver = ixion::formula_name_resolver::get(ixion::formula_name_resolver_t::excel_a1, &cxt);
        for (int s = 0; s < kSheets; ++s)
            cxt.append_sheet("Sheet" + std::to_string(s + 1));
        for (int s = 0; s < kSheets; ++s)
            for (int r = 1; r <= kRows; ++r) {
                cxt.set_numeric_cell(ixion::abs_address_t(s, r - 1, 0), inputValue(s, r));
                setFormula(s, r, 1, arithmetic(r));
                setFormula(s, r, 2, windowSum(r));
            }
        recalcAll();
    }
    // Registering the cell records which cells it depends on; without that, an edited input would
    // not lead to the formulas that read it. The position is also kept for full recalculations.
    void setFormula(int s, int r, int col, const std::string &text)
    {
        const ixion::abs_address_t pos(s, r - 1, col);
        auto tokens = ixion::parse_formula_string(cxt, pos, *resolver, text);
        cxt.set_formula_cell(pos, std::move(tokens));
        ixion::register_formula_cell(cxt, pos);
        formulaCells.insert(ixion::abs_range_t(pos));
    }
    void recalcAll()
    {
        // No cell is named as modified; the set of all formula cells is passed as dirty instead,
        // which forces a full calculation. The thread count 0 keeps the work on the calling
        // thread.
        auto sorted = ixion::query_and_sort_dirty_cells(cxt, ixion::abs_range_set_t(), &formulaCells);
        ixion::calculate_sorted_cells(cxt, sorted, 0);
    }
    double value(int s, int r, int col) const
    {
        return cxt.get_numeric_value(ixion::abs_address_t(s, r - 1, col));
    }
};

void BM_Ixion_FullRecalc(benchmark::State &state)
{
    IxionModel m;
    // Same workload, same results.
    wb::Workbook book;
    buildOurs(book);
    // Compares the last sum of each sheet before any timing, ixion's column 2 against column 3
    // here. A speed ratio between engines that disagree would mean nothing.
    for (int s = 0; s < kSheets; ++s)
        if (std::fabs(m.value(s, kRows, 2) - book.sheet(s)->value(kRows, 3).number()) > 1e-9) {
            state.SkipWithError("ixion and tessaro disagree");
            return;
        }
    for (auto _ : state) {
        m.recalcAll();
        benchmark::DoNotOptimize(m.value(9, kRows, 2));
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_Ixion_FullRecalc)->Unit(benchmark::kMillisecond);

// ixion's evaluation alone, its calculation order computed once beforehand.
void BM_Ixion_FullRecalcPresorted(benchmark::State &state)
{
    IxionModel m;
    // Sorting happens once, outside the loop, so the difference from the full recalculation is the
    // cost of ordering the cells.
    const auto sorted = ixion::query_and_sort_dirty_cells(m.cxt, ixion::abs_range_set_t(), &m.formulaCells);
    for (auto _ : state) {
        ixion::calculate_sorted_cells(m.cxt, sorted, 0);
        benchmark::DoNotOptimize(m.value(9, kRows, 2));
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_Ixion_FullRecalcPresorted)->Unit(benchmark::kMillisecond);

void BM_Ixion_IncrementalRecalc(benchmark::State &state)
{
    IxionModel m;
    // The same A250 as in the other incremental benchmark, with the row shifted to count from 0.
    const ixion::abs_address_t pos(kEditSheet, kEditRow - 1, 0);
    double v = 0;
    for (auto _ : state) {
        m.cxt.set_numeric_cell(pos, ++v);
        ixion::abs_range_set_t modified{ixion::abs_range_t(pos)};
        // Only the edited cell is passed, so the engine finds the dependent formulas through their
        // registrations.
        auto sorted = ixion::query_and_sort_dirty_cells(m.cxt, modified);
        ixion::calculate_sorted_cells(m.cxt, sorted, 0);
    }
}
BENCHMARK(BM_Ixion_IncrementalRecalc)->Unit(benchmark::kMicrosecond);

void BM_Ixion_BuildAndRecalc(benchmark::State &state)
{
    for (auto _ : state) {
        // The constructor builds, parses and calculates, so one object per pass covers the whole
        // job.
        IxionModel m;
        benchmark::DoNotOptimize(m.value(0, 1, 2));
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_Ixion_BuildAndRecalc)->Unit(benchmark::kMillisecond);

#endif

} // namespace
