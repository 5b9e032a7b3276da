#include "Workbook.h"

namespace wb {

QString shiftFormula(const QString &formula, int, int) { return formula; }

} // namespace wb
