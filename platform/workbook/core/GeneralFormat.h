#pragma once
// A number as the General format shows it: up to 15 significant digits (float noise such as
// 0.1 + 0.2 reads 0.3), no trailing zeros, "." for decimals whatever the locale, and the
// scientific form ("1.5E+20", "1E-10") for very large or very small magnitudes.
#include <QString>

namespace wb {

QString formatGeneral(double value);

// The value taken to 15 significant digits, as displayed numbers are, so that float noise
// (1.005 * 100, 1/24 of a day in seconds) rounds as the decimal it is meant to be.
double snap15(double value);

} // namespace wb
