/*
 * Feeds literal RTF bytes to the importer and inspects the blocks, formats, tables, images and
 * result fields that come out. Tests of a complete document go mostly through load(), which
 * imports into an empty document with wholeDocument set; tests of insertion call rtf::importRtf
 * with a cursor they keep, because where the caret ends up is part of the result. Expected
 * positions are document positions, in which the end of a paragraph counts as one character. Page
 * settings stay in twips, while margins, tabs and picture sizes are expected at 96 units per inch,
 * so 15 twips make one unit.
 */
#include "RtfTestUtil.h"

#include <gtest/gtest.h>

using namespace rtftest;

namespace {

// The chapter header the compile inserts, with its title.
QByteArray chapterHeader(const QByteArray &title)
{
    // The title is spliced in unescaped, so it must not contain a brace or a backslash. The field
    // closes before the two \par, which keeps the paragraph ends out of it, and the second \plain
    // drops the title's bold and 14 points (\fs28 counts half-points) before they are written at
    // 12.
    return "{\\rtf1\\ansi \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;"
           "\\red255\\green255\\blue255;}\\deftab1134\\paperw12240\\paperh15840\\margl1440\\margt1440"
           "\\margr1440\\margb1440{\\*\\txfieldstart\\txfieldflags0 }\\plain\\f0\\fs28 \\b \\pard "
           + title + "{\\*\\txfieldend}\\plain\\f0\\fs24 \\par \\par }";
}

// Gives the format of the character at pos. QTextCursor::charFormat() describes the character
// before the cursor, hence the step to pos + 1, which must still be a valid position.
QTextCharFormat formatAt(const QTextDocument &doc, int pos)
{
    // QTextCursor takes only a non-const document; the cast is used for reading and nothing is
    // edited through it.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(pos + 1);
    return c.charFormat();
}

} // namespace

TEST(RtfReader, CharacterAndParagraphFormatting)
{
    QTextDocument doc;
    // \tqr qualifies just the next \tx, so 4320 becomes a right tab and 5000 a left one. The
    // second \pard has to clear the indents, spacing and tabs before \qj applies.
    const auto r = load(doc,
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}"
        "\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240\\tqr\\tx4320\\tx5000 Plain {\\b bold}{\\i\\f1 ital}"
        "{\\ul\\cf1\\fs36 big}\\par\\pard\\qj second\\par}");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(blockTexts(doc), (QStringList{"Plain bolditalbig", "second"}));

    const QTextBlockFormat b = doc.begin().blockFormat();
    EXPECT_EQ(b.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(b.leftMargin(), 48);   // 720 twips at 96 per inch
    EXPECT_DOUBLE_EQ(b.rightMargin(), 24);
    // A negative first-line indent hangs the first line to the left of the margin: -360 / 15 =
    // -24.
    EXPECT_DOUBLE_EQ(b.textIndent(), -24);
    EXPECT_DOUBLE_EQ(b.topMargin(), 8);
    EXPECT_DOUBLE_EQ(b.bottomMargin(), 16);
    ASSERT_EQ(b.tabPositions().size(), 2);
    EXPECT_EQ(b.tabPositions()[0].type, QTextOption::RightTab);
    // 4320 twips are three inches, 3 * 96 = 288.
    EXPECT_DOUBLE_EQ(b.tabPositions()[0].position, 288);
    EXPECT_EQ(b.tabPositions()[1].type, QTextOption::LeftTab);
    EXPECT_EQ(doc.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);

    // The offsets follow from the text "Plain bolditalbig": "Plain " fills 0 to 5, "bold" starts
    // at 6, "ital" at 10 and "big" at 14.
    const QTextCharFormat plain = formatAt(doc, 0), bold = formatAt(doc, 6), ital = formatAt(doc, 10),
                          big = formatAt(doc, 14);
    EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{"Arial"});
    // No \fs precedes this run, so RTF's default of 24 half-points applies.
    EXPECT_DOUBLE_EQ(plain.fontPointSize(), 12);
    EXPECT_FALSE(plain.fontWeight() > QFont::Medium);
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_TRUE(ital.fontItalic());
    EXPECT_FALSE(ital.fontWeight() > QFont::Medium); // the group ended
    EXPECT_EQ(ital.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_TRUE(big.fontUnderline());
    EXPECT_DOUBLE_EQ(big.fontPointSize(), 18);
    // The colour table opens with an empty entry, the automatic colour at index 0, so \cf1 means
    // the first colour spelled out, red.
    EXPECT_EQ(big.foreground().color(), QColor(255, 0, 0));
}

