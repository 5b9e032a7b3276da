#include "platform/text/view/PageView.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentOps.h"
#include "platform/text/core/PageLayout.h"
#include "platform/text/view/TextControl.h"
#include "platform/text/view/ObjectMarks.h"
#include "platform/text/view/ViewMarks.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

using namespace textcore;

namespace textview {

namespace {
constexpr int Gap = 16; // pixels around and between pages

// Key numbers as the KeyDown signal reports them. Letters and digits become their ASCII codes and
// the function keys a run from 112, so F5 gives 112 + 4 = 116; this relies on Qt numbering each of
// these ranges consecutively.
int virtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return qtKey & 0xffff;
    }
}

// A bit mask, so combinations add up: Shift with Ctrl gives 1 + 2 = 3.
int shiftState(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

PageView::PageView(TextControl *control) : QAbstractScrollArea(control), m_control(control)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    // With input methods off, typed text arrives through keyPressEvent.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    m_blink.setInterval(530);
    // The timer is only set up here; focusInEvent starts it and focusOutEvent stops it, so a view
    // without focus does not repaint for blinking.
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        viewport()->update();
    });
}

double PageView::scale() const
{
    // Viewport pixels per layout unit. On a screen whose resolution equals LayoutDpi, zoom 150
    // gives 1.5.
    return m_control->ZoomFactor() / 100.0 * logicalDpiX() / double(LayoutDpi);
}

int PageView::pageLeftInView() const
{
    const double pw = twipsToLayout(m_control->PageWidth()) * scale();
    const double free = viewport()->width() - pw;
    // The page is centred once more than a gap is free on both sides. A page 800 wide in a
    // viewport of 1000 starts at 100; in one of 820 only 20 are free, so it starts at 16 and the
    // horizontal bar covers the rest.
    return int(free > 2 * Gap ? free / 2 : Gap) - horizontalScrollBar()->value();
}

QPointF PageView::pageOrigin(int index) const
{
    const double ph = twipsToLayout(m_control->PageHeight()) * scale();
    // Each page takes its height plus one gap. With pages 1000 pixels high, page index 2 starts at
    // 16 + 2 * 1016 = 2048 before scrolling.
    return QPointF(pageLeftInView(), Gap + index * (ph + Gap) - verticalScrollBar()->value());
}

QPointF PageView::toView(QPointF p) const
{
    m_control->ensureLayout();
    const double ch = m_control->document()->pageSize().height();
    // With a content height of 900, y = 1000 falls on page index 1, 100 units below that page's
    // top margin. The lower bound keeps a slightly negative y on the first page.
    const int index = std::max(0, int(std::floor(p.y() / ch)));
    const QPointF origin = pageOrigin(index);
    const double s = scale();
    return origin + QPointF((twipsToLayout(m_control->PageMarginL()) + p.x()) * s,
                            (twipsToLayout(m_control->PageMarginT()) + p.y() - index * ch) * s);
}

QPointF PageView::toDocument(QPointF v) const
{
    m_control->ensureLayout();
    const double s = scale();
    const double ph = twipsToLayout(m_control->PageHeight()) * s;
    const double ch = m_control->document()->pageSize().height();
    const double y = v.y() + verticalScrollBar()->value() - Gap;
    const int pages = m_control->CurrentPages();
    // The leading gap is already taken off y, so each stride is a page followed by the gap below
    // it, and a point in a gap counts to the page above. The clamp needs a page count of at least
    // 1.
    const int index = std::clamp(int(std::floor(y / (ph + Gap))), 0, pages - 1);
    const QPointF origin = pageOrigin(index);
    double dy = (v.y() - origin.y()) / s - twipsToLayout(m_control->PageMarginT());
    // Points in the top or bottom margin are pulled into this page's content. Stopping 0.01 short
    // of ch matters, since a dy of exactly ch would already be the first line of the next page.
    dy = std::clamp(dy, 0.0, ch - 0.01);
    const double dx = (v.x() - origin.x()) / s - twipsToLayout(m_control->PageMarginL());
    return QPointF(dx, index * ch + dy);
}

