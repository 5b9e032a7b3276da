// .vts files from outside: read without crash, hang or memory exhaustion; what reads, writes
// and reads back.
#include "core/NumberFormat.h"
#include "core/VtsFile.h"
#include "core/Workbook.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    wb::Workbook book;
    QString error;
    if (!wb::readVtsBytes(bytes, book, &error)) {
        if (error.isEmpty())
            std::abort(); // a failure always says why
        return 0;
    }
    for (int i = 0; i < book.sheetCount(); ++i)
        book.sheet(i)->forEachCell([&](const wb::CellView &c) { (void)wb::cellFormattedText(*book.sheet(i), c.row, c.col); });
    const QByteArray again = wb::writeVtsBytes(book, &error);
    wb::Workbook back;
    if (again.isEmpty() || !wb::readVtsBytes(again, back, &error) || back.sheetCount() != book.sheetCount())
        std::abort(); // what we write we must read
    return 0;
}
