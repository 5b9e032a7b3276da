// Workbooks from other programs: formulas the engine cannot evaluate keep the value and the text
// their file held, and are written back as they were read; newer functions that the engine does
// evaluate are written with the prefix other programs need.
#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/VtsPackage.h"
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

using namespace wb;

namespace {

// Column A holds mostly inputs, B and C mostly formulas with cached results. Some of those are
// deliberately out of date: C1 caches 0 although B1*2 is 84, which tells a calculated cell from
// one that keeps its file value. B3, B4 and C3 carry no formula text, only the index of the shared
// formula whose text stands in B2 or C2.
const char *const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1"><v>10</v></c><c r="B1"><f>_xlfn.XLOOKUP(A1,E1:E3,F1:F3)</f><v>42</v></c><c r="C1"><f>B1*2</f><v>0</v></c></row>
<row r="2"><c r="A2"><v>3</v></c><c r="B2"><f t="shared" ref="B2:B4" si="0">_xlfn.FOOBAR(A2)+1</f><v>5</v></c><c r="C2"><f t="shared" ref="C2:C3" si="1">A2*3</f><v>9</v></c></row>
<row r="3"><c r="B3"><f t="shared" si="0"/><v>6</v></c><c r="C3"><f t="shared" si="1"/><v>0</v></c></row>
<row r="4"><c r="B4"><f t="shared" si="0"/><v>7</v></c></row>
<row r="5"><c r="A5"><f t="array" ref="A5:A6">SUM(A1:A2*2)</f><v>26</v></c><c r="B5" t="str"><f>_xlfn.IFS(A1&gt;5,"big",TRUE,"small")</f><v>big</v></c></row>
<row r="6"><c r="A6"><v>0</v></c></row>
<row r="7"><c r="A7" t="str"><f>Table1[[#This Row],[x]]&amp;A1</f><v>abc</v></c><c r="B7"><f>_xlfn._xlws.SORT(A1:A2)</f><v>3</v></c></row>
</sheetData></worksheet>)";

// A package of one sheet, with a styles part and the workbook's own elements when given.
QByteArray package(const QByteArray &sheet, const QByteArray &styles = {}, const QByteArray &bookElements = {},
                   const QByteArray &afterSheets = {})
{
    // Builds the smallest package the reader accepts: workbook.xml names the sheet by rId1, and
    // the relationships part turns rId1 into the path of the sheet. bookElements goes before the
    // sheet list and afterSheets behind it, because the format fixes the order of those elements.
    VtsPackageWriter w;
    w.add("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    w.add("xl/workbook.xml",
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          + bookElements + "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" + afterSheets
          + "</workbook>");
    // The styles relationship is added under the same condition as the styles part below, so no
    // relationship points at a part that is absent.
    w.add("xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/>"
          + QByteArray(styles.isEmpty() ? ""
                                        : "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                                          "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>")
          + "</Relationships>");
    w.add("xl/worksheets/sheet1.xml", sheet);
    if (!styles.isEmpty())
        w.add("xl/styles.xml", styles);
    QString error;
    // The error text is dropped here; a package that could not be built makes the caller's read
    // fail.
    return w.finish(&error);
}

// Unpacks one part so that tests can look at the raw XML. It uses EXPECT because ASSERT needs a
// function returning void. After a failure the test therefore goes on, and its checks on the text
// fail as well.
QByteArray part(const QByteArray &bytes, const char *name)
{
    VtsPackageReader r;
    QString error;
    QByteArray out;
    EXPECT_TRUE(r.open(bytes, &error) && r.read(QString::fromLatin1(name), &out, &error)) << error.toStdString();
    return out;
}

// Each test loads its own copy of kSheet, so edits made in one do not reach another.
class PassThrough : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with s
        // still null.
        ASSERT_TRUE(readVtsBytes(package(kSheet), book, &error)) << error.toStdString();
        // Brings the formulas the engine knows up to date, C1 from 0 to 84 for instance, while
        // pass-through cells must come out with the values of the file.
        book.recalculateAll();
        s = book.sheet(0);
    }
    Workbook book;
    Sheet *s = nullptr;
};

} // namespace

