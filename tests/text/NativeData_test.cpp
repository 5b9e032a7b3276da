/*
 * Checks the native document format both ways: a document is built, written to bytes or to a file
 * at an offset, read into another document and compared by bytes, text, formats, tables, fields
 * and pictures. Malformed input must fail with an error and leave the target as it was. The limits
 * on tables involve three calls that must agree: fitsNativeData tells whether a document is within
 * them, saveNativeFile refuses one that is not, and fitNativeLimits brings nested tables within
 * them by flattening. The helpers fill and nestTables make the larger documents.
 */
#include "platform/text/core/NativeData.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentOps.h"
#include "platform/text/core/Files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace textcore;

namespace {

// Encoded bytes rather than a QImage, since addPicture takes a picture file's content.
QByteArray png()
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// A document with every feature the data carries.
void fill(QTextDocument &doc)
{
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    bold.setFontFamilies({QStringLiteral("Arial")});
    bold.setForeground(QColor(0x12, 0x34, 0x56));
    c.insertText(QStringLiteral("Title"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(20);
    centred.setTabPositions({QTextOption::Tab(48, QTextOption::RightTab)});
    c.setBlockFormat(centred);
    // The line break starts block 1 and the form feed block 2, with a page break before it; the
    // round trip test looks for that break at block 2.
    insertPlainText(c, QStringLiteral("\r\nplain caf\u00e9 \u20ac\fnext page "));
    insertField(c, QStringLiteral("field one"), QTextCharFormat());
    insertPlainText(c, QStringLiteral(" "));
    insertField(c, QString(), QTextCharFormat());
    insertPlainText(c, QStringLiteral("\r\n"));
    QTextTable *t = insertTable(c, 3, 3, 70);
    // Joins the first two cells of row 0, so column 1 there belongs to a cell two columns wide.
    t->mergeCells(0, 0, 1, 2);
    setCellText(t, 0, 0, QStringLiteral("merged"));
    setCellText(t, 2, 2, QStringLiteral("last\r\ncell"));
    c.insertImage(addPicture(&doc, png(), 8, 6));
    c.insertImage(addPicture(&doc, QByteArray("not a picture"), 30, 20));
    c.insertText(QStringLiteral(" end"));
}

} // namespace

TEST(NativeData, ReadsBackExactlyWhatItWrote)
{
    QTextDocument doc;
    fill(doc);
    const QByteArray data = writeNativeData(&doc);
    QTextDocument back;
    QString error;
    ASSERT_TRUE(readNativeData(data, &back, &error)) << qPrintable(error);
    // Writing the copy again must give the same bytes, which catches anything the reader loses or
    // reorders. What the writer itself left out would be missing from both, so the checks below
    // look at the content.
    EXPECT_EQ(writeNativeData(&back), data);
    EXPECT_EQ(plainText(&back), plainText(&doc));
    EXPECT_EQ(back.blockCount(), doc.blockCount());
    const QList<FieldRange> f = fields(&back);
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].number, 1);
    EXPECT_EQ(fieldText(&back, f[0]), QStringLiteral("field one"));
    EXPECT_EQ(f[1].number, 2);
    EXPECT_EQ(fieldText(&back, f[1]), QString());
    // Fields 1 and 2 are in use, so numbering goes on at 3 and a new field cannot repeat one that
    // was read.
    EXPECT_EQ(nextFieldNumber(&back), 3);
    QTextTable *t = findTable(&back, 70);
    ASSERT_NE(t, nullptr);
    // Asking for the covered cell (0, 1) returns the merged cell.
    EXPECT_EQ(t->cellAt(0, 1).columnSpan(), 2);
    EXPECT_EQ(cellText(t, 2, 2), QStringLiteral("last\r\ncell"));
    QTextBlock first = back.begin();
    EXPECT_EQ(first.blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(first.blockFormat().tabPositions().value(0).position, 48);
    EXPECT_EQ(first.begin().fragment().charFormat().foreground().color(), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(back.findBlockByNumber(2).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    int pictures = 0, placeholders = 0;
    for (QTextBlock b = back.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++pictures;
                const QTextImageFormat img = it.fragment().charFormat().toImageFormat();
                placeholders += img.boolProperty(textfmt::ImagePlaceholder);
                EXPECT_FALSE(back.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>().isNull());
            }
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(placeholders, 1);
}

TEST(NativeData, SavesAtAnOffsetKeepingTheBytesBefore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.txm"));
    QByteArray header(30, '\0');
    // Values 1, 8, 15 up to 204, all different and none zero, so a header that was moved or
    // cleared would not match.
    for (int i = 0; i < 30; ++i)
        header[i] = char(i * 7 + 1);
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(header);
        f.write(QByteArray(100000, 'x')); // a longer old document
    }
    QTextDocument doc;
    fill(doc);
    QString error;
    ASSERT_TRUE(saveNativeFile(path, 30, &doc, &error)) << qPrintable(error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_EQ(all.left(30), header);
    EXPECT_EQ(all.mid(30), writeNativeData(&doc)); // nothing stale after the data
    QTextDocument back;
    ASSERT_TRUE(loadNativeFile(path, 30, &back, &error)) << qPrintable(error);
    EXPECT_EQ(plainText(&back), plainText(&doc));
    EXPECT_FALSE(loadNativeFile(path, 0, &back, &error)); // the header is not document data
    EXPECT_FALSE(loadNativeFile(path, all.size() + 1, &back, &error));
    EXPECT_FALSE(saveNativeFile(dir.filePath(QStringLiteral("no/such/folder/x.txm")), 30, &doc, &error));
    EXPECT_FALSE(error.isEmpty());
    // a new file gets zero bytes before the offset
    const QString fresh = dir.filePath(QStringLiteral("new.txm"));
    ASSERT_TRUE(saveNativeFile(fresh, 4, &doc, &error));
    QFile nf(fresh);
    nf.open(QIODevice::ReadOnly);
    EXPECT_EQ(nf.read(4), QByteArray(4, '\0'));
}

TEST(NativeData, CorruptOrTruncatedDataFailsAndChangesNothing)
{
    QTextDocument doc;
    fill(doc);
    const QByteArray data = writeNativeData(&doc);
    QTextDocument target;
    // One target takes the reads that must fail, so even a single partial change would show in the
    // comparisons of its text.
    QTextCursor(&target).insertText(QStringLiteral("keep me"));
    QString error;
    // Tries each length from 0 to 199, then goes on in steps of 37; the full length, which would
    // be valid, is never reached.
    for (int n = 0; n < data.size(); n += (n < 200 ? 1 : 37)) {
        EXPECT_FALSE(readNativeData(data.left(n), &target, &error)) << n;
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(target.toPlainText(), QStringLiteral("keep me"));
    // flipped bytes: either a clean failure or a document, never a crash
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio=false"));
    // A fixed seed gives the same damage in each run, so a crash can be repeated.
    QRandomGenerator rng(1234);
    for (int i = 0; i < 2000; ++i) {
        QByteArray bad = data;
        for (int k = 0; k < 4; ++k)
            bad[rng.bounded(int(bad.size()))] = char(rng.bounded(256));
        QTextDocument d;
        // The result is not checked: four changed bytes may fall in plain text and leave the data
        // readable.
        readNativeData(bad, &d, &error);
    }
    // The length is given because the literal holds zero bytes, at the first of which a plain
    // conversion would stop.
    EXPECT_FALSE(readNativeData(QByteArray("TXND\x02\0\0\0", 8), &target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("version")));
    // the committed corpus of malformed files: each one fails cleanly
    const QDir corpus(qEnvironmentVariable("TESSARO_SOURCE_DIR") + QStringLiteral("/fuzz/native/corpus"));
    for (const QString &name : corpus.entryList(QStringList{QStringLiteral("bad-*")}, QDir::Files)) {
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(readNativeData(f.readAll(), &target, &error)) << qPrintable(name);
    }
    EXPECT_EQ(target.toPlainText(), QStringLiteral("keep me"));
}

TEST(NativeData, InsertKeepsTheSurroundingText)
{
    QTextDocument src;
    QTextCursor(&src).insertText(QStringLiteral("middle"));
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("[]"));
    // Between the brackets; after inserting six letters the cursor stands behind them, at 1 + 6 =
    // 7.
    c.setPosition(1);
    ASSERT_TRUE(insertNativeData(writeNativeData(&src), c));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("[middle]"));
    EXPECT_EQ(c.position(), 7);
}

// A damaged file may carry font values QFont refuses; they are dropped, the text still opens.
TEST(NativeData, ImpossibleFontValuesAreDropped)
{
    QTextDocument src;
    QTextCharFormat bad;
    // setProperty stores the numbers without a range check. The weight is far above QFont's limit
    // of 1000 and the size is negative; italic is valid and must come through, so only the bad
    // properties may go, not the whole format.
    bad.setProperty(QTextFormat::FontWeight, 1073742524);
    bad.setProperty(QTextFormat::FontPointSize, -3.0);
    bad.setProperty(QTextFormat::FontItalic, true);
    QTextCursor(&src).insertText(QStringLiteral("text"), bad);
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(readNativeData(writeNativeData(&src), &doc, &error)) << qPrintable(error);
    const QTextCharFormat f = QTextCursor(doc.findBlock(0)).block().begin().fragment().charFormat();
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("text"));
    EXPECT_FALSE(f.hasProperty(QTextFormat::FontWeight));
    EXPECT_FALSE(f.hasProperty(QTextFormat::FontPointSize));
    EXPECT_TRUE(f.fontItalic());
}

namespace {

// Every format the document uses, as Qt holds it (object indexes differ between documents).
QList<QMap<int, QVariant>> formatsOf(const QTextDocument &doc)
{
    // One list in document order: for each block its format, its character format and its
    // fragments, then the format of a table starting there. Two documents can therefore be
    // compared entry by entry.
    QList<QMap<int, QVariant>> out;
    auto add = [&](const QTextFormat &f) {
        QMap<int, QVariant> p = f.properties();
        p.remove(QTextFormat::ObjectIndex);
        p.remove(QTextFormat::ObjectType); // a cell's, which its table sets
        out.append(p);
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        add(b.blockFormat());
        add(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            add(it.fragment().charFormat());
        // Blocks in all cells of a table have the same currentTable, so its format is added only
        // at the first block of cell (0, 0).
        if (QTextTable *t = QTextCursor(b).currentTable(); t && t->cellAt(0, 0).firstPosition() == b.position())
            add(t->format());
    }
    return out;
}

} // namespace

// Each kind of value Qt keeps in a format reads back as Qt keeps it: table column widths (a
// list of lengths), patterned brushes, pens, lengths, tabs, string lists.
TEST(NativeData, FormatPropertiesReadBackAsQtKeepsThem)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat chars;
    chars.setFontFamilies({QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    chars.setBackground(QBrush(QColor(0xff, 0xee, 0x00), Qt::Dense4Pattern));
    chars.setForeground(QColor(0x10, 0x20, 0x30));
    chars.setTextOutline(QPen(QColor(0x40, 0x50, 0x60), 1.5, Qt::DashLine));
    chars.setUnderlineColor(QColor(0x70, 0x80, 0x90));
    chars.setAnchorNames({QStringLiteral("here")});
    chars.setToolTip(QStringLiteral("a tip"));
    chars.setFontLetterSpacing(110.5);
    c.insertText(QStringLiteral("formatted"), chars);
    QTextBlockFormat block;
    block.setTabPositions({QTextOption::Tab(48, QTextOption::DelimiterTab, u','), QTextOption::Tab(96, QTextOption::CenterTab)});
    block.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    block.setBackground(QColor(0xcc, 0xdd, 0xee));
    c.setBlockFormat(block);
    c.insertBlock();
    QTextTableFormat table;
    // Fixed, percentage and variable widths in one list, so the type of each length has to
    // survive, not only its number.
    table.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 96),
                                     QTextLength(QTextLength::PercentageLength, 30),
                                     QTextLength(QTextLength::VariableLength, 0)});
    table.setWidth(QTextLength(QTextLength::PercentageLength, 80));
    table.setBorderBrush(QBrush(Qt::red, Qt::BDiagPattern));
    table.setCellPadding(3);
    c.insertTable(2, 3, table);