TEST(RtfReader, EightBitTextIsDecodedInTheDeclaredCodePage)
{
    struct Case {
        QByteArray rtf;
        QString text;
    };
    const std::vector<Case> cases = {
        {"{\\rtf1\\ansi Caf\\'e9 \\'80 \\'93q\\'94}", QString::fromUtf8("Café € “q”")},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", QString::fromUtf8("Аб")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Arial CE;}}\\f1 \\'b9\\f0 \\'b9}",
         QString::fromUtf8("ą¹")},
        {"{\\rtf1 Stra\xdf" "e}", QString::fromUtf8("Straße")}, // raw 8-bit text
        {"{\\rtf1\\uc1 \\u8364\\'80 \\u-3999?x}", QString::fromUtf8("€ \uF061x")},
        {"{\\rtf1\\uc2 \\u20013\\'d6\\'d0z}", QString::fromUtf8("中z")},
        {"{\\rtf1\\uc0 \\u233 e}", QString::fromUtf8("ée")},
        {"{\\rtf1 {\\uc3 \\u233 ab}c}", QString::fromUtf8("éc")}, // fallback ends with its group
        {"{\\rtf1 a\\tab b\\line c\\~d\\emdash\\endash\\bullet\\lquote\\rquote}",
         QString::fromUtf8("a\tb\u2028c\u00a0d—–•‘’")},
        {"{\\rtf1 \\{x\\}\\\\}", "{x}\\"},
        // an ANSI font among double-byte text is Windows-1252; elsewhere ANSI fonts follow the
        // document's code page, as the writers that mark every font ANSI mean it
        {"{\\rtf1\\ansi\\ansicpg950{\\fonttbl\\f0\\fnil\\fcharset0 Lucida;}\\f0 Copyright \\'a9 2004}",
         QString::fromUtf8("Copyright © 2004")},
        {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 MS Mincho;}}\\f0 \\'e9{\\f1 \\'82\\'a0}}",
         QString::fromUtf8("éあ")},
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'b9}", QString::fromUtf8("ą")},
        // a symbol font's bytes are Symbol-encoded, ASCII included; Word also writes them at
        // U+F000 + byte
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 a{\\f1 \\'b7 abgW \\u-3913\\'b7}b\\f1 p}",
         QString::fromUtf8("a• αβγΩ •bπ")},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(load(doc, c.rtf).ok) << c.rtf.constData();
        // toRawText() is needed here, since toPlainText() would turn the line separator into a
        // newline and the no-break space into an ordinary space.
        EXPECT_EQ(doc.toRawText(), c.text) << c.rtf.constData();
    }
}

