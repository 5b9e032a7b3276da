/*
 * Drives TextControl through its public members and checks the outcome in the QTextDocument behind
 * it, in its signals, in files written and read back, and in the pixels of printed pages. Text
 * mostly goes in through setSelText, which replaces the selection or inserts at the caret and
 * leaves the caret behind the new text, so consecutive calls append and their order fixes the
 * positions used later. Caret positions count from 0 with one position per paragraph end, while
 * field positions, table rows and table columns given to the control count from 1. Each test makes
 * its own controls.
 */
#include "platform/text/view/TextControl.h"

#include "TableHtml.h"
#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentOps.h"
#include "platform/text/view/ButtonBar.h"
#include "platform/text/view/FindReplaceDialog.h"
#include "platform/text/view/Ruler.h"
#include "platform/text/view/StatusBar.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QAbstractScrollArea>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QScrollBar>
#include <QToolButton>
#include <QAbstractTextDocumentLayout>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Two characters in the text passed in and read out, but a single position in the document:
// "intro" plus this moves the caret by 6, not 7.
const QString CrLf = QStringLiteral("\r\n");

// Puts the title between the field start and end groups, so it becomes the field's text, and
// closes with two paragraph ends. The title goes in unescaped, so a brace or backslash in it would
// be read as RTF. The page size and margins in the header are there to be ignored when the text is
// inserted.
QString chapterHeader(const QString &title)
{
    return QStringLiteral("{\\rtf1\\ansi \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}"
                          "\\deftab1134\\paperw12240\\paperh15840\\margl1440\\margt1440\\margr1440\\margb1440"
                          "{\\*\\txfieldstart\\txfieldflags0 }\\plain\\f0\\fs28 \\b \\pard ")
           + title + QStringLiteral("{\\*\\txfieldend}\\plain\\f0\\fs24 \\par \\par }");
}

// Records the arguments of each emission of a signal.
struct Spy {
    QList<QVariantList> calls;
    int count() const { return int(calls.size()); }
    // Needs at least one recorded call, so the tests assert the count before they use it.
    const QVariantList &last() const { return calls.last(); }
};

// The form the expected strings are written in: CR LF for a paragraph end, a form feed where the
// next paragraph starts a page, a tab after a table cell.
QString allText(TextControl &c)
{
    return textcore::plainText(c.document());
}

// A cursor's charFormat describes the character before it, hence pos + 1 to read the character at
// pos.
QTextCharFormat formatAt(TextControl &c, int pos)
{
    QTextCursor cur(c.document());
    cur.setPosition(pos + 1);
    return cur.charFormat();
}

// The settings come first because without a selection they apply to the next insertion. Bold is
// switched off afterwards, while size 12 and justified alignment stay at the caret for whatever is
// written next.
void tit(TextControl &c, const QString &text)
{
    c.setFontBold(true);
    c.setFontSize(12);
    c.setAlignment(3);
    c.setSelText(text + CrLf + CrLf);
    c.setFontBold(false);
}

// The alignment changes only after the paragraph end, so the heading stays centred and the empty
// paragraph below it becomes justified. Bold and size 18 are left on.
void t1c(TextControl &c, const QString &text)
{
    c.setFontBold(true);
    c.setFontSize(18);
    c.setAlignment(2);
    c.setSelText(text + CrLf);
    c.setAlignment(3);
}

// The file is closed when f goes out of scope, so the bytes are on disk by the time the caller has
// the path. The folder goes with the QTemporaryDir, which therefore has to outlive the use of the
// path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