    QTextDocument back;
    QString error;
    ASSERT_TRUE(readNativeData(writeNativeData(&doc), &back, &error)) << qPrintable(error);
    const auto before = formatsOf(doc), after = formatsOf(back);
    ASSERT_EQ(after.size(), before.size());
    // A property lost on the way gives an invalid QVariant from value() and so differs.
    for (qsizetype i = 0; i < before.size(); ++i)
        for (auto it = before[i].begin(); it != before[i].end(); ++it)
            EXPECT_EQ(after[i].value(it.key()), it.value()) << "format " << i << " property 0x" << std::hex << it.key();
    ASSERT_EQ(back.rootFrame()->childFrames().size(), 1);
    auto *t = qobject_cast<QTextTable *>(back.rootFrame()->childFrames().first());
    ASSERT_NE(t, nullptr);
    // columnWidthConstraints() returns an empty list when the property is not held in the form Qt
    // expects, so this checks the stored type as well.
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths[0], QTextLength(QTextLength::FixedLength, 96));
    EXPECT_EQ(widths[1], QTextLength(QTextLength::PercentageLength, 30));
}

namespace {

// Tables nested depth deep, each holding a word before the next table.
void nestTables(QTextDocument &doc, int depth)
{
    QTextCursor c(&doc);
    // Each round puts the cursor into the new cell, so the next table lands inside it. insertBlock
    // ends the word's paragraph, which keeps the word apart from the table that follows.
    for (int level = 1; level <= depth; ++level) {
        QTextTable *t = c.insertTable(1, 1);
        c = t->cellAt(0, 0).firstCursorPosition();
        c.insertText(QStringLiteral("level%1").arg(level));
        c.insertBlock();
    }
}

} // namespace

