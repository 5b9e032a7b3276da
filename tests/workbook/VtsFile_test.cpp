// .vts files: round trip of everything the model carries, a package saved by another
// spreadsheet program, and damaged or hostile files.
#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/VtsPackage.h"
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <tuple>

using namespace wb;

namespace {

// The folder macro has to expand to a string literal, because it is joined with "/" inside
// QStringLiteral at compile time. Whether the path exists is not checked here, so a missing
// fixture shows up as a failed read in the test that asked for it.
QString fixture(const QString &name)
{
    return QStringLiteral(TESSARO_WORKBOOK_FIXTURES "/") + name;
}

// Holds one cell's content by value, so that the cells of two sheets can be lined up and compared
// by index once both iterations are over.
struct CellRecord {
    int row, col;
    Value value;
    QString formula;
    CellStyle style;
    // Position is part of equality: a cell that comes back with the right content one column
    // further on counts as different.
    bool operator==(const CellRecord &o) const
    {
        return row == o.row && col == o.col && value == o.value && formula == o.formula && style == o.style;
    }
};

// Keeps the order in which forEachCell visits the cells. expectSameWorkbook pairs the records by
// index, so it relies on both sheets being visited in the same order.
std::vector<CellRecord> cellsOf(const Sheet &s)
{
    std::vector<CellRecord> out;
    s.forEachCell([&](const CellView &c) { out.push_back({c.row, c.col, c.value, c.formula, c.style}); });
    return out;
}

// Builds the failure text for a cell pair. The value type is printed as a number because a text
// and a number can otherwise look alike. std::to_string gives six decimals, so 5e-324 prints as
// 0.000000, and two numbers that differ further down look the same here although the comparison
// failed.
std::string describe(const CellRecord &c)
{
    return cellName(c.row, c.col).toStdString() + " value type " + std::to_string(int(c.value.type())) + " '"
           + c.value.text().toStdString() + "' " + std::to_string(c.value.number()) + " formula '"
           + c.formula.toStdString() + "' font " + c.style.fontName.toStdString() + " "
           + std::to_string(c.style.fontSize) + (c.style.bold ? " bold" : "") + " colour "
           + c.style.color.name().toStdString() + " format '" + c.style.numberFormat.toStdString() + "'";
}

// Compares sheet by sheet and cell by cell. The two counts are asserted because the loops index
// both sides with one bound. A failed ASSERT leaves this helper only: the sheets after it go
// unchecked, and the calling test carries on.
void expectSameWorkbook(const Workbook &a, const Workbook &b)
{
    ASSERT_EQ(a.sheetCount(), b.sheetCount());
    for (int i = 0; i < a.sheetCount(); ++i) {
        const Sheet &sa = *a.sheet(i);
        const Sheet &sb = *b.sheet(i);
        SCOPED_TRACE(sa.name().toStdString());
        EXPECT_EQ(sa.name(), sb.name());
        const auto ca = cellsOf(sa), cb = cellsOf(sb);
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t k = 0; k < ca.size(); ++k)
            EXPECT_TRUE(ca[k] == cb[k]) << describe(ca[k]) << "\n  read back as\n" << describe(cb[k]);
        EXPECT_EQ(sa.columnWidths(), sb.columnWidths());
        EXPECT_EQ(sa.rowHeights(), sb.rowHeights());
        EXPECT_EQ(sa.defaultColumnWidth(), sb.defaultColumnWidth());
        EXPECT_EQ(sa.defaultRowHeight(), sb.defaultRowHeight());
        EXPECT_TRUE(sa.printSetup() == sb.printSetup());
        // The header and footer are compared on their own as well, so that a difference in either
        // is reported by name and not just as unequal print setups.
        EXPECT_EQ(sa.printSetup().header, sb.printSetup().header);
        EXPECT_EQ(sa.printSetup().footer, sb.printSetup().footer);
    }
}

