// .vts files from outside: read without crash, hang or memory exhaustion; what reads, writes
// and reads back. An input that starts with "PK" is a whole package; any other input is one
// part's XML (its first byte picks the worksheet, shared strings, styles or workbook part) put
// into an otherwise sound package, so that mutations reach the XML readers directly.
#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/VtsPackage.h"
#include "platform/workbook/core/Workbook.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

// Leads a reader from the package root to the workbook part.
const char *const Rels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// The ids tie the parts together: rId1 here is the r:id that the sheet element in Book names.
const char *const BookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";
const char *const Book =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// A1 is of type "s", so its 0 is an index into Strings and means "one"; its style 1 is the second
// xf in Styles, the one with format 164. B1 carries a formula that reads A1, together with a
// stored result.
const char *const Sheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\" s=\"1\"><v>0</v></c><c r=\"B1\"><f>A1&amp;1</f><v>2</v></c></row></sheetData></worksheet>";
const char *const Strings =
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>one</t></si></sst>";
const char *const Styles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts><fonts><font><sz val=\"8\"/><name val=\"Arial\"/></font></fonts>"
    "<cellXfs><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"164\" fontId=\"0\"/></cellXfs></styleSheet>";

// Needs at least one byte: the first selects the part and the rest becomes its XML. A first byte
// of 65 gives 65 % 4 = 1, so the shared strings are replaced while the other parts keep their
// fixed text.
QByteArray wrap(const uint8_t *data, size_t size)
{
    const QByteArray part(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const int which = data[0] % 4;
    wb::VtsPackageWriter w;
    w.add(QStringLiteral("_rels/.rels"), Rels);
    w.add(QStringLiteral("xl/_rels/workbook.xml.rels"), BookRels);
    w.add(QStringLiteral("xl/workbook.xml"), which == 3 ? part : QByteArray(Book));
    w.add(QStringLiteral("xl/worksheets/sheet1.xml"), which == 0 ? part : QByteArray(Sheet));
    w.add(QStringLiteral("xl/sharedStrings.xml"), which == 1 ? part : QByteArray(Strings));
    w.add(QStringLiteral("xl/styles.xml"), which == 2 ? part : QByteArray(Styles));
    QString error;
    // An error text from the writer is dropped here; the bytes go to the reader whatever they are,
    // and it has to cope with them.
    return w.finish(&error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // Both letters are needed. An input starting with "P" alone is wrapped, and as 80 % 4 is 0 it
    // becomes the worksheet part.
    const bool whole = size >= 2 && data[0] == 'P' && data[1] == 'K';
    const QByteArray bytes = whole ? QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)) : wrap(data, size);
    wb::Workbook book;
    QString error;
    if (!wb::readVtsBytes(bytes, book, &error)) {
        if (error.isEmpty())
            std::abort(); // a failure always says why
        return 0;
    }
    // Formatting each cell brings the number formats and styles just read into use, which reading
    // alone might not do.
    for (int i = 0; i < book.sheetCount(); ++i)
        book.sheet(i)->forEachCell([&](const wb::CellView &c) { (void)wb::cellFormattedText(*book.sheet(i), c.row, c.col); });
    const QByteArray again = wb::writeVtsBytes(book, &error);
    wb::Workbook back;
    // Empty output counts as a failed write. After reading back, the sheet count is compared but
    // not the cell contents.
    if (again.isEmpty() || !wb::readVtsBytes(again, back, &error) || back.sheetCount() != book.sheetCount())
        std::abort(); // what we write we must read
    return 0;
}
