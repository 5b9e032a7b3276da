#pragma once
// Internal: reading typed input and text operands as numbers.
#include "platform/workbook/core/Value.h"

#include <optional>

namespace wb {

// "12", "-1.5", "1,250.75", ".5", "1e3", "12%": plain numbers, with optional thousands
// thousands separators and a trailing percent. Spaces around are allowed.
std::optional<double> parseNumber(QStringView text);
// What a typed entry (not a formula) stores: number, boolean, error text, empty, else text.
Value parseInput(const QString &typed);

} // namespace wb
