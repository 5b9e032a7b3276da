/*
 * Draws a ruler and fills two bars that show the state of a TextControl. The ruler knows no
 * control: it is handed the page, indents, tabs and scroll position and repaints from these. The
 * button bar works both ways, writing user changes to its control and reading them back in
 * refresh(), with a flag that stops the reading from being taken for user input. The status bar
 * only reads. Both bars accept having no control, and then show a disabled or neutral state.
 */
#include "platform/text/view/ButtonBar.h"
#include "platform/text/view/Ruler.h"
#include "platform/text/view/StatusBar.h"
#include "platform/text/view/TextControl.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

using namespace textcore;

// ---------------------------------------------------------------- Ruler

Ruler::Ruler(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void Ruler::setPage(const PageSetup &page, int zoomPercent)
{
    // Returns early when nothing differs, so that callers may pass the same values again without
    // causing a repaint. setParagraph and setPageOffset do likewise.
    if (page == m_page && zoomPercent == m_zoom)
        return;
    m_page = page;
    m_zoom = zoomPercent;
    update();
}

void Ruler::setParagraph(int leftIndent, int firstLineIndent, int rightIndent, const QList<int> &tabs)
{
    if (leftIndent == m_left && firstLineIndent == m_first && rightIndent == m_right && tabs == m_tabs)
        return;
    m_left = leftIndent;
    m_first = firstLineIndent;
    m_right = rightIndent;
    m_tabs = tabs;
    update();
}

void Ruler::setPageOffset(int pixels)
{
    // The offset is the horizontal pixel position of the page's left edge in this widget;
    // paintEvent adds it to each position it computes.
    if (pixels != m_offset) {
        m_offset = pixels;
        update();
    }
}

void Ruler::setMetric(bool metric)
{
    m_metric = metric;
    update();
}

QSize Ruler::sizeHint() const { return {400, 33}; }

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xc0, 0xc0, 0xc0));
    // Pixels per layout unit, from the zoom and the screen's resolution; a zoom of 150 makes it
    // one and a half times as large.
    const double s = m_zoom / 100.0 * logicalDpiX() / double(LayoutDpi);
    // Maps twips measured from the left edge of the page to a pixel in the widget. Positions
    // relative to the margin must have m_page.left added first.
    auto x = [&](double twips) { return m_offset + twipsToLayout(twips) * s; };
    const int top = 4, bottom = height() - 4;
    // the page in grey, the writing area between the margins in white
    p.fillRect(QRectF(x(0), top, twipsToLayout(m_page.width) * s, bottom - top), QColor(0xe8, 0xe8, 0xe8));
    p.fillRect(QRectF(x(m_page.left), top, twipsToLayout(m_page.width - m_page.left - m_page.right) * s, bottom - top), Qt::white);
    p.setPen(QColor(0x40, 0x40, 0x40));
    QFont f = font();
    f.setPointSizeF(7);
    p.setFont(f);
    const double unit = m_metric ? 567.0 : 1440.0;     // one centimetre or one inch
    const int ticks = m_metric ? 2 : 8;                // half centimetres, eighths of an inch
    // A page 12240 twips wide measured in inches gives 12240 / 1440 * 8 + 1 = 69. The loop
    // includes that last tick, so the marks reach the right edge even when the page width is not a
    // whole number of ticks.
    const int count = int(m_page.width / unit * ticks) + 1;
    for (int i = 0; i <= count; ++i) {
        const double tw = i * unit / ticks;
        const double px = x(tw);
        // Whole units show their number in place of a mark, and the 0 at the page edge is left
        // out.
        if (i % ticks == 0) {
            if (i > 0)
                p.drawText(QRectF(px - 10, top, 20, bottom - top), Qt::AlignCenter, QString::number(i / ticks));
        } else {
            // In inches the half gets the long mark and the other eighths the short one. In
            // centimetres the only marks between numbers are halves, which are all long.
            const int len = (ticks == 8 && i % 4 == 0) || ticks == 2 ? 6 : 3;
            p.drawLine(QPointF(px, bottom - len), QPointF(px, bottom));
        }
    }
    // indents: first-line marker on top, left and right markers at the bottom
    const double left = x(m_page.left + m_left), first = x(m_page.left + m_left + m_first);
    // The right indent counts inwards from the right margin, so a larger value moves the marker to
    // the left.
    const double right = x(m_page.width - m_page.right - m_right);
    p.setPen(Qt::black);
    p.setBrush(QColor(0x60, 0x60, 0x60));
    auto triangle = [&](double cx, bool down) {
        QPainterPath path;
        // The base, 8 pixels wide, lies on the edge of the ruler and the tip points 6 pixels
        // inwards, exactly at the marked position.
        const double y0 = down ? top : bottom, y1 = down ? top + 6 : bottom - 6;
        path.moveTo(cx - 4, y0);
        path.lineTo(cx + 4, y0);
        path.lineTo(cx, y1);
        path.closeSubpath();
        p.drawPath(path);
    };
    // The first-line marker is relative to the left indent; with a negative first-line value, a
    // hanging indent, it stands to the left of the lower marker.
    triangle(first, true);
    triangle(left, false);
    triangle(right, false);
    for (int t : m_tabs) {
        // Tab stops count from the margin, not from the paragraph's indent. Each one is drawn as a
        // small L.
        const double px = x(m_page.left + t);
        p.drawLine(QPointF(px, bottom - 6), QPointF(px, bottom));
        p.drawLine(QPointF(px, bottom), QPointF(px + 5, bottom));
    }
}

