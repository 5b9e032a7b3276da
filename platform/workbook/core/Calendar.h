#pragma once
// Day counts and calendar dates (proleptic Gregorian), shared by the date formats and the date
// functions. Days count from 1970-01-01.

namespace wb {

void civilFromDays(long long days, long long *y, int *m, int *d);
long long daysFromCivil(long long y, int m, int d);

} // namespace wb