TEST_F(PassThrough, UnknownFormulasShowTheirCachedValueAndFeedTheirDependants)
{
    // value and passThrough are the state after the recalculation in SetUp, not what the file
    // cached.
    struct Expect {
        int row, col;
        Value value;
        bool passThrough;
    };
    // The array formula's 26 is (10 + 3) * 2, and IFS gives "big" because A1 is 10. C1 shows that
    // a kept value is a normal input for other formulas: 42 * 2 = 84.
    const Expect cases[] = {
        {1, 2, Value::number(42), true},           // a function we do not have
        {1, 3, Value::number(84), false},          // computed from that cached value
        {2, 2, Value::number(5), true},            // a shared formula and its cells
        {3, 2, Value::number(6), true},
        {4, 2, Value::number(7), true},
        {2, 3, Value::number(9), false},           // a shared formula we evaluate
        {3, 3, Value::number(0), false},           // A3 is empty
        {5, 1, Value::number(26), true},           // an array formula
        {5, 2, Value::text("big"), false},         // a newer function we have
        {7, 1, Value::text("abc"), true},          // syntax we do not read
        {7, 2, Value::number(3), true},
    };
    for (const Expect &e : cases) {
        SCOPED_TRACE(cellName(e.row, e.col).toStdString());
        EXPECT_EQ(s->value(e.row, e.col), e.value);
        EXPECT_EQ(s->isPassThrough(e.row, e.col), e.passThrough);
        // No input has changed since loading, so even the kept values are still current.
        EXPECT_FALSE(s->isStale(e.row, e.col));
    }
    // shown without the prefixes of the file
    EXPECT_EQ(s->formula(1, 2), "=XLOOKUP(A1,E1:E3,F1:F3)");
    // B3 has no text of its own in the file. The text is taken from B2 and moved down one row,
    // which turns A2 into A3.
    EXPECT_EQ(s->formula(3, 2), "=FOOBAR(A3)+1");
    EXPECT_EQ(s->formula(5, 2), "=IFS(A1>5,\"big\",TRUE,\"small\")");
}

// A pass-through cell cannot be recalculated, so after a change to one of its inputs it keeps its
// old value and is flagged as stale. Cells the engine can evaluate simply change.
TEST_F(PassThrough, AChangedInputMarksThemStale)
{
    s->setValue(1, 1, Value::number(1));
    book.recalc();
    EXPECT_TRUE(s->isStale(1, 2));     // reads A1
    // The value stays although it no longer matches the input; only the flag tells.
    EXPECT_EQ(s->value(1, 2), Value::number(42));
    EXPECT_FALSE(s->isStale(2, 2));    // reads A2 only
    EXPECT_TRUE(s->isStale(7, 1));     // its text names A1, though it does not parse
    // With A1 at 1 the first condition fails, and the TRUE branch applies.
    EXPECT_EQ(s->value(5, 2), Value::text("small"));
    s->setValue(2, 1, Value::number(4));
    book.recalc();
    EXPECT_TRUE(s->isStale(2, 2));
    // B3 shares its formula with B2 but reads A3. Inputs are tracked per cell, after the
    // references have been moved, so the change to A2 does not touch it.
    EXPECT_FALSE(s->isStale(3, 2));
    // typing over one drops what the file held
    s->setInput(1, 2, "=A1+1");
    book.recalc();
    EXPECT_FALSE(s->isStale(1, 2));
    EXPECT_FALSE(s->isPassThrough(1, 2));
    EXPECT_EQ(s->value(1, 2), Value::number(2));
}

