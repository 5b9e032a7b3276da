// The template source language: fills, repeats and the faults it reports.
#include "TemplateBook.h"
#include "data/workbooks/TemplateSource.h"

#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

TEST(TemplateSource, FillsRepeatsAndStylesLikeASpreadsheetUser)
{
    // Block copies k = 1, 2, 3 start at B4, C6 and D8, two rows down and one column right each
    // time; $A and $D stay put, so the fill runs C4:D4, then D6:D6, then E8:D8, which is empty.
    const QString source = QStringLiteral(
        "format money #,##0.00\" $\"\n"
        "font Arial 8\n"
        "header &A\n"
        "sheet Data\n"
        "width B:D 12\n"
        "A1 bold size=10 \"Titre \"\"cité\"\"\"\n"
        "B1:D1 \"Mois {n}\"\n"
        "B2:D2 fmt=money\n"
        "B2 5\n"
        "C2:D2 =B2*2\n"
        "# a block copied down and right, its label column and end column fixed\n"
        "repeat k 1..3 down 2 right 1\n"
        "$A4 \"{k}. ligne\"\n"
        "B4 =B$2\n"
        "C4:$D4 =B4+1\n"
        "end\n"
        "A20 =SUM({B4:D8 step 2})\n");
    wb::Workbook book;
    QString error;
    ASSERT_TRUE(tpl::buildWorkbook(source, book, &error)) << qPrintable(error);
    wb::Sheet &s = *book.sheet(0);
    EXPECT_EQ(s.name(), "Data");
    EXPECT_EQ(s.printSetup().header, "&A");
    EXPECT_DOUBLE_EQ(s.columnWidth(3), 12);
    EXPECT_EQ(s.value(1, 1).text(), "Titre \"cité\"");
    EXPECT_TRUE(s.style(1, 1).bold);
    EXPECT_DOUBLE_EQ(s.style(1, 1).fontSize, 10);
    // {n} counts the cells of the fill from 1: B1 is 1, D1 is 3.
    EXPECT_EQ(s.value(1, 4).text(), "Mois 3");
    EXPECT_DOUBLE_EQ(s.style(1, 4).fontSize, 8);
    // The formula is written for C2 and shifts for each further cell, so D2 refers to C2: 5, 10,
    // 20.
    EXPECT_EQ(s.formula(2, 4), "=C2*2");
    EXPECT_EQ(templates::formattedText(s, 2, 4), "20.00 $"); // the style given before the value stays
    EXPECT_EQ(s.value(6, 1).text(), "2. ligne");
    EXPECT_EQ(s.formula(6, 3), "=C$2");
    EXPECT_EQ(s.formula(6, 4), "=C6+1");
    EXPECT_FALSE(s.isUsed(8, 5)); // the third block's fill is empty: its start passed D
    EXPECT_EQ(s.formula(8, 4), "=D$2");
    // step 2 takes rows 4, 6 and 8, left to right; unused cells such as B6 are listed too and add
    // nothing.
    EXPECT_EQ(s.formula(20, 1), "=SUM(B4,C4,D4,B6,C6,D6,B8,C8,D8)");
    EXPECT_DOUBLE_EQ(s.value(20, 1).number(), (5 + 6 + 7) + (10 + 11) + 20);
}

TEST(TemplateSource, FaultsNameTheirLine)
{
    // Line numbers count from 1 and include blank lines, as the second case shows; an unclosed
    // repeat is reported at its own line, not at the end of the source.
    const struct {
        const char *source;
        const char *error;
    } cases[] = {
        {"A1 \"x\"", "line 1: no sheet started yet"},
        {"sheet S\n\nB2 fmt=nothing", "line 3: unknown format name: nothing"},
        {"sheet S\nB2 \"open", "line 2: text without its closing quote"},
        {"sheet S\nB2 heavy", "line 2: unknown attribute: heavy"},
        {"sheet S\nrepeat k 1..2\nA1 1", "line 2: repeat without end"},
        {"sheet S\nend", "line 2: end without repeat"},
        {"sheet S\nsheet S", "line 2: sheet name used twice: S"},
        {"sheet S\nQQ0 1", "line 2: unknown statement or bad range: QQ0"},
        {"sheet S\nwidth A", "line 2: width needs columns and a width"},
    };
    // A new book each time, so sheets built by one case cannot affect the next.
    for (const auto &c : cases) {
        wb::Workbook book;
        QString error;
        EXPECT_FALSE(tpl::buildWorkbook(QString::fromUtf8(c.source), book, &error)) << c.source;
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}
