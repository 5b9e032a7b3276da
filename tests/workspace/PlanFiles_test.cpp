/*
 * Checks how a plan's files are named and copied, without a window. The path ending in .pag gives
 * a stem from which the three workbook names follow, and createPlanFiles() reports its outcome as
 * a status and an error text instead of asking. The last test reaches the same code through the
 * command-line program.
 */
#include "WorkspaceFixture.h"
#include "workspace/PlanFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using workspace::PlanCreation;

class PlanFilesTest : public WorkspaceTest {};

TEST_F(PlanFilesTest, StemRuleGivesTheFourFiles)
{
    EXPECT_EQ(workspace::planFileSet("/P/abc.pag"),
              (QStringList{"/P/abc.pag", "/P/abc1_1.vts", "/P/abc2.vts", "/P/abc3.vts"}));
    // The stem is the path without its last four characters, so a text of three or none gives an
    // empty stem.
    EXPECT_EQ(workspace::planStem("abc"), "");
    EXPECT_EQ(workspace::planStem(""), "");
}

TEST_F(PlanFilesTest, ExistingWorkbooksOfTheSameNameAreReplaced)
{
    // Only a workbook exists here and no p.pag, so the name does not count as used.
    QFile old(folder.file("p2.vts"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old market workbook");
    old.close();
    const PlanCreation made = workspace::createPlanFiles(folder.path(), "p", folder.path());
    ASSERT_EQ(made.status, PlanCreation::Created) << made.error.toStdString();
    EXPECT_EQ(folder.read("p2.vts"), folder.read("conc.vts"));
}

TEST_F(PlanFilesTest, AFolderThatCannotTakeTheFilesIsReportedAndLeavesNothing)
{
    // A plain file where the folder should be: no copy can be made into it.
    QFile blocker(folder.file("notafolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const PlanCreation made = workspace::createPlanFiles(folder.file("notafolder"), "p", folder.path());
    EXPECT_EQ(made.status, PlanCreation::CopyFailed);
    // The message names the plan file, which is the one that could not be made.
    EXPECT_TRUE(made.error.contains("p.pag")) << made.error.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(PlanFilesTest, CommandLineMakesAPlanThroughTheSameCode)
{
    const QString cli = testsupport::shippedDir() + "/tessaro-cli";
    if (!QFile::exists(cli))
        GTEST_SKIP() << "tessaro-cli not built";
    QTemporaryDir target;
    QProcess p;
    p.start(cli, {"plan", "create", target.path(), "cli"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(), target.filePath("cli.pag"));
    for (const char *f : {"cli.pag", "cli1_1.vts", "cli2.vts", "cli3.vts"})
        EXPECT_TRUE(QFile::exists(target.filePath(f))) << f;

    // The same command again: cli.pag now exists, so the name is refused with exit code 1.
    p.start(cli, {"plan", "create", target.path(), "cli"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("Name already used"));
}
