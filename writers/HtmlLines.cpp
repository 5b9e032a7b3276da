#include "HtmlLines.h"

namespace writers::html {

namespace {
const QString Q = QStringLiteral("\"");

QString widthAttr(const QString &width) { return QStringLiteral("width=") + Q + width + Q; }
QString fontOpen(const QString &size) { return QStringLiteral("<font size =") + Q + size + Q + QStringLiteral(">"); }
} // namespace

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

QString headerCell(const QString &width, const QString &size, const QString &text)
{
    return QStringLiteral("<td ") + widthAttr(width) + QStringLiteral(">") + fontOpen(size) + QStringLiteral("<b>")
           + escapeCellText(text) + QStringLiteral("</b></font></td>");
}

QString leftHeaderCell(const QString &width, const QString &size, const QString &text)
{
    return QStringLiteral("<td align = left ") + widthAttr(width) + QStringLiteral(">") + fontOpen(size)
           + QStringLiteral("<b>") + escapeCellText(text) + QStringLiteral("</b></font></td>");
}

QString valueCell(const QString &width, const QString &size, const QString &text)
{
    return QStringLiteral("<td ") + widthAttr(width) + QStringLiteral(">") + fontOpen(size) + escapeCellText(text)
           + QStringLiteral("</font></td>");
}

QString leftValueCell(const QString &width, const QString &size, const QString &text)
{
    return QStringLiteral("<td align = left ") + widthAttr(width) + QStringLiteral(">") + fontOpen(size)
           + escapeCellText(text) + QStringLiteral("</font></td>");
}

QString boldCell(const QString &width, const QString &text)
{
    return QStringLiteral("<td ") + widthAttr(width) + QStringLiteral("><b>") + escapeCellText(text)
           + QStringLiteral("</b></td>");
}

QString plainCell(const QString &width, const QString &text)
{
    return QStringLiteral("<td ") + widthAttr(width) + QStringLiteral(">") + escapeCellText(text) + QStringLiteral("</td>");
}

} // namespace writers::html