// Ten sheets carrying every kind of content the model has.
void buildRichWorkbook(Workbook &book)
{
    // The order matters. Index 0 is the Sheet9 that the formulas on the other sheets refer to, and
    // index 7 is the one left without cells below. Sheet9, Sheet10, Sheet5 and Sheet1 are out of
    // numerical order, so a reader that sorted sheets would fail. The other names need XML
    // escaping, UTF-8 or spaces kept at both ends.
    const char *names[] = {"Sheet9", "Sheet10", "Bilan prévisionnel", "Tom's sheet", "A & B <c>",
                           "  spaced  ", "Sheet5", "Empty", "Σ unicode", "Sheet1"};
    for (const char *n : names)
        book.addSheet(QString::fromUtf8(n));

    Sheet &s = *book.sheet(0);
    s.setValue(1, 1, Value::text(QStringLiteral("Calcul du seuil de rentabilité")));
    s.setValue(2, 1, Value::number(1250));
    s.setValue(2, 2, Value::number(-0.1));
    s.setValue(2, 3, Value::number(1e300));
    // The smallest positive double; a reader that flushes tiny values to zero would lose it.
    s.setValue(2, 4, Value::number(5e-324));
    // This sum is 0.30000000000000004, not 0.3. Written with 15 significant digits it would read
    // back as 0.3 and the comparison would fail, so 17 digits are needed.
    s.setValue(2, 5, Value::number(0.1 + 0.2));
    s.setValue(2, 6, Value::number(-123456789.123456789));
    s.setValue(3, 1, Value::boolean(true));
    s.setValue(3, 2, Value::boolean(false));
    s.setValue(3, 3, Value::error(ErrorKind::Div0));
    s.setValue(3, 4, Value::error(ErrorKind::NA));
    s.setValue(3, 5, Value::error(ErrorKind::Name));
    // The blanks at both ends belong to the value and must not be trimmed on the way through XML.
    s.setValue(4, 1, Value::text(QStringLiteral("  leading and trailing  ")));
    s.setValue(4, 2, Value::text(QStringLiteral("line one\nline two\ttab")));
    // XML 1.0 cannot hold the characters 1 and 31, so the file format spells such characters as
    // _xHHHH_. The literal _x0041_ in the same text looks like one of those escapes and would come
    // back as "A" unless the writer escapes it too.
    s.setValue(4, 3, Value::text(QStringLiteral("control \x01\x1f and _x0041_ literal")));
    s.setValue(4, 4, Value::text(QStringLiteral("<xml> & \"quotes\" 'apos'")));
    // Digits stored as text: read back as the number 1234, the cell would lose both its type and
    // its leading zero.
    s.setValue(4, 5, Value::text(QStringLiteral("01234")));
    s.setValue(4, 6, Value::text(QString()));
    // The results are handed over with the formulas and not calculated, so the cells hold exactly
    // what the file is expected to cache.
    s.setFormulaWithResult(5, 1, QStringLiteral("=A2*2"), Value::number(2500));
    // Deliberately not what the formula gives, since A1 holds a longer text. Reading back
    // "xCalcul" shows that the result came from the file.
    s.setFormulaWithResult(5, 2, QStringLiteral("=\"x\"&A1"), Value::text(QStringLiteral("xCalcul")));
    s.setFormulaWithResult(5, 3, QStringLiteral("=A2>0"), Value::boolean(true));
    s.setFormulaWithResult(5, 4, QStringLiteral("=1/0"), Value::error(ErrorKind::Div0));
    // Inside a quoted sheet name two apostrophes stand for one, so this refers to the sheet called
    // Tom's sheet.
    s.setFormulaWithResult(5, 5, QStringLiteral("='Tom''s sheet'!B2+'Bilan prévisionnel'!$A$1"), Value::number(3));
    s.setFormulaWithResult(5, 6, QStringLiteral("=PMT(0.05/12,60,10000)"), Value::number(-188.71233644010877));
    // A formula with no result yet: the formula has to survive even though there is no value to
    // store beside it.
    s.setFormulaWithResult(5, 7, QStringLiteral("=SUM(A2:F2)"), Value());
    CellStyle amount;
    // The code contains quotes and backslashes, so it also tests the escaping of attribute text in
    // the styles part.
    amount.numberFormat = QStringLiteral("#,##0.00\" $\"_);\\(#,##0.00\" $\"\\)");
    amount.fontName = QStringLiteral("Arial");
    amount.fontSize = 8;
    CellStyle red;
    red.numberFormat = QStringLiteral("#,##0\" $\"_);[Red]\\(#,##0\" $\"\\)");
    red.bold = true;
    red.fontSize = 10;
    // Three different channel values, so that swapped red, green and blue would be noticed.
    red.color = QColor(0x12, 0x34, 0x56);
    CellStyle text;
    text.numberFormat = QStringLiteral("@");
    text.fontName = QStringLiteral("Times New Roman");
    // A fractional size, which is lost if sizes are stored or parsed as integers.
    text.fontSize = 12.5;
    s.setStyle(2, 1, amount);
    s.setStyle(5, 1, red);
    s.setStyle(4, 5, text);
    s.setStyle(6, 1, red); // a styled, empty cell
    CellStyle pct;
    pct.numberFormat = QStringLiteral("0.00%");
    s.setStyle(CellRange{7, 1, 8, 3}, pct);
    s.setValue(7, 1, Value::number(0.0725));
    s.setColumnWidth(1, 42);
    s.setColumnWidth(3, 9.140625);
    // Column 27 is AA, the first one with a two-letter name, and it has no cells here: widths must
    // be kept apart from cell content.
    s.setColumnWidth(27, 10);
    s.setRowHeight(1, 15.75);
    s.setRowHeight(3, 30);
    s.setRowHeight(100, 20); // a height on a row with no cells
    s.setDefaultColumnWidth(11);
    s.setDefaultRowHeight(13.5);

    // Settings vary with the sheet index so that mixed-up sheets are noticed: grid lines are on
    // for odd i, and the header margin runs from 0.4 on sheet 1 to 1.2 on sheet 9.
    for (int i = 1; i < 10; ++i) {
        Sheet &t = *book.sheet(i);
        PrintSetup &ps = t.printSetup();
        ps.header = QStringLiteral("&A");
        ps.footer = QStringLiteral("Page &P");
        ps.gridLines = i % 2 == 1;
        ps.leftMargin = ps.rightMargin = 0.75;
        ps.topMargin = ps.bottomMargin = 1;
        ps.headerMargin = 0.3 + i / 10.0;
        // Skipping here, after the print setup, leaves a sheet with settings but no cells.
        if (i == 7)
            continue; // "Empty"
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 5; ++c) {
                // The remainder spreads three kinds of content over the grid. On sheet 1, A1 sums
                // to 3 and gets the number 0.5, A2 sums to 4 and gets the text "t2-1", and B2 sums
                // to 5 and gets =Sheet9!A2+2 with the result 1252. That result agrees with the
                // 1250 stored in Sheet9!A2.
                if ((r + c + i) % 4 == 0)
                    t.setValue(r, c, Value::text(QStringLiteral("t%1-%2").arg(r).arg(c)));
                else if ((r + c + i) % 4 == 1)
                    t.setFormulaWithResult(r, c, QStringLiteral("=Sheet9!A2+%1").arg(r), Value::number(1250 + r));
                else
                    t.setValue(r, c, Value::number(r * 1.5 - c));
            }
    }
    // Set after the loop, which would otherwise overwrite it with "&A". It covers the left, centre
    // and right sections, a font code containing quotes, and "&&" for a literal ampersand.
    book.sheet(1)->printSetup().header = QStringLiteral("&L&\"Arial,Bold\"Left&CCentre && more&RRight");
    book.sheet(1)->printSetup().footer = QStringLiteral("Page &P of &N");
    // The farthest cell there is: the model must stay sparse.
    book.sheet(9)->setValue(MaxRows, MaxColumns, Value::text(QStringLiteral("far")));
}

} // namespace