// ---------------------------------------------------------------- ButtonBar

ButtonBar::ButtonBar(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 2, 4, 2);
    m_font = new QFontComboBox;
    m_font->setObjectName(QStringLiteral("fontName"));
    m_size = new QComboBox;
    m_size->setObjectName(QStringLiteral("fontSize"));
    // Editable, so that a size missing from the list can be typed and also shown.
    m_size->setEditable(true);
    for (int s : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72})
        m_size->addItem(QString::number(s));
    lay->addWidget(m_font);
    lay->addWidget(m_size);
    // Creates a checkable button and adds it to the row at once, so the order of the calls below
    // is the order on screen.
    auto button = [&](const QString &text, const char *name, bool bold, bool italic, bool underline) {
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setCheckable(true);
        QFont f = b->font();
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        b->setFont(f);
        lay->addWidget(b);
        return b;
    };
    m_bold = button(tr("B"), "bold", true, false, false);
    m_italic = button(tr("I"), "italic", false, true, false);
    m_underline = button(tr("U"), "underline", false, false, true);
    const char *names[4] = {"alignLeft", "alignRight", "alignCenter", "alignJustify"};
    const QString texts[4] = {tr("Left"), tr("Right"), tr("Center"), tr("Justify")};
    for (int i = 0; i < 4; ++i) {
        m_align[i] = button(texts[i], names[i], false, false, false);
        // The buttons do not exclude each other by themselves. refresh() sets all four, which also
        // allows none of them to be checked.
        m_align[i]->setAutoExclusive(false);
    }
    lay->addStretch();

    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        // refresh() changes the box as well and sets off this signal; without the test the values
        // just read would be written back to the document.
        if (!m_updating && m_control)
            m_control->setFontName(f.family());
    });
    connect(m_size, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        // The signal comes with each change of the text, so half-typed input arrives here too.
        // Text that is no number, or a size of 0 or less, is ignored.
        if (!m_updating && m_control && ok && v > 0)
            m_control->setFontSize(v);
    });
    // clicked comes from the user and not from setChecked(), so these handlers need no test of
    // m_updating.
    connect(m_bold, &QToolButton::clicked, this, [this](bool on) { if (m_control) m_control->setFontBold(on); });
    connect(m_italic, &QToolButton::clicked, this, [this](bool on) { if (m_control) m_control->setFontItalic(on); });
    connect(m_underline, &QToolButton::clicked, this, [this](bool on) { if (m_control) m_control->setFontUnderline(on); });
    for (int i = 0; i < 4; ++i)
        connect(m_align[i], &QToolButton::clicked, this, [this, i] {
            // The button's index is passed on as the alignment, so names, texts and m_align must
            // keep the order left, right, centre, justify.
            if (m_control)
                m_control->setAlignment(i);
            // A click toggles the button itself, so clicking the active alignment would leave it
            // unchecked. Reading the control again restores the right picture.
            refresh();
        });
    setEnabled(false);
}

