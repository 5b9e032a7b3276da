/*
 * Paints the small tool bar pictures and the document icon with QPainter at run time.
 * toolButtonPicture fills a button face, draws its raised or pressed bevel, shifts the origin and
 * lets drawGlyph paint the symbol, while documentWindowIcon uses only the page helpers on a
 * transparent image. The helpers share the one painter and leave their pen and brush set, so each
 * shape relies on the colours chosen just before it, and later shapes cover earlier ones.
 */
#include "editor/ToolbarArt.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace editor {

namespace {

// The 16-colour palette the pictures keep to.
const QColor Black(0, 0, 0), Maroon(128, 0, 0), Olive(128, 128, 0), Navy(0, 0, 128),
    Teal(0, 128, 128), Silver(192, 192, 192), Gray(128, 128, 128), Yellow(255, 255, 0),
    Aqua(0, 255, 255), White(255, 255, 255);

// The one-pixel outline runs through x + w and y + h, so a page covers w + 1 by h + 1 pixels: (3,
// 0, 11, 15) reaches from column 3 to 14 and row 0 to 15. Black pen and white brush stay set on
// return.
void page(QPainter &p, int x, int y, int w, int h, bool fold)
{
    // Without a fold the two upper right points coincide and the outline becomes a plain
    // rectangle.
    const int f = fold ? 4 : 0;
    QPolygon outline({QPoint(x, y), QPoint(x + w - f, y), QPoint(x + w, y + f),
                      QPoint(x + w, y + h), QPoint(x, y + h)});
    p.setPen(Black);
    p.setBrush(White);
    p.drawPolygon(outline);
    if (fold) {
        p.drawLine(x + w - f, y, x + w - f, y + f);
        p.drawLine(x + w - f, y + f, x + w, y + f);
    }
}

void textLines(QPainter &p, int x, int y, int w, int count)
{
    p.setPen(Gray);
    // Rows lie two pixels apart and every second one is two pixels shorter, giving a ragged right
    // edge. With x = 5, y = 6, w = 7 and count = 4, the rows are 6, 8, 10 and 12, ending at
    // columns 12, 10, 12 and 10.
    for (int i = 0; i < count; ++i)
        p.drawLine(x, y + 2 * i, x + w - (i % 2 ? 2 : 0), y + 2 * i);
}

void drawGlyph(QPainter &p, ToolPicture kind)
{
    switch (kind) {
    case ToolPicture::FileNew:
        page(p, 3, 0, 11, 15, true);
        textLines(p, 5, 6, 7, 4);
        p.setPen(Yellow);
        p.drawLine(13, 0, 15, 0);
        // The spark reaches row -1, above the glyph box; this still lands on the button because
        // the origin is moved at least three pixels down.
        p.drawLine(14, -1, 14, 1);
        break;
    case ToolPicture::FileOpen:
        p.setPen(Black);
        p.setBrush(Olive);
        p.drawPolygon(QPolygon({QPoint(0, 3), QPoint(5, 3), QPoint(6, 4), QPoint(12, 4),
                                QPoint(12, 14), QPoint(0, 14)}));
        p.setBrush(Yellow);
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(16, 7), QPoint(12, 14), QPoint(0, 14)}));
        p.setPen(Navy);
        p.drawLine(10, 0, 13, 0);
        p.drawLine(13, 0, 15, 2);
        p.drawLine(15, 2, 15, 4);
        p.drawLine(14, 3, 16, 3);
        break;
    case ToolPicture::FileSave:
        p.setPen(Black);
        p.setBrush(Navy);
        p.drawRect(1, 0, 14, 15);
        p.setBrush(White);
        p.drawRect(4, 0, 8, 6);
        p.setPen(Gray);
        p.drawLine(5, 2, 10, 2);
        p.drawLine(5, 4, 10, 4);
        p.setPen(Black);
        p.setBrush(Silver);
        p.drawRect(4, 10, 8, 5);
        p.setBrush(Navy);
        p.drawRect(5, 11, 2, 3);
        break;
    case ToolPicture::Cut:
        p.setPen(Gray);
        p.drawLine(5, 0, 9, 9);
        p.drawLine(11, 0, 7, 9);
        p.setPen(Black);
        p.drawLine(6, 0, 9, 8);
        p.drawLine(10, 0, 7, 8);
        p.setPen(Navy);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(2, 9, 5, 5);
        p.drawEllipse(9, 9, 5, 5);
        p.drawPoint(8, 9);
        break;
    case ToolPicture::Copy:
        page(p, 0, 0, 9, 11, true);
        textLines(p, 2, 5, 5, 3);
        // Drawn second so that its white fill hides the overlapped part of the first page and its
        // text.
        page(p, 6, 4, 9, 11, true);
        textLines(p, 8, 9, 5, 3);
        break;
    case ToolPicture::Paste:
        p.setPen(Black);
        p.setBrush(Maroon);
        p.drawRect(1, 1, 11, 14);
        p.setBrush(Silver);
        p.drawRect(4, 0, 5, 2);
        page(p, 6, 5, 9, 10, false);
        textLines(p, 8, 8, 5, 3);
        break;
    case ToolPicture::Print:
        page(p, 4, 0, 8, 6, false);
        p.setPen(Black);
        p.setBrush(Silver);
        p.drawRect(0, 6, 16, 6);
        p.setBrush(Gray);
        p.drawRect(2, 12, 12, 2);
        p.setPen(Yellow);
        p.drawPoint(13, 8);
        p.setPen(White);
        p.drawLine(1, 7, 14, 7);
        break;
    case ToolPicture::PrintPreview:
        page(p, 1, 0, 10, 14, true);
        textLines(p, 3, 4, 6, 3);
        p.setPen(Black);
        p.setBrush(Aqua);
        p.drawEllipse(6, 6, 6, 6);
        p.setPen(Teal);
        p.drawPoint(8, 8);
        p.setPen(Black);
        p.drawLine(12, 12, 15, 15);
        p.drawLine(11, 12, 14, 15);
        break;
    }
}

} // namespace

QPixmap toolButtonPicture(ToolPicture kind, bool pressed)
{
    // The face is opaque, and its valid pixels run from 0 to 23 across and 0 to 21 down.
    QImage image(24, 22, QImage::Format_RGB32);
    image.fill(Silver);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Bevel: light from the top left when raised, the other way round when pressed.
    const QColor outerTopLeft = pressed ? Gray : White;
    const QColor outerBottomRight = pressed ? White : Black;
    // These two lines stop one pixel short, leaving the top right and bottom left corners to the
    // bottom right colour.
    p.setPen(outerTopLeft);
    p.drawLine(0, 0, 22, 0);
    p.drawLine(0, 0, 0, 20);
    p.setPen(outerBottomRight);
    p.drawLine(0, 21, 23, 21);
    p.drawLine(23, 0, 23, 21);
    p.setPen(pressed ? Black : Gray);
    if (pressed) {
        p.drawLine(1, 1, 21, 1);
        p.drawLine(1, 1, 1, 19);
    } else {
        p.drawLine(1, 20, 22, 20);
        p.drawLine(22, 1, 22, 20);
    }

    // Glyphs are drawn in a 16 x 16 box; pressing moves them one pixel down and right.
    p.translate(pressed ? 5 : 4, pressed ? 4 : 3);
    drawGlyph(p, kind);
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap documentWindowIcon()
{
    // An alpha channel is needed here so that the area around the page stays see-through.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    page(p, 2, 0, 11, 15, true);
    textLines(p, 4, 5, 7, 5);
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace editor
