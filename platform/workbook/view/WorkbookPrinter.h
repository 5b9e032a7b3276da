#pragma once
// Printing of sheets on a QPrinter with each sheet's print setup: margins, header and footer
// codes (&L &C &R sections, &A sheet name, &P page, &N pages, &D date, &T time, &F file name,
// && an ampersand; font codes are ignored), grid lines. A block wider or taller than the page
// goes on as many pages as it needs, down then across; text runs on over empty cells to its
// right as on screen in a spreadsheet.
#include "platform/workbook/core/CellAddress.h"

#include <QString>
#include <optional>
#include <vector>

class QPrinter;

namespace wb {

class Workbook;

struct SheetPrintJob {
    int sheet = 0;                   // index from 0
    std::optional<CellRange> range;  // default: from A1 to the last used cell
};

// Header and footer text of one section for a page ("&C" part etc. resolved by the caller).
QString expandHeaderCodes(const QString &codes, const QString &sheetName, int page, int pages,
                          const QString &fileName, char section);

// False with *error when the printer cannot be used or nothing could be printed.
bool printSheets(const Workbook &book, const std::vector<SheetPrintJob> &jobs, QPrinter &printer,
                 const QString &fileName, const QString &title, QString *error);

} // namespace wb
