/*
 * Both functions print a double with 15 significant digits to shed binary noise; formatGeneral
 * then trims that text for display, while snap15 reads it back as a number.
 */
#include "platform/workbook/core/GeneralFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace wb {

QString formatGeneral(double value)
{
    if (std::isnan(value))
        return QStringLiteral("#NUM!");
    if (std::isinf(value))
        return QStringLiteral("#NUM!");
    // Takes -0 too. Without this test zero would fall under the 1e-5 limit and print in scientific
    // form.
    if (value == 0)
        return QStringLiteral("0");
    const double mag = std::fabs(value);
    char buf[64];
    if (mag >= 1e15 || mag < 1e-5) {
        // Scientific: mantissa with up to 15 significant digits, exponent with a sign and at
        // least two digits, as spreadsheets write it.
        std::snprintf(buf, sizeof buf, "%.14E", value);
        char *e = std::strchr(buf, 'E');
        std::string mant(buf, e);
        int exp = std::atoi(e + 1);
        if (mant.find('.') != std::string::npos) {
            while (!mant.empty() && mant.back() == '0')
                mant.pop_back();
            if (!mant.empty() && mant.back() == '.')
                mant.pop_back();
        }
        char out[80];
        std::snprintf(out, sizeof out, "%sE%c%02d", mant.c_str(), exp < 0 ? '-' : '+', std::abs(exp));
        return QString::fromLatin1(out);
    }
    // 15 significant digits, then trailing zeros dropped.
    const int intDigits = int(std::floor(std::log10(mag))) + 1;
    // 1234.5 has 4 integer digits and gets 11 decimals; 0.002 counts as -2 and gets 17. Just below
    // 1e15 log10 can round up to 15, which makes this -1, and printf treats a negative precision
    // as none given.
    int decimals = 15 - intDigits;
    if (decimals < 0)
        decimals = 0;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s(buf);
    // Without a point the zeros belong to the integer: 1e14 prints with 0 decimals and must not
    // shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    if (s == "-0")
        s = "0";
    return QString::fromLatin1(s.c_str());
}

double snap15(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value;
    char buf[40];
    // 100.49999999999999 prints as 1.00500000000000e+02 and reads back as 100.5.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    return std::strtod(buf, nullptr);
}

} // namespace wb
