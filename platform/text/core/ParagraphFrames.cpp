/*
 * Keeps a paragraph's frame as properties of its block format, changes it over a selection and
 * paints it as boxes. Reading and writing go through paragraphFrame and setParagraphFrame, which
 * also keep the block's margins in step with the room the lines take. Painting works on layout
 * rectangles: it finds a paragraph near the top of the strip, goes back to where its box starts,
 * then gathers joined paragraphs into one rectangle and draws that.
 */
#include "platform/text/core/ParagraphFrames.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/PageSetup.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace textcore {

// A missing width or distance gives the default, while a stored 0 stays 0. The mask drops
// FrameSingle, which is not a state of its own.
ParagraphFrame paragraphFrame(const QTextBlockFormat &f)
{
    ParagraphFrame frame;
    frame.style = f.intProperty(textfmt::FrameStyle) & (FrameLineParts | FrameDouble | FrameConnected);
    if (f.hasProperty(textfmt::FrameLineWidth))
        frame.lineWidth = std::clamp(f.intProperty(textfmt::FrameLineWidth), 0, MaxFrameLength);
    if (f.hasProperty(textfmt::FrameDistance))
        frame.distance = std::clamp(f.intProperty(textfmt::FrameDistance), 0, MaxFrameLength);
    return frame;
}

double spacingBefore(const QTextBlockFormat &f)
{
    return f.topMargin() - f.doubleProperty(textfmt::FrameRoomTop);
}

double spacingAfter(const QTextBlockFormat &f)
{
    return f.bottomMargin() - f.doubleProperty(textfmt::FrameRoomBottom);
}

void setParagraphFrame(QTextBlockFormat &f, const ParagraphFrame &frame)
{
    // The distance and the full line width both need room: 40 + 20 twips make 4 layout units.
    const double room = twipsToLayout(frame.distance + frame.lineWidth);
    const double top = frame.style & FrameTop ? room : 0, bottom = frame.style & FrameBottom ? room : 0;
    // Must be read before the room properties change, because the own spacing is the margin less
    // the old room. With a margin of 14 and an old room of 4 it is 10; a new room of 8 then makes
    // the margin 18.
    const double before = spacingBefore(f), after = spacingAfter(f);
    auto setRoom = [&f](int property, double value) {
        if (value > 0)
            f.setProperty(property, value);
        else
            f.clearProperty(property);
    };
    setRoom(textfmt::FrameRoomTop, top);
    setRoom(textfmt::FrameRoomBottom, bottom);
    // A margin of zero is written only over an existing one, so a format that had no margin
    // property does not gain one.
    if (before + top != 0 || f.hasProperty(QTextFormat::BlockTopMargin))
        f.setTopMargin(before + top);
    if (after + bottom != 0 || f.hasProperty(QTextFormat::BlockBottomMargin))
        f.setBottomMargin(after + bottom);
    // A default frame is stored as no properties at all, which paragraphFrame reads back as the
    // same value. A frame without lines but with another width or distance is still stored.
    if (frame == ParagraphFrame{}) {
        f.clearProperty(textfmt::FrameStyle);
        f.clearProperty(textfmt::FrameLineWidth);
        f.clearProperty(textfmt::FrameDistance);
        return;
    }
    f.setProperty(textfmt::FrameStyle, frame.style);
    f.setProperty(textfmt::FrameLineWidth, frame.lineWidth);
    f.setProperty(textfmt::FrameDistance, frame.distance);
}

// For example, state 15 (four sides) with style 64 + 4 * 256 = 1088 sets double and removes the
// top: 15 becomes 11, then 75. A part named in both bytes ends up off, but double named in both
// ends up on.
int applyFrameStyleValue(int state, int style)
{
    const int set = style & 0xff, removed = (style >> 8) & 0xff;
    state |= set & (FrameLineParts | FrameConnected);
    state &= ~(removed & (FrameLineParts | FrameConnected));
    if (set & FrameDouble)
        state |= FrameDouble;
    else if ((set & FrameSingle) || (removed & FrameDouble))
        state &= ~FrameDouble;
    return state;
}

namespace {

// The paragraphs the selection touches, in document order (table cells included).
void forSelectedBlocks(const QTextCursor &cursor, const std::function<void(const QTextBlock &)> &fn)
{
    const QTextDocument *doc = cursor.document();
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    // The end position counts as touched: a selection that ends at the start of a paragraph
    // includes that paragraph, and a bare caret gives the one it is in.
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        fn(b);
        if (b.position() + b.length() > to)
            break;
    }
}

