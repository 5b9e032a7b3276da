// The compile of a plan whose every answer is about 600 characters, with its three workbooks
// filled (a text in every cell the chapters read, the financial scenario of the writers' tests
// typed): headless into a bare text control, and through the menu command into a document
// window of the shown editor.
//   bench_compile [benchmark flags]      run the benchmarks
//   bench_compile --make-plan PATH.pag   only write that plan (for run_cli.sh)
#include "compile/Compile.h"
#include "platform/workbook/core/CellAddress.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"
#include "editor/DocumentRegistry.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "platform/data/DataControl.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/text/view/TextControl.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "workspace/PlanFiles.h"
#include "workspace/SharedState.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The list and record numbers make each answer different, while the filler brings it to one fixed
// length. For "Answer 2.3: " the prefix has 12 characters and the filler sentence 74, so eight
// rounds reach 604 and the cut leaves exactly 600.
QString longAnswer(int list, int record)
{
    QString s = QStringLiteral("Answer %1.%2: ").arg(list).arg(record);
    while (s.size() < 600)
        s += QStringLiteral("our business serves its customers with care, on time and at a fair price; ");
    return s.left(600);
}

// Reads a workbook file, changes it and writes it back.
template <class Change>
bool changeWorkbook(const QString &path, Change &&change)
{
    wb::Workbook book;
    QString error;
    // A failed read returns before any write, so the file stays as it was. The error text is
    // dropped here; callers learn only that the step failed.
    if (!wb::readVtsFile(path, book, &error))
        return false;
    book.recalculateAll();
    change(book);
    // The change has altered cells since the full recalculation above, so the workbook is
    // recalculated once more before it is written.
    book.recalc();
    return wb::writeVtsFile(book, path, &error);
}

// Works on the three workbooks in turn and stops at the first failure; those already written keep
// their new texts.
bool fillWorkbooks(const QString &plan)
{
    auto texts = [](wb::Workbook &book, const QString &letter, int rows, int columns) {
        // Sheets count from 0 while rows and columns count from 1, and the text shows the sheet as
        // s + 1: the promoter workbook's first sheet, row 3, column 2 gets "P1.3.2 text of a
        // cell".
        for (int s = 0; s < book.sheetCount(); ++s)
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= columns; ++c)
                    book.sheet(s)->setValue(r, c, wb::Value::text(QStringLiteral("%1%2.%3.%4 text of a cell").arg(letter).arg(s + 1).arg(r).arg(c)));
    };
    if (!changeWorkbook(workspace::promoterWorkbookPath(plan), [&](wb::Workbook &b) { texts(b, QStringLiteral("P"), 40, 4); }))
        return false;
    if (!changeWorkbook(workspace::marketWorkbookPath(plan), [&](wb::Workbook &b) { texts(b, QStringLiteral("M"), 25, 5); }))
        return false;
    QFile inputs(QStringLiteral(TESSARO_SOURCE_DIR "/tests/writers/golden/inputs.json"));
    if (!inputs.open(QIODevice::ReadOnly))
        return false;
    // Unreadable JSON or a missing "cells" member gives an empty array, so the loop below then
    // types nothing and the workbook is still rewritten.
    const QJsonArray cells = QJsonDocument::fromJson(inputs.readAll()).object().value(QStringLiteral("cells")).toArray();
    return changeWorkbook(workspace::financeWorkbookPath(plan), [&](wb::Workbook &b) {
        for (const QJsonValue &entry : cells) {
            // An entry is an array of sheet number, cell address and value. Sheets count from 1 in
            // the file and from 0 in the workbook, so an entry with sheet 2 goes to sheet(1).
            const QJsonArray a = entry.toArray();
            wb::Sheet *sheet = b.sheet(a.at(0).toInt() - 1);
            const auto pos = wb::parseCellPos(a.at(1).toString());
            // An entry whose sheet or address cannot be resolved is passed over and does not fail
            // the plan.
            if (!sheet || !pos)
                continue;
            // The JSON type decides the cell type: a quoted "12" stays text, a bare 12 becomes a
            // number.
            sheet->setValue(pos->row, pos->col,
                            a.at(2).isString() ? wb::Value::text(a.at(2).toString()) : wb::Value::number(a.at(2).toDouble()));
        }
    });
}

