/*
 * Builds table cells as strings, one line per cell, and keeps no state between calls. The header,
 * value, bold and plain cells pass their text through escapeCellText and hand it to cellLine with
 * the markup to put around it, so a "<" in a cell's text shows as text instead of starting a tag.
 * Widths and font sizes go in unescaped, so callers must pass plain values such as 16% or 2.
 */
#include "writers/HtmlLines.h"

namespace writers::html {

namespace {
const QString Q = QStringLiteral("\"");

QString widthAttr(const QString &width) { return QStringLiteral("width=") + Q + width + Q; }
QString fontOpen(const QString &size) { return QStringLiteral("<font size =") + Q + size + Q + QStringLiteral(">"); }
} // namespace

// Reads the source once and appends to a separate string, so the ampersand of an entity just added
// is not escaped again.
QString escapeCellText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        switch (ch.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\r':
            // For "a", CR, LF, "b" the index skips the LF here; otherwise the next pass would add
            // a second break. The size test comes first because a CR may be the last character.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("<br>");
            break;
        case '\n': out += QStringLiteral("<br>"); break;
        default: out += ch;
        }
    }
    return out;
}

// Alignment on a cell overrides that of its row, so left keeps a label at the left in a
// right-aligned row.
QString cellLine(const QString &width, const QString &open, const QString &html, const QString &close, bool left)
{
    return (left ? QStringLiteral("<td align = left ") : QStringLiteral("<td ")) + widthAttr(width)
           + QStringLiteral(">") + open + html + close + QStringLiteral("</td>");
}

QString headerCell(const QString &width, const QString &size, const QString &text)
{
    return cellLine(width, fontOpen(size) + QStringLiteral("<b>"), escapeCellText(text), QStringLiteral("</b></font>"));
}

QString leftHeaderCell(const QString &width, const QString &size, const QString &text)
{
    return cellLine(width, fontOpen(size) + QStringLiteral("<b>"), escapeCellText(text), QStringLiteral("</b></font>"),
                    true);
}

QString valueCell(const QString &width, const QString &size, const QString &text)
{
    return cellLine(width, fontOpen(size), escapeCellText(text), QStringLiteral("</font>"));
}

QString leftValueCell(const QString &width, const QString &size, const QString &text)
{
    return cellLine(width, fontOpen(size), escapeCellText(text), QStringLiteral("</font>"), true);
}

QString boldCell(const QString &width, const QString &text)
{
    return cellLine(width, QStringLiteral("<b>"), escapeCellText(text), QStringLiteral("</b>"));
}

QString leftBoldCell(const QString &width, const QString &text)
{
    return cellLine(width, QStringLiteral("<b>"), escapeCellText(text), QStringLiteral("</b>"), true);
}

QString plainCell(const QString &width, const QString &text)
{
    return cellLine(width, QString(), escapeCellText(text), QString());
}

QString leftPlainCell(const QString &width, const QString &text)
{
    return cellLine(width, QString(), escapeCellText(text), QString(), true);
}

} // namespace writers::html
