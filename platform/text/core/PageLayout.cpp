#include "platform/text/core/PageLayout.h"

#include "platform/text/core/ParagraphFrames.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace textcore {

namespace {

QPaintDevice *layoutDevice()
{
    // A device of exactly LayoutDpi, for screens of another resolution.
    static QImage *device = [] {
        auto *img = new QImage(1, 1, QImage::Format_RGB32);
        const int dpm = int(std::lround(LayoutDpi / 0.0254));
        img->setDotsPerMeterX(dpm);
        img->setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

} // namespace

LayoutPause::LayoutPause(QTextDocument *doc) : m_doc(doc), m_size(doc->pageSize())
{
    m_doc->setPageSize(QSizeF());
}

LayoutPause::~LayoutPause()
{
    m_doc->setPageSize(m_size);
}

void applyPage(QTextDocument *doc, const PageSetup &page)
{
    // A new layout (the first, or one made after a load) lays out at once on creation: give it
    // no page until it has its device, then lay out once below.
    const bool fresh = !doc->findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly);
    if (fresh)
        doc->setPageSize(QSizeF());
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // Most screens lay out at LayoutDpi already, and Qt's own metrics are the faster ones; the
    // device is only set where the screen differs.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const bool screenFits = screen && qRound(screen->logicalDotsPerInchX()) == LayoutDpi
                            && qRound(screen->logicalDotsPerInchY()) == LayoutDpi;
    if (!screenFits && layout->paintDevice() != layoutDevice()) {
        if (!fresh)
            doc->setPageSize(QSizeF());
        layout->setPaintDevice(layoutDevice());
    }
    if (doc->documentMargin() != 0)
        doc->setDocumentMargin(0);
    const QSizeF size(page.contentWidth(), page.contentHeight());
    if (doc->pageSize() != size)
        doc->setPageSize(size);
}

int pageCount(QTextDocument *doc)
{
    return std::max(1, doc->pageCount());
}

QRectF caretRect(QTextDocument *doc, int pos)
{
    pos = std::clamp(pos, 0, std::max(0, doc->characterCount() - 1));
    const QTextBlock block = doc->findBlock(pos);
    if (!block.isValid())
        return {};
    const QRectF r = doc->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const QPointF origin = r.topLeft() - layout->boundingRect().topLeft();
    const QTextLine line = layout->lineForTextPosition(pos - block.position());
    if (!line.isValid())
        return QRectF(origin, QSizeF(1, QFontMetricsF(block.charFormat().font()).height()));
    const double x = line.cursorToX(pos - block.position());
    return QRectF(origin.x() + x, origin.y() + line.y(), 1, line.height());
}

int pageOfPosition(QTextDocument *doc, int pos)
{
    const double h = doc->pageSize().height();
    if (h <= 0)
        return 1;
    const QRectF r = caretRect(doc, pos);
    const int page = int(std::floor((r.top() + r.height() / 2) / h)) + 1;
    return std::clamp(page, 1, pageCount(doc));
}

void drawPage(QPainter *painter, QTextDocument *doc, const PageSetup &page, int n, double sx, double sy,
              QAbstractTextDocumentLayout::PaintContext ctx)
{
    const double w = twipsToLayout(page.width), h = twipsToLayout(page.height);
    const double ch = doc->pageSize().height();
    painter->save();
    painter->scale(sx, sy);
    painter->fillRect(QRectF(0, 0, w, h), Qt::white);
    painter->translate(twipsToLayout(page.left), twipsToLayout(page.top));
    // only the page's own height: a table wider than the text area runs on into the margin
    const double left = twipsToLayout(page.left);
    painter->save();
    painter->setClipRect(QRectF(-left, 0, w, ch), Qt::IntersectClip);
    painter->translate(0, -(n - 1) * ch);
    // Qt draws every line that touches the clip: the next page's first line starts exactly at
    // the page's foot (and the last one before ends at its top). Clipped away by the painter
    // they would still be in a printed file's text; a clip just inside the page leaves them out.
    constexpr double inside = 0.5;
    ctx.clip = QRectF(-left, (n - 1) * ch + inside, w, ch - 2 * inside);
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(painter, ctx);
    painter->restore();
    // Qt draws no paragraph borders; a frame's lines may stand in the margins
    painter->setClipRect(QRectF(-left, -twipsToLayout(page.top), w, h), Qt::IntersectClip);
    painter->translate(0, -(n - 1) * ch);
    paintParagraphFrames(painter, doc, (n - 1) * ch, n * ch);
    painter->restore();
}

} // namespace textcore