// The comparison runs before any recalculation, because some of the cached results differ on
// purpose from what their formulas would give.
TEST(VtsFile, RoundTripOfTenSheetsReadsBackIdentical)
{
    Workbook book;
    buildRichWorkbook(book);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan3.vts"));
    QString error;
    ASSERT_TRUE(writeVtsFile(book, path, &error)) << error.toStdString();

    Workbook back;
    ASSERT_TRUE(readVtsFile(path, back, &error)) << error.toStdString();
    expectSameWorkbook(book, back);
    EXPECT_EQ(back.sheet(9)->lastRow(), MaxRows);
    EXPECT_EQ(back.sheet(9)->lastColumn(), MaxColumns);

    // Writing what was read gives the same bytes: nothing drifts from save to save.
    const QByteArray first = writeVtsBytes(book, &error);
    // Equal bytes require output that depends on the model alone; a save time or an unstable order
    // of parts or styles would break this.
    const QByteArray second = writeVtsBytes(back, &error);
    EXPECT_EQ(first, second);

    // Cached results come back before any calculation; a recalculation agrees with them.
    EXPECT_EQ(back.sheet(0)->value(5, 1), Value::number(2500));
    back.recalculateAll();
    EXPECT_EQ(back.sheet(0)->value(5, 1), Value::number(2500));
    EXPECT_EQ(back.sheet(0)->value(5, 4), Value::error(ErrorKind::Div0));
}

