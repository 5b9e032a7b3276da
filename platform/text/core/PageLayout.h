#pragma once
// Pagination and page drawing on the document's own layout. The document is laid out in
// layout units (PageSetup.h) on pages of the content area's size, so page n holds the content
// between (n - 1) and n content heights.
#include "platform/text/core/PageSetup.h"

#include <QAbstractTextDocumentLayout>
#include <QRectF>

class QPainter;
class QTextDocument;

namespace textcore {

// Stops layout while a document is rebuilt piece by piece (a null page size makes the layout
// ignore changes); the page size comes back, and the document is laid out once, at the end.
class LayoutPause {
public:
    explicit LayoutPause(QTextDocument *doc);
    ~LayoutPause();
    LayoutPause(const LayoutPause &) = delete;
    LayoutPause &operator=(const LayoutPause &) = delete;

private:
    QTextDocument *m_doc;
    QSizeF m_size;
};

// Lays the document out on the page (no document margin, LayoutDpi whatever the screen).
void applyPage(QTextDocument *doc, const PageSetup &page);
int pageCount(QTextDocument *doc);
// The caret rectangle of a position in document coordinates (the line's height).
QRectF caretRect(QTextDocument *doc, int pos);
// 1-based page holding the position.
int pageOfPosition(QTextDocument *doc, int pos);

// Draws page n (1-based) whole: a white sheet of the page's size and the content in its
// margins, in layout units scaled by sx, sy onto the painter's current origin. ctx may carry
// selections; its clip is set here.
void drawPage(QPainter *painter, QTextDocument *doc, const PageSetup &page, int n, double sx, double sy,
              QAbstractTextDocumentLayout::PaintContext ctx = {});

} // namespace textcore
