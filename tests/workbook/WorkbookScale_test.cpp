// Work that must grow with what a workbook holds, not with its size times its cells: each case
// ends well inside this test's time limit (set in CMakeLists.txt) only when that holds.
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

using namespace wb;

// One long text in very many cells is hashed once when the shared string table is built.
TEST(WorkbookScale, ALongTextInManyCellsIsSavedOnce)
{
    const QString text(10 * 1024 * 1024, u'x');
    Workbook book;
    Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
    constexpr int kCells = 100000;
    for (int r = 1; r <= kCells; ++r)
        s->setValue(r, 1, Value::text(text));
    QString error;
    const QByteArray bytes = writeVtsBytes(book, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    Workbook back;
    ASSERT_TRUE(readVtsBytes(bytes, back, &error)) << error.toStdString();
    EXPECT_EQ(back.sheet(0)->cellCount(), kCells);
    EXPECT_EQ(back.sheet(0)->value(kCells, 1).text().size(), text.size());
}