TEST_F(PassThrough, SavedAsReadWithTheCachedValues)
{
    QString error;
    const QByteArray saved = writeVtsBytes(book, &error);
    ASSERT_FALSE(saved.isEmpty()) << error.toStdString();
    // The XML is checked as text, because reading it back would hide a lost prefix or a shared
    // formula that had been written out.
    const QByteArray xml = part(saved, "xl/worksheets/sheet1.xml");
    // Formula texts, shared indexes and array ranges must match the source. Two differences are
    // expected: quotes are written as &quot;, which means the same in XML, and C1 carries the
    // fresh 84 instead of the cached 0.
    const char *const kept[] = {
        "<f>_xlfn.XLOOKUP(A1,E1:E3,F1:F3)</f><v>42</v>",
        "<f t=\"shared\" ref=\"B2:B4\" si=\"0\">_xlfn.FOOBAR(A2)+1</f><v>5</v>",
        "<c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>6</v>",
        "<c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>7</v>",
        "<f t=\"shared\" ref=\"C2:C3\" si=\"1\">A2*3</f><v>9</v>",
        "<c r=\"C3\"><f t=\"shared\" si=\"1\"/><v>0</v>",
        "<f t=\"array\" ref=\"A5:A6\">SUM(A1:A2*2)</f><v>26</v>",
        "<f>_xlfn.IFS(A1&gt;5,&quot;big&quot;,TRUE,&quot;small&quot;)</f><v>big</v>",
        "<f>Table1[[#This Row],[x]]&amp;A1</f><v>abc</v>",
        "<f>_xlfn._xlws.SORT(A1:A2)</f><v>3</v>",
        "<c r=\"C1\"><f>B1*2</f><v>84</v>",
    };
    for (const char *k : kept)
        EXPECT_TRUE(xml.contains(k)) << k << "\n" << xml.toStdString();
    // This attribute asks the program that opens the file to recalculate everything, so that it
    // can replace values this engine could only carry along.
    EXPECT_TRUE(part(saved, "xl/workbook.xml").contains("fullCalcOnLoad=\"1\""));

    // read again, it is the same workbook
    Workbook again;
    ASSERT_TRUE(readVtsBytes(saved, again, &error)) << error.toStdString();
    again.recalculateAll();
    // Covers all 21 positions of A1:C7, the empty ones included, so a cell that appeared from
    // nowhere would be noticed too.
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(again.sheet(0)->value(r, c), s->value(r, c)) << cellName(r, c).toStdString();
}

TEST_F(PassThrough, ASharedFormulaWhoseFirstCellChangedIsWrittenOutInFull)
{
    // B2 held the text of the shared formula, and B3 and B4 only pointed to it. With B2 replaced
    // they would have nothing to point to, so each has to be written with its own text, its
    // reference moved to A3 or A4, its prefix kept and its cached value unchanged.
    s->setInput(2, 2, "=A2");
    book.recalc();
    QString error;
    const QByteArray xml = part(writeVtsBytes(book, &error), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains("<c r=\"B2\"><f>A2</f>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<c r=\"B3\"><f>_xlfn.FOOBAR(A3)+1</f><v>6</v>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<c r=\"B4\"><f>_xlfn.FOOBAR(A4)+1</f><v>7</v>")) << xml.toStdString();
}

// Built-in date formats as Calc shows them in English (United States), in both date systems.
TEST(OtherPrograms, BuiltInDateFormatsAndThe1904DateSystem)
{
    // A cell's s attribute is an index into this list and not a format number: s="1" selects
    // format 14 and s="6" selects 47. No format codes are given, so the reader has to know the
    // built-in ones.
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs>"
        "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"15\"/><xf numFmtId=\"16\"/>"
        "<xf numFmtId=\"17\"/><xf numFmtId=\"22\"/><xf numFmtId=\"47\"/></cellXfs></styleSheet>";
    // 45000.5 is 2023-03-15 12:00 in the 1900 system, 2027-03-16 12:00 in the 1904 one.
    QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">";
    // A1 to E1 hold the same number under styles 1 to 5, so only the format can make their texts
    // differ.
    for (int s = 1; s <= 5; ++s)
        sheet += "<c r=\"" + cellName(1, s).toLatin1() + "\" s=\"" + QByteArray::number(s) + "\"><v>45000.5</v></c>";
    // The 30.05 seconds show as 30.1, so the tenths are rounded and not cut off.
    sheet += "<c r=\"F1\" s=\"6\"><v>0.00104224537037037</v></c>"; // 1 min 30.05 s
    // Both formulas cache 0, so the expected year and date can only come from a calculation in the
    // workbook's date system.
    sheet += "<c r=\"G1\"><f>YEAR(A1)</f><v>0</v></c><c r=\"H1\" s=\"1\"><f>DATE(2024,2,29)</f><v>0</v></c>";
    sheet += "</row></sheetData></worksheet>";
    // texts holds what A1 to F1 show, in that order; year is the result of G1.
    struct Case {
        bool date1904;
        const char *texts[6];
        double year;
    };
    // The two systems lie 1462 days apart, hence 2023 and 2027 for the same number. F1 is less
    // than a day and shows no date, so its text is the same in both.
    const Case cases[] = {
        {false, {"3/15/2023", "15-Mar-23", "15-Mar", "Mar-23", "3/15/2023 12:00", "01:30.1"}, 2023},
        {true, {"3/16/2027", "16-Mar-27", "16-Mar", "Mar-27", "3/16/2027 12:00", "01:30.1"}, 2027},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date1904 ? "1904" : "1900");
        Workbook book;
        QString error;
        ASSERT_TRUE(readVtsBytes(package(sheet, styles, c.date1904 ? "<workbookPr date1904=\"1\"/>" : ""), book, &error))
            << error.toStdString();
        EXPECT_EQ(book.date1904(), c.date1904);
        book.recalculateAll();
        const Sheet &s = *book.sheet(0);
        for (int col = 1; col <= 6; ++col)
            EXPECT_EQ(cellFormattedText(s, 1, col), QString::fromUtf8(c.texts[col - 1])) << col;
        EXPECT_EQ(s.value(1, 7), Value::number(c.year));
        // The same in both systems: DATE produces the number and the format reads it with the same
        // starting day, so the two have to agree.
        EXPECT_EQ(cellFormattedText(s, 1, 8), "2/29/2024");
        // written back in its own date system
        Workbook again;
        ASSERT_TRUE(readVtsBytes(writeVtsBytes(book, &error), again, &error)) << error.toStdString();
        EXPECT_EQ(again.date1904(), c.date1904);
        // The stored number must not be shifted on saving. Were the date system lost, the number
        // would still match but the text checked next would be four years off.
        EXPECT_EQ(again.sheet(0)->value(1, 1), Value::number(45000.5));
        EXPECT_EQ(cellFormattedText(*again.sheet(0), 1, 1), QString::fromUtf8(c.texts[0]));
    }
}

