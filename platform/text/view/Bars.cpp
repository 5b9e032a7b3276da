#include "view/ButtonBar.h"
#include "view/Ruler.h"
#include "view/StatusBar.h"
#include "view/TextControl.h"

Ruler::Ruler(QWidget *parent) : QWidget(parent) {}
void Ruler::setPage(const textcore::PageSetup &page, int zoomPercent) { m_page = page; m_zoom = zoomPercent; update(); }
void Ruler::setParagraph(int l, int f, int r, const QList<int> &tabs) { m_left = l; m_first = f; m_right = r; m_tabs = tabs; update(); }
void Ruler::setPageOffset(int pixels) { m_offset = pixels; update(); }
void Ruler::setMetric(bool metric) { m_metric = metric; update(); }
QSize Ruler::sizeHint() const { return {400, 33}; }
void Ruler::paintEvent(QPaintEvent *) {}

ButtonBar::ButtonBar(QWidget *parent) : QWidget(parent) {}
void ButtonBar::setControl(TextControl *control) { m_control = control; }
void ButtonBar::refresh() {}
QString ButtonBar::shownFontName() const { return {}; }
double ButtonBar::shownFontSize() const { return 0; }
bool ButtonBar::shownBold() const { return false; }
bool ButtonBar::shownItalic() const { return false; }
bool ButtonBar::shownUnderline() const { return false; }
int ButtonBar::shownAlignment() const { return -1; }

StatusBar::StatusBar(QWidget *parent) : QWidget(parent) {}
void StatusBar::setControl(TextControl *control) { m_control = control; }
void StatusBar::refresh() {}
QString StatusBar::panelText(int) const { return {}; }
