#pragma once
// The HTML that the year-1 cash-flow writer puts in temp.htm: 1028 lines, a header row and 63
// data rows of 13 cells, in the system's line shapes (CR LF line ends, unescaped cell text).
#include <QString>

namespace texttest {

inline QString cashFlowTableHtml()
{
    const QString q = QStringLiteral("\"");
    QString out;
    auto line = [&](const QString &l) { out += l + QStringLiteral("\r\n"); };
    auto cell = [&](const QString &w, const QString &t, bool bold) {
        line(QStringLiteral("<td width=") + q + w + q + QStringLiteral("><font size =") + q + QStringLiteral("1") + q
             + QStringLiteral(">") + (bold ? QStringLiteral("<b>") : QString()) + t
             + (bold ? QStringLiteral("</b>") : QString()) + QStringLiteral("</font></td>"));
    };
    line(QStringLiteral("<table border=0 width= 100%>"));
    line(QStringLiteral("<tr align = center>"));
    cell(QStringLiteral("16%"), QStringLiteral(" "), true);
    for (int m = 1; m <= 12; ++m)
        cell(QStringLiteral("7%"), QStringLiteral("month %1").arg(m), true);
    line(QStringLiteral("</td>"));
    line(QStringLiteral("</tr>"));
    for (int r = 2; r <= 64; ++r) {
        line(QStringLiteral("<tr align = right>"));
        cell(QStringLiteral("16%"), QStringLiteral("Row %1 & more").arg(r), false);
        for (int c = 2; c <= 13; ++c)
            cell(QStringLiteral("7%"), QStringLiteral("%1,250.00 $").arg(r * c), false);
        line(QStringLiteral("</td>"));
        line(QStringLiteral("</tr>"));
    }
    line(QStringLiteral("</table>"));
    line(QStringLiteral("</body>"));
    line(QStringLiteral("</html>"));
    return out;
}

} // namespace texttest