// What the writer writes, the reader takes: a document beyond the shared limits is refused by
// the save (the earlier file stays) and brought within them by fitNativeLimits.
TEST(NativeData, LimitsAreSharedByReaderAndWriter)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.bin"));
    {
        QTextDocument small;
        QTextCursor(&small).insertText(QStringLiteral("earlier"));
        ASSERT_TRUE(saveNativeFile(file, 0, &small));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray earlier = f.readAll();
    f.close();

    // as deep as it may be: written and read back
    QTextDocument deepest;
    // Exactly at the limit must pass; the first case below is one level more and must fail.
    nestTables(deepest, MaxTableNesting);
    EXPECT_TRUE(fitsNativeData(&deepest));
    QTextDocument back;
    EXPECT_TRUE(readNativeData(writeNativeData(&deepest), &back));

    struct Case {
        const char *name;
        std::function<void(QTextDocument &)> make;
        int levels; // of nested tables, each with its word; 0 when it is one large table
    };
    // Each large table is just over its limit. Dividing MaxTableCells by 10, adding a row and
    // taking 10 columns gives more cells than allowed whether or not the limit divides evenly: a
    // limit of 25 would give 3 rows and 30 cells.
    const Case cases[] = {
        {"nested one too deep", [](QTextDocument &d) { nestTables(d, MaxTableNesting + 1); }, MaxTableNesting + 1},
        {"nested far too deep", [](QTextDocument &d) { nestTables(d, 40); }, 40},
        {"too many columns", [](QTextDocument &d) { QTextCursor(&d).insertTable(1, int(MaxTableColumns) + 1); }, 0},
        {"too many cells", [](QTextDocument &d) { QTextCursor(&d).insertTable(int(MaxTableCells / 10) + 1, 10); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        c.make(doc);
        QString why;
        EXPECT_FALSE(fitsNativeData(&doc, &why));
        EXPECT_FALSE(why.isEmpty());
        // the reader would refuse it, so the writer does not replace the file with it
        QString error;
        // writeNativeData does not enforce the limits; it writes the document as it is, and the
        // check is made by the save and the reader.
        EXPECT_FALSE(readNativeData(writeNativeData(&doc), &back));
        EXPECT_FALSE(saveNativeFile(file, 0, &doc, &error));
        EXPECT_TRUE(error.contains(why)) << qPrintable(error);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), earlier);
        f.close();

        bool flattened = false;
        // Emptied so that the check at the end sees a reason from fitNativeLimits, not the one set
        // above.
        why.clear();
        const bool flattens = c.levels > 0;
        // Only nesting can be cured by flattening. A single table that is too large cannot be
        // brought within the limits: the call returns false, flattened stays false and why is
        // filled in.
        EXPECT_EQ(fitNativeLimits(&doc, &flattened, &why), flattens);
        EXPECT_EQ(flattened, flattens);
        if (flattens) {
            EXPECT_TRUE(fitsNativeData(&doc));
            EXPECT_TRUE(readNativeData(writeNativeData(&doc), &back));
            // every level's text is kept, in order
            const QString text = back.toPlainText();
            qsizetype at = 0;
            for (int level = 1; level <= c.levels; ++level) {
                // The line break after the number keeps level1 from matching level10, and starting
                // at the last hit checks the order.
                const qsizetype found = text.indexOf(QStringLiteral("level%1\n").arg(level), at);
                ASSERT_GE(found, 0) << level;
                at = found;
            }
        } else {
            EXPECT_FALSE(why.isEmpty());
        }
    }
}

