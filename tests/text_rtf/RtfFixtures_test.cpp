// RTF written by other word processors, and a folder of malformed files.
#include "RtfTestUtil.h"
#include "platform/text/core/NativeData.h"
#include "platform/text/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace rtftest;

namespace {

QString fixtures() { return QStringLiteral(RTF_FIXTURES_DIR); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The non-empty paragraphs of a document, whitespace runs folded to one space.
QStringList paragraphs(const QTextDocument &doc)
{
    QStringList out;
    static const QRegularExpression ws(QStringLiteral("[\\s\\x{00a0}]+"));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString t = b.text();
        t.remove(QChar::ObjectReplacementCharacter);
        t = t.replace(ws, QStringLiteral(" ")).trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace

// Each readable/NAME.rtf has NAME.txt beside it: the paragraphs it must give, one a line.
TEST(RtfFixtures, FilesFromOtherProgramsReadWithTheirText)
{
    const QDir dir(fixtures() + "/readable");
    const QStringList files = dir.entryList({"*.rtf"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 2);
    for (const QString &name : files) {
        QTextDocument doc;
        const auto r = load(doc, readAll(dir.filePath(name)));
        ASSERT_TRUE(r.ok) << name.toStdString() << ": " << r.error.toStdString();
        QString expected = QString::fromUtf8(readAll(dir.filePath(QString(name).replace(".rtf", ".txt"))));
        QStringList want = expected.split('\n', Qt::SkipEmptyParts);
        for (QString &w : want) w = w.trimmed();
        want.removeAll(QString());
        EXPECT_EQ(paragraphs(doc), want) << name.toStdString();
    }
}

TEST(RtfFixtures, FilesFromOtherProgramsKeepTablesPicturesAndPage)
{
    for (const char *name : {"libreoffice.rtf", "pandoc.rtf"}) {
        QTextDocument doc;
        const auto r = load(doc, readAll(fixtures() + "/readable/" + name));
        ASSERT_TRUE(r.ok) << name;
        QTextTable *t = firstTable(doc);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->rows(), 3) << name;
        EXPECT_EQ(t->columns(), 2) << name;
        EXPECT_EQ(cellText(t, 1, 1), QString::fromUtf8("12 €")) << name;
    }
    QTextDocument lo;
    const auto r = load(lo, readAll(fixtures() + "/readable/libreoffice.rtf"));
    EXPECT_EQ(r.page.width, 11906); // A4, as the fixture was made
    EXPECT_EQ(r.page.height, 16838);
    bool pageBreak = false, picture = false;
    for (QTextBlock b = lo.begin(); b.isValid(); b = b.next()) {
        pageBreak |= bool(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        for (auto it = b.begin(); !it.atEnd(); ++it)
            picture |= it.fragment().charFormat().isImageFormat();
    }
    EXPECT_TRUE(pageBreak);
    EXPECT_TRUE(picture);

    QTextDocument nested;
    ASSERT_TRUE(load(nested, readAll(fixtures() + "/readable/libreoffice-nested.rtf")).ok);
    QTextTable *outer = firstTable(nested);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->rows(), 1);
    EXPECT_EQ(outer->columns(), 2);
    EXPECT_EQ(cellText(outer, 0, 1), "right");
    QTextCursor in = outer->cellAt(0, 0).firstCursorPosition();
    while (in.currentTable() == outer && in.movePosition(QTextCursor::NextBlock)) {}
    ASSERT_NE(in.currentTable(), nullptr);
    EXPECT_EQ(in.currentTable()->parentFrame(), outer);
    EXPECT_EQ(cellText(in.currentTable(), 0, 1), "n2");
}

// Every file of malformed/ gives a failure with a reason, and leaves the document as it was;
// so does every cut of the readable files (a truncated file always leaves a group open).
TEST(RtfFixtures, MalformedAndTruncatedFilesFailWithoutHarm)
{
    const QDir bad(fixtures() + "/malformed");
    const QStringList files = bad.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 5);
    std::vector<QByteArray> inputs;
    for (const QString &name : files)
        inputs.push_back(readAll(bad.filePath(name)));
    const QDir good(fixtures() + "/readable");
    for (const QString &name : good.entryList({"*.rtf"}, QDir::Files)) {
        const QByteArray all = readAll(good.filePath(name));
        QByteArray trimmed = all.trimmed();
        for (int k = 1; k <= 16; ++k)
            inputs.push_back(trimmed.left(trimmed.size() * k / 17));
        inputs.push_back(trimmed.chopped(1));
    }
    for (const QByteArray &in : inputs) {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("keep");
        const auto r = rtf::importRtf(c, in);
        EXPECT_FALSE(r.ok) << in.left(40).constData();
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(doc.toPlainText(), "keep");
    }
}

// The round trip of every readable file and of small files of our own: read, saved as RTF and
// as native data, read back, with the same paragraphs; what the first read could not keep is
// said then, and our own copies hold nothing more that would be lost.
TEST(RtfFixtures, EveryFileSurvivesSavingAsRtfAndNative)
{
    std::vector<std::pair<QString, QByteArray>> corpus;
    const QDir dir(fixtures() + "/readable");
    for (const QString &name : dir.entryList({"*.rtf"}, QDir::Files, QDir::Name))
        corpus.emplace_back(name, readAll(dir.filePath(name)));
    const QByteArray ours[] = {
        "{\\rtf1\\ansi\\ansicpg950{\\fonttbl\\f0\\fnil\\fcharset0 Lucida;}\\f0 Copyright \\'a9 2004\\par next}",
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 {\\f1 \\'b7}\\tab item {\\f1 abg}\\par}",
        "{\\rtf1 a" + QByteArray(300, '{') + "deep" + QByteArray(300, '}') + "\\par b}}{\\b after}",
        "{\\rtf1 {\\header head}{\\footer foot}body{\\footnote note}\\par {\\v hidden}shown}",
    };
    for (const QByteArray &rtf : ours)
        corpus.emplace_back(QString::fromLatin1(rtf.left(30)), rtf);
    for (const auto &[name, bytes] : corpus) {
        QTextDocument doc;
        const auto first = load(doc, bytes);
        ASSERT_TRUE(first.ok) << name.toStdString() << ": " << first.error.toStdString();
        const QStringList want = paragraphs(doc);
        EXPECT_FALSE(want.isEmpty()) << name.toStdString();

        QTextDocument viaRtf;
        const auto again = load(viaRtf, rtf::writeRtf(doc));
        ASSERT_TRUE(again.ok) << name.toStdString() << ": " << again.error.toStdString();
        EXPECT_EQ(paragraphs(viaRtf), want) << name.toStdString();
        EXPECT_TRUE(again.notice.isEmpty()) << name.toStdString() << ": " << again.notice.toStdString();

        QTextDocument viaNative;
        QString error;
        ASSERT_TRUE(textcore::readNativeData(textcore::writeNativeData(&doc), &viaNative, &error))
            << name.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(paragraphs(viaNative), want) << name.toStdString();
    }
}