TEST(RtfReader, UnknownAndIgnoredDestinationsAreSkipped)
{
    QTextDocument doc;
    // The \* mark lets a reader drop a destination it does not know, nested groups included. Of
    // the field only the result, 7, is text; its instruction PAGE must not show up.
    ASSERT_TRUE(load(doc,
        "{\\rtf1{\\*\\generator X;}{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}"
        "{\\*\\unknowndest hidden {\\b deeper}}{\\header head}{\\footnote note}"
        "A{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}B{\\v hidden}{\\*\\bkmkstart m}C"
        "{\\*\\shppict{\\pict\\pngblip 00}}{\\nonshppict{\\pict\\wmetafile8 00}}}").ok);
    QString t = doc.toRawText();
    // A picture takes up one object replacement character in the text; removing it leaves the
    // comparison to the words alone.
    t.remove(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(t, "A7BC");
}

TEST(RtfReader, PageBreaksStartNewParagraphsOnANewPage)
{
    QTextDocument doc;
    // \page in the middle of a paragraph splits it, giving "one" and "two". Directly after \par it
    // marks the paragraph just begun instead of adding an empty one before "three". \pagebb is a
    // paragraph property, so the \pard ahead of "five" clears it.
    ASSERT_TRUE(load(doc, "{\\rtf1 one\\page two\\par\\page three\\par\\pard\\pagebb four\\par\\pard five}").ok);
    EXPECT_EQ(blockTexts(doc), (QStringList{"one", "two", "three", "four", "five"}));
    std::vector<bool> breaks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        breaks.push_back(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    // One entry for each block; the break belongs to the paragraph that starts the new page, not
    // to the one before it.
    EXPECT_EQ(breaks, (std::vector<bool>{false, true, true, true, false}));
}

TEST(RtfReader, PageSettingsAreReportedOnlyForAWholeDocument)
{
    const QByteArray rtf = "{\\rtf1\\paperw11906\\paperh16838\\margl1134\\margr850\\margt1417\\margb567 x}";
    QTextDocument a, b;
    const auto whole = load(a, rtf, true);
    // The members run left, top, right, bottom after the width and height, which differs from the
    // order of the control words above; the four margins are all different so that a swap would
    // show.
    EXPECT_EQ(whole.page, (rtf::PageSettings{11906, 16838, 1134, 1417, 850, 567}));
    // A default-constructed PageSettings is how the result says that no page setup was reported.
    EXPECT_EQ(load(b, rtf, false).page, rtf::PageSettings{});
    QTextDocument c;
    // Section values stand in when the document gives none.
    EXPECT_EQ(load(c, "{\\rtf1\\sectd\\pgwsxn12240\\pghsxn15840\\marglsxn1800 x}").page,
              (rtf::PageSettings{12240, 15840, 1800, 0, 0, 0}));
}

TEST(RtfReader, InsertAtTheCaretKeepsTheRestAndLeavesTheCaretAfter)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("abcdef");
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    // The caret goes between "c" and "d", so text has to survive on both sides of the insertion.
    c.setPosition(3);
    ASSERT_TRUE(rtf::importRtf(c, "{\\rtf1\\pard\\ql {\\b X}}").ok);
    EXPECT_EQ(doc.toPlainText(), "abcXdef");
    // One character was inserted at 3, which puts the caret at 4. The same cursor serves the next
    // import, so that one starts where this one stopped.
    EXPECT_EQ(c.position(), 4);
    // An inline insert does not restyle the paragraph it lands in.
    EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    ASSERT_TRUE(rtf::importRtf(c, "{\\rtf1 1\\par 2}").ok);
    EXPECT_EQ(blockTexts(doc), (QStringList{"abcX1", "2def"}));
    // "abcX1" takes positions 0 to 4 and its paragraph end 5, so "2" sits at 6 and the caret
    // follows it at 7.
    EXPECT_EQ(c.position(), 7);
}

TEST(RtfReader, ChapterHeaderMakesANumberedFieldAndTwoParagraphEnds)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("Intro");
    // A field numbered 3 is already present. With no nextFieldNumber callback given, the imported
    // field is expected to get 4, so that the two stay distinct.
    QTextCharFormat f3;
    f3.setProperty(textfmt::FieldNumber, 3);
    c.insertText("old", f3);
    c.insertBlock();
    // The caret is in a fresh empty block here, so the header's title becomes that block's text
    // rather than joining the text before it.
    const int start = c.position();
    const auto r = rtf::importRtf(c, chapterHeader("1. The Business Project"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.fieldsCreated, 1);
    EXPECT_EQ(r.page, rtf::PageSettings{}); // content only
    // Both \par take effect because this is an insertion: the title's block is followed by two
    // empty ones. A whole-document import would drop the last paragraph mark.
    EXPECT_EQ(blockTexts(doc), (QStringList{"Introold", "1. The Business Project", "", ""}));
    const auto fs = fields(doc);
    ASSERT_EQ(fs.size(), 2u);
    // The title is 23 characters long and the end is exclusive, so the field covers exactly the
    // title and neither of the paragraph ends.
    EXPECT_EQ(fs[1], (FieldSpan{4, "1. The Business Project", start, start + 23}));
    const QTextCharFormat title = formatAt(doc, start);
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(title.fontPointSize(), 14);
    EXPECT_EQ(c.block().text(), "");
    // Block numbers count from zero, so 3 is the last of the four blocks.
    EXPECT_EQ(c.block().blockNumber(), 3);
    // The caret carries the format set after the field, so text typed next is 12 points and does
    // not inherit the title's 14.
    EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 12);
}