// Native data shows only the pictures it holds: a name missing from its picture list gets the
// placeholder and is never opened as a file (here a real picture outside the document).
TEST(NativeData, PictureNamesItDoesNotHoldShowThePlaceholder)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("a.png")), held = dir.filePath(QStringLiteral("b.png"));
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(outside));
    QTextDocument doc;
    // Gives the writer the pixels under this name. The same picture also lies on disk, so a reader
    // that opened the name as a file would show red.
    doc.addResource(QTextDocument::ImageResource, QUrl(outside), red);
    QTextImageFormat picture;
    picture.setName(outside);
    QTextCursor(&doc).insertImage(picture);
    QByteArray data = writeNativeData(&doc);
    // the picture list names b.png, the text still names a.png
    const QByteArray name = outside.toUtf8();
    // The name occurs at least twice, and the first hit is the picture list's. Both names have the
    // same length, so the replacement shifts nothing in the data.
    const qsizetype at = data.indexOf(name);
    ASSERT_GE(at, 0);
    data.replace(at, name.size(), held.toUtf8());
    ASSERT_NE(data.indexOf(name), -1);
    // A plain QTextDocument opens a missing resource as a file by itself, so the reader has to
    // store the placeholder under that name; the second document is of the class the text control
    // uses.
    for (QTextDocument *back : {new QTextDocument, static_cast<QTextDocument *>(new ContainedDocument)}) {
        std::unique_ptr<QTextDocument> owner(back);
        ASSERT_TRUE(readNativeData(data, back));
        const QImage shown = back->resource(QTextDocument::ImageResource, QUrl(outside)).value<QImage>();
        EXPECT_FALSE(shown.isNull());
        EXPECT_NE(shown.pixelColor(2, 2), QColor(Qt::red));
        EXPECT_EQ(shown.size(), placeholderImage().size());
    }
}

// The writer does not recurse: tables nested deeply are written within a small stack (a
// thread of 256 KB; the main thread's 8 MB went at ten thousand levels), and brought within
// what a document holds by flattening.
TEST(NativeData, DeeplyNestedTablesAreWrittenWithoutRecursion)
{
    const int depth = 1500;
    QTextDocument doc;
    nestTables(doc, depth);
    QByteArray data;
    // The main thread only waits meanwhile, so doc and data are never used by two threads at once.
    QThread *writer = QThread::create([&] { data = writeNativeData(&doc); });
    writer->setStackSize(256 * 1024);
    writer->start();
    ASSERT_TRUE(writer->wait());
    delete writer;
    EXPECT_GT(data.size(), depth * 20);
    EXPECT_FALSE(fitsNativeData(&doc));
    bool flattened = false;
    QString why;
    ASSERT_TRUE(fitNativeLimits(&doc, &flattened, &why));
    EXPECT_TRUE(flattened);
    QTextDocument back;
    ASSERT_TRUE(readNativeData(writeNativeData(&doc), &back));
    // level1500 is the innermost word, so its presence shows that flattening reached the bottom.
    EXPECT_TRUE(back.toPlainText().contains(QStringLiteral("level%1").arg(depth)));
}