void PageView::updateScrollBars()
{
    m_control->ensureLayout();
    const double s = scale();
    const int pages = m_control->CurrentPages();
    const double ph = twipsToLayout(m_control->PageHeight()) * s;
    const double pw = twipsToLayout(m_control->PageWidth()) * s;
    // Three pages of 1000 pixels make 16 + 3 * 1016 = 3064, so a viewport 800 high can scroll from
    // 0 to 2264.
    const int total = int(Gap + pages * (ph + Gap));
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, int(pw + 2 * Gap) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void PageView::ensureCaretVisible()
{
    m_control->ensureLayout();
    QTextDocument *doc = m_control->document();
    const QRectF caret = caretRect(doc, m_control->textCursor().position());
    const QPointF top = toView(caret.topLeft());
    const double h = caret.height() * scale();
    QScrollBar *v = verticalScrollBar();
    // The top edge is tested first, so a caret taller than the viewport shows its upper end. A
    // caret at y = -30 scrolls by -34, leaving 4 pixels above it.
    if (top.y() < 0)
        v->setValue(v->value() + int(top.y()) - 4);
    else if (top.y() + h > viewport()->height())
        v->setValue(v->value() + int(top.y() + h - viewport()->height()) + 4);
    QScrollBar *hb = horizontalScrollBar();
    if (top.x() < 0)
        hb->setValue(hb->value() + int(top.x()) - 8);
    else if (top.x() > viewport()->width())
        hb->setValue(hb->value() + int(top.x() - viewport()->width()) + 8);
}

void PageView::paintEvent(QPaintEvent *event)
{
    m_control->ensureLayout();
    QPainter p(viewport());
    p.fillRect(event->rect(), QColor(0xa0, 0xa0, 0xa0));
    QTextDocument *doc = m_control->document();
    const double s = scale();
    const double pw = twipsToLayout(m_control->PageWidth()) * s;
    const double ph = twipsToLayout(m_control->PageHeight()) * s;
    const int pages = m_control->CurrentPages();
    const double scroll = verticalScrollBar()->value();
    // Only pages touching the viewport are drawn. The bounds may take in one page too many at an
    // edge, which costs time but shows nothing wrong, as painting is clipped to the viewport.
    const int first = std::max(0, int((scroll - Gap) / (ph + Gap)));
    const int last = std::min(pages - 1, int((scroll + viewport()->height()) / (ph + Gap)));
    const QTextCursor cursor = m_control->textCursor();
    // The selection is not painted here but handed to the layout as a coloured range, so that the
    // selected text gets its highlight colours while drawPage draws it.
    QAbstractTextDocumentLayout::PaintContext ctx;
    if (cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection sel;
        sel.cursor = cursor;
        sel.format.setBackground(palette().highlight());
        sel.format.setForeground(palette().highlightedText());
        ctx.selections.append(sel);
    }
    const PageSetup page = m_control->pageSetup();
    for (int i = first; i <= last; ++i) {
        const QPointF o = pageOrigin(i);
        p.fillRect(QRectF(o.x() + 3, o.y() + 3, pw, ph), QColor(0x70, 0x70, 0x70)); // shadow
        p.save();
        p.translate(o);
        // drawPage counts pages from 1, paintScreenMarks from 0. Both expect the painter's origin
        // at the sheet's top-left corner, hence the translation and the save and restore around
        // each page.
        drawPage(&p, doc, page, i + 1, s, s, ctx);
        paintScreenMarks(p, i);
        p.restore();
    }
    // Drawn after the pages so that no sheet covers it, and left out while text is selected.
    if (hasFocus() && m_caretOn && !cursor.hasSelection()) {
        const QRectF c = caretRect(doc, cursor.position());
        const QPointF top = toView(c.topLeft());
        // typingMode() true means inserting and gives a thin caret; typing over gives one four
        // times as wide, with minimums that keep both visible at small zooms.
        const double w = m_control->typingMode() ? std::max(1.0, s) : std::max(2.0, 4 * s);
        p.fillRect(QRectF(top.x(), top.y(), w, c.height() * s), Qt::black);
    }
}

void PageView::paintScreenMarks(QPainter &p, int index)
{
    const bool chars = m_control->controlCharsShown(), grid = m_control->tableGridLinesShown();
    // In document coordinates over the page's content, as drawPage lays it out.
    const PageSetup page = m_control->pageSetup();
    const double ch = m_control->document()->pageSize().height();
    const double left = twipsToLayout(page.left);
    p.save();
    p.scale(scale(), scale());
    p.translate(left, twipsToLayout(page.top));
    // The clip is set while y = 0 is still the top of this page's content. It keeps marks of
    // neighbouring pages off this sheet, but spans the full page width because tables may run into
    // the margins.
    p.setClipRect(QRectF(-left, 0, twipsToLayout(page.width), ch), Qt::IntersectClip);
    // From here on document coordinates work directly: the document height index * ch lands at the
    // top of the content.
    p.translate(0, -index * ch);
    paintFastDisplayPictures(&p, m_control->document(), index * ch, (index + 1) * ch);
    if (grid)
        paintTableGridLines(&p, m_control->document(), index * ch, (index + 1) * ch);
    if (chars)
        paintControlCharacters(&p, m_control->document(), index * ch, (index + 1) * ch);
    p.restore();
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
    emit m_control->caretChanged();
}

int PageView::hitPosition(QPointF viewPoint) const
{
    m_control->ensureLayout();
    QTextDocument *doc = m_control->document();
    const int pos = doc->documentLayout()->hitTest(toDocument(viewPoint), Qt::FuzzyHit);
    // characterCount() includes the final paragraph separator, so one less is the last position a
    // cursor can take.
    return pos < 0 ? doc->characterCount() - 1 : pos;
}

void PageView::mousePressEvent(QMouseEvent *e)
{
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 0;
    const QPoint inControl = viewport()->mapTo(m_control, e->position().toPoint());
    // Sent for each button and before the cursor moves, with coordinates relative to the control
    // and not to the viewport.
    emit m_control->MouseDown(button, shiftState(e->modifiers()), inControl.x(), inControl.y());
    if (e->button() != Qt::LeftButton)
        return;
    QTextCursor c = m_control->textCursor();
    const int hit = hitPosition(e->position());
    c.setPosition(hit, e->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    // a click on a picture selects it
    if (const int picture = pictureAt(m_control->document(), hit, toDocument(e->position()));
        picture >= 0 && !(e->modifiers() & Qt::ShiftModifier)) {
        // Anchor before and caret after the picture character make a selection of exactly one
        // character. With Shift held the extended selection is kept instead.
        c.setPosition(picture);
        c.setPosition(picture + 1, QTextCursor::KeepAnchor);
    }
    m_control->setTextCursor(c);
    m_caretOn = true;
    viewport()->update();
}

void PageView::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    QTextCursor c = m_control->textCursor();
    // The anchor stays where mousePressEvent put it, so dragging extends the selection from there.
    c.setPosition(hitPosition(e->position()), QTextCursor::KeepAnchor);
    m_control->setTextCursor(c);
    viewport()->update();
}

// Qt delivers this event in place of the second press, so no second MouseDown goes out.
void PageView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    QTextCursor c = m_control->textCursor();
    c.setPosition(hitPosition(e->position()));
    c.select(QTextCursor::WordUnderCursor);
    m_control->setTextCursor(c);
    viewport()->update();
}