TEST(RtfReader, FieldNumbersComeFromTheCallbackAndEmptyFieldsKeepAPlace)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    int next = 9;
    rtf::ImportOptions o;
    // The lambda holds next by reference, so next has to outlive the import. Fields draw numbers
    // in document order: 9 for the first, 10 for the second.
    o.nextFieldNumber = [&] { return next++; };
    const QByteArray rtf = "{\\rtf1 a{\\*\\txfieldstart\\txfieldflags0 }{\\*\\txfieldend}b"
                           "{\\*\\txfieldstart\\txfieldflags0 }x\\b y{\\*\\txfieldend}}";
    ASSERT_TRUE(rtf::importRtf(c, rtf, o).ok);
    const auto fs = fields(doc);
    ASSERT_EQ(fs.size(), 2u);
    // An empty field still needs a character to carry its number, so EmptyFieldChar occupies
    // position 1. fields() strips that character, which is why the text is empty while the span is
    // one long.
    EXPECT_EQ(fs[0], (FieldSpan{9, "", 1, 2}));
    // \b splits the field into two runs of different format, "x" and "y"; both must carry number
    // 10 for fields() to join them into 3 to 5.
    EXPECT_EQ(fs[1], (FieldSpan{10, "xy", 3, 5}));
    EXPECT_EQ(doc.toPlainText(), QString("a") + QChar(textfmt::EmptyFieldChar) + "bxy");
}

TEST(RtfReader, TablesBecomeQTextTablesWithTheCaretAfter)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // \cellx gives the right edge of a cell, not its width. The rows differ on purpose: the first
    // defines two cells with borders, the second three without, and its middle \cell has no text
    // before it.
    const QByteArray rtf =
        "{\\rtf1 before\\par"
        "\\trowd\\trgaph108\\clbrdrt\\brdrs\\cellx1440\\clbrdrt\\brdrs\\cellx4320"
        "\\pard\\intbl a1\\cell b1\\par b1 second\\cell\\row"
        "\\trowd\\cellx1440\\cellx4320\\cellx5000\\pard\\intbl a2\\cell\\cell c2\\cell\\row"
        "\\pard after}";
    ASSERT_TRUE(rtf::importRtf(c, rtf).ok);
    QTextTable *t = firstTable(doc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3); // the wider second row added a column
    EXPECT_EQ(cellText(t, 0, 0), "a1");
    // A \par inside a cell starts a second paragraph in that cell instead of a new row; selected
    // text shows the boundary as U+2029.
    EXPECT_EQ(cellText(t, 0, 1), QString("b1") + QChar::ParagraphSeparator + "b1 second");
    EXPECT_EQ(cellText(t, 1, 0), "a2");
    EXPECT_EQ(cellText(t, 1, 1), "");
    EXPECT_EQ(cellText(t, 1, 2), "c2");
    // The border comes from \brdrs on the cells of the first row, although the second row declares
    // none.
    EXPECT_EQ(t->format().border(), 1);
    ASSERT_EQ(t->format().columnWidthConstraints().size(), 3);
    // The second column spans from edge 1440 to edge 4320, and the difference divided by 15 is
    // 192.
    EXPECT_DOUBLE_EQ(t->format().columnWidthConstraints()[1].rawValue(), 192); // 2880 twips
    EXPECT_EQ(doc.begin().text(), "before");
    EXPECT_EQ(doc.lastBlock().text(), "after");
    // The caret has to land behind the five letters of "after", outside the table, so that further
    // typing does not go into a cell.
    EXPECT_EQ(c.position(), doc.lastBlock().position() + 5);
    EXPECT_EQ(c.currentTable(), nullptr);
}

