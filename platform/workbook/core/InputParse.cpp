/*
 * Reads typed text as a cell value. parseInput tries a number first, then a boolean, then an error
 * name, and falls back to text, so input that fits nothing is still stored. parseNumber walks the
 * string once, checking the digit groups while it copies the characters strtod needs, and gives
 * nullopt unless the entire text fits.
 */
#include "platform/workbook/core/InputParse.h"

#include <cmath>
#include <string>

namespace wb {

std::optional<double> parseNumber(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 400)
        return std::nullopt;
    bool percent = false;
    if (text.endsWith(u'%')) {
        percent = true;
        text.chop(1);
        text = text.trimmed();
    }
    // Accept digits, one '.', a sign, an exponent, and ',' only between digit groups of three
    // before the decimal point; build a plain ASCII copy for strtod.
    std::string s;
    s.reserve(size_t(text.size()));
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        s.push_back(char(text[i++].unicode()));
    // groupDigits is -1 until the first comma, then counts the digits since the latest one.
    // "1,250.75" reaches the point with 3 and leaves "1250.75" in s; "12,34" ends with 2 and is
    // refused.
    int intDigits = 0, groupDigits = -1, fracDigits = 0;
    bool sawPoint = false;
    for (; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch >= '0' && ch <= '9') {
            s.push_back(char(ch));
            if (sawPoint)
                ++fracDigits;
            else {
                ++intDigits;
                if (groupDigits >= 0)
                    ++groupDigits;
            }
        } else if (ch == ',' && !sawPoint) {
            // The first group holds one to three digits and later ones exactly three, so ",5" and
            // "1234,567" fail here.
            if (intDigits == 0 || (groupDigits >= 0 && groupDigits != 3) || (groupDigits < 0 && intDigits > 3))
                return std::nullopt;
            groupDigits = 0;
        } else if (ch == '.' && !sawPoint) {
            if (groupDigits >= 0 && groupDigits != 3)
                return std::nullopt;
            sawPoint = true;
            s.push_back('.');
        } else {
            // An exponent may still follow. A second point, or a comma after the point, also stops
            // here and then fails the i != n test.
            break;
        }
    }
    if (groupDigits >= 0 && !sawPoint && groupDigits != 3)
        return std::nullopt;
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        s.push_back('e');
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            s.push_back(char(text[i++].unicode()));
        int expDigits = 0;
        for (; i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i, ++expDigits)
            s.push_back(char(text[i].unicode()));
        if (!expDigits)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    char *end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // "1e999" overflows to infinity in strtod; refused here, it ends up as text in parseInput.
    if (!std::isfinite(v))
        return std::nullopt;
    return percent ? v / 100 : v;
}

Value parseInput(const QString &typed)
{
    if (typed.isEmpty())
        return Value();
    if (auto n = parseNumber(typed))
        return Value::number(*n);
    const QString t = typed.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return Value::boolean(true);
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return Value::boolean(false);
    if (auto e = errorFromText(t))
        return Value::error(*e);
    // Keeps the surrounding spaces that the tests above ignored.
    return Value::text(typed);
}

} // namespace wb