bool makePlan(const QString &path)
{
    // Made as the program makes a plan: the .pag and its three workbooks.
    const QFileInfo where(path);
    // --make-plan may name a plan left by an earlier run. The result is ignored because a missing
    // file is the normal case.
    QFile::remove(path);
    // The path is taken apart into folder and name: /tmp/bench.pag gives /tmp and bench. The
    // database opened below is the path itself, so it has to carry the .pag ending.
    const workspace::PlanCreation made =
        workspace::createPlanFiles(where.absolutePath(), where.completeBaseName(), ui::programFolder());
    if (made.status != workspace::PlanCreation::Created)
        return false;
    db::DataControl d;
    d.setDatabaseName(path);
    for (int l = 1; l <= 5; ++l) {
        d.setRecordSource(QStringLiteral("Menu%1").arg(l));
        if (!d.Refresh())
            return false;
        // Records are numbered from 1 within each menu table, so the second record of Menu3 is
        // answered with "Answer 3.2: ...".
        int r = 1;
        for (d.Recordset().MoveFirst(); !d.Recordset().Eof(); d.Recordset().MoveNext(), ++r)
            d.Recordset().setField(QStringLiteral("reponse"), longAnswer(l, r));
    }
    d.close();
    return fillWorkbooks(path);
}

// Set by main before the benchmarks run and read by the headless one; the file lies in main's
// temporary folder.
QString g_plan;

void BM_CompileHeadless(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh control for each pass, so that no compile adds to the text of the one before.
        TextControl text;
        QString error;
        if (!compile::compilePlan(g_plan, text, nullptr, &error)) {
            state.SkipWithError(qPrintable(error));
            // After SkipWithError the benchmark loop has to be left by hand.
            break;
        }
        benchmark::DoNotOptimize(text.FieldCount());
    }
}
BENCHMARK(BM_CompileHeadless)->Unit(benchmark::kMillisecond);

// Times the menu command alone: creating the empty document beforehand and closing the compiled
// one afterwards happen while the clock is paused.
void BM_CompileInEditor(benchmark::State &state)
{
    ui::ScopedScriptedDialogs dialogs;
    editor::Zoder::Show();
    for (auto _ : state) {
        state.PauseTiming();
        editor::NewDocument();
        // One scripted OK is queued per pass for the command's message; without a person at the
        // screen nothing else would answer it.
        dialogs.pushButton(ui::vbOK);
        state.ResumeTiming();
        if (!compile::imp_fin_Click()) {
            state.SkipWithError("compile failed");
            break;
        }
        state.PauseTiming();
        if (editor::frmMDIChild *w = editor::ActiveForm())
            w->closeWithoutQuestion();
        // Events left by the closing window are handled while the clock stands still, so they do
        // not count in the next pass.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompileInEditor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Has to come before makePlan, which hands this folder to createPlanFiles as the source of the
    // new plan.
    ui::setProgramFolder(QStringLiteral(TESSARO_PROGRAM_DIR));
    // This mode ends before the benchmark library sees the arguments; the exit code tells the
    // calling script whether the plan was made.
    if (argc == 3 && QByteArray(argv[1]) == "--make-plan")
        return makePlan(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    QTemporaryDir dir;
    g_plan = dir.filePath(QStringLiteral("bench.pag"));
    if (!makePlan(g_plan)) {
        std::fprintf(stderr, "cannot make the plan\n");
        return 1;
    }
    // The menu command has no path argument, so the shared state carries the same path that the
    // headless benchmark passes directly.
    workspace::sharedState().Label5.setCaption(g_plan);
    // The hidden workbook reader, as the program sets it.
    wb::WorkbookControl spread;
    workspace::sharedState().Spread = &spread;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The reader is a local of main, so the shared pointer is cleared before the object goes away.
    workspace::sharedState().Spread = nullptr;
    return 0;
}