void ButtonBar::setControl(TextControl *control)
{
    // Setting the same control again must not connect its signal a second time.
    if (m_control == control)
        return;
    // Cuts the signals from the old control to this bar, so that caret moves there no longer
    // refresh it.
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    if (control)
        connect(control, &TextControl::caretChanged, this, &ButtonBar::refresh);
    refresh();
}

void ButtonBar::refresh()
{
    setEnabled(m_control != nullptr);
    if (!m_control)
        return;
    // Held while the widgets are filled, because the font and size boxes report changes made by
    // code as well.
    m_updating = true;
    const QString name = m_control->FontName();
    m_font->setCurrentFont(QFont(name));
    m_font->setEditText(name); // the name as the document holds it, not its substitute
    const double size = m_control->FontSize();
    m_size->setCurrentText(size == std::floor(size) ? QString::number(int(size)) : QString::number(size));
    m_bold->setChecked(m_control->FontBold());
    m_italic->setChecked(m_control->FontItalic());
    m_underline->setChecked(m_control->FontUnderline());
    const int a = m_control->Alignment();
    // An alignment of -1 matches no index and so clears all four buttons.
    for (int i = 0; i < 4; ++i)
        m_align[i]->setChecked(i == a);
    m_updating = false;
}

QString ButtonBar::shownFontName() const { return m_font->currentText(); }
double ButtonBar::shownFontSize() const { return m_size->currentText().toDouble(); }
bool ButtonBar::shownBold() const { return m_bold->isChecked(); }
bool ButtonBar::shownItalic() const { return m_italic->isChecked(); }
bool ButtonBar::shownUnderline() const { return m_underline->isChecked(); }

// Reads the buttons, not the control; -1 means that none is checked.
int ButtonBar::shownAlignment() const
{
    for (int i = 0; i < 4; ++i)
        if (m_align[i]->isChecked())
            return i;
    return -1;
}

// ---------------------------------------------------------------- StatusBar

StatusBar::StatusBar(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 1, 4, 1);
    // The position in this list is also the index used by refresh() and panelText().
    const char *names[3] = {"Page", "Line", "Col"};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel;
        m_panels[i]->setObjectName(QLatin1String(names[i]));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        m_panels[i]->setMinimumWidth(110);
        lay->addWidget(m_panels[i]);
    }
    // Overwrite typing: "OVR" while on, empty in insert mode.
    m_mode = new QLabel;
    m_mode->setObjectName(QStringLiteral("Mode"));
    m_mode->setFrameShape(QFrame::Panel);
    m_mode->setFrameShadow(QFrame::Sunken);
    m_mode->setMinimumWidth(40);
    m_mode->setAlignment(Qt::AlignCenter);
    lay->addWidget(m_mode);
    lay->addStretch();
    refresh();
}

// Unlike ButtonBar::setControl this connects no signal, so after the switch the panels follow the
// caret only when refresh() is called.
void StatusBar::setControl(TextControl *control)
{
    if (m_control == control)
        return;
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    refresh();
}

void StatusBar::refresh()
{
    // Without a control the panels show their bare captions instead of old numbers.
    if (!m_control) {
        m_panels[0]->setText(tr("Page"));
        m_panels[1]->setText(tr("Line"));
        m_panels[2]->setText(tr("Col"));
        m_mode->clear();
        return;
    }
    m_panels[0]->setText(tr("Page %1 of %2").arg(m_control->currentPage()).arg(m_control->CurrentPages()));
    m_panels[1]->setText(tr("Line %1").arg(m_control->caretLine()));
    m_panels[2]->setText(tr("Col %1").arg(m_control->caretColumn()));
    // typingMode() is true for insert typing, which shows an empty panel.
    m_mode->setText(m_control->typingMode() ? QString() : QStringLiteral("OVR"));
}

QString StatusBar::panelText(int index) const
{
    // Index 3 is the typing mode, which is kept apart from the three numbered panels. Other
    // indexes out of range give an empty string.
    if (index == 3)
        return m_mode->text();
    return index >= 0 && index < 3 ? m_panels[index]->text() : QString();
}