TEST(VtsFile, WritingReplacesTheTargetOnlyWhenComplete)
{
    Workbook book;
    book.addSheet(QStringLiteral("Sheet1"))->setValue(1, 1, Value::number(1));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.vts"));
    QString error;
    ASSERT_TRUE(writeVtsFile(book, path, &error));
    // The value changes between the two saves, so a second write that silently left the old file
    // in place would read back as 1.
    book.sheet(0)->setValue(1, 1, Value::number(2));
    ASSERT_TRUE(writeVtsFile(book, path, &error)); // over an existing file
    Workbook back;
    ASSERT_TRUE(readVtsFile(path, back, &error));
    EXPECT_EQ(back.sheet(0)->value(1, 1), Value::number(2));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("w.vts")}); // no temporary left

    // A folder that does not exist: a clear error, no file.
    const QString bad = dir.filePath(QStringLiteral("missing/sub/w.vts"));
    // The writer does not create missing parent folders, and its message has to carry the full
    // path.
    EXPECT_FALSE(writeVtsFile(book, bad, &error));
    EXPECT_TRUE(error.contains(bad)) << error.toStdString();
}

// A formula joining `times` copies of a 1 MB text: its cached result lies in the sheet part.
QString joinedCopies(int times)
{
    // Three copies give =CONCATENATE(A1,A1,A1). Each copy adds three characters to the formula but
    // a whole copy of A1 to its result, so a tiny formula can fill a sheet part.
    QStringList args;
    for (int i = 0; i < times; ++i)
        args << QStringLiteral("A1");
    return QStringLiteral("=CONCATENATE(%1)").arg(args.join(u','));
}

// What the writer produces, its reader takes: a sheet part just under the part limit is written
// and read back; one over it is refused with the reason, and the file on disk stays as it was.
TEST(VtsFile, WriterKeepsWithinTheLimitsOfItsReader)
{
    // The text is plain ASCII, one byte per character in UTF-8, so each copy weighs exactly 1 MB
    // in the part.
    constexpr int kText = 1 << 20;
    const qint64 partLimitMb = VtsPackageReader::MaxEntrySize >> 20;
    Workbook book;
    Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    s->setValue(1, 1, Value::text(QString(kText, u'a')));
    // Two copies below the limit leave 2 MB for the rest of the sheet's XML.
    s->setFormula(1, 2, joinedCopies(int(partLimitMb) - 2));
    // The writer stores cached results, so the long text reaches the part only after this
    // calculation.
    book.recalc();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("near.vts"));
    QString error;
    ASSERT_TRUE(writeVtsFile(book, path, &error)) << error.toStdString();
    {
        // Lives in its own block so that its copy of the huge text is released before a larger one
        // is built.
        Workbook back;
        ASSERT_TRUE(readVtsFile(path, back, &error)) << error.toStdString();
        EXPECT_EQ(back.sheet(0)->value(1, 2).text().size(), (partLimitMb - 2) * kText);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    s->setFormula(1, 2, joinedCopies(int(partLimitMb) + 2));
    book.recalc();
    EXPECT_FALSE(writeVtsFile(book, path, &error));
    // The start and the end of the message are checked separately, because the size between them
    // depends on the XML around the text.
    EXPECT_TRUE(error.startsWith(QStringLiteral("cannot write workbook ") + path + QStringLiteral(": the part xl/worksheets/sheet1.xml would hold ")))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("more than the %1 MB a workbook part may hold").arg(partLimitMb)))
        << error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("near.vts")});
    // Writing to memory applies the same limit and reports failure with an empty array.
    EXPECT_TRUE(writeVtsBytes(book, &error).isEmpty());
}