void PageView::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    // Bars may be shared between controls; the one that gets the focus takes them over.
    m_control->claimBars();
    m_caretOn = true;
    m_blink.start();
    viewport()->update();
}

void PageView::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    // The caret goes away because paintEvent also asks for the focus; m_caretOn itself keeps its
    // value.
    m_blink.stop();
    viewport()->update();
}

void PageView::keyPressEvent(QKeyEvent *e)
{
    emit m_control->KeyDown(virtualKey(e->key()), shiftState(e->modifiers()));
    m_control->ensureLayout(); // moving by lines needs the layout
    // Copied only after KeyDown was emitted, since a directly connected receiver may have moved
    // the cursor.
    QTextCursor c = m_control->textCursor();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const auto mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    auto move = [&](QTextCursor::MoveOperation op) {
        c.movePosition(op, mode);
        m_control->setTextCursor(c);
    };
    // Runs one edit on the local cursor. The kind has to be set before fn, because the control
    // labels an undo command at the moment the document adds it; afterwards the former kind
    // returns and the control gets the moved cursor.
    auto edit = [&](int kind, auto fn) {
        const int saved = m_control->setEditKind(kind);
        fn();
        m_control->setEditKind(saved);
        m_control->setTextCursor(c);
    };
    m_caretOn = true;
    if (e == QKeySequence::Copy) { m_control->Clip(2); return; }
    if (e == QKeySequence::Cut) { m_control->Clip(1); return; }
    if (e == QKeySequence::Paste) { m_control->Clip(3); return; }
    if (e == QKeySequence::Undo) { m_control->undoStep(); return; }
    if (e == QKeySequence::Redo) { m_control->redoStep(); return; }
    // A length of -1 reaches to the end of the document.
    if (e == QKeySequence::SelectAll) { m_control->setSelStart(0); m_control->setSelLength(-1); return; }
    if (ctrl && e->key() == Qt::Key_B) { m_control->setFontBold(!m_control->FontBold()); return; }
    if (ctrl && e->key() == Qt::Key_I) { m_control->setFontItalic(!m_control->FontItalic()); return; }
    if (ctrl && e->key() == Qt::Key_U) { m_control->setFontUnderline(!m_control->FontUnderline()); return; }
    switch (e->key()) {
    case Qt::Key_Left: move(ctrl ? QTextCursor::PreviousWord : QTextCursor::Left); return;
    case Qt::Key_Right: move(ctrl ? QTextCursor::NextWord : QTextCursor::Right); return;
    case Qt::Key_Up: move(QTextCursor::Up); return;
    case Qt::Key_Down: move(QTextCursor::Down); return;
    case Qt::Key_Home: move(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine); return;
    case Qt::Key_End: move(ctrl ? QTextCursor::End : QTextCursor::EndOfLine); return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const QRectF r = caretRect(m_control->document(), c.position());
        const QPointF v = toView(r.center());
        const double dy = (e->key() == Qt::Key_PageUp ? -1 : 1) * viewport()->height() * 0.9;
        // v was taken before scrolling, so the same viewport point now lies about nine tenths of a
        // viewport further on: 540 pixels in one 600 high. The caret thus keeps its place on
        // screen while the text moves under it.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(dy));
        c.setPosition(hitPosition(QPointF(v.x(), v.y())), mode);
        m_control->setTextCursor(c);
        return;
    }
    case Qt::Key_Backspace:
        edit(TextControl::EditDeletion, [&] { if (c.hasSelection()) removeSelection(c); else c.deletePreviousChar(); });
        return;
    case Qt::Key_Delete:
        edit(TextControl::EditDeletion, [&] { if (c.hasSelection()) removeSelection(c); else c.deleteChar(); });
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        edit(TextControl::EditInput, [&] { insertPlainText(c, ctrl ? QStringLiteral("\f") : QStringLiteral("\r")); });
        return;
    case Qt::Key_Tab:
        // Tab gets here because focusNextPrevChild refuses to move the focus. In a table it goes
        // to the next cell, and Ctrl+Tab inserts a tab character.
        if (QTextTable *t = c.currentTable(); t && !ctrl) {
            const QTextTableCell cell = t->cellAt(c.position());
            int r = cell.row(), col = cell.column() + cell.columnSpan();
            // The column span is counted in: in a table of three columns, a cell at column 1
            // spanning two leads to 3 and so to the start of the next row. In the last cell the
            // key is used up without moving.
            if (col >= t->columns()) { col = 0; r += 1; }
            if (r < t->rows()) {
                c = t->cellAt(r, col).firstCursorPosition();
                m_control->setTextCursor(c);
            }
            return;
        }
        edit(TextControl::EditInput, [&] { insertPlainText(c, QStringLiteral("\t")); });
        return;
    default:
        break;
    }
    const QString text = e->text();
    if (!text.isEmpty() && !ctrl && text.at(0).isPrint()) {
        edit(TextControl::EditInput, [&] {
            // Read before anything is removed, as the format for the insertion would otherwise be
            // taken from whatever surrounds the gap.
            const QTextCharFormat fmt = insertionFormat(c);
            // Typing over selects the next character so that the text replaces it. At the end of a
            // paragraph it inserts instead, or the paragraph break would be overwritten and the
            // paragraphs joined.
            if (!c.hasSelection() && !m_control->typingMode() && !c.atBlockEnd())
                c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            if (c.hasSelection()) { // one undo step that replaces the selection
                c.beginEditBlock();
                removeSelection(c);
                c.insertText(text, fmt);
                c.endEditBlock();
            } else {
                c.insertText(text, fmt); // plain typing merges into one undo step
            }
        });
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

} // namespace textview
