#pragma once
// The lines of the compile's own HTML tables (chapters 2, 3 and 7), written into the scratch
// file. Each takes the cell reader of its section (cellText or cellFormattedText of the active
// sheet); the values it returns are escaped, the tables' fixed pieces are written as given.
#include <QString>

#include <functional>

namespace writers {
class ScratchFile;
}

namespace compile::tables {

using Cell = std::function<QString(int row, int column)>;

// 2.2 and 2.3: heads in row `head`, data rows first to last, columns 1 to 3.
void threeColumnList(writers::ScratchFile &file, const Cell &cell, int head, int first, int last);
// 2.5: the personal balance sheet.
void personalBalance(writers::ScratchFile &file, const Cell &cell);
// 2.6: the financial obligations.
void obligations(writers::ScratchFile &file, const Cell &cell);
// 2.7: the credit record.
void creditRecord(writers::ScratchFile &file, const Cell &cell);
// 3.1.6 and 3.4: heads in row `head`, data rows first to last, columns 1 to 4.
void fourColumnList(writers::ScratchFile &file, const Cell &cell, int head, int first, int last);
// 7.2: the income statement.
void incomeStatement(writers::ScratchFile &file, const Cell &cell);
// 7.3: the forecast balance sheet.
void forecastBalance(writers::ScratchFile &file, const Cell &cell);
// 7.7: the profitability threshold.
void breakEven(writers::ScratchFile &file, const Cell &cell);

} // namespace compile::tables
