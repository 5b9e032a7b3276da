// The model: sheets by name and position, typed input, sparse storage, styles and layout.
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

using namespace wb;

TEST(Workbook, SheetsByNameAndPosition)
{
    Workbook book;
    Sheet *a = book.addSheet(QStringLiteral("Sheet9"));
    Sheet *b = book.addSheet(QStringLiteral("Sheet10"));
    // Inserting at position 0 pushes Sheet9 to 1 and Sheet10 to 2; the pointers a and b taken
    // earlier must still be good afterwards.
    Sheet *c = book.insertSheet(0, QStringLiteral("Front"));
    EXPECT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.sheet(0), c);
    EXPECT_EQ(book.sheet(1), a);
    EXPECT_EQ(b->index(), 2);
    // Lookup by name ignores case, and a name or position that matches no sheet gives a null
    // pointer instead of failing.
    EXPECT_EQ(book.sheetByName(u"sheet10"), b);
    EXPECT_EQ(book.sheetByName(u"nope"), nullptr);
    EXPECT_EQ(book.sheet(3), nullptr);
    EXPECT_EQ(book.sheet(-1), nullptr);
    // A taken or empty name gets a free one.
    Sheet *d = book.addSheet(QStringLiteral("SHEET9"));
    // "SHEET9" differs from the first sheet's name only in case, so it counts as taken. Lowering
    // the new name before comparing catches a replacement that would still clash.
    EXPECT_NE(d->name().toLower(), QStringLiteral("sheet9"));
    EXPECT_FALSE(book.addSheet()->name().isEmpty());
    // Renaming is stricter than adding: a taken name (here "Front" in another case) or an empty
    // one is refused with false, where addSheet picks a substitute.
    EXPECT_FALSE(d->setName(QStringLiteral("front")));
    EXPECT_FALSE(d->setName(QString()));
    EXPECT_TRUE(d->setName(QStringLiteral("Renamed")));
    EXPECT_EQ(book.sheetByName(u"RENAMED"), d);
}

TEST(Workbook, TypedInput)
{
    struct Case {
        const char *typed;
        Value expected;
    };
    // The comma is accepted only as a proper thousands separator: "1,250.75" is 1250.75, but
    // "1,25" has a group of two digits and stays text. A percent sign divides by 100, so "12%" is
    // 0.12. A leading apostrophe forces text and is dropped from the value, even before an equals
    // sign, and a lone "=" is text, not a formula.
    const Case cases[] = {
        {"12", Value::number(12)},
        {"-1.5", Value::number(-1.5)},
        {"1,250.75", Value::number(1250.75)},
        {".5", Value::number(0.5)},
        {"1e3", Value::number(1000)},
        {"12%", Value::number(0.12)},
        {" 7 ", Value::number(7)},
        {"1,25", Value::text(QStringLiteral("1,25"))},
        {"12a", Value::text(QStringLiteral("12a"))},
        {"true", Value::boolean(true)},
        {"FALSE", Value::boolean(false)},
        {"#DIV/0!", Value::error(ErrorKind::Div0)},
        {"Ventes", Value::text(QStringLiteral("Ventes"))},
        {"=", Value::text(QStringLiteral("="))},
        {"'0123", Value::text(QStringLiteral("0123"))},
        {"'=1+1", Value::text(QStringLiteral("=1+1"))},
        {"", Value()},
    };
    Workbook book;
    Sheet *s = book.addSheet();
    for (const Case &c : cases) {
        // The same cell takes each case in turn, so an input must fully replace the one before it;
        // the last, empty input has to leave the cell empty.
        s->setInput(1, 1, QString::fromUtf8(c.typed));
        EXPECT_TRUE(s->value(1, 1) == c.expected) << c.typed;
        EXPECT_FALSE(s->hasFormula(1, 1));
    }
    // The text format keeps digits as typed.
    CellStyle text;
    // The style goes on before the typing, because the format in place at that moment decides how
    // the input is read: the leading zero of "01234" must survive.
    text.numberFormat = QStringLiteral("@");
    s->setStyle(2, 1, text);
    s->setInput(2, 1, QStringLiteral("01234"));
    EXPECT_EQ(s->value(2, 1), Value::text(QStringLiteral("01234")));
    s->setInput(3, 1, QStringLiteral("=1+1"));
    EXPECT_EQ(s->formula(3, 1), QStringLiteral("=1+1"));
    // setFormula takes the text without its equals sign, yet formula() gives it back with one, the
    // same form as a typed formula.
    s->setFormula(4, 1, QStringLiteral("1+2"));
    EXPECT_EQ(s->formula(4, 1), QStringLiteral("=1+2"));
}

