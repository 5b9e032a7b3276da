// tessaro-cli doc: conversions go through the editor's format table, failures print the
// editor's message and exit non-zero.
#include "FileSizeLimit.h"
#include "ShippedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int code;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args)
{
    QProcess p;
    p.start(QDir(testsupport::shippedDir()).filePath("tessaro-cli"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(DocCli, ConvertsThroughEveryFormatAndBack)
{
    QTemporaryDir dir;
    const QString txt = dir.filePath("a.txt");
    write(txt, "First line\r\nSecond line\r\n\fNext page");
    // text -> native -> RTF -> HTML -> text keeps the words and the page break.
    const QStringList chain{txt, dir.filePath("b.txm"), dir.filePath("c.rtf"), dir.filePath("d.htm"),
                            dir.filePath("e.txt")};
    for (int i = 0; i + 1 < chain.size(); ++i) {
        const CliRun r = cli({"doc", "convert", chain[i], chain[i + 1]});
        ASSERT_EQ(r.code, 0) << chain[i + 1].toStdString() << ": " << r.err.toStdString();
    }
    const CliRun text = cli({"doc", "text", chain.last()});
    EXPECT_TRUE(text.out.contains("First line")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("Next page"));
    const CliRun pages = cli({"doc", "pages", dir.filePath("b.txm")});
    EXPECT_EQ(pages.out.trimmed(), "2");
    QFile native(dir.filePath("b.txm"));
    ASSERT_TRUE(native.open(QIODevice::ReadOnly));
    EXPECT_EQ(native.read(2), QByteArray("\x17\x00", 2)); // the native tag
}

TEST(DocCli, FailuresPrintTheEditorsMessage)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.txm");
    write(junk, "junk");
    const QString notRtf = dir.filePath("letter.rtf");
    write(notRtf, "Dear Sir,");
    const QString cut = dir.filePath("cut.rtf");
    write(cut, "{\\rtf1 {\\b cut");
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"doc", "text", junk}, "Wrong file type: " + junk},
        {{"doc", "text", dir.filePath("missing.rtf")}, "Can't load file: " + dir.filePath("missing.rtf")},
        {{"doc", "convert", junk, dir.filePath("out.rtf")}, "Wrong file type: " + junk},
        // the reader's reason on the line after the message
        {{"doc", "text", notRtf}, "Can't load file: " + notRtf + "\nnot an RTF document"},
        {{"doc", "text", cut}, "Can't load file: " + cut + "\ndamaged at byte 14: the file ends before its groups are closed"},
    };
    for (const auto &c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("out.rtf")));
}

// Documents from outside are brought within what a native file holds, so that the file written
// reads back: tables nested too deeply are flattened with one notice, a table too large is
// refused with the reason.
TEST(DocCli, ImportsAreBroughtWithinWhatANativeFileHolds)
{
    QTemporaryDir dir;
    QByteArray nested;
    for (int level = 1; level <= 12; ++level)
        nested += "<table><tr><td>level" + QByteArray::number(level);
    for (int level = 1; level <= 12; ++level)
        nested += "</td></tr></table>";
    const QString deep = dir.filePath("deep.htm");
    write(deep, "<html><body>" + nested + "</body></html>");
    const QString out = dir.filePath("deep.txm");
    const CliRun converted = cli({"doc", "convert", deep, out});
    ASSERT_EQ(converted.code, 0) << converted.err.toStdString();
    EXPECT_EQ(converted.err.count("made into plain paragraphs"), 1) << converted.err.toStdString();
    const CliRun text = cli({"doc", "text", out});
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    for (int level = 1; level <= 12; ++level)
        EXPECT_TRUE(text.out.contains(QStringLiteral("level%1").arg(level))) << level;

    QByteArray wide = "<html><body><table><tr>";
    for (int column = 0; column < 1001; ++column)
        wide += "<td>x</td>";
    write(dir.filePath("wide.htm"), wide + "</tr></table></body></html>");
    const CliRun refused = cli({"doc", "convert", dir.filePath("wide.htm"), dir.filePath("wide.txm")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("Can't load file: " + dir.filePath("wide.htm") + "\n")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("1001 columns is larger than a document holds")) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("wide.txm")));
}

// A save onto a disk that fills up: the write comes up short, the save fails with the reason
// and the earlier file stays byte for byte, with no scratch file left beside it.
TEST(DocCli, FullDiskSaveKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString small = dir.filePath("small.txt");
    write(small, "the earlier file\r\n");
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "A line of text that makes the document larger than the disk can take.\r\n";
    const QString bigText = dir.filePath("big.txt");
    write(bigText, big);
    const qint64 limit = 256 * 1024;
    for (const char *ending : {"txm", "rtf", "htm", "txt"}) {
        SCOPED_TRACE(ending);
        const QString out = dir.filePath(QStringLiteral("out.") + QLatin1String(ending));
        ASSERT_EQ(cli({"doc", "convert", small, out}).code, 0);
        const QByteArray before = testsupport::fileBytes(out);
        ASSERT_FALSE(before.isEmpty());
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

        const testsupport::LimitedRun run = testsupport::runWithFileSizeLimit(
            QDir(testsupport::shippedDir()).filePath("tessaro-cli"), {"doc", "convert", bigText, out}, limit);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        // the message and its reason end what the run printed (Qt may warn before them)
        const QStringList lines = run.err.trimmed().split(u'\n');
        ASSERT_GE(lines.size(), 2) << run.err.toStdString();
        EXPECT_EQ(lines[lines.size() - 2], "Can't save file: " + out);
        EXPECT_TRUE(lines.last().startsWith("cannot write " + out + ": ")) << run.err.toStdString();
        EXPECT_EQ(testsupport::fileBytes(out), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);

        // the same save without the limit goes through
        ASSERT_EQ(cli({"doc", "convert", bigText, out}).code, 0);
        EXPECT_GT(QFileInfo(out).size(), limit);
    }
}

} // namespace
