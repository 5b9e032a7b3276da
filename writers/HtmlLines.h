#pragma once
// The line shapes of the table files in temp.htm, for the table writers and the compile's own
// tables. Every cell shape is one line; t is the cell text, which is HTML-escaped here and has
// its line breaks turned into <br>, so that a label such as "R&D < 5 ans" reaches the document
// as typed and a file keeps its line count. cellLine alone writes its pieces as given: it is
// for the fixed pieces that carry markup of their own.
#include <QString>
#include <QStringList>

namespace writers::html {

inline const QString kTableStart = QStringLiteral("<table border=0 width= 100%>");
inline const QString kRowCenter = QStringLiteral("<tr align = center>");
inline const QString kRowRight = QStringLiteral("<tr align = right>");
inline const QString kRowLeft = QStringLiteral("<tr align = left>");
// Two lines: the row end closes a row whose last cell line already closed its cell.
inline const QStringList kRowEnd{QStringLiteral("</td>"), QStringLiteral("</tr>")};
inline const QString kCellEnd = QStringLiteral("</td>");
inline const QString kRowClose = QStringLiteral("</tr>");
// Three lines; the end tags of body and html stand without their start tags on purpose.
inline const QStringList kTableEnd{QStringLiteral("</table>"), QStringLiteral("</body>"),
                                   QStringLiteral("</html>")};

// "&", "<", ">" and the double quote as entities; CR LF, CR and LF each as <br>.
QString escapeCellText(const QString &text);

QString headerCell(const QString &width, const QString &size, const QString &text);
QString leftHeaderCell(const QString &width, const QString &size, const QString &text);
QString valueCell(const QString &width, const QString &size, const QString &text);
QString leftValueCell(const QString &width, const QString &size, const QString &text);
QString boldCell(const QString &width, const QString &text);
QString leftBoldCell(const QString &width, const QString &text);
QString plainCell(const QString &width, const QString &text);
QString leftPlainCell(const QString &width, const QString &text);

// "<td" [" align = left"] " width=" Q width Q ">" open html close "</td>", every piece as given.
QString cellLine(const QString &width, const QString &open, const QString &html, const QString &close,
                 bool left = false);

} // namespace writers::html