TEST(Workbook, FarAddressesStaySparse)
{
    Workbook book;
    Sheet *s = book.addSheet();
    s->setInput(MaxRows, MaxColumns, QStringLiteral("x"));
    // The sum starts at A2, so it does not include its own cell. It does cover the "x" in the last
    // cell, which SUM skips as text, and the empty XFD1048575 reads as 0, so the result is 0 + 0 =
    // 0.
    s->setFormula(1, 1, QStringLiteral("=SUM(A2:XFD1048576)+XFD1048575"));
    book.recalc();
    EXPECT_EQ(s->cellCount(), 2); // the empty cell read by the formula is not a used cell
    EXPECT_EQ(s->lastRow(), MaxRows);
    EXPECT_EQ(s->lastColumn(), MaxColumns);
    EXPECT_EQ(s->value(1, 1), Value::number(0));
    // Off the sheet: ignored.
    s->setInput(MaxRows + 1, 1, QStringLiteral("1"));
    // Rows count from 1, so row 0 is off the sheet just like MaxRows + 1.
    s->setInput(0, 1, QStringLiteral("1"));
    s->setInput(1, MaxColumns + 1, QStringLiteral("1"));
    EXPECT_EQ(s->cellCount(), 2);
    std::vector<std::pair<int, int>> seen;
    // The comparison depends on order: the walk must visit stored cells only, with row 1 before
    // the last row.
    s->forEachCell([&](const CellView &c) { seen.emplace_back(c.row, c.col); });
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {MaxRows, MaxColumns}}));
}

TEST(Workbook, StylesLayoutAndPrintSetup)
{
    Workbook book;
    Sheet *s = book.addSheet();
    CellStyle bold;
    bold.fontName = QStringLiteral("Arial");
    bold.fontSize = 8;
    bold.bold = true;
    bold.color = QColor(Qt::red);
    bold.numberFormat = QStringLiteral("#,##0.00\" $\"_);\\(#,##0.00\" $\"\\)");
    s->setStyle(CellRange{1, 1, 2, 2}, bold);
    EXPECT_EQ(s->style(2, 2), bold);
    EXPECT_EQ(s->style(3, 3), CellStyle());
    // Equal styles share one id: asking again must not register a second copy.
    EXPECT_EQ(book.styleId(bold), book.styleId(bold));
    s->setInput(1, 1, QStringLiteral("5"));
    EXPECT_EQ(s->style(1, 1), bold); // typing keeps the style
    // Clearing drops the style along with the value, unlike typing over the cell.
    s->clearCell(1, 1);
    EXPECT_EQ(s->style(1, 1), CellStyle());
    EXPECT_TRUE(s->value(1, 1).isEmpty());

    s->setColumnWidth(1, 18);
    s->setRowHeight(3, 20);
    EXPECT_EQ(s->columnWidth(1), 18);
    // A width of 0 means none was set for that column.
    EXPECT_EQ(s->columnWidth(2), 0);
    EXPECT_EQ(s->rowHeight(3), 20);
    s->setColumnWidth(MaxColumns, 5);
    // Only columns given a width have an entry, here 1 and MaxColumns; asking for column 2 must
    // not have added one.
    EXPECT_EQ(s->columnWidths().size(), 2u);

    s->printSetup().header = QStringLiteral("&A");
    s->printSetup().footer = QStringLiteral("Page &P");
    s->printSetup().gridLines = true;
    // The margins were not set here, so these are the defaults, and changing the header and footer
    // must leave them alone.
    EXPECT_EQ(s->printSetup().leftMargin, 0.75);
    EXPECT_EQ(s->printSetup().topMargin, 1.0);
    EXPECT_TRUE(s->printSetup().gridLines);
}