TEST(TextControlText, HeadingWritersLeaveTheirSettingsAtTheCaret)
{
    TextControl c;
    tit(c, QStringLiteral("7.4 Cash flow budget"));
    EXPECT_EQ(allText(c), QStringLiteral("7.4 Cash flow budget\r\n\r\n"));
    EXPECT_TRUE(formatAt(c, 0).font().bold());
    EXPECT_EQ(formatAt(c, 0).fontPointSize(), 12);
    EXPECT_EQ(c.document()->begin().blockFormat().alignment(), Qt::AlignJustify);
    // characterCount includes the document's final paragraph separator, so the last caret position
    // is one less. Other tests use the same expression for the end of the text.
    EXPECT_EQ(c.SelStart(), c.document()->characterCount() - 1);
    EXPECT_FALSE(c.FontBold());
    EXPECT_EQ(c.FontSize(), 12);
    EXPECT_EQ(c.Alignment(), 3);

    tit(c, QStringLiteral("7.4.1 Year 1"));
    EXPECT_EQ(allText(c), QStringLiteral("7.4 Cash flow budget\r\n\r\n7.4.1 Year 1\r\n\r\n"));

    TextControl t;
    t1c(t, QStringLiteral("Table of content"));
    EXPECT_EQ(t.document()->begin().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_TRUE(t.FontBold());
    EXPECT_EQ(t.FontSize(), 18);
    EXPECT_EQ(t.Alignment(), 3);
    t.setSelText(QStringLiteral("next"));
    // The caret stands after "next", so one position back is its last letter.
    const QTextCharFormat next = formatAt(t, t.SelStart() - 1);
    EXPECT_TRUE(next.font().bold());
    EXPECT_EQ(next.fontPointSize(), 18);
    EXPECT_EQ(t.document()->lastBlock().blockFormat().alignment(), Qt::AlignJustify);
}

TEST(TextControlText, SelTextBreaksAndMarkupCharacters)
{
    TextControl c;
    // CR LF, a lone CR, a lone LF and a form feed each end one paragraph, which makes four breaks
    // and five paragraphs. Markup and entities are plain characters here and must come back
    // unchanged.
    c.setSelText(QStringLiteral("a\r\nb\rc\nd\fe <b>&amp;"));
    QTextDocument *doc = c.document();
    ASSERT_EQ(doc->blockCount(), 5);
    EXPECT_EQ(doc->findBlockByNumber(4).text(), QStringLiteral("e <b>&amp;"));
    // A form feed is kept as a property of the paragraph after it, not as a character, so the
    // paragraph before it stays unmarked.
    EXPECT_TRUE(doc->findBlockByNumber(4).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_FALSE(doc->findBlockByNumber(3).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(c.SelStart(), doc->characterCount() - 1);
    c.setSelStart(0);
    // A length of -1 selects to the end of the text. Reading it back gives CR LF for each ordinary
    // break, whatever was typed.
    c.setSelLength(-1);
    EXPECT_EQ(c.SelText(), QStringLiteral("a\r\nb\r\nc\r\nd\fe <b>&amp;"));
    c.setSelStart(2);
    // The length counts document positions: "b" is at 2, its paragraph end at 3 and "c" at 4, so 3
    // positions read back as 4 characters.
    c.setSelLength(3);
    EXPECT_EQ(c.SelText(), QStringLiteral("b\r\nc"));
}

// A form feed at an empty paragraph moves that paragraph to the new page instead of leaving it
// empty above the break; elsewhere it ends the paragraph. Each case: the text typed in one or
// more SelText calls, then the paragraphs, "*" marking one that starts a page.
TEST(TextControlText, FormFeedAtAnEmptyParagraphStartsThePageThere)
{
    const struct {
        QStringList typed;
        QStringList paragraphs;
    } cases[] = {
        {{QStringLiteral("a\r\n"), QStringLiteral("\f")}, {QStringLiteral("a"), QStringLiteral("*")}},
        {{QStringLiteral("a\r\n\fb")}, {QStringLiteral("a"), QStringLiteral("*b")}},
        {{QStringLiteral("a\r\n\r\n\f")}, {QStringLiteral("a"), QString(), QStringLiteral("*")}},
        {{QStringLiteral("a\fb")}, {QStringLiteral("a"), QStringLiteral("*b")}},
        {{QStringLiteral("a\f\fb")}, {QStringLiteral("a"), QStringLiteral("*"), QStringLiteral("*b")}},
        {{QStringLiteral("\fb")}, {QString(), QStringLiteral("*b")}}, // the first page stays
    };
    for (const auto &tc : cases) {
        TextControl c;
        // Separate calls matter for the first case, where the form feed arrives after the empty
        // paragraph already exists.
        for (const QString &t : tc.typed)
            c.setSelText(t);
        QStringList got;
        for (QTextBlock b = c.document()->begin(); b.isValid(); b = b.next())
            got << ((b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? QStringLiteral("*") : QString())
                       + b.text();
        EXPECT_EQ(got, tc.paragraphs) << qPrintable(tc.typed.join(u'|'));
        // The texts are too short to fill a page, so only breaks add pages: "a", "*", "*b" has two
        // marked paragraphs and gives three pages.
        EXPECT_EQ(c.CurrentPages(), int(tc.paragraphs.filter(QStringLiteral("*")).size()) + 1);
        EXPECT_EQ(c.SelStart(), c.document()->characterCount() - 1);
    }
}

// A page break goes with the text around it: deleting, cutting or typing over "A", form feed,
// "B" leaves one page, and a selection that starts inside a paragraph leaves its paragraph's
// break as it was.
TEST(TextControlText, APageBreakGoesWhenItsTextIsDeleted)
{
    // In "A", form feed, "B" the letters stand at 0 and 2 with the paragraph end at 1. Length 2
    // from 0 therefore removes "A" and the break and leaves "B", while starting at 2 removes only
    // "B" and keeps both pages.
    const struct {
        const char *what;
        int from, length; // -1: to the end
        std::function<void(TextControl &)> act;
        int pages;
    } cases[] = {
        {"delete", 0, -1, [](TextControl &c) { c.Clip(4); }, 1},
        {"cut", 0, -1, [](TextControl &c) { c.Clip(1); }, 1},
        {"type over", 0, -1, [](TextControl &c) { c.setSelText(QStringLiteral("x")); }, 1},
        {"key over", 0, -1,
         [](TextControl &c) {
             // Key events go to the focus proxy, the widget that handles typing. This path has to
             // clear the break just as the direct calls do.
             QKeyEvent e(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
             QApplication::sendEvent(c.focusProxy(), &e);
         }, 1},
        {"backspace", 0, -1,
         [](TextControl &c) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
             QApplication::sendEvent(c.focusProxy(), &e);
         }, 1},
        {"the first paragraph and its end", 0, 2, [](TextControl &c) { c.Clip(4); }, 1},
        {"the second paragraph only", 2, -1, [](TextControl &c) { c.Clip(4); }, 2},
    };
    for (const auto &tc : cases) {
        TextControl c;
        c.setSelText(QStringLiteral("A\fB"));
        // Makes sure there is a break to lose; otherwise the cases expecting one page would pass
        // without testing anything.
        ASSERT_EQ(c.CurrentPages(), 2);
        c.setSelStart(tc.from);
        c.setSelLength(tc.length);
        tc.act(c);
        EXPECT_EQ(c.CurrentPages(), tc.pages) << tc.what;
        if (tc.pages == 1) {
            // Checks the formats as well as the count, so a break left on the surviving paragraph
            // is found even where the layout shows a single page.
            for (QTextBlock b = c.document()->begin(); b.isValid(); b = b.next())
                EXPECT_FALSE(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) << tc.what;
        }
    }
}

TEST(TextControlText, CharacterPropertiesApplyToSelectionOrNextInsertion)
{
    TextControl c;
    // With nothing selected, a character property is held for the next insertion, so "one " takes
    // this font.
    c.setFontName(QStringLiteral("Courier New"));
    c.setSelText(QStringLiteral("one "));
    c.TableInsert(1, 1, -1, 5);
    c.setTableCellText(5, 1, 1, QStringLiteral("cell"));
    c.setForeColor(0xff0000);
    c.setSelText(QStringLiteral("red"));
    EXPECT_EQ(formatAt(c, 0).fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));

    c.setSelStart(0);
    c.setSelLength(-1);
    // A selection with more than one colour has no single value to report, and -1 stands for that.
    EXPECT_EQ(c.ForeColor(), -1); // black and red
    // The selection runs across the table, so the font has to reach the text in the cell too, not
    // just the paragraphs around it.
    c.setFontName(QStringLiteral("Arial"));
    c.setSelStart(1);
    c.setSelLength(0);
    // Walking the blocks from the document's start also passes through the table cells. Empty
    // paragraphs hold no fragments and add no check.
    for (QTextBlock b = c.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            EXPECT_EQ(it.fragment().charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Arial"))
                << qPrintable(it.fragment().text());
    EXPECT_EQ(c.FontName(), QStringLiteral("Arial"));
}

TEST(TextControlFields, ChapterHeaderFieldKeepsNumberTextAndPlace)
{
    QTemporaryDir dir;
    TextControl c;
    c.setSelText(QStringLiteral("intro") + CrLf);
    c.setRTFSelText(chapterHeader(QStringLiteral("1. The Business Project")));
    c.setRTFSelText(chapterHeader(QStringLiteral("2. The Entrepreneur")));
    ASSERT_EQ(c.FieldCount(), 2);
    c.setFieldCurrent(1);
    ASSERT_EQ(c.FieldCurrent(), 1);
    EXPECT_EQ(c.FieldText(), QStringLiteral("1. The Business Project"));
    // The six positions of "intro" and its end put the field at 6 counted from 0, which is 7 here.
    // The title has 23 characters and the end is inclusive, so it is 6 + 23 = 29.
    EXPECT_EQ(c.FieldStart(), 7); // 1-based: after "intro" and its paragraph end
    EXPECT_EQ(c.FieldEnd(), 6 + 23);
    EXPECT_EQ(c.PageWidth(), 12240); // inserted RTF leaves the page alone
    c.setFieldCurrent(2);
    EXPECT_EQ(c.FieldText(), QStringLiteral("2. The Entrepreneur"));

    // Shared by the edited, the native and the RTF version. The shift is the number of characters
    // put in front of the first field: 3 for "xyz", so it runs from 10 to 32.
    auto check = [&](TextControl &t, int shift, const char *where) {
        t.setFieldCurrent(1);
        EXPECT_EQ(t.FieldCurrent(), 1) << where;
        EXPECT_EQ(t.FieldText(), QStringLiteral("1. The Business Project")) << where;
        EXPECT_EQ(t.FieldStart(), 7 + shift) << where;
        EXPECT_EQ(t.FieldEnd(), 29 + shift) << where;
        t.setFieldCurrent(2);
        EXPECT_EQ(t.FieldText(), QStringLiteral("2. The Entrepreneur")) << where;
    };
    // typing before it, and right after it, does not change the field's text
    c.setSelStart(0);
    c.setSelText(QStringLiteral("xyz"));
    c.setFieldCurrent(1);
    // FieldEnd counts from 1 and includes the last character, so used as a caret position counted
    // from 0 it lies directly behind the field. The "!" typed there has to stay outside it.
    c.setSelStart(c.FieldEnd());
    c.setSelText(QStringLiteral("!"));
    check(c, 3, "after typing");

    const QString native = dir.filePath(QStringLiteral("doc.bin"));
    ASSERT_TRUE(c.Save(native));
    TextControl n;
    ASSERT_TRUE(n.Load(native));
    check(n, 3, "native");

    const QString rtf = dir.filePath(QStringLiteral("doc.rtf"));
    // Format 5 is RTF; the call above without a format writes the native one. The same number has
    // to be given to Load.
    ASSERT_TRUE(c.Save(rtf, 0, 5));
    TextControl r;
    ASSERT_TRUE(r.Load(rtf, 0, 5)) << qPrintable(r.lastError());
    check(r, 3, "rtf");

    // the next field made continues the numbering
    c.setSelStart(0);
    // The number follows those already used, not the place in the text: fields 1 and 2 exist, so
    // this one is 3 although it stands before them.
    EXPECT_EQ(c.FieldInsert(QStringLiteral("new")), 3);
}

// RTF inserted where a new page starts (an empty paragraph after a form feed, or the start of a
// paragraph that starts a page) resets the paragraph's format but keeps its page break.
TEST(TextControlFields, RtfInsertedAtANewPageKeepsThePageBreak)
{
    const QString plainRtf = QStringLiteral("{\\rtf1\\ansi\\pard\\qc Centred\\par}");
    // One fragment brings a field and two paragraph ends, the other just a centred paragraph. Both
    // contain \pard, the word that resets paragraph formatting and could take the page break with
    // it.
    const QString cases[] = {chapterHeader(QStringLiteral("1. The Business Project")), plainRtf};
    for (const QString &rtf : cases) {
        for (const bool paragraphHasText : {false, true}) {
            SCOPED_TRACE(paragraphHasText ? "start of a paragraph" : "empty paragraph");
            TextControl c;
            c.setSelText(QStringLiteral("intro\f") + (paragraphHasText ? QStringLiteral("after") : QString()));
            // "intro" and its paragraph end take positions 0 to 5, so 6 is the start of the second
            // paragraph whether or not it holds "after".
            c.setSelStart(6);
            ASSERT_TRUE(c.textCursor().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
            c.setRTFSelText(rtf);
            const QTextBlock header = c.document()->findBlockByNumber(1);
            EXPECT_TRUE(header.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) << qPrintable(header.text());
            // Exactly one break may remain. Inserting several paragraphs must not copy it to each
            // of them, nor leave a second one on the text that followed the caret.
            int breaks = 0;
            for (QTextBlock b = c.document()->begin(); b.isValid(); b = b.next())
                breaks += (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0;
            EXPECT_EQ(breaks, 1);
            EXPECT_EQ(c.CurrentPages(), 2);
        }
    }
    // into a paragraph that does not start a page, no break appears
    TextControl c;
    c.setSelText(QStringLiteral("intro") + CrLf);
    c.setRTFSelText(plainRtf);
    EXPECT_EQ(c.CurrentPages(), 1);
    EXPECT_FALSE(c.document()->findBlockByNumber(1).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

TEST(TextControlFields, FieldTextNumberDateAndCopyPaste)
{
    TextControl c;
    c.setSelText(QStringLiteral("Page "));
    // An empty field still has a number and a place, and the text typed next has to land behind
    // it. If " end" went inside, the FieldText check below would return it.
    const int n = c.FieldInsert(QString());
    EXPECT_EQ(n, 1);
    c.setSelText(QStringLiteral(" end"));
    c.setFieldCurrent(1);
    EXPECT_EQ(c.FieldText(), QString());
    c.setFieldText(qint64(7));
    EXPECT_EQ(c.FieldText(), QStringLiteral("7"));
    EXPECT_EQ(allText(c), QStringLiteral("Page 7 end"));
    c.setFieldText(qint64(123));
    // "Page " fills positions 1 to 5, so the field starts at 6, and three digits end it at 8.
    // Setting a field's text replaces the old text, so the earlier 7 is gone.
    EXPECT_EQ(c.FieldStart(), 6);
    EXPECT_EQ(c.FieldEnd(), 8);
    c.setFieldText(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    EXPECT_EQ(c.FieldText(), QLocale::system().toString(QDateTime(QDate(2024, 3, 5), QTime(9, 30)), QLocale::ShortFormat));
    c.setFieldText(QStringLiteral("42"));

    // copy: the pasted field is a new one; cut and paste: the same field moves
    c.setSelStart(c.FieldStart() - 1);
    c.setSelLength(c.FieldEnd() - c.FieldStart() + 1);
    c.Clip(2);
    c.setSelStart(0);
    c.Clip(3);
    EXPECT_EQ(c.FieldCount(), 2);
    // The original is still in the text, so the pasted copy gets the next free number, 2. It
    // stands at the very start and pushes field 1 from 6 to 8.
    c.setFieldCurrent(2);
    EXPECT_EQ(c.FieldText(), QStringLiteral("42"));
    EXPECT_EQ(c.FieldStart(), 1);
    c.setFieldCurrent(1);
    EXPECT_EQ(c.FieldStart(), 8);

    c.setSelStart(c.FieldStart() - 1);
    c.setSelLength(c.FieldEnd() - c.FieldStart() + 1);
    c.Clip(1);
    EXPECT_EQ(c.FieldCount(), 1);
    c.setSelStart(c.document()->characterCount() - 1);
    c.Clip(3);
    // Cutting took field 1 out of the text, so its number was free and the pasted field has it
    // again. Pasted at the end, its last character is the last one of the document.
    c.setFieldCurrent(1);
    EXPECT_EQ(c.FieldText(), QStringLiteral("42"));
    EXPECT_EQ(c.FieldEnd(), c.document()->characterCount() - 1);
}

TEST(TextControlTables, InsertAndAddressByIdWithoutMovingTheCaret)
{
    TextControl c;
    c.setSelText(QStringLiteral("before") + CrLf);
    // Three rows and two columns at the caret under id 10. The caret ends up behind the table, so
    // "after" follows it.
    ASSERT_TRUE(c.TableInsert(3, 2, -1, 10));
    EXPECT_TRUE(c.TableCanInsert());
    c.setSelText(QStringLiteral("after"));
    const int caret = c.SelStart();
    EXPECT_TRUE(c.setTableCellText(10, 1, 1, QStringLiteral("Name")));
    EXPECT_TRUE(c.setTableCellText(10, 3, 2, QStringLiteral("two\r\nlines")));
    // "Name" adds 4 positions and "two", a paragraph end and "lines" add 3 + 1 + 5 = 9. The
    // caret's number has to grow by 13 to stay at the same place in the text.
    EXPECT_EQ(c.SelStart(), caret + 4 + 9); // the caret stays after "after" as the cells grow
    EXPECT_EQ(c.TableCellText(10, 1, 1), QStringLiteral("Name"));
    EXPECT_EQ(c.TableCellText(10, 3, 2), QStringLiteral("two\r\nlines"));
    // Reading a cell outside the table or under an unknown id gives an empty string, while writing
    // there returns false. Row 0 is outside because rows count from 1.
    EXPECT_EQ(c.TableCellText(10, 4, 1), QString());
    EXPECT_EQ(c.TableCellText(99, 1, 1), QString());
    EXPECT_FALSE(c.setTableCellText(99, 1, 1, QStringLiteral("x")));
    EXPECT_FALSE(c.setTableCellText(10, 0, 1, QStringLiteral("x")));
    EXPECT_TRUE(allText(c).endsWith(QStringLiteral("after")));

    // a second table under the same id is the one addressed
    ASSERT_TRUE(c.TableInsert(1, 1, -1, 10));
    c.setTableCellText(10, 1, 1, QStringLiteral("second"));
    EXPECT_EQ(c.TableCellText(10, 1, 1), QStringLiteral("second"));
    QTextTable *first = c.document()->rootFrame()->childFrames().first()->findChild<QTextTable *>();
    Q_UNUSED(first);
    EXPECT_TRUE(allText(c).startsWith(QStringLiteral("before\r\nName\t"))) << qPrintable(allText(c));

    // after a page break the table starts the new page
    TextControl pb;
    pb.setSelText(QStringLiteral("page one\f"));
    ASSERT_TRUE(pb.TableInsert(2, 2, -1, 3));
    pb.setTableCellText(3, 1, 1, QStringLiteral("cell"));
    // The first position inside the table is on page 2 and there is no third page, so the break
    // was taken over by the table and not made twice.
    pb.setSelStart(textcore::findTable(pb.document(), 3)->firstPosition());
    EXPECT_EQ(pb.currentPage(), 2);
    EXPECT_EQ(pb.CurrentPages(), 2);

    // inside a table no table goes in
    QTextTable *t = textcore::findTable(c.document(), 10);
    c.setSelStart(t->firstPosition());
    // The id 11 is unused, so it is the caret's place inside a table that refuses the insertion.
    EXPECT_FALSE(c.TableCanInsert());
    EXPECT_FALSE(c.TableInsert(2, 2, -1, 11));
    EXPECT_FALSE(c.TableInsert(0, 2, -1, 11));
}

TEST(TextControlFiles, HtmlTableFileInsertsAsTableWithCaretAfter)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("temp.htm"), texttest::cashFlowTableHtml().toLatin1());
    // Guards the sample itself: 1 opening line, 16 for the header row, 63 rows of 16 lines and 3
    // closing lines make 1028.
    ASSERT_EQ(texttest::cashFlowTableHtml().count(CrLf), 1028);
    TextControl c;
    c.setSelText(QStringLiteral("head") + CrLf + CrLf + QStringLiteral("tail"));
    // The caret is at the end of the text, so only the "tail" paragraph is centred. The import
    // happens in the empty paragraph at 5, just above it.
    c.setAlignment(2); // the paragraph after the caret keeps its own format
    c.setSelStart(5);
    c.setFontName(QStringLiteral("Arial"));
    c.setFontSize(6);
    // Format 4 is HTML. The last argument inserts at the caret instead of replacing the text, and
    // the font and size set there become the base for the file's relative sizes.
    ASSERT_TRUE(c.Load(path, 0, 4, true));
    // A table from a file has no id of its own and is found under 0. cellText counts rows and
    // columns from 0, so column 12 is the thirteenth.
    QTextTable *t = textcore::findTable(c.document(), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 64);
    EXPECT_EQ(t->columns(), 13);
    EXPECT_EQ(textcore::cellText(t, 0, 12), QStringLiteral("month 12"));
    EXPECT_EQ(textcore::cellText(t, 1, 0), QStringLiteral("Row 2 & more"));
    EXPECT_EQ(c.SelStart(), t->lastPosition() + 1);
    c.setSelText(CrLf);
    // The first header cell holds only a blank, which HTML drops, so its text is empty and the tab
    // follows the paragraph end directly.
    EXPECT_TRUE(allText(c).startsWith(QStringLiteral("head\r\n\tmonth 1\t"))) << qPrintable(allText(c).left(40));
    EXPECT_TRUE(allText(c).endsWith(QStringLiteral("\r\ntail"))) << qPrintable(allText(c).right(200));
    EXPECT_EQ(c.document()->lastBlock().blockFormat().alignment(), Qt::AlignHCenter);
    // font 1 from a 6 pt base stays readable: 6 pt, in the caret's font
    QTextCursor cell = t->cellAt(5, 5).firstCursorPosition();
    // One step into the cell, since charFormat describes the character before the cursor.
    cell.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(cell.charFormat().fontPointSize(), 6);
    EXPECT_EQ(cell.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Arial"));

    // from a 12 pt base, size 1 is scaled down
    TextControl big;
    big.setFontSize(12);
    big.setFontName(QStringLiteral("Times New Roman"));
    ASSERT_TRUE(big.Load(path, 0, 4, true));
    QTextCursor bc = textcore::findTable(big.document(), 0)->cellAt(5, 5).firstCursorPosition();
    bc.movePosition(QTextCursor::NextCharacter);
    // Size 1 is 0.625 of the base: 12 pt gives 7.5 pt. The same factor would turn 6 pt into 3.75
    // pt, which is why the small base above is kept instead.
    EXPECT_DOUBLE_EQ(bc.charFormat().fontPointSize(), 7.5);
    EXPECT_EQ(bc.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
}

TEST(TextControlPages, CountAndPageOfSelection)
{
    TextControl c;
    c.setSelText(QStringLiteral("one\fpage two\r\nmore\fthree"));
    EXPECT_EQ(c.CurrentPages(), 3);
    // The pages start at 0, 4 and 18. Positions 3 and 17 are the ends of the paragraphs before the
    // breaks and still belong to the earlier page; 23 is the end of the text.
    struct Case { int pos; int page; } cases[] = {{0, 1}, {3, 1}, {4, 2}, {14, 2}, {17, 2}, {18, 3}, {23, 3}};
    for (const Case &k : cases) {
        c.setSelStart(k.pos);
        EXPECT_EQ(c.currentPage(), k.page) << k.pos;
    }
    // text flowing over a page
    TextControl flow;
    // How many lines fit depends on the fonts, so the test asks only for more than one page and
    // for the end of the text to be on the last.
    for (int i = 0; i < 120; ++i)
        flow.setSelText(QStringLiteral("Line %1\r\n").arg(i));
    EXPECT_GE(flow.CurrentPages(), 2);
    flow.setSelStart(0);
    EXPECT_EQ(flow.currentPage(), 1);
    flow.setSelStart(flow.document()->characterCount() - 1);
    EXPECT_EQ(flow.currentPage(), flow.CurrentPages());
    // smaller page, more pages
    const int before = flow.CurrentPages();
    flow.setPageHeight(8000);
    EXPECT_GT(flow.CurrentPages(), before);
}

TEST(TextControlPages, PrintPageDrawsTheRequestedPageWhole)
{
    TextControl c;
    c.setFontSize(24);
    c.setSelText(QStringLiteral("FIRST PAGE\f"));
    c.setForeColor(0xff0000);
    c.setSelText(QStringLiteral("MARKER"));
    ASSERT_EQ(c.CurrentPages(), 2);
    // Two resolutions show that the page follows the device's dots per inch. The expected
    // positions are scaled the same way: a one-inch margin is 96 px, then 144 px.
    for (int dpi : {96, 144}) {
        const int w = c.PageWidth() * dpi / 1440, h = c.PageHeight() * dpi / 1440;
        auto render = [&](int page) {
            QImage img(w, h, QImage::Format_RGB32);
            // Gray, not white, so that white pixels prove the page painted its own background.
            img.fill(Qt::gray);
            // QImage keeps its resolution in dots per metre: 96 / 0.0254 rounds to 3780.
            img.setDotsPerMeterX(qRound(dpi / 0.0254));
            img.setDotsPerMeterY(qRound(dpi / 0.0254));
            c.setPrintDevice(&img);
            c.setPrintZoom(100);
            EXPECT_TRUE(c.PrintPage(page));
            return img;
        };
        const QImage p1 = render(1), p2 = render(2);
        if (dpi == 96) {
            p1.save(QStringLiteral("/tmp/text_print_page1.png"));
            p2.save(QStringLiteral("/tmp/text_print_page2.png"));
        }
        // The topmost row with a matching pixel, or -1 if there is none. The -1 is what shows that
        // page 1 holds nothing of the red text.
        auto firstRow = [&](const QImage &img, auto pred) {
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (pred(img.pixelColor(x, y)))
                        return y;
            return -1;
        };
        auto dark = [](QColor c) { return c.lightness() < 100; };
        auto red = [](QColor c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; };
        const int top = c.PageMarginT() * dpi / 1440;
        // The allowance is a little more than one line, so text that began on the second line
        // would fall outside it.
        const int line = 40 * dpi / 96; // a 24 pt line is 32 px at 96 dpi
        const int y1 = firstRow(p1, dark);
        EXPECT_GE(y1, top) << dpi;
        EXPECT_LT(y1, top + line) << dpi;
        EXPECT_EQ(firstRow(p1, red), -1) << dpi;
        const int y2 = firstRow(p2, red);
        EXPECT_GE(y2, top) << dpi;
        EXPECT_LT(y2, top + line) << dpi;
        EXPECT_EQ(p1.pixelColor(2, 2), QColor(Qt::white)); // the whole sheet is drawn
        EXPECT_EQ(p1.pixelColor(w - 3, h - 3), QColor(Qt::white));
    }
    // Pages are numbered from 1 up to CurrentPages, here 2, and a number outside that prints
    // nothing and returns false.
    EXPECT_FALSE(c.PrintPage(3));
    EXPECT_FALSE(c.PrintPage(0));
    // half zoom: the page fills half the device
    QImage small(c.PageWidth() * 96 / 1440, c.PageHeight() * 96 / 1440, QImage::Format_RGB32);
    small.fill(Qt::gray);
    small.setDotsPerMeterX(qRound(96 / 0.0254));
    small.setDotsPerMeterY(qRound(96 / 0.0254));
    c.setPrintDevice(&small);
    c.setPrintZoom(50);
    ASSERT_TRUE(c.PrintPage(1));
    // At 50 percent the page's lower right corner falls on the middle of the image. Three pixels
    // inside it are white, and three outside keep the gray fill.
    EXPECT_EQ(small.pixelColor(small.width() / 2 - 3, small.height() / 2 - 3), QColor(Qt::white));
    EXPECT_EQ(small.pixelColor(small.width() / 2 + 3, small.height() / 2 + 3), QColor(Qt::gray));
}

TEST(TextControlEditing, UndoKindsFollowTheLastEdit)
{
    TextControl c;
    // A new control must not count its own setup as something to undo.
    EXPECT_EQ(c.document()->availableUndoSteps(), 0);
    EXPECT_EQ(c.pendingUndoKind(), 0);
    EXPECT_EQ(c.pendingRedoKind(), 0);
    c.setSelText(QStringLiteral("hello world"));
    // Kinds for undo: 0 nothing, 1 inserted text, 2 deleted text, 3 formatting.
    EXPECT_EQ(c.pendingUndoKind(), 1);
    c.setSelStart(0);
    c.setSelLength(6);
    c.Clip(4);
    EXPECT_EQ(c.pendingUndoKind(), 2);
    c.setSelStart(0);
    c.setSelLength(5);
    c.setFontBold(true);
    EXPECT_EQ(c.pendingUndoKind(), 3);
    c.undoStep();
    EXPECT_EQ(c.pendingUndoKind(), 2);
    // The redo kind is 10 plus the kind now pending for undo, not plus the kind that would be
    // redone. Undoing the bold leaves the deletion pending, so this is 12 and not 13; with
    // everything undone it is 10. With nothing to redo it is 0.
    EXPECT_EQ(c.pendingRedoKind(), 12);
    c.undoStep();
    EXPECT_EQ(c.pendingUndoKind(), 1);
    EXPECT_EQ(c.pendingRedoKind(), 11);
    EXPECT_EQ(allText(c), QStringLiteral("hello world"));
    c.redoStep();
    EXPECT_EQ(c.pendingUndoKind(), 2);
    EXPECT_EQ(c.pendingRedoKind(), 12);
    c.undoStep();
    c.undoStep();
    EXPECT_EQ(c.document()->availableUndoSteps(), 0);
    EXPECT_EQ(c.pendingUndoKind(), 0);
    EXPECT_EQ(c.pendingRedoKind(), 10);
    EXPECT_EQ(allText(c), QString());
}

TEST(TextControlEditing, KeyboardTypingAndEvents)
{
    TextControl c;
    c.resize(600, 400);
    Spy keys, changes;
    QObject::connect(&c, &TextControl::KeyDown, [&](int k, int s) { keys.calls.append({k, s}); });
    QObject::connect(&c, &TextControl::Change, [&] { changes.calls.append(QVariantList()); });
    // The events go to the widget inside the control that takes the focus, the way real typing
    // arrives.
    QWidget *view = c.focusProxy();
    auto key = [&](int k, const QString &text = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(view, &e);
    };
    key(Qt::Key_A, QStringLiteral("a"));
    key(Qt::Key_B, QStringLiteral("b"));
    key(Qt::Key_Return, QStringLiteral("\r"));
    key(Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(allText(c), QStringLiteral("ab\r\nc"));
    EXPECT_EQ(changes.count(), 4);
    key(Qt::Key_Insert);
    // Four typed keys and Insert: KeyDown comes for every key sent, while Change came only for the
    // four that altered the text.
    ASSERT_EQ(keys.count(), 5);
    EXPECT_EQ(keys.last().at(0).toInt(), 45);
    EXPECT_EQ(keys.last().at(1).toInt(), 0);
    // The second argument carries the modifiers, with 4 for Alt.
    key(Qt::Key_Insert, {}, Qt::AltModifier);
    EXPECT_EQ(keys.last().at(1).toInt(), 4);
    // overwrite replaces the next character
    c.setTypingMode(false);
    c.setSelStart(0);
    key(Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(allText(c), QStringLiteral("xb\r\nc"));
    // The caret stands behind the "x" just typed, so Backspace removes that and does not bring
    // back the "a" it replaced.
    key(Qt::Key_Backspace);
    EXPECT_EQ(allText(c), QStringLiteral("b\r\nc"));
    EXPECT_EQ(c.pendingUndoKind(), 2);
}

TEST(TextControlFiles, WholeLoadRaisesOneChangeAfterItCompletes)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("a.txt"), "one\r\ntwo\fthree");
    TextControl c;
    c.setSelText(QStringLiteral("old"));
    Spy changes;
    QObject::connect(&c, &TextControl::Change, [&] { changes.calls.append(QVariantList()); });
    ASSERT_TRUE(c.Load(path, 0, 1));
    // The signal waits for the event loop, so a handler sees the finished document and not one
    // half loaded. The second processEvents shows that it comes once.
    EXPECT_EQ(changes.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(allText(c), QStringLiteral("one\r\ntwo\fthree"));
    // A whole load starts a new history: the old text cannot be brought back by undo.
    EXPECT_EQ(c.pendingUndoKind(), 0);
    EXPECT_EQ(c.CurrentPages(), 2);

    // an edit right after the load comes after the load's change
    ASSERT_TRUE(c.Load(path, 0, 1));
    // The load's signal is still waiting here. The edit sends it first and then its own, so the
    // count goes from 1 to 3 at once and the event loop has nothing left to add.
    c.setSelText(QStringLiteral("x"));
    EXPECT_EQ(changes.count(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 3);

    // a failed load changes nothing and says why
    EXPECT_FALSE(c.Load(dir.filePath(QStringLiteral("missing.rtf")), 0, 5));
    EXPECT_FALSE(c.lastError().isEmpty());
    EXPECT_EQ(allText(c), QStringLiteral("xone\r\ntwo\fthree"));
    // Two groups are never closed. The reader refuses the file as a whole, so neither part of its
    // text nor a Change signal may appear.
    const QString bad = writeFile(dir, QStringLiteral("bad.rtf"), "{\\rtf1 unfinished {\\b group");
    EXPECT_FALSE(c.Load(bad, 0, 5));
    EXPECT_EQ(allText(c), QStringLiteral("xone\r\ntwo\fthree"));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 3);
}

TEST(TextControlFiles, PageAttributesOfRtfAndHtml)
{
    QTemporaryDir dir;
    TextControl c;
    c.setSelText(QStringLiteral("text"));
    // Six different values, so that two swapped attributes would be noticed in either format.
    const int page[6] = {11906, 16837, 1000, 1100, 1200, 1300};
    for (int i = 0; i < 6; ++i)
        c.setLoadSaveAttribute(i, page[i]);
    for (const char *name : {"p.rtf", "p.htm"}) {
        const QString path = dir.filePath(QLatin1String(name));
        const int format = QString::fromLatin1(name).endsWith(QLatin1String("rtf")) ? 5 : 4;
        ASSERT_TRUE(c.Save(path, 0, format)) << name;
        TextControl r;
        r.setLoadSaveAttribute(37, 1);
        ASSERT_TRUE(r.Load(path, 0, format)) << name;
        // The page found in a file is reported through the attributes only. The control keeps its
        // own size until the caller copies the values over.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(r.LoadSaveAttribute(i), page[i]) << name << i;
        EXPECT_EQ(allText(r), QStringLiteral("text")) << name;
        EXPECT_EQ(r.PageWidth(), 12240) << "the control's page is the caller's to set";
    }
    // a file without a page gives 0
    const QString plain = writeFile(dir, QStringLiteral("plain.rtf"), "{\\rtf1\\ansi hello\\par}");
    TextControl r;
    ASSERT_TRUE(r.Load(plain, 0, 5));
    // A file that names no page has to give 0, not defaults that a caller would take for the
    // file's own.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.LoadSaveAttribute(i), 0);
    EXPECT_EQ(r.LoadSaveAttribute(37), 1);
    EXPECT_EQ(r.LoadSaveAttribute(99), 0);
}

TEST(TextControlFiles, ImportsAtTheCaret)
{
    QTemporaryDir dir;
    // The file holds a single byte for the accented letter, so the import has to read it as a
    // one-byte encoding, not as UTF-8.
    const QString txt = writeFile(dir, QStringLiteral("in.txt"), "caf\xe9\r\nline");
    const QString rtf = writeFile(dir, QStringLiteral("in.rtf"), "{\\rtf1\\ansi\\paperw5000 {\\b bold}\\par}");
    TextControl c;
    c.setSelText(QStringLiteral("[]"));
    c.setSelStart(1);
    ASSERT_TRUE(c.TextImport(txt));
    EXPECT_EQ(allText(c), QStringLiteral("[caf\u00e9\r\nline]"));
    c.setSelStart(0);
    ASSERT_TRUE(c.RTFImport(rtf));
    EXPECT_TRUE(allText(c).startsWith(QStringLiteral("bold")));
    // The file asks for a paper width of 5000. An import at the caret takes the text and leaves
    // the page as it was.
    EXPECT_EQ(c.PageWidth(), 12240);
    EXPECT_FALSE(c.TextImport(dir.filePath(QStringLiteral("none.txt"))));
    EXPECT_FALSE(c.RTFImport(dir.filePath(QStringLiteral("none.rtf"))));
    EXPECT_FALSE(c.lastError().isEmpty());
    EXPECT_TRUE(c.setViewImagePath(dir.path()));
    // A folder that does not exist is refused, and the path set before stays in force.
    EXPECT_FALSE(c.setViewImagePath(dir.filePath(QStringLiteral("nowhere"))));
    EXPECT_EQ(c.ViewImagePath(), dir.path());
}

TEST(TextControlBars, StatusAndButtonBarFollowTheCaret)
{
    TextControl c;
    StatusBar status;
    ButtonBar buttons;
    c.setLinkedStatusBarWindow(&status);
    c.setLinkedButtonBarWindow(&buttons);
    c.setFontName(QStringLiteral("Arial"));
    c.setFontSize(14);
    c.setFontBold(true);
    c.setAlignment(2);
    c.setSelText(QStringLiteral("first\fsecond line\r\nthird"));
    // The bars are brought up to date from the event loop, so their text is read only after it has
    // run.
    QCoreApplication::processEvents();
    EXPECT_EQ(status.panelText(0), QStringLiteral("Page 2 of 2"));
    EXPECT_EQ(status.panelText(1), QStringLiteral("Line 2"));
    EXPECT_EQ(status.panelText(2), QStringLiteral("Col 6"));
    EXPECT_EQ(buttons.shownFontSize(), 14);
    EXPECT_TRUE(buttons.shownBold());
    EXPECT_EQ(buttons.shownAlignment(), 2);
    c.setSelStart(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(status.panelText(0), QStringLiteral("Page 1 of 2"));
    EXPECT_EQ(status.panelText(2), QStringLiteral("Col 3"));
}

TEST(TextControlEditing, StateMembersAndFindReplace)
{
    TextControl c;
    EXPECT_EQ(c.localeCode(), QLocale::system().measurementSystem() == QLocale::MetricSystem ? 49 : 1);
    c.setStartupSettingA(true);
    c.setStartupSettingB(3);
    c.setStartupSettingC(1);
    EXPECT_TRUE(c.startupSettingA());
    EXPECT_EQ(c.startupSettingB(), 3);
    EXPECT_EQ(c.startupSettingC(), 1);
    c.setMousePointer(11);
    EXPECT_EQ(c.MousePointer(), 11);
    c.setZoomFactor(75);
    EXPECT_EQ(c.ZoomFactor(), 75);
    c.setTableGridLinesShown(false);
    EXPECT_FALSE(c.tableGridLinesShown());
    c.setControlCharsShown(true);
    EXPECT_TRUE(c.controlCharsShown());

    c.setSelText(QStringLiteral("one two one Two"));
    c.FindReplace(2);
    // The dialog is a child of the control and is made once: asking for find mode later changes
    // this same object, so the pointer stays good.
    auto *dlg = c.findChild<textview::FindReplaceDialog *>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->replaceMode());
    dlg->setFindText(QStringLiteral("two"));
    dlg->setReplaceText(QStringLiteral("2"));
    // The search ignores case, so "two" and "Two" are both replaced.
    EXPECT_EQ(dlg->replaceAll(), 2);
    EXPECT_EQ(allText(c), QStringLiteral("one 2 one 2"));
    dlg->setFindText(QStringLiteral("one"));
    c.setSelStart(0);
    EXPECT_TRUE(dlg->findNext());
    EXPECT_EQ(c.SelStart(), 0);
    // The first match is selected now, and the search goes on behind it. In "one 2 one 2" the next
    // "one" begins at 6.
    EXPECT_TRUE(dlg->findNext());
    EXPECT_EQ(c.SelStart(), 6);
    dlg->setFindText(QStringLiteral("absent"));
    EXPECT_FALSE(dlg->findNext());
    EXPECT_FALSE(dlg->message().isEmpty());
    c.FindReplace(1);
    EXPECT_FALSE(dlg->replaceMode());
    dlg->hide();
}

TEST(TextControlFiles, RtfRoundTripOfFormattingTablesAndPages)
{
    QTemporaryDir dir;
    TextControl c;
    c.setFontName(QStringLiteral("Arial"));
    c.setFontSize(14);
    c.setFontBold(true);
    c.setAlignment(2);
    c.setSelText(QStringLiteral("Title") + CrLf);
    c.setFontBold(false);
    c.setFontSize(12);
    c.setAlignment(3);
    c.TableInsert(2, 2, -1, 11);
    c.setTableCellText(11, 1, 1, QStringLiteral("a1"));
    c.setTableCellText(11, 2, 2, QStringLiteral("b2"));
    c.setSelText(QStringLiteral("\fsecond page"));
    const QString path = dir.filePath(QStringLiteral("r.rtf"));
    ASSERT_TRUE(c.Save(path, 0, 5));
    TextControl r;
    ASSERT_TRUE(r.Load(path, 0, 5)) << qPrintable(r.lastError());
    // Comparing the whole text also covers the tabs between cells and the form feed of the page
    // break.
    EXPECT_EQ(allText(r), allText(c));
    const QTextCharFormat title = formatAt(r, 0);
    EXPECT_TRUE(title.font().bold());
    EXPECT_EQ(title.fontPointSize(), 14);
    // Masks out the vertical bits, which may be set beside the horizontal alignment.
    EXPECT_EQ(r.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The table was made under id 11, but RTF does not bring that back, so it is looked up under
    // 0.
    QTextTable *t = textcore::findTable(r.document(), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(textcore::cellText(t, 1, 1), QStringLiteral("b2"));
    EXPECT_EQ(r.CurrentPages(), 2);
}

// Tables read from RTF take the widths their \\cellx give, as fixed lengths, and lay out as
// the tables they were written from.
TEST(TextControlFiles, RtfTablesReadBackWithTheirCellWidths)
{
    QTemporaryDir dir;
    const QString html = writeFile(dir, QStringLiteral("t.htm"), texttest::cashFlowTableHtml().toUtf8());
    TextControl a;
    a.setSelText(QStringLiteral("Before") + CrLf);
    // With a 6 pt base the imported text stays small enough for each figure to fit its column on
    // one line, which the last check relies on.
    a.setFontSize(6);
    ASSERT_TRUE(a.Load(html, 0, 4, true));
    a.TableInsert(2, 4, -1, 7);
    const QString rtf = dir.filePath(QStringLiteral("t.rtf"));
    ASSERT_TRUE(a.Save(rtf, 0, 5));
    TextControl b;
    ASSERT_TRUE(b.Load(rtf, 0, 5)) << qPrintable(b.lastError());
    QList<QTextTable *> before, after;
    // The root frame's children come in document order and need not all be tables, hence the cast.
    // Index 0 is the HTML table and 1 the one from TableInsert in both lists.
    for (QTextFrame *f : a.document()->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f)) before << t;
    for (QTextFrame *f : b.document()->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f)) after << t;
    ASSERT_EQ(after.size(), 2);
    // the grid of TableInsert: four fixed quarters of the 9360-twip text width
    const QList<QTextLength> grid = after[1]->format().columnWidthConstraints();
    ASSERT_EQ(grid.size(), 4);
    for (const QTextLength &l : grid) {
        EXPECT_EQ(l.type(), QTextLength::FixedLength);
        // 9360 / 4 = 2340 twips per column. A layout unit is 1/96 inch, or 15 twips, so the
        // expected length is 156.
        EXPECT_NEAR(l.rawValue(), 2340 / 15.0, 0.1);
    }
    // the budget: fixed month columns, the label column giving way as in the HTML it came from;
    // borderless, so without collapsed borders (which lay out several times slower)
    const QList<QTextLength> budget = after[0]->format().columnWidthConstraints();
    ASSERT_EQ(budget.size(), 13);
    EXPECT_EQ(budget[0].type(), QTextLength::VariableLength);
    for (int c = 1; c < 13; ++c)
        EXPECT_EQ(budget[c].type(), QTextLength::FixedLength) << c;
    EXPECT_FALSE(after[0]->format().borderCollapse());
    // laid out alike: every cell with the same lines at the same width, no figure broken
    a.CurrentPages();
    b.CurrentPages();
    ASSERT_EQ(after[0]->rows(), before[0]->rows());
    for (int r = 0; r < before[0]->rows(); ++r)
        for (int c = 0; c < 13; ++c) {
            const QTextLayout *x = before[0]->cellAt(r, c).firstCursorPosition().block().layout();
            const QTextLayout *y = after[0]->cellAt(r, c).firstCursorPosition().block().layout();
            ASSERT_TRUE(x && y && x->lineCount() > 0 && y->lineCount() > 0);
            EXPECT_EQ(y->lineCount(), x->lineCount()) << r << "," << c;
            // The widths pass through whole twips in the file, so they may differ by up to one
            // layout unit.
            EXPECT_NEAR(y->lineAt(0).width(), x->lineAt(0).width(), 1.0) << r << "," << c;
            // The label column and the header row are left out because their words may wrap; a
            // broken amount would be an error.
            if (c > 0 && r > 0) {
                EXPECT_EQ(y->lineCount(), 1) << r << "," << c;
            }
        }
}

TEST(TextControlFiles, HtmlRowAlignmentReachesItsCells)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("t.htm"), texttest::cashFlowTableHtml().toLatin1());
    TextControl c;
    ASSERT_TRUE(c.Load(path, 0, 4, true));
    QTextTable *t = textcore::findTable(c.document(), 0);
    ASSERT_NE(t, nullptr);
    // The align attribute stands on the row, not on the cells. The header row is centred and the
    // data rows are set right, so one cell of each kind is enough.
    EXPECT_TRUE(t->cellAt(0, 3).firstCursorPosition().blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(t->cellAt(7, 3).firstCursorPosition().blockFormat().alignment() & Qt::AlignRight);
}

TEST(TextControlBars, ButtonBarSetsAndRulerShowsTheParagraph)
{
    TextControl c;
    ButtonBar buttons;
    Ruler ruler;
    c.setLinkedButtonBarWindow(&buttons);
    c.setLinkedRulerWindow(&ruler);
    c.setPageWidth(11906);
    QTextBlockFormat indent;
    indent.setLeftMargin(48); // half an inch in layout units
    indent.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab)});
    QTextCursor cur = c.textCursor();
    cur.mergeBlockFormat(indent);
    c.setTextCursor(cur);
    QCoreApplication::processEvents();
    EXPECT_EQ(ruler.page().width, 11906);
    // 48 layout units of 15 twips are 720, and the tab at 96 units is 1440. The ruler works in
    // twips throughout.
    EXPECT_EQ(ruler.leftIndent(), 720);
    EXPECT_EQ(ruler.tabs(), QList<int>{1440});

    // Clicks the buttons by object name, so the path from the bar to the control is tested too.
    // Nothing is selected, so bold waits for the next insertion.
    buttons.findChild<QToolButton *>(QStringLiteral("bold"))->click();
    buttons.findChild<QToolButton *>(QStringLiteral("alignCenter"))->click();
    c.setSelText(QStringLiteral("x"));
    EXPECT_TRUE(formatAt(c, 0).font().bold());
    EXPECT_EQ(c.Alignment(), 2);
    EXPECT_EQ(buttons.shownAlignment(), 2);
}

TEST(TextControlEditing, MouseDownPlacesTheCaretAndReportsTheButton)
{
    TextControl c;
    c.resize(900, 700);
    c.show();
    c.setSelText(QStringLiteral("first line\r\nsecond line"));
    c.setZoomFactor(100);
    QCoreApplication::processEvents();
    Spy downs;
    QObject::connect(&c, &TextControl::MouseDown, [&](int b, int s, int x, int y) { downs.calls.append({b, s, x, y}); });
    auto *view = qobject_cast<QAbstractScrollArea *>(c.focusProxy());
    ASSERT_NE(view, nullptr);
    // The point to click is worked out from the page's top left corner, so the view must not be
    // scrolled.
    view->verticalScrollBar()->setValue(0);
    view->horizontalScrollBar()->setValue(0);
    // the content starts one inch in from the page's corner; the page sits centred with a gap
    const int pageLeft = (view->viewport()->width() - c.PageWidth() * view->logicalDpiX() / 1440) / 2;
    const QPointF inFirstLine(pageLeft + view->logicalDpiX() + 2, 16 + view->logicalDpiY() + 5);
    auto press = [&](Qt::MouseButton b, QPointF at) {
        QMouseEvent e(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), b, b, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    };
    // Position 15 is in the second line, so the caret has to move for the next check to pass.
    c.setSelStart(15);
    press(Qt::LeftButton, inFirstLine);
    EXPECT_EQ(c.SelStart(), 0);
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.last().at(0).toInt(), 1);
    press(Qt::RightButton, inFirstLine + QPointF(0, 20));
    EXPECT_EQ(downs.last().at(0).toInt(), 2);
    EXPECT_EQ(c.SelStart(), 0); // only the left button moves the caret
}

// A heading, a table, one line break, the next heading: an empty paragraph stands between the
// heading and the table, and one between the table and the next heading.
TEST(TextControlTables, LineBreakAfterATableLeavesAnEmptyParagraph)
{
    TextControl c;
    c.setSelText(QStringLiteral("1.1.1 Heading") + CrLf + CrLf);
    ASSERT_TRUE(c.TableInsert(3, 2, -1, 10));
    // Filling the cells must leave the caret behind the table, or the line break that follows
    // would land in a cell.
    for (int r = 1; r <= 3; ++r)
        for (int col = 1; col <= 2; ++col)
            c.setTableCellText(10, r, col, QStringLiteral("cell"));
    c.setSelText(CrLf);
    c.setSelText(QStringLiteral("1.1.2 Next") + CrLf + CrLf);
    QTextTable *t = textcore::findTable(c.document(), 10);
    ASSERT_NE(t, nullptr);
    const QTextBlock before = c.document()->findBlock(t->firstPosition() - 1);
    EXPECT_TRUE(before.text().isEmpty());
    // The caret's own empty paragraph must not stay above the table as a second one; the heading
    // has to be just one paragraph further up.
    EXPECT_EQ(before.previous().text(), QStringLiteral("1.1.1 Heading"));
    const QTextBlock after = c.document()->findBlock(t->lastPosition() + 1);
    EXPECT_TRUE(after.text().isEmpty()) << qPrintable(after.text());
    EXPECT_EQ(after.next().text(), QStringLiteral("1.1.2 Next"));

    // Laid out, both empty paragraphs keep the room of a line, as a word processor shows them.
    c.CurrentPages();
    QAbstractTextDocumentLayout *layout = c.document()->documentLayout();
    // The heading's height serves as the measure of a line. The factor 0.9 leaves room for small
    // differences between the heading and an empty paragraph.
    const qreal line = layout->blockBoundingRect(before.previous()).height();
    const QRectF firstCell = layout->blockBoundingRect(t->cellAt(0, 0).firstCursorPosition().block());
    const QRectF lastCell = layout->blockBoundingRect(t->cellAt(2, 1).firstCursorPosition().block());
    EXPECT_GE(firstCell.top() - layout->blockBoundingRect(before.previous()).bottom(), 0.9 * line);
    EXPECT_GE(layout->blockBoundingRect(after.next()).top() - lastCell.bottom(), 0.9 * line);
}
