// The quick worksheet reader against the general XML reader: same workbook from the same
// part, and a hand-over to the general reader for what the quick one does not take.
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/VtsPackage.h"
#include "platform/workbook/core/VtsXml.h"
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

using namespace wb;

namespace {

// Builds small one-sheet packages in memory, reads them back and compares the cells that come out.
// package() wraps a worksheet part in the relationships that lead to it, and sheetPart() makes
// that part from a fixed body with an optional document type in front, which decides the reader
// that takes it. The malformed parts go the same way but must end in an error message. The token
// test needs no package and drives VtsXmlReader over a byte string directly.
const char *Ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// The parts form a chain that has to stay intact: the root relationship names xl/workbook.xml,
// whose sheet carries rId1, and the workbook's own relationships resolve rId1 to
// worksheets/sheet1.xml. The sheet bytes go in unchanged, so malformed XML reaches the reader as
// written.
QByteArray package(const QByteArray &sheetXml)
{
    VtsPackageWriter w;
    w.add(QStringLiteral("_rels/.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>");
    w.add(QStringLiteral("xl/workbook.xml"),
          QByteArray("<workbook ") + Ns + "><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    w.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    w.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml);
    QString error;
    return w.finish(&error);
}

// One sheet in the shapes other programs write: a prefix, comments, single quotes, entities,
// character references, CDATA, a processing instruction, CR LF line ends.
const char *Body =
    "<x:sheetData><!-- rows follow -->"
    "<x:row r='1'><x:c r='A1' t='inlineStr'><x:is><x:t>a &amp; b &lt;c&gt; &#233;&#x20AC;</x:t></x:is></x:c>"
    "<x:c r=\"B1\"><x:v> 12.5 </x:v></x:c>"
    "<x:c r=\"C1\" t=\"str\"><x:f>\"x\"&amp;A1</x:f><x:v><![CDATA[x<a & b>]]></x:v></x:c></x:row>"
    "<?skip me?>"
    "<x:row r=\"3\"><x:c r=\"$B$3\"><x:v>7</x:v></x:c><x:c><x:v>8</x:v></x:c></x:row>"
    "</x:sheetData>"
    "<x:headerFooter><x:oddHeader>&amp;C&amp;A\r\nline</x:oddHeader></x:headerFooter>";

// The document type goes between the XML declaration and the root element, the place XML allows
// it. Body is the same in both uses, so a difference in the cells comes from the reader and not
// from the data.
QByteArray sheetPart(const char *doctype)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + doctype
           + "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + Body
           + "</x:worksheet>";
}

} // namespace

TEST(VtsXml, QuickAndGeneralReadersAgree)
{
    Workbook quick, general;
    QString error;
    ASSERT_TRUE(readVtsBytes(package(sheetPart("")), quick, &error)) << error.toStdString();
    // A document type is not for the quick reader: the general one reads the part.
    ASSERT_TRUE(readVtsBytes(package(sheetPart("<!DOCTYPE worksheet>")), general, &error)) << error.toStdString();
    // Both workbooks face the same expectations, which pins the readers to these values and not
    // merely to each other.
    for (const Workbook *b : {&quick, &general}) {
        const Sheet &s = *b->sheet(0);
        EXPECT_EQ(s.value(1, 1), Value::text(QString::fromUtf8("a & b <c> é€")));
        // The part holds the number with a space on either side, which must not turn it into text.
        EXPECT_EQ(s.value(1, 2), Value::number(12.5));
        // The part stores the formula without its equals sign; formula() gives it with one.
        EXPECT_EQ(s.formula(1, 3), QStringLiteral("=\"x\"&A1"));
        EXPECT_EQ(s.value(1, 3), Value::text(QStringLiteral("x<a & b>")));
        // No row 2 exists in the part, so the row number comes from the address, and its dollar
        // signs are ignored.
        EXPECT_EQ(s.value(3, 2), Value::number(7));
        EXPECT_EQ(s.value(3, 3), Value::number(8)); // no address: the next column
        // XML turns a CR LF pair into a single line feed, so no carriage return may survive here.
        EXPECT_EQ(s.printSetup().header, QStringLiteral("&C&A\nline"));
        // A1, B1, C1, B3 and C3 make the five; skipped rows add none.
        EXPECT_EQ(s.cellCount(), 5);
    }
}

TEST(VtsXml, MalformedPartsFailWhicheverReaderSeesThem)
{
    // The later entries are an undeclared entity, a repeated attribute and a second root element.
    // The last one opens with a document type, so it takes the general reader's path, and it ends
    // with a second root as well.
    const char *bad[] = {
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData></worksheet>", // mismatched
        "<worksheet><sheetData>",                                                             // unclosed
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1 &bogus; </v></c></row></sheetData></worksheet>",
        "<worksheet a=\"1\" a=\"2\"/>",
        "<worksheet/><second/>",
        ("<!DOCTYPE w [<!ENTITY e \"x\">]><worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>&e;&e;</v></c>"
         "</row></sheetData></worksheet><worksheet/>"),
    };
    for (const char *xml : bad) {
        // A new workbook and error for each part keep a message left by one case from satisfying
        // the check of the next.
        Workbook book;
        QString error;
        EXPECT_FALSE(readVtsBytes(package(xml), book, &error)) << xml;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(VtsXml, ReaderTokens)
{
    const QByteArray xml("<?xml version='1.0'?><a k=\"v&quot;\" j='w'><b/>t&#65;<!-- c --><c>x</c></a>");
    VtsXmlReader x(xml);
    // The XML declaration yields no token; the first one is the root's start.
    ASSERT_EQ(x.next(), VtsXmlReader::Start);
    EXPECT_EQ(x.name(), "a");
    EXPECT_EQ(x.attribute("k"), "v\"");
    EXPECT_EQ(x.attribute("j"), "w");
    EXPECT_FALSE(x.hasAttribute("z"));
    ASSERT_EQ(x.next(), VtsXmlReader::Start);
    EXPECT_EQ(x.name(), "b");
    // A self-closing element still gives a Start and an End, so depth counting works the same for
    // both spellings.
    ASSERT_EQ(x.next(), VtsXmlReader::End);
    ASSERT_EQ(x.next(), VtsXmlReader::Text);
    // Plain characters and the reference &#65; arrive joined as one Text token, and the comment
    // after them gives no token.
    EXPECT_EQ(x.text(), "tA");
    ASSERT_EQ(x.next(), VtsXmlReader::Start);
    std::string text;
    // Reading the element's text also consumes its end tag, which is why the next End belongs to
    // the root.
    ASSERT_TRUE(x.readElementText(&text));
    EXPECT_EQ(text, "x");
    ASSERT_EQ(x.next(), VtsXmlReader::End);
    EXPECT_EQ(x.next(), VtsXmlReader::Done);
}
