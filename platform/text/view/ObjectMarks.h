#pragma once
// Pictures on screen: where a picture character stands, and the grey frames drawn in place of
// pictures set to fast display (the printed page shows the pictures).
#include <QRectF>

class QPainter;
class QTextDocument;

namespace textview {

// The picture at pos in document layout coordinates; empty when pos holds no picture.
QRectF pictureRect(QTextDocument *doc, int pos);
// The picture character hit by a document point near pos, or -1.
int pictureAt(QTextDocument *doc, int pos, QPointF point);
void paintFastDisplayPictures(QPainter *painter, QTextDocument *doc, double top, double bottom);

} // namespace textview
