// tessaro-cli vts get / set on the shipped templates (copies in a fresh program folder).
#include "ShippedFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Result of one run. code keeps -1 when the process did not start or finish, so a check for 0
// fails.
struct CliRun {
    int code = -1;
    QString out, err;
};

CliRun cli(const QStringList &args)
{
    QProcess p;
    p.start(QDir(testsupport::shippedDir()).filePath("tessaro-cli"), QStringList{"vts"} + args);
    CliRun r;
    // False when the program could not start or is still running after 60 seconds; then the
    // outputs stay empty.
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(TemplateCli, GetReadsTheDisplayTextsOfTheBuiltTemplates)
{
    if (!QFile::exists(QDir(testsupport::shippedDir()).filePath("tessaro-cli")))
        GTEST_SKIP() << "tessaro-cli is not built";
    // A fresh folder for each test, so files changed by set cannot reach another test.
    auto dir = testsupport::makeProgramFolder();
    const CliRun r = cli({"get", dir->filePath("finance.vts"), "1:A1", "Sheet9!B29", "9:A64", "9:Y64",
                       "Sheet1!C7", "4:C5", "2:B3"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // One line per requested cell, in argument order, whether the sheet is given by number (9:A64)
    // or by name (Sheet9!B29): seven cells, seven lines.
    EXPECT_EQ(r.out, "Calcul du seuil de rentabilité\n#DIV/0!\nEncaisse à la fin\n0.00 $\n1.00 $\n5%\ns.o.\n");
    const CliRun p = cli({"get", dir->filePath("pers.vts"), "1:A2", "2:C12", "3:C4"});
    ASSERT_EQ(p.code, 0) << qPrintable(p.err);
    EXPECT_EQ(p.out, "Nom\n0.00 $\n0.00 $\n");
    const CliRun c = cli({"get", dir->filePath("conc.vts"), "2:A1", "3:A17"});
    ASSERT_EQ(c.code, 0) << qPrintable(c.err);
    EXPECT_EQ(c.out, "Nature de la clientèle\nAvantages de notre offre\n");
}

TEST(TemplateCli, SetTypesIntoACopyAndTheModelFollows)
{
    if (!QFile::exists(QDir(testsupport::shippedDir()).filePath("tessaro-cli")))
        GTEST_SKIP() << "tessaro-cli is not built";
    auto dir = testsupport::makeProgramFolder();
    const QString plan = dir->filePath("plan3.vts");
    // With -o the changed book goes to plan3.vts and finance.vts stays as it was, which the later
    // read of 9:B2 checks.
    CliRun r = cli({"set", dir->filePath("finance.vts"), "9:B2=1000", "Sheet1!C11=1", "9:B4=500",
                 "Sheet6!B42=200", "-o", plan});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    r = cli({"get", plan, "9:Y64", "3:B20", "3:B42", "3:B24", "5:B43", "1:B29"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // sales of 500 collected cash, 200 of tax still owed; equity typed 0, so assets exceed
    // liabilities and equity by the opening cash
    EXPECT_EQ(r.out, "1,300.00 $\n1,500.00 $\n500.00 $\n200.00 $\n300.00 $\n0.00 $\n");
    r = cli({"get", dir->filePath("finance.vts"), "9:B2"});
    // An empty cell still prints its line break.
    EXPECT_EQ(r.out, "\n"); // the template itself is untouched
    // promoter identity keeps its leading zeros
    r = cli({"set", dir->filePath("pers.vts"), "1:B4=01234", "1:B7=0612345678"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    // No -o this time: set wrote into pers.vts itself, so the same path is read back.
    r = cli({"get", dir->filePath("pers.vts"), "1:B4", "1:B7"});
    EXPECT_EQ(r.out, "01234\n0612345678\n");
    // A sheet number past the last one ends with exit code 1 and a message on stderr.
    r = cli({"get", dir->filePath("finance.vts"), "11:A1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("no sheet 11")) << qPrintable(r.err);
}