int sharedValue(const QTextCursor &cursor, int ParagraphFrame::*member)
{
    // -2 means no paragraph seen yet and -1 means they differ. Real values are clamped to 0 or
    // more, so neither can be mistaken for one, and -1 stays once reached: 20, 40, 20 gives -1.
    int value = -2;
    forSelectedBlocks(cursor, [&](const QTextBlock &b) {
        const int v = paragraphFrame(b.blockFormat()).*member;
        value = value == -2 || value == v ? v : -1;
    });
    return value < 0 ? -1 : value;
}

// Works with a cursor of its own, so the caller's selection stays put. Only formats change, not
// text, so the positions the walk relies on hold while it edits.
void changeFrames(const QTextCursor &cursor, const std::function<void(ParagraphFrame &)> &change)
{
    QTextCursor edit(cursor.document());
    bool open = false;
    forSelectedBlocks(cursor, [&](const QTextBlock &b) {
        QTextBlockFormat f = b.blockFormat();
        const ParagraphFrame was = paragraphFrame(f);
        ParagraphFrame now = was;
        change(now);
        if (now == was)
            return;
        // The edit block opens at the first real change, and the end below must match it; a call
        // that changes nothing opens none.
        if (!open) {
            edit.beginEditBlock();
            open = true;
        }
        setParagraphFrame(f, now);
        edit.setPosition(b.position());
        edit.setBlockFormat(f);
    });
    if (open)
        edit.endEditBlock();
}

} // namespace

int selectionFrameStyle(const QTextCursor &cursor)
{
    // -1 has all bits set, so the first paragraph's style passes through the AND unchanged. It is
    // still negative at the end only if no paragraph was visited.
    int style = -1;
    forSelectedBlocks(cursor, [&](const QTextBlock &b) { style &= paragraphFrame(b.blockFormat()).style; });
    return style < 0 ? 0 : style;
}

int selectionFrameLineWidth(const QTextCursor &cursor)
{
    return sharedValue(cursor, &ParagraphFrame::lineWidth);
}

int selectionFrameDistance(const QTextCursor &cursor)
{
    return sharedValue(cursor, &ParagraphFrame::distance);
}

void applyFrameStyle(const QTextCursor &cursor, int style)
{
    changeFrames(cursor, [style](ParagraphFrame &f) { f.style = applyFrameStyleValue(f.style, style); });
}

void applyFrameLineWidth(const QTextCursor &cursor, int twips)
{
    // Clamped before comparing: paragraphFrame reads at most MaxFrameLength, so a larger value
    // would look like a change on every call.
    twips = std::clamp(twips, 0, MaxFrameLength);
    changeFrames(cursor, [twips](ParagraphFrame &f) { f.lineWidth = twips; });
}

void applyFrameDistance(const QTextCursor &cursor, int twips)
{
    twips = std::clamp(twips, 0, MaxFrameLength);
    changeFrames(cursor, [twips](ParagraphFrame &f) { f.distance = twips; });
}

// Width and distance must match as well as the style, since one box is drawn with one set of
// values. Testing the connected bit of one is enough once both are equal.
bool framesConnected(const ParagraphFrame &a, const ParagraphFrame &b)
{
    return a.hasLines() && a == b && (a.style & FrameConnected);
}

