// .vts files: load and save of a 10-sheet workbook of 10,000 formulas (per sheet 500 inputs,
// 500 arithmetic formulas, 500 ten-cell SUMs with the amount format, 50 labels).
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kFileSheets = 10;
constexpr int kFileRows = 500;

void buildFileWorkbook(wb::Workbook &book)
{
    wb::CellStyle amount;
    // Two sections, positive and negative: -1234.5 shows as (1,234.50 $). The "_)" leaves the
    // width of a bracket after positive amounts, so that the digits line up.
    amount.numberFormat = QStringLiteral("#,##0.00\" $\"_);\\(#,##0.00\" $\"\\)");
    amount.fontSize = 8;
    for (int s = 0; s < kFileSheets; ++s) {
        wb::Sheet *sh = book.addSheet(QStringLiteral("Sheet%1").arg(s + 1));
        sh->setColumnWidth(1, 18);
        sh->printSetup().header = QStringLiteral("&A");
        sh->printSetup().footer = QStringLiteral("Page &P");
        sh->printSetup().gridLines = true;
        for (int r = 1; r <= kFileRows; ++r) {
            sh->setValue(r, 1, wb::Value::number(r + s * 0.5));
            sh->setFormula(r, 2, QStringLiteral("A%1*2+A%1/4-1").arg(r));
            // The first arg() fills %1 with the start of the window, the second fills both places
            // of %2: row 20 gives "SUM(B11:B20)+A20", row 5 starts at B1.
            sh->setFormula(r, 3, QStringLiteral("SUM(B%1:B%2)+A%2").arg(std::max(1, r - 9)).arg(r));
            sh->setStyle(r, 3, amount);
            // Every tenth row gets a label, which makes 50 a sheet.
            if (r % 10 == 0)
                sh->setValue(r, 4, wb::Value::text(QStringLiteral("Ligne %1").arg(r)));
        }
    }
    // Calculated here so that the save benchmarks write a workbook whose formulas have results.
    book.recalculateAll();
}

// Built on the first call and kept for the rest of the run, so both load benchmarks read identical
// bytes. They call it outside their timed loops.
const QByteArray &fileBytes()
{
    static const QByteArray bytes = [] {
        wb::Workbook book;
        buildFileWorkbook(book);
        QString error;
        return wb::writeVtsBytes(book, &error);
    }();
    return bytes;
}

void BM_Vts_LoadFromMemory(benchmark::State &state)
{
    const QByteArray &bytes = fileBytes();
    for (auto _ : state) {
        // A new workbook each pass keeps one load from adding to another; its destruction is timed
        // too.
        wb::Workbook book;
        QString error;
        if (!wb::readVtsBytes(bytes, book, &error))
            state.SkipWithError(error.toUtf8().constData());
        benchmark::DoNotOptimize(book.sheet(9)->value(kFileRows, 3));
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_Vts_LoadFromMemory)->Unit(benchmark::kMillisecond);

// What opening a plan's workbook costs: the file read, unpacked, parsed and recalculated.
void BM_Vts_LoadFileAndRecalc(benchmark::State &state)
{
    // The folder and the file in it are removed when this object goes, so it must outlive the
    // loop.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan3.vts"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(fileBytes());
    // Closing flushes the bytes to disk before the first read opens the same path.
    f.close();
    for (auto _ : state) {
        wb::Workbook book;
        QString error;
        if (!wb::readVtsFile(path, book, &error))
            state.SkipWithError(error.toUtf8().constData());
        // Part of the measured cost: it runs inside the loop, after each read.
        book.recalculateAll();
        benchmark::DoNotOptimize(book.sheet(9)->value(kFileRows, 3));
    }
}
BENCHMARK(BM_Vts_LoadFileAndRecalc)->Unit(benchmark::kMillisecond);

void BM_Vts_SaveToMemory(benchmark::State &state)
{
    // Built once, since saving leaves the workbook usable for the next pass and only the writing
    // is of interest.
    wb::Workbook book;
    buildFileWorkbook(book);
    for (auto _ : state) {
        QString error;
        const QByteArray bytes = wb::writeVtsBytes(book, &error);
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_Vts_SaveToMemory)->Unit(benchmark::kMillisecond);

// Through a temporary file renamed over the target, as the control writes.
void BM_Vts_SaveFile(benchmark::State &state)
{
    wb::Workbook book;
    buildFileWorkbook(book);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan3.vts"));
    // The first pass creates the file; the later ones replace it.
    for (auto _ : state) {
        QString error;
        if (!wb::writeVtsFile(book, path, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
}
BENCHMARK(BM_Vts_SaveFile)->Unit(benchmark::kMillisecond);

} // namespace
