#pragma once
// Workbook template sources: a small line language that describes a workbook the way a
// spreadsheet user builds it (type a label, type a formula in the first cell and fill it
// across a range), so that each rule of a template is written once.
//
//   # comment                        whole-line comments only
//   format NAME CODE                 names a number-format code (the rest of the line)
//   font NAME SIZE                   base font of the cells written below
//   header TEXT / footer TEXT        page header and footer codes (&A, &P ...)
//   gridlines on|off                 grid lines printed
//   margins LEFT RIGHT TOP BOTTOM    print margins in inches
//   sheet NAME                       starts the next sheet (stored name; order = position)
//   width COLS CHARS                 column width, COLS as "A" or "B:Y"
//   RANGE [ATTR...] [CONTENT]        cells: RANGE "B5" or "B5:Y5"; ATTR bold, size=N, fmt=NAME
//                                    CONTENT =formula (filled over the range as a user fills
//                                    right or down), "text" ({n} is the cell's 1-based place in
//                                    the range, "" a quote), or a number
//   repeat VAR FROM..TO [down R] [right C]
//   ...                              the enclosed lines once per value; iteration i moves every
//   end                              relative address and formula reference by i*R rows and
//                                    i*C columns ($ parts stay), {VAR} is the value; a range
//                                    whose moved start passes its fixed end is skipped
//
// Formulas may hold a list {B12:B104 step 4}, written out as "B12,B16,...,B104".
// Lines before the first "sheet" set defaults for every sheet; after it, for that sheet only.
#include <QString>

namespace wb {
class Workbook;
}

namespace tpl {

// Builds the workbook described by `source` into the empty `book` and calculates it.
// On a fault returns false with *error naming the line ("line 12: unknown attribute ...").
bool buildWorkbook(const QString &source, wb::Workbook &book, QString *error);

} // namespace tpl
