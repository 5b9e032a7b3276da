/*
 * Builds small QTextDocuments in memory, turns them into RTF with writeRtf and checks the result
 * in two ways. Some checks search the raw bytes for exact control words; others load those bytes
 * into a second document and compare it with the first. roundTrip does the write and the load for
 * the second way. QTextDocument has no equality operator, so the comparison goes through flattened
 * views such as runs, blockTexts and fields, and then through single block, table or image
 * properties.
 */
#include "RtfTestUtil.h"
#include "platform/text/rtf/RtfWriter.h"

#include <gtest/gtest.h>
#include <memory>

using namespace rtftest;

namespace {

// Returns a new document that the caller owns, which is why the tests wrap the result in a
// unique_ptr straight away.
QTextDocument *roundTrip(const QTextDocument &doc, const rtf::PageSettings &page = {},
                         rtf::PageSettings *pageBack = nullptr)
{
    auto *back = new QTextDocument;
    const QByteArray bytes = rtf::writeRtf(doc, page);
    const auto r = load(*back, bytes);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a pointer. On failure the whole RTF text is printed beside
    // the reader's error.
    EXPECT_TRUE(r.ok) << r.error.toStdString() << "\n" << bytes.constData();
    if (pageBack)
        *pageBack = r.page;
    return back;
}

// Flat copy of the formatting the tests care about for one text fragment. The defaulted comparison
// lets EXPECT_EQ compare whole vectors, with point sizes and colours matched exactly.
struct Run {
    QString text;
    QString family;
    double points;
    bool bold, italic, underline;
    QColor color;
    int field;
    bool operator==(const Run &) const = default;
};

// Lists the fragments of the main text in order but not the block borders: an empty block adds
// nothing, and two blocks look like one longer row of runs. Compare blockTexts as well when the
// paragraph structure matters.
std::vector<Run> runs(const QTextDocument &doc)
{
    std::vector<Run> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList fams = f.fontFamilies().toStringList();
            // Weights above Medium count as bold. A missing family gives an empty string and a
            // missing field number gives 0. A fragment without a foreground gets an invalid
            // QColor, so text with no colour set stays distinct from text set to black.
            out.push_back({it.fragment().text(), fams.value(0), f.fontPointSize(), f.fontWeight() > QFont::Medium,
                           f.fontItalic(), f.fontUnderline(),
                           f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(),
                           f.intProperty(textfmt::FieldNumber)});
        }
    return out;
}

QTextCharFormat charFmt(const QString &family, double pt, bool b = false, bool i = false, bool u = false)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(pt);
    f.setFontWeight(b ? QFont::Bold : QFont::Normal);
    f.setFontItalic(i);
    f.setFontUnderline(u);
    return f;
}

} // namespace

