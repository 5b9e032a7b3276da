// Workbooks from other programs: formulas the engine cannot evaluate keep the value and the text
// their file held, and are written back as they were read; newer functions that the engine does
// evaluate are written with the prefix other programs need.
#include "core/VtsFile.h"
#include "core/VtsPackage.h"
#include "core/Workbook.h"

#include <gtest/gtest.h>

using namespace wb;

namespace {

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

QByteArray package(const QByteArray &sheet)
{
    VtsPackageWriter w;
    w.add("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    w.add("xl/workbook.xml",
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    w.add("xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    w.add("xl/worksheets/sheet1.xml", sheet);
    QString error;
    return w.finish(&error);
}

QByteArray part(const QByteArray &bytes, const char *name)
{
    VtsPackageReader r;
    QString error;
    QByteArray out;
    EXPECT_TRUE(r.open(bytes, &error) && r.read(QString::fromLatin1(name), &out, &error)) << error.toStdString();
    return out;
}

class PassThrough : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(readVtsBytes(package(kSheet), book, &error)) << error.toStdString();
        book.recalculateAll();
        s = book.sheet(0);
    }
    Workbook book;
    Sheet *s = nullptr;
};

} // namespace

TEST_F(PassThrough, UnknownFormulasShowTheirCachedValueAndFeedTheirDependants)
{
    struct Expect {
        int row, col;
        Value value;
        bool passThrough;
    };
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
        EXPECT_FALSE(s->isStale(e.row, e.col));
    }
    // shown without the prefixes of the file
    EXPECT_EQ(s->formula(1, 2), "=XLOOKUP(A1,E1:E3,F1:F3)");
    EXPECT_EQ(s->formula(3, 2), "=FOOBAR(A3)+1");
    EXPECT_EQ(s->formula(5, 2), "=IFS(A1>5,\"big\",TRUE,\"small\")");
}

TEST_F(PassThrough, AChangedInputMarksThemStale)
{
    s->setValue(1, 1, Value::number(1));
    book.recalc();
    EXPECT_TRUE(s->isStale(1, 2));     // reads A1
    EXPECT_EQ(s->value(1, 2), Value::number(42));
    EXPECT_FALSE(s->isStale(2, 2));    // reads A2 only
    EXPECT_TRUE(s->isStale(7, 1));     // its text names A1, though it does not parse
    EXPECT_EQ(s->value(5, 2), Value::text("small"));
    s->setValue(2, 1, Value::number(4));
    book.recalc();
    EXPECT_TRUE(s->isStale(2, 2));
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
    const QByteArray xml = part(saved, "xl/worksheets/sheet1.xml");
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
    EXPECT_TRUE(part(saved, "xl/workbook.xml").contains("fullCalcOnLoad=\"1\""));

    // read again, it is the same workbook
    Workbook again;
    ASSERT_TRUE(readVtsBytes(saved, again, &error)) << error.toStdString();
    again.recalculateAll();
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(again.sheet(0)->value(r, c), s->value(r, c)) << cellName(r, c).toStdString();
}

TEST_F(PassThrough, ASharedFormulaWhoseFirstCellChangedIsWrittenOutInFull)
{
    s->setInput(2, 2, "=A2");
    book.recalc();
    QString error;
    const QByteArray xml = part(writeVtsBytes(book, &error), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains("<c r=\"B2\"><f>A2</f>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<c r=\"B3\"><f>_xlfn.FOOBAR(A3)+1</f><v>6</v>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<c r=\"B4\"><f>_xlfn.FOOBAR(A4)+1</f><v>7</v>")) << xml.toStdString();
}

// Typed in our grid: what we cannot read is #NAME? (as a value that IFERROR catches); newer
// functions we have are written with their prefix.
TEST(TypedFormulas, NewerFunctionsGetTheirPrefixAndUnknownOnesGiveNameErrors)
{
    Workbook book;
    Sheet *s = book.addSheet("Sheet1");
    s->setValue(1, 1, Value::number(7));
    s->setInput(2, 1, "=IFS(A1>5,1,TRUE,2)+SWITCH(A1,7,10,0)");
    s->setInput(3, 1, "=XLOOKUP(1,A1:A2,A1:A2)");
    s->setInput(4, 1, "=IFERROR(NOSUCH(1),0)");
    s->setInput(5, 1, "=1+");
    s->setInput(6, 1, "=IFERROR(1+,0)");
    s->setInput(7, 1, "=CONCAT(\"a\",\"b\")&TEXTJOIN(\",\",TRUE,\"x\",\"y\")");
    book.recalc();
    EXPECT_EQ(s->value(2, 1), Value::number(11));
    EXPECT_EQ(s->value(3, 1), Value::error(ErrorKind::Name));
    EXPECT_EQ(s->value(4, 1), Value::number(0));
    EXPECT_EQ(s->value(5, 1), Value::error(ErrorKind::Name));
    EXPECT_EQ(s->value(6, 1), Value::error(ErrorKind::Name));
    EXPECT_FALSE(s->isPassThrough(3, 1));
    QString error;
    const QByteArray xml = part(writeVtsBytes(book, &error), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains("<f>_xlfn.IFS(A1&gt;5,1,TRUE,2)+_xlfn.SWITCH(A1,7,10,0)</f>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<f>XLOOKUP(1,A1:A2,A1:A2)</f><v>#NAME?</v>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<f>_xlfn.CONCAT(&quot;a&quot;,&quot;b&quot;)&amp;_xlfn.TEXTJOIN(")) << xml.toStdString();
}
