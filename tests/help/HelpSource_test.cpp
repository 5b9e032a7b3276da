/*
 * Checks the conversion of help source text into numbered pages of RTF, at two levels: inline
 * marks are compared as exact RTF strings, whole pages by what a reader gets out of them. For the
 * second, the source goes through parse(), and the RTF of each page is imported into a
 * QTextDocument whose paragraphs and formats are then examined. A change in the RTF that reads
 * back the same therefore passes the page test, but can fail the inline one. Faulty headers are
 * expected as a list of messages with line numbers.
 */
#include "data/db/HelpSource.h"

#include "platform/text/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace helpsource;

namespace {

// The page's RTF read by our own reader, as the Help window shows it.
struct Read {
    // Stays false until an import has succeeded, so tests check it before they trust the document.
    bool ok = false;
    QTextDocument doc;
};
// Returns a pointer because a QTextDocument cannot be copied or moved; the result stays on the
// heap, where the cursor filled it.
std::unique_ptr<Read> read(const QString &rtf)
{
    auto r = std::make_unique<Read>();
    QTextCursor c(&r->doc);
    rtf::ImportOptions o;
    o.wholeDocument = true;
    r->ok = rtf::importRtf(c, rtf.toUtf8(), o).ok;
    return r;
}

} // namespace

TEST(HelpSource, InlineMarksAndEscapes)
{
    // Braces and backslashes are RTF syntax and must come out escaped, or they would open groups
    // or start control words. A bold mark that is never closed runs to the end of the text, where
    // its group is still closed, so the braces stay balanced.
    struct Case {
        const char *text;
        const char *rtf;
    } cases[] = {
        {"plain", "plain"},
        {"**Bold.** rest", "{\\b Bold.} rest"},
        {"an *italic* word", "an {\\i italic} word"},
        {"braces {x} and \\ back", "braces \\{x\\} and \\\\ back"},
        {"**never closed", "{\\b never closed}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inlineRtf(QString::fromUtf8(c.text)), QString::fromUtf8(c.rtf)) << c.text;
    // Characters outside ASCII become their decimal code followed by "?", the substitute for
    // readers without Unicode: à is 224, ÷ is 247 and € is 8364.
    EXPECT_EQ(inlineRtf(QString::fromUtf8("Encaisse à la fin ÷ €")), "Encaisse \\u224? la fin \\u247? \\u8364?");
}

TEST(HelpSource, PagesBlocksAndTheirLook)
{
    const QString source = QString::fromUtf8(
        "notes before the first page are ignored\n"
        "% a comment\n"
        "== 7 A title  \n"
        "Lead paragraph\n"
        "on two lines.\n"
        "\n"
        "**Bold lead-in.** Then text with « Comptes à payer ».\n"
        "### Small heading\n"
        "- first item\n"
        "  continued\n"
        "- second item\n"
        "1. numbered one\n"
        "\n"
        "== 8 Second page\n"
        "Only text.\n");
    const ParseResult parsed = parse(source);
    ASSERT_TRUE(parsed.errors.isEmpty()) << parsed.errors.join(" ").toStdString();
    ASSERT_EQ(parsed.pages.size(), 2);
    EXPECT_EQ(parsed.pages[0].number, 7);
    EXPECT_EQ(parsed.pages[0].title, "A title");
    EXPECT_EQ(parsed.pages[0].line, 3);
    EXPECT_EQ(parsed.pages[1].number, 8);

    auto page = read(parsed.pages[0].rtf);
    ASSERT_TRUE(page->ok) << parsed.pages[0].rtf.toStdString();
    const QStringList paragraphs = page->doc.toPlainText().split(QChar('\n'));
    // Adjacent source lines join with one space, in list items as well, while a new mark starts a
    // paragraph even without a blank line before it. Bullets and numbers come back as plain text
    // followed by a tab.
    EXPECT_EQ(paragraphs, (QStringList{"Lead paragraph on two lines.", QString::fromUtf8("Bold lead-in. Then text with « Comptes à payer »."),
                                       "Small heading", QString::fromUtf8("\u2022\tfirst item continued"),
                                       QString::fromUtf8("\u2022\tsecond item"), "1.\tnumbered one"}));
    // Steps through the blocks in the order of the list above, so a paragraph added to the source
    // shifts all the checks after it.
    QTextBlock b = page->doc.begin();
    EXPECT_FALSE(b.begin().fragment().charFormat().font().bold());
    EXPECT_EQ(b.begin().fragment().charFormat().font().family(), "Arial");
    b = b.next();
    EXPECT_TRUE(b.begin().fragment().charFormat().font().bold());
    EXPECT_EQ(b.begin().fragment().text(), "Bold lead-in.");
    b = b.next();
    EXPECT_TRUE(b.begin().fragment().charFormat().font().bold()); // heading
    b = b.next();
    // A positive left margin with a negative first-line indent makes the hanging layout.
    EXPECT_GT(b.blockFormat().leftMargin(), 0); // list items hang under their bullet
    EXPECT_LT(b.blockFormat().textIndent(), 0);

    auto second = read(parsed.pages[1].rtf);
    EXPECT_EQ(second->doc.toPlainText(), "Only text.");
}

TEST(HelpSource, BadHeadersAndDuplicatesAreReported)
{
    const ParseResult parsed = parse("== x No number\ntext\n== 9\ntext\n== 4 Four\ntext\n== 4 Again\ntext\n");
    ASSERT_EQ(parsed.errors.size(), 3) << parsed.errors.join(" | ").toStdString();
    EXPECT_TRUE(parsed.errors[0].startsWith("line 1:"));
    EXPECT_TRUE(parsed.errors[1].startsWith("line 3:"));
    EXPECT_TRUE(parsed.errors[2].contains("page 4 is given twice"));
}
