/*
 * Works out where a picture character stands in the laid-out document and uses that rectangle for
 * hit testing and for drawing frames. pictureRect combines block, line and image format into one
 * rectangle; pictureAt tries it on two neighbouring positions, and paintFastDisplayPictures runs
 * it over the blocks between two document heights. An empty rectangle is the shared answer for "no
 * picture here".
 */
#include "platform/text/view/ObjectMarks.h"

#include "platform/text/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace textview {

QRectF pictureRect(QTextDocument *doc, int pos)
{
    if (pos < 0 || doc->characterAt(pos) != QChar::ObjectReplacementCharacter)
        return {};
    const QTextBlock b = doc->findBlock(pos);
    const QTextLayout *layout = b.layout();
    if (!layout || layout->lineCount() == 0)
        return {};
    QTextImageFormat f;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (frag.position() <= pos && pos < frag.position() + frag.length())
            f = frag.charFormat().toImageFormat();
    }
    if (!f.isValid())
        return {};
    const QRectF r = doc->documentLayout()->blockBoundingRect(b);
    // Line positions are relative to the text layout, block rectangles to the document; this
    // origin carries one over to the other.
    const QPointF origin = r.topLeft() - layout->boundingRect().topLeft();
    const QTextLine line = layout->lineForTextPosition(pos - b.position());
    if (!line.isValid())
        return {};
    const double x = origin.x() + line.cursorToX(pos - b.position());
    const double w = f.width() > 0 ? f.width() : line.cursorToX(pos - b.position() + 1) - line.cursorToX(pos - b.position());
    const double h = f.height() > 0 ? f.height() : line.ascent();
    // Qt stands a picture on the baseline
    return QRectF(x, origin.y() + line.y() + line.ascent() - h, w, h);
}

int pictureAt(QTextDocument *doc, int pos, QPointF point)
{
    // A hit test returns a position between characters: a click on the right half of a picture at
    // 7 can give 8, so the character before is tried too.
    for (int p : {pos, pos - 1})
        if (pictureRect(doc, p).contains(point))
            return p;
    return -1;
}

void paintFastDisplayPictures(QPainter *painter, QTextDocument *doc, double top, double bottom)
{
    const int start = doc->documentLayout()->hitTest(QPointF(0, top), Qt::FuzzyHit);
    QTextBlock b = start < 0 ? doc->begin() : doc->findBlock(start);
    if (b.previous().isValid())
        b = b.previous();
    for (; b.isValid(); b = b.next()) {
        if (doc->documentLayout()->blockBoundingRect(b).top() > bottom)
            break;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isImageFormat() || !frag.charFormat().boolProperty(textfmt::ImageFastDisplay))
                continue;
            for (int k = 0; k < frag.length(); ++k) {
                const QRectF r = pictureRect(doc, frag.position() + k);
                if (r.isEmpty())
                    continue;
                painter->fillRect(r, Qt::white);
                painter->setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
                // The half-unit inset keeps the one-unit pen inside the rectangle.
                painter->drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
            }
        }
    }
}

} // namespace textview