// Typed in our grid: what we cannot read is #NAME? (as a value that IFERROR catches); newer
// functions we have are written with their prefix.
TEST(TypedFormulas, NewerFunctionsGetTheirPrefixAndUnknownOnesGiveNameErrors)
{
    Workbook book;
    Sheet *s = book.addSheet("Sheet1");
    s->setValue(1, 1, Value::number(7));
    // With A1 at 7, IFS gives 1 and SWITCH gives 10, so the sum is 11.
    s->setInput(2, 1, "=IFS(A1>5,1,TRUE,2)+SWITCH(A1,7,10,0)");
    s->setInput(3, 1, "=XLOOKUP(1,A1:A2,A1:A2)");
    // The unknown function gives an error value inside a formula that parses, so IFERROR runs and
    // returns 0.
    s->setInput(4, 1, "=IFERROR(NOSUCH(1),0)");
    s->setInput(5, 1, "=1+");
    // Here the formula itself does not parse, so IFERROR is not evaluated and the cell shows
    // #NAME? instead of 0.
    s->setInput(6, 1, "=IFERROR(1+,0)");
    s->setInput(7, 1, "=CONCAT(\"a\",\"b\")&TEXTJOIN(\",\",TRUE,\"x\",\"y\")");
    book.recalc();
    EXPECT_EQ(s->value(2, 1), Value::number(11));
    EXPECT_EQ(s->value(3, 1), Value::error(ErrorKind::Name));
    EXPECT_EQ(s->value(4, 1), Value::number(0));
    EXPECT_EQ(s->value(5, 1), Value::error(ErrorKind::Name));
    EXPECT_EQ(s->value(6, 1), Value::error(ErrorKind::Name));
    // Typed formulas have no file value to fall back on, so an unknown function is an error here,
    // while the same XLOOKUP read from a file keeps its cached value.
    EXPECT_FALSE(s->isPassThrough(3, 1));
    QString error;
    const QByteArray xml = part(writeVtsBytes(book, &error), "xl/worksheets/sheet1.xml");
    // The prefix goes on each function that needs it, also in the middle of a formula.
    EXPECT_TRUE(xml.contains("<f>_xlfn.IFS(A1&gt;5,1,TRUE,2)+_xlfn.SWITCH(A1,7,10,0)</f>")) << xml.toStdString();
    // A name the engine does not know is written as it was typed, without a prefix, and its error
    // is the cached result.
    EXPECT_TRUE(xml.contains("<f>XLOOKUP(1,A1:A2,A1:A2)</f><v>#NAME?</v>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<f>_xlfn.CONCAT(&quot;a&quot;,&quot;b&quot;)&amp;_xlfn.TEXTJOIN(")) << xml.toStdString();
}