TEST(VtsFile, ReadsAPackageSavedByAnotherSpreadsheetProgram)
{
    // Made by tests/fixtures/workbook/make_calc_fixture.sh: LibreOffice Calc saved it as xlsx,
    // with shared strings, its own styles part, and cached formula results.
    Workbook book;
    QString error;
    ASSERT_TRUE(readVtsFile(fixture(QStringLiteral("calc-saved.xlsx")), book, &error)) << error.toStdString();
    ASSERT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.sheet(0)->name(), QStringLiteral("Hypothèses"));
    EXPECT_EQ(book.sheet(1)->name(), QStringLiteral("Budget"));
    EXPECT_EQ(book.sheet(2)->name(), QStringLiteral("Third sheet"));
    // Refers to the sheet inside the book, so the checks after recalculateAll see the new values
    // through the same reference.
    const Sheet &a = *book.sheet(0);
    EXPECT_EQ(a.value(1, 1), Value::text(QStringLiteral("Achats")));
    EXPECT_EQ(a.value(3, 2), Value::text(QStringLiteral("comptant?")));
    EXPECT_EQ(a.value(3, 3), Value::number(0.5));
    EXPECT_EQ(a.value(4, 3), Value::number(0.25));
    EXPECT_EQ(a.formula(7, 3), QStringLiteral("=C8-C6-C5-C4-C3"));
    EXPECT_EQ(a.value(7, 3), Value::number(0.25));
    EXPECT_EQ(a.style(3, 3).numberFormat, QStringLiteral("0.00%"));
    EXPECT_TRUE(a.style(1, 1).bold);
    EXPECT_EQ(a.style(1, 1).fontName, QStringLiteral("Arial"));
    EXPECT_EQ(a.style(1, 1).fontSize, 10);
    EXPECT_EQ(a.style(3, 2).fontSize, 8);
    EXPECT_NEAR(a.columnWidth(2), 21, 1.5);

    const Sheet &b = *book.sheet(1);
    EXPECT_EQ(b.value(1, 2), Value::text(QStringLiteral("Mois 1")));
    EXPECT_EQ(b.value(4, 2), Value::number(1250));
    EXPECT_EQ(b.formula(5, 2), QStringLiteral("=B4*Hypothèses!$C$3")); // Calc drops the quotes
    // B4 times C3 of the first sheet: 1250 * 0.5.
    EXPECT_EQ(b.value(5, 2), Value::number(625));
    EXPECT_EQ(b.value(6, 2), Value::error(ErrorKind::Div0));
    EXPECT_EQ(b.value(7, 2), Value::text(QStringLiteral("Ventes: 1250")));
    EXPECT_EQ(b.value(8, 2), Value::boolean(true));
    // Calc rewrites the code (the closing parenthesis moves into the quotes); it shows the same.
    EXPECT_EQ(b.style(4, 2).numberFormat, QStringLiteral("#,##0.00\" $\"_);\\(#,##0.00\" $)\""));
    // A negative number takes the second section of the code, which supplies the parentheses in
    // place of a minus sign.
    EXPECT_EQ(NumberFormat(b.style(4, 2).numberFormat).formatNumber(-1250), QStringLiteral("(1,250.00 $)"));
    EXPECT_EQ(b.printSetup().header, QStringLiteral("&C&A"));
    EXPECT_EQ(b.printSetup().footer, QStringLiteral("&CPage &P"));
    EXPECT_TRUE(b.printSetup().gridLines);
    EXPECT_NEAR(b.printSetup().leftMargin, 0.75, 0.01);
    EXPECT_NEAR(b.printSetup().topMargin, 1.0, 0.01);

    book.recalculateAll();
    EXPECT_EQ(a.value(7, 3), Value::number(0.25));
    EXPECT_EQ(b.value(5, 2), Value::number(625));
}

