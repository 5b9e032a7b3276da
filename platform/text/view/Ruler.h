#pragma once
// Horizontal ruler of a document window: the page width with its margins, and the indents and
// tab stops of the paragraph at the caret. A TextControl drives it once linked.
#include "platform/text/core/PageSetup.h"

#include <QList>
#include <QWidget>

class Ruler : public QWidget {
    Q_OBJECT
public:
    explicit Ruler(QWidget *parent = nullptr);
    // Lengths in twips; tabs are positions from the left margin.
    void setPage(const textcore::PageSetup &page, int zoomPercent);
    void setParagraph(int leftIndent, int firstLineIndent, int rightIndent, const QList<int> &tabs);
    // Horizontal offset in pixels of the page's left edge in the view below the ruler.
    void setPageOffset(int pixels);
    // Metric (centimetres) or inches for the scale.
    void setMetric(bool metric);
    QSize sizeHint() const override;

    textcore::PageSetup page() const { return m_page; }
    int leftIndent() const { return m_left; }
    int firstLineIndent() const { return m_first; }
    int rightIndent() const { return m_right; }
    QList<int> tabs() const { return m_tabs; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    textcore::PageSetup m_page;
    int m_zoom = 100;
    int m_offset = 0;
    int m_left = 0, m_first = 0, m_right = 0;
    QList<int> m_tabs;
    bool m_metric = false;
};
