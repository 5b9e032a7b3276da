#pragma once
// What the page view draws over the pages and the printed page never shows: control characters
// (spaces, tabs, paragraph ends, line and page breaks as symbols) and grid lines at the cell
// edges of tables without borders. The painter is in document layout coordinates; top and
// bottom bound the part of the document to draw (one page's content).
class QPainter;
class QTextDocument;

namespace textview {

void paintControlCharacters(QPainter *painter, QTextDocument *doc, double top, double bottom);
void paintTableGridLines(QPainter *painter, QTextDocument *doc, double top, double bottom);

} // namespace textview
