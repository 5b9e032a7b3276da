#include "workspace/SharedState.h"

namespace workspace {

namespace {
SharedState *g_state = nullptr;
}

SharedState::SharedState()
{
    Data2.setConnect(QStringLiteral("Desktop"));
    Label3.setDataSource(&Data2);
    Label3.hide();
}

SharedState::~SharedState() = default;

SharedState &sharedState()
{
    // Deliberately never destroyed at exit: it holds widgets, which must not be destroyed after
    // the application object.
    if (!g_state)
        g_state = new SharedState;
    return *g_state;
}

void resetSharedState()
{
    delete g_state;
    g_state = nullptr;
}

QString planStem(const QString &planPath)
{
    return planPath.left(std::max<qsizetype>(0, planPath.size() - 4));
}

QString promoterWorkbookPath(const QString &planPath)
{
    return planStem(planPath) + QStringLiteral("1_1.vts");
}

QString marketWorkbookPath(const QString &planPath)
{
    return planStem(planPath) + QStringLiteral("2.vts");
}

QString financeWorkbookPath(const QString &planPath)
{
    return planStem(planPath) + QStringLiteral("3.vts");
}

} // namespace workspace
