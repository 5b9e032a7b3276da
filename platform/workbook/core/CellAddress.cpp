/*
 * Converts between A1 text and row and column numbers. parseCellRange splits at the colon and
 * leaves each corner to parseCellPos, which leaves the letters to columnFromName. A failure passes
 * up, as 0 for the column and as an empty optional above it.
 */
#include "platform/workbook/core/CellAddress.h"

namespace wb {

int columnFromName(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int col = 0;
    for (QChar ch : letters) {
        char16_t u = ch.unicode();
        if (u >= 'a' && u <= 'z')
            u = char16_t(u - 'a' + 'A');
        if (u < 'A' || u > 'Z')
            return 0;
        // The letters are digits 1 to 26 with no zero: XFD runs through 24 and 630 to 16384.
        col = col * 26 + (u - 'A' + 1);
    }
    return col <= MaxColumns ? col : 0;
}

QString columnName(int col)
{
    if (col < 1 || col > MaxColumns)
        return QString();
    QString s;
    while (col > 0) {
        // Taking 1 off first makes up for the missing zero: 52 gives Z, then 51 / 26 = 1 gives A,
        // so "AZ".
        const int rem = (col - 1) % 26;
        s.prepend(QChar(char16_t('A' + rem)));
        col = (col - 1) / 26;
    }
    return s;
}

std::optional<CellPos> parseCellPos(QStringView a1)
{
    qsizetype i = 0;
    const qsizetype n = a1.size();
    if (i < n && a1[i] == u'$')
        ++i;
    const qsizetype letters = i;
    while (i < n && a1[i].isLetter() && a1[i].unicode() < 128)
        ++i;
    const int col = columnFromName(a1.mid(letters, i - letters));
    if (!col)
        return std::nullopt;
    if (i < n && a1[i] == u'$')
        ++i;
    if (i >= n)
        return std::nullopt;
    qint64 row = 0;
    for (; i < n; ++i) {
        if (!a1[i].isDigit() || a1[i].unicode() > '9')
            return std::nullopt;
        row = row * 10 + (a1[i].unicode() - '0');
        // Tested at each digit, so a long run of digits cannot overflow row.
        if (row > MaxRows)
            return std::nullopt;
    }
    if (row < 1)
        return std::nullopt;
    return CellPos{int(row), col};
}

std::optional<CellRange> parseCellRange(QStringView a1)
{
    const qsizetype colon = a1.indexOf(u':');
    const auto a = parseCellPos(colon < 0 ? a1 : a1.left(colon));
    if (!a)
        return std::nullopt;
    CellPos b = *a;
    if (colon >= 0) {
        const auto bb = parseCellPos(a1.mid(colon + 1));
        if (!bb)
            return std::nullopt;
        b = *bb;
    }
    // "C12:A1" becomes rows 1 to 12, columns 1 to 3.
    return CellRange{std::min(a->row, b.row), std::min(a->col, b.col), std::max(a->row, b.row),
                     std::max(a->col, b.col)};
}

QString cellName(int row, int col)
{
    return columnName(col) + QString::number(row);
}

} // namespace wb
