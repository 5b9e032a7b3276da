// tessaro-cli vts as a whole process: saves that cannot be completed (a full disk, a file its
// reader would refuse) leave the earlier file and say why; what `get` prints.
#include "FileSizeLimit.h"
#include "ShippedFiles.h"

#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wb;

namespace {

// Runs the command line program as a child process and judges it by exit code, printed text and
// the files it leaves behind. Workbooks are prepared with save(), then vts() or the size-limited
// runner starts the program on them. The saving tests note the file's bytes beforehand and compare
// them after the refused save, together with the folder's listing. The exit code stays at -1
// unless a run finishes, so an unfinished run matches none of the expected codes.
struct CliRun {
    int code = -1;
    QString out, err;
};

QString cliPath()
{
    return QDir(testsupport::shippedDir()).filePath("tessaro-cli");
}

// The wait ends after two minutes, or at once if the program cannot start; both return the
// untouched CliRun with empty texts. Destroying the QProcess kills a child that is still running.
CliRun vts(const QStringList &args)
{
    QProcess p;
    p.start(cliPath(), QStringList{"vts"} + args);
    CliRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A fatal assertion needs a void function and leaves only this helper, so the calling test carries
// on after a failed save.
void save(const Workbook &book, const QString &path)
{
    QString error;
    ASSERT_TRUE(writeVtsFile(book, path, &error)) << error.toStdString();
}

// The last line the run printed (Qt may warn before it).
QString lastLine(const QString &text)
{
    return text.trimmed().split(u'\n').last();
}

} // namespace

TEST(WorkbookCli, SaveOnAFullDiskKeepsTheEarlierFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.vts");
    const QString big = dir.filePath("big.vts");
    {
        Workbook small;
        small.addSheet("Sheet1")->setValue(1, 1, Value::number(1));
        save(small, out);
        // texts that do not compress: the saved package is far larger than the limit below
        Workbook large;
        Sheet *s = large.addSheet("Sheet1");
        // The fixed seed gives the same letters on each run. 400 rows of 1000 letters make 400,000
        // characters, and 26 equally likely letters need about 4.7 bits each, so even ideal
        // compression leaves some 235,000 bytes, well above the 131,072 that the size check below
        // asks for.
        QRandomGenerator rng(7);
        for (int r = 1; r <= 400; ++r) {
            QString t;
            for (int i = 0; i < 1000; ++i)
                t += QChar(u'a' + char16_t(rng.bounded(26)));
            s->setValue(r, 1, Value::text(t));
        }
        save(large, big);
    }
    const QByteArray before = testsupport::fileBytes(out);
    // Hidden files are listed too, so a leftover temporary whose name starts with a dot would
    // show.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const qint64 limit = 64 * 1024;
    // Guards the premise: were the package to fit within the limit, the save would succeed and the
    // test would show nothing.
    ASSERT_GT(QFileInfo(big).size(), 2 * limit);

    const testsupport::LimitedRun run =
        testsupport::runWithFileSizeLimit(cliPath(), {"vts", "set", big, "Sheet1!B1=2", "-o", out}, limit);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QString message = lastLine(run.err);
    EXPECT_TRUE(message.startsWith("tessaro-cli vts: cannot write workbook " + out + ": ")) << message.toStdString();
    // The reason after the path has to be a real one from the system, not the placeholder for an
    // error number that was lost.
    EXPECT_FALSE(message.contains("Unknown error")) << message.toStdString();
    EXPECT_EQ(testsupport::fileBytes(out), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files); // no temporary left

    // the same save with room goes through
    ASSERT_EQ(vts({"set", big, "Sheet1!B1=2", "-o", out}).code, 0);
    // The finished file is larger than the limit, so the limit is what stopped the first attempt.
    EXPECT_GT(QFileInfo(out).size(), limit);
}

// `set` without -o writes over the file it read: never with a file that the reader refuses.
TEST(WorkbookCli, SetRefusesToReplaceAFileWithOneItsReaderWouldRefuse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.vts");
    {
        Workbook book;
        // 1 << 20 is 1,048,576 characters in a single cell. Repeated letters compress very well,
        // so the file itself stays small.
        book.addSheet("Sheet1")->setValue(1, 1, Value::text(QString(1 << 20, u'a')));
        save(book, path);
    }
    const QByteArray before = testsupport::fileBytes(path);
    QStringList copies;
    // Seventy references to A1 give a result of 70 x 1,048,576 = 73,400,320 characters, from a
    // command line that stays short.
    for (int i = 0; i < 70; ++i)
        copies << "A1";
    // The first equals sign ends the cell's address and the second begins the formula.
    const CliRun r = vts({"set", path, "Sheet1!B1==CONCATENATE(" + copies.join(',') + ")"});
    EXPECT_EQ(r.code, 1);
    const QString message = lastLine(r.err);
    EXPECT_TRUE(message.startsWith("tessaro-cli vts: cannot write workbook " + path + ": the part ")) << message.toStdString();
    EXPECT_TRUE(message.contains("a workbook part may hold")) << message.toStdString();
    EXPECT_EQ(testsupport::fileBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.vts"});
}

TEST(WorkbookCli, GetPrintsOneLinePerReference)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("texts.vts");
    {
        Workbook book;
        Sheet *s = book.addSheet("Sheet1");
        s->setValue(1, 1, Value::text("two\nlines"));
        s->setValue(2, 1, Value::text("C:\\plans\\n1"));
        s->setValue(3, 1, Value::text("plain"));
        save(book, path);
    }
    // A sheet can be given by name or by number; 1:A2 is cell A2 of the first sheet.
    const CliRun r = vts({"get", path, "Sheet1!A1", "1:A2", "1:A3"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A line break inside a cell prints as a backslash and an n, so each reference keeps to one
    // line. Doubling real backslashes keeps the path's \n1 distinct from a line break.
    EXPECT_EQ(r.out, "two\\nlines\nC:\\\\plans\\\\n1\nplain\n");
    const CliRun usage = vts({});
    EXPECT_EQ(usage.code, 2);
    EXPECT_TRUE(usage.err.contains("line break in a cell's text is printed as \\n, a backslash as \\\\"))
        << usage.err.toStdString();
}