TEST(RtfReader, NestedTablesLandInsideTheirCell)
{
    QTextDocument doc;
    // \itap gives the nesting depth. Inner cells end with \nestcell, and the inner row's
    // definition comes after them in \nesttableprops, so its columns become known only at
    // \nestrow. Back at \itap1, "tail" continues the same outer cell that "outer" began.
    const QByteArray rtf =
        "{\\rtf1\\trowd\\cellx2000\\cellx4000"
        "\\pard\\intbl outer\\par"
        "\\pard\\intbl\\itap2 n1\\nestcell n2\\nestcell{\\*\\nesttableprops\\trowd\\cellx900\\cellx1800\\nestrow}"
        "\\pard\\intbl\\itap1 tail\\cell right\\cell\\row\\pard x}";
    ASSERT_TRUE(load(doc, rtf).ok);
    QTextTable *outer = firstTable(doc);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->rows(), 1);
    EXPECT_EQ(outer->columns(), 2);
    EXPECT_EQ(cellText(outer, 0, 1), "right");
    // The cell's first block is the paragraph "outer"; the next block is already the first cell of
    // the inner table, for which currentTable() returns the innermost table.
    QTextCursor inCell = outer->cellAt(0, 0).firstCursorPosition();
    inCell.movePosition(QTextCursor::NextBlock);
    QTextTable *inner = inCell.currentTable();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner, outer);
    EXPECT_EQ(inner->columns(), 2);
    EXPECT_EQ(cellText(inner, 0, 0), "n1");
    EXPECT_EQ(cellText(inner, 0, 1), "n2");
    // The text of this outer cell also takes in the inner table's cells, so only its end is
    // compared.
    EXPECT_TRUE(cellText(outer, 0, 0).endsWith("tail"));
    EXPECT_EQ(doc.lastBlock().text(), "x");
}

TEST(RtfReader, PicturesDecodeOrBecomeVisiblePlaceholders)
{
    // \pict data is hexadecimal by default, two digits a byte; the \bin case below passes the same
    // image as raw bytes and therefore declares half this length.
    const QByteArray png = pngBytes(4, 3, Qt::red).toHex();
    struct Case {
        QByteArray rtf;
        bool placeholder;
        QSize imageSize;
    };
    // Every case asks for 1440 by 720 twips, which is 96 by 48. Metafiles and broken PNG or JPEG
    // data get a placeholder image of that size, while a decoded picture keeps its own 4 by 3
    // pixels and is only displayed larger.
    const std::vector<Case> cases = {
        {"{\\rtf1{\\pict\\pngblip\\picw4\\pich3\\picwgoal1440\\pichgoal720 " + png + "}}", false, {4, 3}},
        {"{\\rtf1{\\pict\\pngblip\\picw4\\pich3\\picwgoal1440\\pichgoal720\\bin" +
             QByteArray::number(png.size() / 2) + " " + QByteArray::fromHex(png) + "}}", false, {4, 3}},
        {"{\\rtf1{\\pict\\wmetafile8\\picw100\\pich100\\picwgoal1440\\pichgoal720 0100090000}}", true, {96, 48}},
        {"{\\rtf1{\\pict\\emfblip\\picwgoal1440\\pichgoal720 0100}}", true, {96, 48}},
        {"{\\rtf1{\\pict\\pngblip\\picwgoal1440\\pichgoal720 89504e470d0a1a0a0000}}", true, {96, 48}},
        {"{\\rtf1{\\pict\\jpegblip\\picwgoal1440\\pichgoal720 ffd8ff}}", true, {96, 48}},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(load(doc, c.rtf).ok) << c.rtf.left(60).constData();
        QTextCursor cur(&doc);
        // The picture is the character at position 0, so the cursor stands behind it to read its
        // format.
        cur.setPosition(1);
        const QTextImageFormat f = cur.charFormat().toImageFormat();
        ASSERT_TRUE(f.isValid()) << c.rtf.left(60).constData();
        EXPECT_DOUBLE_EQ(f.width(), 96);
        EXPECT_DOUBLE_EQ(f.height(), 48);
        EXPECT_EQ(f.boolProperty(textfmt::ImagePlaceholder), c.placeholder) << c.rtf.left(60).constData();
        // The format holds only a name; the pixels are stored as a resource of the document under
        // that name.
        const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
        EXPECT_EQ(img.size(), c.imageSize) << c.rtf.left(60).constData();
    }
}

TEST(RtfReader, AWholeDocumentDropsItsFinalParagraphMark)
{
    QTextDocument doc;
    // Each \par sits inside its own group, so the last one is followed by closing braces. Were it
    // kept, a third, empty block would follow "two".
    ASSERT_TRUE(load(doc, "{\\rtf1 {\\pard one\\par}{\\pard two\\par}}").ok);
    EXPECT_EQ(blockTexts(doc), (QStringList{"one", "two"}));
}

