// The Calc-made corpus: every workbook read, recalculated, and every formula cell equal to the
// value Calc cached in the file.
#include "ValueCompare.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace wb;

namespace {

// The values stored in each file serve as the expected results, so they are copied out before the
// recalculation replaces them in the cells.
TEST(FunctionCorpus, EveryFormulaGivesItsCachedValue)
{
    const QDir dir(QStringLiteral(TESSARO_WORKBOOK_FIXTURES "/corpus"));
    const QStringList files = dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    // Without a minimum, an empty or misplaced folder would let the loop pass with nothing
    // checked.
    ASSERT_GE(files.size(), 10);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        Workbook book;
        QString error;
        // A file that cannot be read ends the whole test, so the files after it are not checked.
        ASSERT_TRUE(readVtsFile(dir.filePath(name), book, &error)) << error.toStdString();
        EXPECT_EQ(book.date1904(), name.contains(QLatin1String("1904")));
        // The sheet pointers belong to this pass's workbook, so the list must not outlive it.
        struct Cached {
            Sheet *sheet;
            int row, col;
            QString formula;
            Value value;
        };
        std::vector<Cached> cached;
        for (int s = 0; s < book.sheetCount(); ++s) {
            Sheet *sh = book.sheet(s);
            sh->forEachCell([&](const CellView &c) {
                if (!c.formula.isEmpty())
                    cached.push_back({sh, c.row, c.col, c.formula, c.value});
            });
        }
        // A workbook without formulas would otherwise pass with no comparison made.
        EXPECT_FALSE(cached.empty());
        book.recalculateAll();
        for (const Cached &c : cached) {
            const Value got = c.sheet->value(c.row, c.col);
            EXPECT_TRUE(wbtest::sameValue(got, c.value))
                << c.sheet->name().toStdString() << " row " << c.row << ": " << c.formula.toStdString() << " gives "
                << wbtest::describe(got).toStdString() << ", the file holds " << wbtest::describe(c.value).toStdString();
        }
    }
}

} // namespace