TEST(RtfWriter, FormattingSurvivesARoundTrip)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat bf;
    bf.setAlignment(Qt::AlignJustify);
    bf.setLeftMargin(48);
    // A hanging indent: with the left margin at 48, the first line starts at 24. The negative
    // value checks that the sign is kept.
    bf.setTextIndent(-24);
    bf.setRightMargin(12);
    bf.setTabPositions({QTextOption::Tab(96, QTextOption::RightTab)});
    c.setBlockFormat(bf);
    c.insertText("Plain ", charFmt("Arial", 12));
    c.insertText("bold", charFmt("Arial", 12, true));
    QTextCharFormat red = charFmt("Times New Roman", 9, false, true, true);
    red.setForeground(QColor(200, 10, 30));
    c.insertText(" red\titalic", red);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(centred, charFmt("Arial", 18, true));
    // Mixes accented letters, the euro sign and Chinese characters with braces and a backslash,
    // which are RTF syntax and must be escaped to come back as text.
    c.insertText(QString::fromUtf8("Ünïcödé € — 漢字 {braces} back\\slash"), charFmt("Courier New", 18, true));
    c.insertBlock(QTextBlockFormat(), charFmt("Arial", 12));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.setBlockFormat(right);
    c.insertText("last", charFmt("Arial", 12));

    std::unique_ptr<QTextDocument> back(roundTrip(doc));
    EXPECT_EQ(blockTexts(*back), blockTexts(doc));
    EXPECT_EQ(runs(*back), runs(doc));
    const QTextBlockFormat b0 = back->begin().blockFormat(), b1 = back->begin().next().blockFormat();
    // The mask drops any vertical alignment flags, so just the horizontal part is compared.
    EXPECT_EQ(b0.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_DOUBLE_EQ(b0.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(b0.textIndent(), -24);
    EXPECT_DOUBLE_EQ(b0.rightMargin(), 12);
    ASSERT_EQ(b0.tabPositions().size(), 1);
    EXPECT_EQ(b0.tabPositions()[0].type, QTextOption::RightTab);
    EXPECT_DOUBLE_EQ(b0.tabPositions()[0].position, 96);
    EXPECT_EQ(b1.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(b1.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    // The page break belongs to the second paragraph alone; this catches one that spills over to
    // its neighbour.
    EXPECT_FALSE(b0.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(back->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(RtfWriter, NonAsciiIsWrittenAsUnicodeWithAFallback)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QString::fromUtf8("é€漢"));
    const QByteArray out = rtf::writeRtf(doc);
    // Each character is its decimal code followed by a one-byte fallback. é is 233 with byte e9
    // and € is 8364 with byte 80, while 漢, 28450, has no byte in the Western code page and falls
    // back to 3f, a question mark.
    EXPECT_TRUE(out.contains("\\u233\\'e9\\u8364\\'80\\u28450\\'3f")) << out.constData();
    for (char ch : out)
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80); // pure 7-bit output
}

TEST(RtfWriter, SymbolFontTextIsWrittenSymbolEncoded)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("x ");
    QTextCharFormat symbol;
    symbol.setFontFamilies({QStringLiteral("Symbol")});
    c.insertText(QString::fromUtf8("•α1+a"), symbol);
    const QByteArray out = rtf::writeRtf(doc);
    EXPECT_TRUE(out.contains("\\fcharset2 Symbol;")) << out.constData();
    EXPECT_TRUE(out.contains("\\fcharset0 ")) << out.constData();
    // Readers without Unicode take the Symbol bytes; a Latin letter has none.
    EXPECT_TRUE(out.contains("\\u8226\\'b7\\u945\\'611+\\u97\\'3f")) << out.constData();
    std::unique_ptr<QTextDocument> back(roundTrip(doc));
    EXPECT_EQ(back->toPlainText(), doc.toPlainText());
}

TEST(RtfWriter, PageSizeAndMarginsSurviveARoundTrip)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText("x");
    // Six different numbers, so that two fields swapped by the writer or the reader make the
    // comparison fail.
    const rtf::PageSettings page{11906, 16838, 1134, 1417, 850, 567};
    rtf::PageSettings back;
    std::unique_ptr<QTextDocument> d(roundTrip(doc, page, &back));
    EXPECT_EQ(back, page);
    EXPECT_FALSE(rtf::writeRtf(doc, {}).contains("\\paperw")); // unknown values are left out
}

TEST(RtfWriter, FieldsKeepNumberTextStartAndEnd)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("Contents ", charFmt("Arial", 12));
    QTextCharFormat f1 = charFmt("Arial", 12), f2 = charFmt("Arial", 14, true), f3 = charFmt("Arial", 12);
    f1.setProperty(textfmt::FieldNumber, 1);
    f2.setProperty(textfmt::FieldNumber, 2);
    f3.setProperty(textfmt::FieldNumber, 3);
    c.insertText("12", f1);
    c.insertText(" page", charFmt("Arial", 12));
    c.insertBlock();
    c.insertText("Chapter", f2);
    // Same field number but italic, so field 2 spans two runs with different formats. It must come
    // back as one field, not two.
    c.insertText(" one", [&] { QTextCharFormat g = f2; g.setFontItalic(true); return g; }());
    c.insertText(" ", charFmt("Arial", 12));
    c.insertText(QString(QChar(textfmt::EmptyFieldChar)), f3);

    const QByteArray out = rtf::writeRtf(doc);
    // \fs counts half points, so 12 pt becomes fs24. The field's number does not appear in these
    // bytes, yet the comparison below expects it back.
    EXPECT_TRUE(out.contains("{\\*\\txfieldstart\\txfieldflags0 }{\\f1\\fs24 12}{\\*\\txfieldend}")) << out.constData();
    std::unique_ptr<QTextDocument> back(roundTrip(doc));
    EXPECT_EQ(fields(*back), fields(doc));
    ASSERT_EQ(fields(*back).size(), 3u);
    // "Contents " takes 9 positions, "12" 2, " page" 5 and the block border 1, so the field starts
    // at 17. "Chapter one" has 11 characters, which puts the end, one past the last, at 28.
    EXPECT_EQ(fields(*back)[1], (FieldSpan{2, "Chapter one", 17, 28}));
    EXPECT_EQ(fields(*back)[2].text, "");
}

