// Choosing a statement viewer on an open financial-planning window: the financial workbook read
// again from its file, the statement's settings, and the window repainted. The workbook is the
// shipped template with a worked plan typed in (two years of sales, purchases, salaries, loans).
//   bench/bench_viewers [--benchmark_filter=...]
#include "ShippedFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "workspace/Plan_fin.h"
#include "workspace/PlanFiles.h"
#include "workspace/SharedState.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

enum : int { Advertising = 7, Funds = 8, Budget = 9, Hypotheses = 10 };

// The worked plan, typed as a user types it.
void typeScenario(wb::WorkbookControl &s)
{
    auto at = [&s](int sheet, int row, int col, double v) {
        s.setActiveSheet(sheet);
        s.typeInto(row, col, QString::number(v, 'g', 15));
    };
    const double buy[4] = {0.4, 0.3, 0.2, 0.0}, sell[4] = {0.5, 0.3, 0.1, 0.05};
    for (int i = 0; i < 4; ++i) {
        at(Hypotheses, 3 + i, 3, buy[i]);
        at(Hypotheses, 11 + i, 3, sell[i]);
    }
    at(Hypotheses, 19, 3, 0.09);
    at(Hypotheses, 20, 3, 0.10);
    at(Hypotheses, 21, 3, 0.07);
    at(Hypotheses, 24, 3, 12);
    at(Hypotheses, 25, 3, 48);
    at(Budget, 2, 2, 20000);
    for (int m = 1; m <= 24; ++m) {
        at(Budget, 4, m + 1, m <= 12 ? 5000 + 500 * m : 7000);
        at(Budget, 28, m + 1, m <= 12 ? 2000 + 100 * m : 2500);
        at(Budget, 35, m + 1, 1500);
        at(Budget, 37, m + 1, 800);
        at(Budget, 55, m + 1, 20);
        if (m > 12)
            at(Budget, 45, m + 1, 150);
    }
    at(Budget, 11, 4, 10000); // short-term loan in month 3
    at(Budget, 12, 3, 50000); // long-term loan in month 2
    at(Budget, 14, 5, 8000);  // credit line drawn in month 4
    at(Budget, 61, 10, 3000);
    at(Budget, 21, 2, 15000);
    at(Budget, 24, 2, 30000);
    at(Budget, 27, 2, 4000);
    at(Advertising, 2, 2, 300);
    at(Advertising, 3, 7, 200);
    at(Funds, 6, 2, 12000);
    at(Funds, 12, 5, 50000);
}

struct Plan {
    std::unique_ptr<QTemporaryDir> folder;
    QString path;
};

Plan workedPlan()
{
    Plan p;
    p.folder = testsupport::makeProgramFolder();
    ui::setProgramFolder(p.folder->path());
    const workspace::PlanCreation made = workspace::createPlanFiles(p.folder->path(), QStringLiteral("worked"), p.folder->path());
    p.path = made.planPath;
    wb::WorkbookControl s;
    if (made.status == workspace::PlanCreation::Created && s.workbookRead(workspace::financeWorkbookPath(p.path), 5)) {
        typeScenario(s);
        s.workbookWrite(workspace::financeWorkbookPath(p.path), 5);
    } else {
        p.path.clear();
    }
    return p;
}

// One viewer chosen again and again on the open window.
void BM_ChooseViewer(benchmark::State &state)
{
    const workspace::StatementViewer &viewer = workspace::statementViewer(int(state.range(0)));
    state.SetLabel(viewer.caption);
    workspace::resetSharedState();
    ui::ScopedScriptedDialogs dialogs;
    const Plan plan = workedPlan();
    if (plan.path.isEmpty()) {
        state.SkipWithError("the worked plan could not be made");
        return;
    }
    workspace::sharedState().Label5.setCaption(plan.path);
    workspace::showStatement(viewer);
    workspace::Plan_fin *w = workspace::openPlan_fin();
    if (!w) {
        state.SkipWithError("the window did not open");
        return;
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        workspace::showStatement(viewer);
        // What the user waits for: the queued layout and the statement painted.
        QCoreApplication::processEvents();
        w->repaint();
    }
    if (!dialogs.asked().empty())
        state.SkipWithError(qPrintable(dialogs.last().text));
    delete w;
    workspace::resetSharedState();
}
BENCHMARK(BM_ChooseViewer)->DenseRange(0, workspace::kStatementViewerCount - 1)->Unit(benchmark::kMillisecond);

} // namespace
