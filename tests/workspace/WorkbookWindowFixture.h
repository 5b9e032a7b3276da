#pragma once
// A plan made from the shipped templates, the window commands registered, help pages recorded,
// and every workbook window dropped at the end without its Back.
#include "WorkspaceFixture.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "workspace/Commands.h"
#include "workspace/Gril.h"
#include "workspace/Plan_fin.h"
#include "workspace/PlanFiles.h"
#include "workspace/WorkbookWindow.h"
#include "workspace/partners.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QTableView>

class WorkbookWindowTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        workspace::registerWorkbookWindows();
        workspace::setCommand(QStringLiteral("Help"), [this] { helpPages << workspace::sharedState().aide.Caption(); });
        plan = makePlan(QStringLiteral("plan"));
    }
    void TearDown() override
    {
        delete workspace::openPlan_fin();
        delete workspace::openPartners();
        delete workspace::openGril();
        workspace::setCommand(QStringLiteral("Help"), {});
        WorkspaceTest::TearDown();
    }
    QString makePlan(const QString &name)
    {
        const workspace::PlanCreation made = workspace::createPlanFiles(folder.path(), name, folder.path());
        EXPECT_EQ(made.status, workspace::PlanCreation::Created) << made.error.toStdString();
        workspace::sharedState().Label5.setCaption(made.planPath);
        return made.planPath;
    }
    // Types into a cell of the grid as the cell editor hands it over.
    static void typeIn(wb::WorkbookControl *spread, int row, int col, const QString &typed)
    {
        QAbstractItemModel *m = spread->gridView()->model();
        ASSERT_TRUE(m->setData(m->index(row - 1, col - 1), typed, Qt::EditRole));
    }
    // A cell's text as a workbook file holds it.
    static QString inFile(const QString &path, int sheet, int row, int col)
    {
        wb::WorkbookControl reader;
        if (!reader.workbookRead(path, 5))
            return QStringLiteral("<unreadable: %1>").arg(reader.lastError());
        reader.setActiveSheet(sheet);
        return reader.cellText(row, col);
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QString plan;
    QStringList helpPages;
};