TEST(RtfReader, MalformedDataIsRejectedAndChangesNothing)
{
    // Each input breaks one rule: no content, no RTF header, an unclosed group, a bad hex digit,
    // or a \bin count beyond the data. The last opens 5001 groups and closes 5000, so it fails for
    // the missing brace and not for its depth.
    const std::vector<QByteArray> bad = {
        "", "hello", "{\\rtf1 cut", "{\\rtf1 {\\b x}", "{\\rtf1 \\'g1}", "{\\rtf1 \\bin99 x}",
        "{\\rtf1 " + QByteArray(5000, '{') + QByteArray(4999, '}') + "}",
    };
    for (const QByteArray &b : bad) {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("keep");
        const auto r = rtf::importRtf(c, b);
        EXPECT_FALSE(r.ok) << b.left(30).constData();
        EXPECT_FALSE(r.error.isEmpty());
        // Some of these inputs hold valid text before the damage, so this also shows that nothing
        // is inserted ahead of the failure.
        EXPECT_EQ(doc.toPlainText(), "keep");
    }
    QTextDocument doc;
    QTextCursor c(&doc);
    const auto r = rtf::importRtfFile(c, "/nonexistent/x.rtf");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("/nonexistent/x.rtf"));
}

TEST(RtfReader, DeepNestingAndWhatFollowsTheDocumentAreRead)
{
    struct Case {
        QByteArray rtf;
        QString text;
    };
    const std::vector<Case> cases = {
        // as deep as an HTML mail saved as RTF, and far deeper
        {"{\\rtf1 a" + QByteArray(257, '{') + "b" + QByteArray(257, '}') + "c}", "abc"},
        {"{\\rtf1 a" + QByteArray(100000, '{') + "\\b b" + QByteArray(100000, '}') + "c}", "abc"},
        // one brace too many closes the document: what follows is not part of it
        {"{\\rtf1 a{\\b b}}}{\\b lost}{\\rtf1 lost}", "ab"},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(load(doc, c.rtf).ok) << c.rtf.left(40).constData();
        EXPECT_EQ(doc.toPlainText(), c.text) << c.rtf.left(40).constData();
    }
    // Formatting deeper than the groups kept ends with the deepest kept group.
    QTextDocument doc;
    // With 20000 groups, \b lies below the depth at which formats are still saved. It may affect
    // "x", but must be undone by the time "y" is read in the outermost group.
    ASSERT_TRUE(load(doc, "{\\rtf1 " + QByteArray(20000, '{') + "\\b x" + QByteArray(20000, '}') + "y}").ok);
    QTextCursor y(&doc);
    y.movePosition(QTextCursor::End);
    EXPECT_NE(y.charFormat().fontWeight(), QFont::Bold);
}

TEST(RtfReader, RefusalsSayWhy)
{
    // Offsets count bytes from zero. "{\rtf1 " is 7 bytes long, so the bad escape is reported at
    // its backslash, 7, and the cut file at its full length, 10. Data that is no RTF at all gets
    // no offset.
    const struct {
        QByteArray rtf;
        QString error;
    } cases[] = {
        {"hello", "not an RTF document"},
        {"{\\rtf1 cut", "damaged at byte 10: the file ends before its groups are closed"},
        {"{\\rtf1 \\'g1}", "damaged at byte 7: \\' is not followed by two hex digits"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        EXPECT_EQ(load(doc, c.rtf).error, c.error) << c.rtf.constData();
    }
}

TEST(RtfReader, WhatCannotBeKeptIsSaidOnce)
{
    const QString tail = QStringLiteral(" that will not be kept when it is saved.");
    const struct {
        QByteArray rtf;
        QString notice;
    } cases[] = {
        {"{\\rtf1 plain {\\b bold} {\\v}}", QString()},
        {"{\\rtf1 a{\\footnote note}{\\footnote two}b}", "This document holds footnotes" + tail},
        {"{\\rtf1 {\\headerl h}{\\footerf f}a{\\v gone}}", "This document holds headers or footers and hidden text" + tail},
        {"{\\rtf1 {\\header h}{\\footnote n}a\\v gone}", "This document holds footnotes, headers or footers and hidden text" + tail},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        const auto r = load(doc, c.rtf);
        // Losing content is not a failure: the import succeeds and the loss is told in the notice
        // alone.
        ASSERT_TRUE(r.ok) << c.rtf.constData();
        EXPECT_EQ(r.notice, c.notice) << c.rtf.constData();
    }
}