namespace {

// Neighbouring paragraphs of one text flow: the same frame, or the same table cell.
bool sameFlow(const QTextBlock &a, const QTextBlock &b)
{
    const QTextCursor ca(a), cb(b);
    QTextTable *ta = ca.currentTable(), *tb = cb.currentTable();
    if (ta != tb)
        return false;
    if (!ta)
        return ca.currentFrame() == cb.currentFrame();
    // Within one table the cells must match too, or the last paragraph of a cell would join the
    // first of the next.
    return ta->cellAt(a.position()) == ta->cellAt(b.position());
}

bool joined(const QTextBlock &a, const QTextBlock &b)
{
    return a.isValid() && b.isValid() && a.next() == b
           && framesConnected(paragraphFrame(a.blockFormat()), paragraphFrame(b.blockFormat())) && sameFlow(a, b);
}

// Unlike joined, this asks for lines of any kind, not an equal frame: differing boxes also have to
// share the gap between them.
bool framedNeighbour(const QTextBlock &b, const QTextBlock &of)
{
    return b.isValid() && paragraphFrame(b.blockFormat()).hasLines() && sameFlow(b, of);
}

// One line of a box from a to b; outward is the unit vector away from the text.
void drawFrameLine(QPainter *p, QPointF a, QPointF b, QPointF outward, double width, bool dbl)
{
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    if (!dbl) {
        pen.setWidthF(width);
        p->setPen(pen);
        p->drawLine(a, b);
        return;
    }
    // The two strokes and the gap each take a third, so the pair fills the same width as a single
    // line: at width 3 they cover -1.5 to -0.5 and 0.5 to 1.5.
    pen.setWidthF(width / 3);
    p->setPen(pen);
    const QPointF o = outward * (width / 3);
    p->drawLine(a + o, b + o);
    p->drawLine(a - o, b - o);
}

// A box that runs on from the page before or to the next has no line at that end.
void drawBox(QPainter *p, const QTextDocument *doc, const QTextBlock &first, const QTextBlock &last, QRectF box,
             const ParagraphFrame &f, double pageTop, double pageBottom)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const double w = std::max(0.5, twipsToLayout(f.lineWidth));
    // Distance to the middle of the line, as the pen draws to both sides of it. The defaults give
    // 2.67 + 0.67 = 3.33 units.
    const double out = twipsToLayout(f.distance) + w / 2;
    double up = out, down = out;
    // Boxes of neighbouring paragraphs meet halfway between them instead of overlapping.
    if (const QTextBlock prev = first.previous(); framedNeighbour(prev, first))
        up = std::min(out, std::max(0.0, (box.top() - layout->blockBoundingRect(prev).bottom()) / 2));
    if (const QTextBlock next = last.next(); framedNeighbour(next, last))
        down = std::min(out, std::max(0.0, (layout->blockBoundingRect(next).top() - box.bottom()) / 2));
    // An open end puts the side lines at the page edge instead of beyond the text, and its cross
    // line is left out below.
    const bool opensAbove = box.top() < pageTop, opensBelow = box.bottom() > pageBottom;
    const double l = box.left() - out, r = box.right() + out;
    const double t = opensAbove ? pageTop : box.top() - up, b = opensBelow ? pageBottom : box.bottom() + down;
    const bool dbl = f.style & FrameDouble;
    p->save();
    // Flat caps end exactly at the given points, so lines reach half a width further to fill the
    // corners.
    if ((f.style & FrameTop) && !opensAbove)
        drawFrameLine(p, {l - w / 2, t}, {r + w / 2, t}, {0, -1}, w, dbl);
    if ((f.style & FrameBottom) && !opensBelow)
        drawFrameLine(p, {l - w / 2, b}, {r + w / 2, b}, {0, 1}, w, dbl);
    if (f.style & FrameLeft)
        drawFrameLine(p, {l, t - w / 2}, {l, b + w / 2}, {-1, 0}, w, dbl);
    if (f.style & FrameRight)
        drawFrameLine(p, {r, t - w / 2}, {r, b + w / 2}, {1, 0}, w, dbl);
    if (f.style & FrameTabLines) {
        // a line at every tab stop of the box's paragraphs
        std::set<int> xs;
        for (QTextBlock k = first;; k = k.next()) {
            const QRectF rect = layout->blockBoundingRect(k);
            // Tab positions count from the block's origin, so the offset of the text within its
            // layout is taken off again.
            const double origin = rect.left() - (k.layout() ? k.layout()->boundingRect().left() : 0);
            for (const QTextOption::Tab &tab : k.blockFormat().tabPositions())
                if (origin + tab.position > l && origin + tab.position < r)
                    xs.insert(int(std::lround((origin + tab.position) * 16)));
            if (k == last)
                break;
        }
        for (int x : xs)
            drawFrameLine(p, {x / 16.0, t}, {x / 16.0, b}, {1, 0}, w, dbl);
    }
    p->restore();
}

} // namespace

void paintParagraphFrames(QPainter *painter, QTextDocument *doc, double top, double bottom)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const int pos = layout->hitTest(QPointF(0, top), Qt::FuzzyHit);
    QTextBlock b = pos < 0 ? doc->begin() : doc->findBlock(pos);
    // one back for a tall paragraph that starts above, then to the start of its box
    if (b.previous().isValid())
        b = b.previous();
    // Starting in the middle of a box would give it a false top edge, so the walk goes back to its
    // first paragraph even when that lies on an earlier page.
    while (joined(b.previous(), b))
        b = b.previous();
    while (b.isValid()) {
        QRectF box = layout->blockBoundingRect(b);
        if (box.top() > bottom)
            break;
        const ParagraphFrame f = paragraphFrame(b.blockFormat());
        if (!f.hasLines()) {
            b = b.next();
            continue;
        }
        QTextBlock last = b;
        while (joined(last, last.next())) {
            last = last.next();
            box |= layout->blockBoundingRect(last);
        }
        // Stepping back can give boxes that end above the strip; they are passed over here.
        if (box.bottom() >= top)
            drawBox(painter, doc, b, last, box, f, top, bottom);
        // Continues after the whole box, so its paragraphs are not drawn again as boxes of their
        // own.
        b = last.next();
    }
}

} // namespace textcore