// Defined names are read and written back with their scope; a formula on a name whose meaning
// the engine cannot evaluate keeps its file's value.
TEST(OtherPrograms, DefinedNamesRoundTrip)
{
    // B1 and D1 cache 0 but can be calculated. C1 caches 99 where the name would really give 2, so
    // 99 after a recalculation proves that the file's value was kept.
    const QByteArray sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*Rate</f><v>0</v></c>"
        "<c r=\"C1\"><f>SUM(Moving)</f><v>99</v></c><c r=\"D1\"><f>Local*2</f><v>0</v></c></row>"
        "</sheetData></worksheet>";
    // Three kinds of name: a constant, a range computed with OFFSET, and a hidden name limited to
    // the sheet with index 0.
    const QByteArray names = "<definedNames><definedName name=\"Rate\">0.25</definedName>"
                             "<definedName name=\"Moving\">OFFSET(Sheet1!$A$1,0,0,COUNT(Sheet1!$A:$A),1)</definedName>"
                             "<definedName name=\"Local\" localSheetId=\"0\" hidden=\"1\">Sheet1!$A$1</definedName>"
                             "</definedNames>";
    Workbook book;
    QString error;
    ASSERT_TRUE(readVtsBytes(package(sheet, {}, {}, names), book, &error)) << error.toStdString();
    book.recalculateAll();
    const Sheet &s = *book.sheet(0);
    // A1 is 2 and Rate is 0.25. D1 below reads A1 through Local and doubles it to 4.
    EXPECT_EQ(s.value(1, 2), Value::number(0.5));
    EXPECT_EQ(s.value(1, 3), Value::number(99));
    EXPECT_TRUE(s.isPassThrough(1, 3));
    EXPECT_EQ(s.value(1, 4), Value::number(4));
    ASSERT_EQ(book.definedNames().size(), 3u);
    // Names keep the order of the file. The record holds the text without an equals sign, the
    // index of the sheet it belongs to and the hidden flag.
    EXPECT_EQ(book.definedNames()[2], (DefinedName{"Local", "Sheet1!$A$1", 0, true}));

    const QByteArray saved = writeVtsBytes(book, &error);
    const QByteArray bookXml = part(saved, "xl/workbook.xml");
    EXPECT_TRUE(bookXml.contains("<definedName name=\"Rate\">0.25</definedName>")) << bookXml.toStdString();
    EXPECT_TRUE(bookXml.contains("<definedName name=\"Local\" localSheetId=\"0\" hidden=\"1\">Sheet1!$A$1</definedName>"));
    Workbook again;
    ASSERT_TRUE(readVtsBytes(saved, again, &error)) << error.toStdString();
    // Compares the whole list, so Moving, which is not checked in the XML above, has to survive as
    // well.
    EXPECT_EQ(again.definedNames(), book.definedNames());
}

// Sheets pointing at one part would read it again and again: such a package is refused.
TEST(OtherPrograms, SheetsSharingOnePartAreRefused)
{
    VtsPackageWriter w;
    w.add("[Content_Types].xml", "<Types/>");
    QByteArray sheets;
    // Each of the 4096 sheets has its own name and id, so the shared r:id is the only thing wrong
    // with the list.
    for (int i = 1; i <= 4096; ++i)
        sheets += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    w.add("xl/workbook.xml",
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
          + sheets + "</sheets></workbook>");
    w.add("xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    // A sheet the other tests read without trouble, so the refusal cannot be blamed on its
    // content.
    w.add("xl/worksheets/sheet1.xml", kSheet);
    QString error;
    const QByteArray bytes = w.finish(&error);
    Workbook book;
    EXPECT_FALSE(readVtsBytes(bytes, book, &error));
    // The message names the first pair, so the second sheet is enough to refuse the package.
    EXPECT_EQ(error, "sheets \"S1\" and \"S2\" point at the same part xl/worksheets/sheet1.xml");
    // The book stays empty: a refused package must not leave behind the sheets listed before the
    // clash.
    EXPECT_EQ(book.sheetCount(), 0);
}
