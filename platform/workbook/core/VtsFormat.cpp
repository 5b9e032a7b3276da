// Text escapes of .vts files (see VtsFormat.h).
#include "platform/workbook/core/VtsFormat.h"

#include <cctype>

namespace wb::vts {

namespace {

// True when a full seven-character escape starts at i: "_x", four hex digits and "_". The length
// test comes first, so the at() calls stay inside the string.
bool isEscapePattern(const QString &s, int i)
{
    if (i + 6 >= s.size() || s.at(i) != '_' || s.at(i + 1) != 'x' || s.at(i + 6) != '_')
        return false;
    // isxdigit is undefined for values outside unsigned char, so a non-ASCII unit is swapped for
    // 'g', which is no hex digit.
    for (int k = i + 2; k < i + 6; ++k)
        if (!isxdigit(s.at(k).unicode() < 128 ? char(s.at(k).unicode()) : 'g'))
            return false;
    return true;
}

} // namespace

QString escapeText(const QString &s)
{
    bool plain = true;
    for (int i = 0; i < s.size() && plain; ++i) {
        const char16_t c = s.at(i).unicode();
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF || isEscapePattern(s, i))
            plain = false;
    }
    if (plain)
        return s;
    QString out;
    // Of text that looks like an escape, the first '_' alone is replaced: "_x0041_" becomes
    // "_x005f_x0041_".
    for (int i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF || isEscapePattern(s, i))
            out += QStringLiteral("_x%1_").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            out += QChar(c);
    }
    return out;
}

QString unescapeText(const QString &s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (isEscapePattern(s, i)) {
            out += QChar(char16_t(s.mid(i + 2, 4).toUInt(nullptr, 16)));
            // With the loop's ++i this passes seven characters, so "_x005f_x0041_" gives "_x0041_"
            // and is not decoded twice.
            i += 6;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

} // namespace wb::vts