TEST(RtfWriter, TablesNestedTablesAndSpansSurviveARoundTrip)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("before");
    c.insertBlock();
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 96), QTextLength(QTextLength::FixedLength, 192),
                                  QTextLength(QTextLength::FixedLength, 48)});
    QTextTable *t = c.insertTable(3, 3, tf);
    t->mergeCells(0, 0, 1, 2);
    // After both merges the top row holds a cell two columns wide and a cell two rows high, which
    // leaves seven cells in the 3 by 3 grid.
    t->mergeCells(0, 2, 2, 1);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            const QTextTableCell cell = t->cellAt(r, col);
            // cellAt gives the merged cell for each position it covers. Without this test (0,1)
            // and (1,2) would put a second text into cells that are already filled.
            if (cell.row() == r && cell.column() == col)
                cell.firstCursorPosition().insertText(QString("r%1c%2").arg(r).arg(col));
        }
    QTextCursor two = t->cellAt(1, 1).lastCursorPosition();
    two.insertBlock();
    two.insertText("second line");
    QTextCursor nest = t->cellAt(2, 2).lastCursorPosition();
    nest.insertBlock();
    QTextTable *inner = nest.insertTable(1, 2);
    inner->cellAt(0, 0).firstCursorPosition().insertText("in0");
    inner->cellAt(0, 1).firstCursorPosition().insertText("in1");
    // One past the table's last position is the first place outside it, so "after" lands in the
    // block that follows the table.
    c.setPosition(t->lastPosition() + 1);
    c.insertText("after");

    std::unique_ptr<QTextDocument> back(roundTrip(doc));
    EXPECT_EQ(blockTexts(*back), blockTexts(doc));
    QTextTable *bt = firstTable(*back);
    ASSERT_NE(bt, nullptr);
    EXPECT_EQ(bt->rows(), 3);
    EXPECT_EQ(bt->columns(), 3);
    EXPECT_EQ(bt->format().border(), 1);
    const auto w = bt->format().columnWidthConstraints();
    ASSERT_EQ(w.size(), 3);
    EXPECT_DOUBLE_EQ(w[1].rawValue(), 192);
    EXPECT_EQ(cellText(bt, 0, 2), "r0c2");
    EXPECT_EQ(bt->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(bt->cellAt(0, 2).rowSpan(), 2);
    EXPECT_EQ(bt->cellAt(1, 0).columnSpan(), 1);
    EXPECT_EQ(bt->cellAt(1, 0).rowSpan(), 1);
    EXPECT_EQ(cellText(bt, 1, 1), QString("r1c1") + QChar::ParagraphSeparator + "second line");
    QTextCursor in = bt->cellAt(2, 2).firstCursorPosition();
    // currentTable gives the innermost table, so the walk stops at the first block that is not
    // directly in the outer table. If the inner table were lost, the cursor would run on to
    // "after" and the null check below would fail.
    while (in.currentTable() == bt && in.movePosition(QTextCursor::NextBlock)) {}
    ASSERT_NE(in.currentTable(), nullptr);
    ASSERT_NE(in.currentTable(), bt);
    EXPECT_EQ(in.currentTable()->parentFrame(), bt);
    EXPECT_EQ(cellText(in.currentTable(), 0, 1), "in1");
    EXPECT_EQ(back->lastBlock().text(), "after");
}

TEST(RtfWriter, PicturesAreWrittenAsPngAndReadBack)
{
    QTextDocument doc;
    QImage img(5, 7, QImage::Format_RGB32);
    img.fill(Qt::blue);
    doc.addResource(QTextDocument::ImageResource, QUrl("pic:1"), img);
    QTextCursor c(&doc);
    c.insertText("a");
    QTextImageFormat f;
    f.setName("pic:1");
    f.setWidth(50);
    f.setHeight(70);
    c.insertImage(f);
    c.insertText("b");

    const QByteArray out = rtf::writeRtf(doc);
    EXPECT_TRUE(out.contains("\\pngblip")) << out.constData();
    std::unique_ptr<QTextDocument> back(roundTrip(doc));
    QTextCursor bc(back.get());
    // "a" is at position 0 and the image at 1. charFormat describes the character before the
    // cursor, so the cursor has to stand at 2.
    bc.setPosition(2);
    const QTextImageFormat bf = bc.charFormat().toImageFormat();
    ASSERT_TRUE(bf.isValid());
    EXPECT_FALSE(bf.boolProperty(textfmt::ImagePlaceholder));
    // RTF stores sizes in whole units, so the displayed size may come back slightly off. The pixel
    // size, 5 by 7, is separate and is compared exactly.
    EXPECT_NEAR(bf.width(), 50, 0.1);
    EXPECT_NEAR(bf.height(), 70, 0.1);
    // The picture is looked up by the name in the loaded format, so the test does not depend on
    // "pic:1" being kept.
    const QImage got = back->resource(QTextDocument::ImageResource, QUrl(bf.name())).value<QImage>();
    EXPECT_EQ(got.size(), QSize(5, 7));
    EXPECT_EQ(got.pixelColor(2, 2), QColor(Qt::blue));
}

TEST(RtfWriter, WhatItWritesIsStableUnderASecondRoundTrip)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("one");
    c.insertBlock();
    // Two block breaks in a row leave an empty paragraph, which must neither vanish nor double on
    // the way through.
    c.insertBlock();
    c.insertText("three");
    const QByteArray first = rtf::writeRtf(doc);
    std::unique_ptr<QTextDocument> back(roundTrip(doc));
    EXPECT_EQ(blockTexts(*back), (QStringList{"one", "", "three"}));
    EXPECT_EQ(rtf::writeRtf(*back), first);
}