TEST(VtsFile, DamagedFilesGiveAClearErrorAndNoWorkbook)
{
    // Every file of the folder is malformed in its own way (see its README).
    const QDir folder(fixture(QStringLiteral("malformed")));
    const QStringList files = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
    // A missing or empty folder gives an empty list, and the loop below would then pass without
    // testing anything. README counts towards the five.
    ASSERT_GE(files.size(), 5);
    for (const QString &name : files) {
        if (name == QLatin1String("README"))
            continue;
        SCOPED_TRACE(name.toStdString());
        Workbook book;
        QString error;
        EXPECT_FALSE(readVtsFile(folder.filePath(name), book, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(book.sheetCount(), 0);
    }

    // Every truncation of a good file, and a few flipped bytes, fail cleanly or read.
    Workbook good;
    buildRichWorkbook(good);
    QString error;
    const QByteArray bytes = writeVtsBytes(good, &error);
    // Tries about 97 prefixes, from the empty one up to just short of the whole file; 9700 bytes
    // would give steps of 100. The minimum step of 1 keeps the loop moving for very small files. A
    // zip archive has its directory at the end, so each prefix lacks at least part of it.
    for (int len = 0; len < bytes.size(); len += std::max(1, int(bytes.size() / 97))) {
        Workbook book;
        QString why;
        EXPECT_FALSE(readVtsBytes(bytes.left(len), book, &why)) << len;
        EXPECT_FALSE(why.isEmpty());
    }
    for (int pos = 0; pos < bytes.size(); pos += 211) {
        QByteArray bad = bytes;
        // XOR with a nonzero mask changes the byte whatever it was. Some bytes do not affect
        // reading, so success is accepted, and only a failure has to give its reason.
        bad[pos] = char(bad[pos] ^ 0x5a);
        Workbook book;
        QString why;
        if (!readVtsBytes(bad, book, &why)) {
            EXPECT_FALSE(why.isEmpty());
        }
    }

    Workbook book;
    EXPECT_FALSE(readVtsFile(QStringLiteral("/nonexistent/plan3.vts"), book, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/plan3.vts"))) << error.toStdString();
}

TEST(VtsFile, HostilePackagesAreRefusedWithoutExhaustingMemory)
{
    // An entry that unpacks past the cap (it packs to a few hundred kilobytes).
    VtsPackageWriter w;
    w.add(QStringLiteral("[Content_Types].xml"), "<Types/>");
    // One byte over the cap, to pin the boundary. The package writer accepts this entry, unlike
    // writeVtsBytes, which refuses oversized parts.
    w.add(QStringLiteral("xl/workbook.xml"), QByteArray(VtsPackageReader::MaxEntrySize + 1, ' '));
    QString error;
    const QByteArray bomb = w.finish(&error);
    ASSERT_FALSE(bomb.isEmpty()) << error.toStdString();
    // The packed file is under 1 MB, so the refusal has to come from the unpacked size and not
    // from the length of the input.
    ASSERT_LT(bomb.size(), 1024 * 1024);
    Workbook book;
    EXPECT_FALSE(readVtsBytes(bomb, book, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();

    // Far addresses stay sparse: two cells, however far apart.
    Workbook far;
    far.addSheet(QStringLiteral("Sheet1"))->setValue(1, 1, Value::number(1));
    far.sheet(0)->setValue(MaxRows, MaxColumns, Value::number(2));
    const QByteArray farBytes = writeVtsBytes(far, &error);
    Workbook back;
    ASSERT_TRUE(readVtsBytes(farBytes, back, &error)) << error.toStdString();
    // The count covers stored cells, so filling the space between the two corners would show here.
    EXPECT_EQ(back.sheet(0)->cellCount(), 2);
    EXPECT_EQ(back.sheet(0)->value(MaxRows, MaxColumns), Value::number(2));
}
