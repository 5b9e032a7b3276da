// Date functions: DATE, YEAR, MONTH, DAY, TODAY, NOW, EDATE, EOMONTH, DATEDIF, WEEKDAY, DAYS,
// NETWORKDAYS. Serial numbers follow the workbook's date system (1900 or 1904); the 1900 system
// counts from 1899-12-30, so that serials before March 1900 name the true calendar days.
#include "platform/workbook/core/functions/FamilySupport.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <set>

namespace wb {

namespace {

Item err(ErrorKind k)
{
    return itemOf(Value::error(k));
}

int daysInMonth(long long y, int m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Year and month with the month brought into 1..12.
void normalizeMonth(long long &y, long long &m)
{
    const long long q = (m - 1) >= 0 ? (m - 1) / 12 : -((12 - m) / 12);
    y += q;
    m -= q * 12;
}

// Days from 1970-01-01 of a date whose month and day may be out of range (DATE(2023,14,1)).
long long daysOf(long long y, long long m, long long d)
{
    normalizeMonth(y, m);
    return daysFromCivil(y, int(m), 1) + d - 1;
}

// A serial argument as a calendar date; false with #VALUE! or #NUM! set when it is none.
bool dateParts(const Args &args, int i, int &y, int &m, int &d, long long *days, Value &e)
{
    double serial;
    if (!dateArg(args, i, serial, e))
        return false;
    if (!std::isfinite(serial) || std::fabs(serial) > 1e9) {
        e = Value::error(ErrorKind::Num);
        return false;
    }
    const long long u = unixDays(serial, args.date1904());
    long long year;
    civilFromDays(u, &year, &m, &d);
    y = int(year);
    if (days)
        *days = u;
    return true;
}

Item dateFn(const Args &args)
{
    Value e;
    double y, m, d;
    if (!args.number(0, 0, y, e) || !args.number(1, 0, m, e) || !args.number(2, 0, d, e))
        return itemOf(e);
    y = std::trunc(y);
    m = std::trunc(m);
    d = std::trunc(d);
    if (y < 0 || y > 32767 || std::fabs(m) > 1e6 || std::fabs(d) > 1e8)
        return err(ErrorKind::Value);
    // Two-digit years: 0 to 29 are this century's, 30 to 99 the last one's.
    if (y < 30)
        y += 2000;
    else if (y < 100)
        y += 1900;
    return itemOf(Value::number(serialOf(daysOf((long long)y, (long long)m, (long long)d), args.date1904())));
}

template <int Part> Item partFn(const Args &args) // 0 year, 1 month, 2 day
{
    Value e;
    int y, m, d;
    if (!dateParts(args, 0, y, m, d, nullptr, e))
        return itemOf(e);
    return itemOf(Value::number(Part == 0 ? y : Part == 1 ? m : d));
}

double nowSerial(bool date1904)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const double day = serialOf(daysFromCivil(date.year(), date.month(), date.day()), date1904);
    return day + now.time().msecsSinceStartOfDay() / 86400000.0;
}

Item todayFn(const Args &args) { return itemOf(Value::number(std::floor(nowSerial(args.date1904())))); }
Item nowFn(const Args &args) { return itemOf(Value::number(nowSerial(args.date1904()))); }

// EDATE(start, months) and EOMONTH(start, months): months taken whole; EDATE keeps the day
// where the month has it and takes the month's last day otherwise.
template <bool EndOfMonth> Item monthsFn(const Args &args)
{
    Value e;
    int y, m, d;
    double months;
    if (!dateParts(args, 0, y, m, d, nullptr, e) || !args.number(1, 0, months, e))
        return itemOf(e);
    if (std::fabs(months) > 1e6)
        return err(ErrorKind::Num);
    long long yy = y, mm = m + (long long)std::trunc(months);
    normalizeMonth(yy, mm);
    const int last = daysInMonth(yy, int(mm));
    const int day = EndOfMonth ? last : std::min(d, last);
    return itemOf(Value::number(serialOf(daysFromCivil(yy, int(mm), day), args.date1904())));
}

Item datedifFn(const Args &args)
{
    Value e;
    int y1, m1, d1, y2, m2, d2;
    long long u1, u2;
    QString unit;
    if (!dateParts(args, 0, y1, m1, d1, &u1, e) || !dateParts(args, 1, y2, m2, d2, &u2, e))
        return itemOf(e);
    const Value &uv = args.has(2) ? args.val(2) : Value();
    if (uv.isError())
        return itemOf(uv);
    unit = toText(uv).toUpper();
    if (u2 < u1)
        return err(ErrorKind::Value);
    long long months = (long long)(y2 - y1) * 12 + (m2 - m1);
    if (d2 < d1)
        --months;
    if (unit == QLatin1String("D"))
        return itemOf(Value::number(double(u2 - u1)));
    if (unit == QLatin1String("M"))
        return itemOf(Value::number(double(months)));
    if (unit == QLatin1String("Y"))
        return itemOf(Value::number(double(months / 12)));
    if (unit == QLatin1String("YM"))
        return itemOf(Value::number(double(months % 12)));
    if (unit == QLatin1String("MD")) {
        if (d2 >= d1)
            return itemOf(Value::number(d2 - d1));
        // the days of the month before the end's, as Calc counts them (may be negative)
        long long py = y2, pm = m2 - 1;
        normalizeMonth(py, pm);
        return itemOf(Value::number(d2 + daysInMonth(py, int(pm)) - d1));
    }
    if (unit == QLatin1String("YD")) {
        // the start moved into the end's year, or the year before when it would come after
        const bool later = m1 > m2 || (m1 == m2 && d1 > d2);
        const long long start = daysOf(y2 - (later ? 1 : 0), m1, d1);
        return itemOf(Value::number(double(u2 - start)));
    }
    return err(ErrorKind::Value);
}

// WEEKDAY(serial, type): 1 Sunday=1, 2 Monday=1, 3 Monday=0, 11 to 17 the week starting Monday
// to Sunday, counted from 1.
Item weekdayFn(const Args &args)
{
    Value e;
    int y, m, d;
    long long u;
    double type;
    if (!dateParts(args, 0, y, m, d, &u, e) || !args.number(1, 1, type, e))
        return itemOf(e);
    const int t = truncToInt(type);
    const int sunday0 = int(((u + 4) % 7 + 7) % 7); // 1970-01-01 was a Thursday
    int first, base; // first: the weekday counted as `base` (0 Sunday)
    switch (t) {
    case 1: first = 0; base = 1; break;
    case 2: first = 1; base = 1; break;
    case 3: first = 1; base = 0; break;
    default:
        if (t >= 11 && t <= 17) {
            first = (t - 10) % 7;
            base = 1;
            break;
        }
        return err(ErrorKind::Value);
    }
    return itemOf(Value::number(((sunday0 - first) % 7 + 7) % 7 + base));
}

Item daysFn(const Args &args)
{
    Value e;
    double end, start;
    if (!dateArg(args, 0, end, e) || !dateArg(args, 1, start, e))
        return itemOf(e);
    return itemOf(numberResult(end - start)); // times of day count, as Calc has it
}

// NETWORKDAYS(start, end, holidays): Monday to Friday from start to end, both counted, less
// the holidays among them; negative when end comes before start.
Item networkdaysFn(const Args &args)
{
    Value e;
    double s, t;
    if (!dateArg(args, 0, s, e) || !dateArg(args, 1, t, e))
        return itemOf(e);
    if (!std::isfinite(s) || !std::isfinite(t) || std::fabs(s) > 1e9 || std::fabs(t) > 1e9)
        return err(ErrorKind::Num);
    const bool b1904 = args.date1904();
    long long a = unixDays(s, b1904), b = unixDays(t, b1904);
    const int sign = b < a ? -1 : 1;
    if (b < a)
        std::swap(a, b);
    auto weekday = [](long long u) { return int(((u + 4) % 7 + 7) % 7); }; // 0 Sunday
    auto workdaysUpTo = [&](long long u) { // Mondays to Fridays in [a, u]
        const long long n = u - a + 1;
        long long count = n / 7 * 5;
        for (long long k = 0, wd = weekday(a); k < n % 7; ++k, wd = (wd + 1) % 7)
            count += wd != 0 && wd != 6;
        return count;
    };
    long long count = workdaysUpTo(b);
    if (args.has(2)) {
        std::vector<double> hs;
        if (!collectNumbers(args, 2, 3, hs, e))
            return itemOf(e);
        std::set<long long> seen;
        for (double h : hs) {
            const long long u = unixDays(h, b1904);
            const int wd = weekday(u);
            if (u >= a && u <= b && wd != 0 && wd != 6 && seen.insert(u).second)
                --count;
        }
    }
    return itemOf(Value::number(double(sign * count)));
}

const FunctionDef kRows[] = {
    {"DATE", 3, 3, dateFn},
    {"YEAR", 1, 1, partFn<0>},
    {"MONTH", 1, 1, partFn<1>},
    {"DAY", 1, 1, partFn<2>},
    {"TODAY", 0, 0, todayFn},
    {"NOW", 0, 0, nowFn},
    {"EDATE", 2, 2, monthsFn<false>},
    {"EOMONTH", 2, 2, monthsFn<true>},
    {"DATEDIF", 3, 3, datedifFn},
    {"WEEKDAY", 1, 2, weekdayFn},
    {"DAYS", 2, 2, daysFn, FunctionDef::NewPrefix},
    {"NETWORKDAYS", 2, 3, networkdaysFn},
};

} // namespace

std::span<const FunctionDef> dateFunctions()
{
    return kRows;
}

} // namespace wb
