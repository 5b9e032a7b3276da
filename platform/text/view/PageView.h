#pragma once
// The editing surface of a TextControl: the document's pages one under the other, each a white
// sheet with the content in its margins, at the control's zoom; caret, selection, keyboard and
// mouse editing.
#include <QAbstractScrollArea>
#include <QTimer>

class QPainter;
class TextControl;

namespace textview {

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(TextControl *control);
    double scale() const;
    // Top-left of page index (0-based) in viewport pixels.
    QPointF pageOrigin(int index) const;
    // Document point (layout units) to viewport pixels and back.
    QPointF toView(QPointF docPoint) const;
    QPointF toDocument(QPointF viewPoint) const;
    void updateScrollBars();
    void ensureCaretVisible();
    int pageLeftInView() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    int hitPosition(QPointF viewPoint) const;
    // Fast-display picture frames, control characters and table grid lines over page index
    // (0-based); screen only.
    void paintScreenMarks(QPainter &p, int index);
    TextControl *m_control;
    QTimer m_blink;
    bool m_caretOn = true;
};

} // namespace textview
