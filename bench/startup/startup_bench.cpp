// Start-up to the shown main window, and plan creation, on the offscreen platform.
//   bench/bench_startup [--benchmark_filter=...]
#include "ShippedFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "workspace/PagePr.h"
#include "workspace/PlanFiles.h"
#include "workspace/SharedState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

// A program folder with the shipped files and a stored profile, so that start-up goes
// straight to the main window.
std::unique_ptr<QTemporaryDir> programFolder()
{
    auto dir = testsupport::makeProgramFolder();
    {
        // The inner block destroys the connection object before removeDatabase below; Qt warns
        // that a connection is still in use if a copy of it is alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
        db.setDatabaseName(dir->filePath("zv.tpl"));
        db.open();
        // The column names contain spaces and an apostrophe, so they stand in double quotes as SQL
        // identifiers.
        QSqlQuery(db).exec("UPDATE Usager SET \"Nom de l'utilisateur\" = 'Bench', \"Nom de l'entreprise\" = 'Bench Co'");
        db.close();
    }
    QSqlDatabase::removeDatabase("bench");
    for (const char *name : {"pers.vts", "conc.vts", "finance.vts"}) {
        QFile f(dir->filePath(name));
        // A workbook that came with the folder is kept; a missing one is replaced by 64 KB of
        // filler so that plan creation has a file to work with.
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write(QByteArray(64 * 1024, 'x'));
    }
    ui::setProgramFolder(dir->path());
    // The caller owns the folder and must hold it while the program uses it, because the files are
    // deleted with the object.
    return dir;
}

void BM_StartUpToShownMainWindow(benchmark::State &state)
{
    auto folder = programFolder();
    ui::ScopedScriptedDialogs dialogs;
    for (auto _ : state) {
        // Each pass has to start from the state of a fresh program, not from what the previous
        // window left behind.
        workspace::resetSharedState();
        auto w = std::make_unique<workspace::PagePr>();
        if (!w->Form_Load())
            state.SkipWithError("start-up stopped");
        w->showMaximized();
        // The window is exposed only through events, and its handle is null until the native
        // window exists, so both are polled while events are processed.
        while (!(w->windowHandle() && w->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The first paint of the gradient belongs to what the user waits for.
        w->centralWidget()->repaint();
        benchmark::DoNotOptimize(w.get());
        state.PauseTiming();
        // Hiding and destroying the window is not part of start-up, so it happens with the clock
        // paused.
        w->hide();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    workspace::resetSharedState();
}
BENCHMARK(BM_StartUpToShownMainWindow)->Unit(benchmark::kMillisecond);

void BM_PlanCreation(benchmark::State &state)
{
    auto folder = programFolder();
    int n = 0;
    qint64 bytes = 0;
    // The sizes of the four source files are added up once and serve as the bytes handled per
    // created plan.
    for (const char *f : {"zvb.tpl", "pers.vts", "conc.vts", "finance.vts"})
        bytes += QFileInfo(folder->filePath(QLatin1String(f))).size();
    for (auto _ : state) {
        const workspace::PlanCreation made =
            workspace::createPlanFiles(folder->path(), QStringLiteral("plan%1").arg(n++), folder->path());
        if (made.status != workspace::PlanCreation::Created)
            state.SkipWithError(qPrintable(made.error));
    }
    state.SetBytesProcessed(bytes * state.iterations());
}
BENCHMARK(BM_PlanCreation)->Unit(benchmark::kMicrosecond);

} // namespace
